// Writes the small seed corpora of the harnesses: make_seeds <folder> fills <folder>/<harness>/.
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "support/TraceFixtures.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// Target folder with its trailing slash, set in main before the first Put, so that paths are built
// by plain joining.
std::string root;
// Failed writes are counted instead of stopping the run: the remaining seeds are still written,
// and main then returns 1.
int failures = 0;

void Put(const std::string& harness, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(root + harness);
    if (!platform::WriteFileAtomic(root + harness + "/" + name, bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", harness.c_str(), name.c_str());
        ++failures;
    }
}

// The INI harness reads a control byte and a value before the file.
std::string IniInput(unsigned char control, const std::string& value, const std::string& file)
{
    // The length is a single byte, so a value must stay within 255 bytes, counted in UTF-8:
    // "Линия" gives 10, not 5.
    return std::string(1, static_cast<char>(control)) + static_cast<char>(value.size()) + value + file;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    root = std::string(argv[1]) + "/";

    using namespace testsupport;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Put("fuzz_tdr", "plain", TdrBytes(SampleHeader(), RampSamples()));
    TraceHeader odd = SampleHeader();
    odd.ku = 0;
    odd.range = nan;
    odd.sampleStep = -1;
    odd.previewStart = 1e300;
    Put("fuzz_tdr", "odd_header", TdrBytes(odd, RampSamples()));
    Put("fuzz_tdr", "bare_lf",
        TdrBytes(SampleHeader(), RampSamples(), platform::Utf8ToUtf16Le(std::string(30, 'a') + "\n\nb\n")));
    // 72 bytes are not a whole file, so the harness expects ParseTraceFile to refuse them as they
    // stand, then pads them with zeros to full size.
    Put("fuzz_tdr", "header_only", TdrBytes(SampleHeader(), RampSamples()).substr(0, 72));

    const std::string settings = "[Zaltor]\r\nSCALE=3\r\nMOUSE=0\r\nVFACTOR=1500\r\nOPEN=/data/Папка/\r\n";
    const std::string grid1251 = platform::Utf8ToCp1251(
        "[PIECE]\r\nAMOUNT=2\r\n[SITE1]\r\nNAME1=Ввод ТП-12\r\nLENGTH1=12000\r\nVFACTOR1=1520\r\n"
        "[SITE2]\r\nNAME2=\"Муфта \"\r\nLENGTH2=5000\r\nVFACTOR2=1870\r\n");
    Put("fuzz_ini", "settings", IniInput(0x02, "4", settings));
    // 0x45 has bit 0 set, so a new file would be Windows-1251; (0x45 >> 1) & 7 = 2 picks "SITE1"
    // and 0x45 >> 4 = 4 picks "NAME1", a key the grid already holds.
    Put("fuzz_ini", "grid_1251", IniInput(0x45, "Линия", grid1251));
    Put("fuzz_ini", "utf16", IniInput(0x00, "x", "\xFF\xFE" + platform::Utf8ToUtf16Le(settings)));
    Put("fuzz_ini", "utf8_mark", IniInput(0x70, "1", "\xEF\xBB\xBF[Zaltor]\nNAME=\xC2\nk=Ё\n"));
    // 0x68 picks section "s" and key "k", whose lone 0xC2 is the only malformed UTF-8 here. Once
    // it is replaced by "1", the bytes of `a` alone would also pass as UTF-8.
    Put("fuzz_ini", "flip", IniInput(0x68, "1", "[s]\r\na=\xD0\x90\r\nk=\xC2\r\n"));
    Put("fuzz_ini", "empty", IniInput(0x11, " 'q' ", ""));

    const char* numbers[] = {"1.520", "  -2.5e1x", ".5", "1e999", "nan", "0x1p3", "4294967295", "1,5"};
    int n = 0;
    for (const char* text : numbers)
        Put("fuzz_number", "n" + std::to_string(n++), text);
    // This is 1e309, above the largest double (about 1.8e308), while the harness demands a finite
    // result.
    Put("fuzz_number", "long", "1" + std::string(309, '0'));
    return failures == 0 ? 0 : 1;
}
