/*
 * Tests reading and writing INI text, in memory through IniFile and on disk through the one-shot
 * profile functions. In memory, bytes go through Parsed, WriteString changes single keys, and
 * Serialise gives bytes that are compared or parsed again. Lines that no write touched keep their
 * bytes, line ends included, unless the file has to change its encoding. The encoding is chosen
 * from the content, and the one given to the constructor counts only where the content leaves the
 * choice open. The disk tests add that a failed write leaves the old file whole and no temporary
 * file beside it.
 */
#include "platform/Profile.h"

#include "platform/Codecs.h"
#include "platform/Files.h"
#include "support/TempDir.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include "support/WinShims.h"

using namespace std::string_literals;
using platform::IniFile;
using platform::TextEncoding;

namespace {

// newFileEncoding is the fallback for content that does not show its encoding. Tests of detection
// pass the opposite of what they expect, so that the fallback cannot make them succeed.
IniFile Parsed(const std::string& bytes, TextEncoding newFileEncoding = TextEncoding::Utf8)
{
    IniFile ini(newFileEncoding);
    ini.Parse(bytes);
    return ini;
}

// Unsorted, so it suits only the checks here that expect a single name.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

} // namespace

TEST(IniRead, LayoutRules)
{
    struct Case {
        // An expected value of "<def>" means that the key must not be found.
        std::string file, section, key, expected;
    };
    // Names are trimmed and compared without regard to case, on the file's side and on the
    // caller's. Values are trimmed and then lose one pair of matching quotes, so ' x ' keeps its
    // inner blanks, while a lone quote or an unmatched pair stays as it is.
    const Case cases[] = {
        {"[Zaltor]\r\nRANGE=5\r\n", "Zaltor", "RANGE", "5"},
        {"[zaltor]\r\nrange=5", "ZALTOR", "Range", "5"},
        {"  [  Zaltor  ]  \r\n  RANGE  =  5  \r\n", "Zaltor", "RANGE", "5"},
        {"\t[Zaltor]\n\tRANGE\t=\t5\t", " Zaltor ", " RANGE", "5"},
        {"[s] trailing words\nk=1", "s", "k", "1"},
        {"[s]\nk=\"a b\"", "s", "k", "a b"},
        {"[s]\nk= ' x ' ", "s", "k", " x "},
        {"[s]\nk=\"abc'", "s", "k", "\"abc'"},
        {"[s]\nk=\"", "s", "k", "\""},
        {"[s]\nk=a=b", "s", "k", "a=b"},
        {"[s]\nk=", "s", "k", ""},                   // present but empty: not the default
        {"[s]\rk=1\rm=2", "s", "m", "2"},            // CR-only line ends
        {"[s]\r\n\r\nk=1\n\rm=2\r", "s", "m", "2"},  // mixed ends
        {"[s]\nk=1\n[S]\nk=2\nj=3", "s", "k", "1"},  // first section wins...
        {"[s]\nk=1\n[S]\nk=2\nj=3", "s", "j", "<def>"}, // ...and later ones are not searched
        {"[s]\nk=1\nK=2", "s", "k", "1"},            // first key wins
        {"[a]\nk=1\n[b]\n", "b", "k", "<def>"},
        {"k=1\n[s]\n", "s", "k", "<def>"},           // keys before any section belong to none
        {"[s]\nk\n", "s", "k", "<def>"},             // no '=': not a key
        {"[s]\nk=1", "t", "k", "<def>"},
        {"", "s", "k", "<def>"},
        {"[ЗАЛТОР]\nКлюч=1", "залтор", "КЛЮЧ", "1"},
        {"[Ёж]\nЯ=2", "ёЖ", "я", "2"},
        {"[s]\nk=a\0b"s, "s", "k", "a\0b"s},
    };
    for (const Case& c : cases) {
        const IniFile ini = Parsed(c.file);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected) << c.file;
        // Ties HasKey to the same lookup: "k=" counts as present although its value is empty, and
        // a line without '=' does not.
        EXPECT_EQ(ini.HasKey(c.section, c.key), c.expected != "<def>") << c.file;
    }
}

// Reading skips blanks, takes one sign and then digits up to the first other character. The sum
// wraps at 32 bits, so the signed and unsigned results are the same bits.
TEST(IniRead, Integers)
{
    struct Case {
        std::string value;
        std::int32_t asInt;
        std::uint32_t asUInt;
    };
    // "-7" as unsigned is 2^32 - 7 = 4294967289, and 4294967296 wraps to 0. Text without leading
    // digits gives 0, while an empty or blank value gives the default 77. "0x10" stops at the x
    // and gives 0, because hexadecimal is not read.
    const Case cases[] = {
        {"5", 5, 5},
        {"  42", 42, 42},
        {"+8", 8, 8},
        {"-7", -7, 4294967289u},
        {"12abc", 12, 12},
        {"1.9", 1, 1},
        {"1 2", 1, 1},
        {"0x10", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"--5", 0, 0},
        {"\"12\"", 12, 12},
        {"", 77, 77},
        {"   ", 77, 77},
        {"4294967295", -1, 4294967295u},
        {"4294967296", 0, 0},
        {"2147483648", INT32_MIN, 2147483648u},
        {"99999999999999999999999", -159383553, 4135583743u},
        {"-99999999999999999999999", 159383553, 159383553u},
    };
    for (const Case& c : cases) {
        const IniFile ini = Parsed("[s]\r\nk=" + c.value + "\r\n");
        EXPECT_EQ(ini.ReadInt("s", "k", 77), c.asInt) << c.value;
        EXPECT_EQ(ini.ReadUInt("s", "k", 77), c.asUInt) << c.value;
    }
    // A missing key gives the default unchanged, negative values included.
    EXPECT_EQ(Parsed("").ReadInt("s", "k", -3), -3);
}

TEST(IniRead, StringLengthLimitCountsCharacters)
{
    const IniFile ini = Parsed("[s]\r\nk=Привет\r\n");
    // The word has 6 characters but 12 bytes in UTF-8. A limit of 3 returns 3 whole letters, 6
    // bytes, and never half a letter.
    EXPECT_EQ(ini.ReadString("s", "k", "", 3), "При");
    EXPECT_EQ(ini.ReadString("s", "k", "", 0), "");
    EXPECT_EQ(ini.ReadString("s", "k", "", 100), "Привет");
    // The limit applies to the default as well.
    EXPECT_EQ(ini.ReadString("s", "missing", "abcdef", 2), "ab");
}

TEST(IniRead, SectionNamesListEachNameOnce)
{
    const IniFile ini = Parsed("[a]\n[ B ]\n[A]\n[c]\n");
    // The first spelling is kept, trimmed, in file order; "A" is dropped as a repeat of "a".
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"a", "B", "c"}));
}

// Every other line keeps its bytes; a new key goes after the section's last key.
TEST(IniWrite, KeepsOtherContentAndPlacesNewLines)
{
    struct Case {
        std::string before;
        // Each write is section, key and value, applied in this order to the same object.
        std::vector<std::array<std::string, 3>> writes;
        std::string after;
    };
    // In the first case "x" is replaced in place and keeps the file's spelling, "w" goes before
    // the blank line that ends [a], and the unknown section "c" is added at the end. Rewritten and
    // new lines end in CR LF, while the others keep their LF. A last line without an end gets one
    // first, or the new key would run on into it. With a repeated section the first is changed,
    // the same one that reading uses.
    const Case cases[] = {
        {"; settings\n[a]\n x = 1 \nY=2\n\n[b]\nz=3\n",
         {{"A", "X", "10"}, {"a", "w", "new"}, {"c", "k", "v"}},
         "; settings\n[a]\nx=10\r\nY=2\nw=new\r\n\n[b]\nz=3\n[c]\r\nk=v\r\n"},
        {"[a]\nk=1", {{"a", "j", "2"}}, "[a]\nk=1\r\nj=2\r\n"},
        {"[a]\nk=1", {{"b", "j", "2"}}, "[a]\nk=1\r\n[b]\r\nj=2\r\n"},
        {"[a]\n\n[b]\n", {{"a", "k", "v"}}, "[a]\nk=v\r\n\n[b]\n"},
        {"[a]\nk=1\n[A]\nk=2\n", {{"a", "k", "3"}}, "[a]\nk=3\r\n[A]\nk=2\n"},
        {"", {{"Zaltor", "RANGE", "5"}, {"Zaltor", "KU", "1500"}}, "[Zaltor]\r\nRANGE=5\r\nKU=1500\r\n"},
    };
    for (const Case& c : cases) {
        IniFile ini = Parsed(c.before);
        for (const auto& w : c.writes)
            ini.WriteString(w[0], w[1], w[2]);
        EXPECT_EQ(ini.Serialise(), c.after) << c.before;
    }
}

TEST(IniWrite, ValuesReadBackAsWritten)
{
    // Chosen against the reader's own rules: " padded " would lose its blanks and "\"q\"" its
    // quotes if they were written bare, so the writer has to protect them. "a=b" must split only
    // at the first '='.
    const std::string values[] = {"plain", " padded ", "\"q\"", "'", "", "a=b", "Ввод", "x\"y"};
    IniFile ini;
    for (std::size_t i = 0; i < std::size(values); ++i)
        ini.WriteString("s", "k" + std::to_string(i), values[i]);
    const IniFile again = Parsed(ini.Serialise());
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again.ReadString("s", "k" + std::to_string(i), "<def>"), values[i]);
}

// A line break in a value must not smuggle new lines or sections into the file.
TEST(IniWrite, LineBreaksInValueStayInOneLine)
{
    IniFile ini;
    ini.WriteString("s", "k", "a\r\n[x]\ny=1");
    const IniFile again = Parsed(ini.Serialise());
    // Each CR and each LF becomes one blank, so CR LF leaves two. Written as it stands, the value
    // would open a section [x] on reading back.
    EXPECT_EQ(again.ReadString("s", "k", ""), "a  [x] y=1");
    EXPECT_EQ(again.SectionNames(), std::vector<std::string>{"s"});
}

TEST(IniFileOnDisk, OneShotRoundTrip)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("param.ini");
    // The file does not exist yet; reading then gives the default and is no error.
    EXPECT_EQ(platform::ReadProfileInt("Zaltor", "RANGE", 9, path), 9);
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "OPEN", "dflt", 260, path), "dflt");

    EXPECT_TRUE(platform::WriteProfileString("Zaltor", "RANGE", "4294967295", path));
    // The lower-case section name must find the existing [Zaltor] and not add a second section.
    EXPECT_TRUE(platform::WriteProfileString("zaltor", "OPEN", "/data/Папка/", path));
    // The key is replaced where it stands, which is why RANGE still comes before OPEN in the bytes
    // below.
    EXPECT_TRUE(platform::WriteProfileString("Zaltor", "RANGE", "3", path));
    EXPECT_EQ(testsupport::ReadBytes(path), "[Zaltor]\r\nRANGE=3\r\nOPEN=/data/Папка/\r\n");
    EXPECT_EQ(platform::ReadProfileInt("ZALTOR", "range", 9, path), 3);
    // The key exists but starts with no digit, so the result is 0 and not the default 9.
    EXPECT_EQ(platform::ReadProfileUInt("Zaltor", "OPEN", 9, path), 0u);
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "OPEN", "", 260, path), "/data/Папка/");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"param.ini"}); // no temp files left
}

TEST(IniEncoding, Cp1251FileIsReadAndWrittenBackAsCp1251)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("grid.pie");
    // "Ввод" in Windows-1251, and a stray unassigned byte 0x98 in a comment.
    const std::string before = "[PIECE]\r\nAMOUNT=1\r\n; \x98\r\n[SITE1]\r\nNAME1=\xC2\xE2\xEE\xE4\r\n";
    testsupport::WriteBytes(path, before);

    // UTF-8 is only the fallback here. The bytes C2 E2 cannot be UTF-8, since a C2 must be
    // followed by a byte from 80 to BF, so the content decides for Windows-1251.
    IniFile ini(TextEncoding::Utf8);
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.Encoding(), TextEncoding::Cp1251);
    EXPECT_EQ(ini.ReadString("site1", "name1", ""), "Ввод");
    ini.WriteString("SITE1", "LENGTH1", "Линия");
    ASSERT_TRUE(ini.Save(path));
    // The old bytes come back exactly, the unassigned 0x98 included, although it stands for no
    // character. Only the new line is encoded, into the file's own code page.
    EXPECT_EQ(testsupport::ReadBytes(path), before + "LENGTH1=\xCB\xE8\xED\xE8\xFF\r\n");
}

TEST(IniEncoding, Utf8FileStaysUtf8)
{
    const std::string before = "[s]\r\nk=Ввод\r\n";
    IniFile ini = Parsed(before, TextEncoding::Cp1251);
    // The Cyrillic value is well-formed UTF-8, which outweighs the Windows-1251 fallback.
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8);
    ini.WriteString("s", "j", "Линия");
    EXPECT_EQ(ini.Serialise(), before + "j=Линия\r\n");

    // The three-byte mark must not become part of the first line, or "[s]" would not be seen as a
    // section. It has to stand at the front again after writing.
    const std::string withBom = "\xEF\xBB\xBF[s]\r\nk=Ё\r\n";
    IniFile bom = Parsed(withBom, TextEncoding::Cp1251);
    EXPECT_EQ(bom.ReadString("S", "K", ""), "Ё");
    bom.WriteString("s", "j", "1");
    EXPECT_EQ(bom.Serialise(), withBom + "j=1\r\n");
}

TEST(IniEncoding, NewOrAsciiFileUsesNewFileEncoding)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("new.pie");
    // € is in the code page; the arrow is not and becomes '?'.
    ASSERT_TRUE(platform::WriteProfileString("SITE1", "NAME1", "Ввод €→", path, TextEncoding::Cp1251));
    EXPECT_EQ(testsupport::ReadBytes(path), "[SITE1]\r\nNAME1=\xC2\xE2\xEE\xE4 \x88?\r\n");
    // No encoding is given to the reader: it recognises Windows-1251 from the bytes C2 E2. The
    // arrow was lost on writing and stays a question mark.
    EXPECT_EQ(platform::ReadProfileString("SITE1", "NAME1", "", 259, path), "Ввод €?");

    // Pure ASCII fits every one of these encodings, so the fallback decides, and the new letter is
    // written as the single byte DF.
    IniFile ascii = Parsed("[s]\r\n", TextEncoding::Cp1251);
    ascii.WriteString("s", "k", "Я");
    EXPECT_EQ(ascii.Serialise(), "[s]\r\nk=\xDF\r\n");
}

TEST(IniFileOnDisk, FailedWriteLeavesOldFileWhole)
{
    testsupport::TempDir dir;
    const std::string old = "[Zaltor]\r\nRANGE=1\r\n";

    // A directory where the file should be.
    std::filesystem::create_directory(dir.File("param.ini"));
    // The directory can be neither read as a profile nor replaced by a file, so the call reports
    // failure and the directory stays.
    EXPECT_FALSE(platform::WriteProfileString("Zaltor", "RANGE", "2", dir.File("param.ini")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("param.ini")));

    // A folder that does not exist.
    EXPECT_FALSE(platform::WriteProfileString("Zaltor", "RANGE", "2", dir.File("none/param.ini")));
    // The missing folder was not created, and neither failed write left a temporary file.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"param.ini"});

    if (geteuid() == 0)
        GTEST_SKIP() << kModeBitsDoNotHold;
    const std::string ro = dir.File("ro/");
    std::filesystem::create_directory(ro);
    testsupport::WriteBytes(ro + "param.ini", old);
    // Without write permission on the folder no new file can be put into it, although param.ini
    // itself could still be written.
    chmod(ro.c_str(), 0555);
    EXPECT_FALSE(platform::WriteProfileString("Zaltor", "RANGE", "2", ro + "param.ini"));
    EXPECT_EQ(testsupport::ReadBytes(ro + "param.ini"), old);
    // An unreadable file must not be replaced by one holding only the new key.
    chmod(ro.c_str(), 0755);
    // Mode 0200 allows writing but not reading. Taking the failed read for an empty file would
    // reduce the content to the new KU line, so the write has to fail instead.
    chmod((ro + "param.ini").c_str(), 0200);
    EXPECT_FALSE(platform::WriteProfileString("Zaltor", "KU", "2", ro + "param.ini"));
    // Reading is allowed again so that the content can be compared.
    chmod((ro + "param.ini").c_str(), 0600);
    EXPECT_EQ(testsupport::ReadBytes(ro + "param.ini"), old);
}

// Any bytes load, read and take a write that then reads back.
TEST(IniRead, BinaryGarbageIsHarmless)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::string noise(100000, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    // Covers every byte value, NULs, a line of one megabyte without an end, tens of thousands of
    // opening brackets, lone separators, a mark with nothing after it, and a value that is not
    // UTF-8.
    const std::string blobs[] = {
        all + all, std::string(1000, '\0'), std::string(1 << 20, 'x'), std::string(1 << 16, '['),
        noise, "[", "=", "]=[", "[[[]]]=]=", "\r", "\xEF\xBB\xBF", "[s]\nk=\xFF\xFE\n",
    };
    for (const std::string& blob : blobs) {
        IniFile ini = Parsed(blob);
        (void)ini.ReadInt("s", "k", 0);
        (void)ini.ReadString("", "", "");
        (void)ini.SectionNames();
        // The section does not exist in the blob and is added at the end, where the garbage before
        // it must not swallow its header. Reading it back in another case uses the normal lookup.
        ini.WriteString("new section", "key", "value");
        const IniFile again = Parsed(ini.Serialise());
        // A failure names the blob by its size, since the bytes themselves would not print.
        EXPECT_EQ(again.ReadString("New Section", "KEY", ""), "value") << blob.size();
    }
}

namespace {

// The file form of UTF-16: the mark FF FE, by which it is recognised, then the text in
// little-endian order.
std::string Utf16(const std::string& utf8)
{
    return "\xFF\xFE" + platform::Utf8ToUtf16Le(utf8);
}

// Every key of every section, read back as text.
std::vector<std::string> AllValues(const IniFile& ini, const std::vector<std::string>& keys)
{
    std::vector<std::string> values;
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : keys)
            values.push_back(section + "/" + key + "=" + ini.ReadString(section, key, "<none>"));
    }
    return values;
}

} // namespace

TEST(IniEncoding, Utf16FileIsReadAndWrittenBackAsUtf16)
{
    const std::string before = Utf16("[Zaltor]\r\nOPEN=/data/Папка/\r\nSCALE=3\r\n");
    IniFile ini = Parsed(before);
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf16Le);
    EXPECT_EQ(ini.ReadString("zaltor", "open", ""), "/data/Папка/");
    EXPECT_EQ(ini.ReadInt("Zaltor", "SCALE", 0), 3);
    ini.WriteString("Zaltor", "SCALE", "4");
    ini.WriteString("Zaltor", "NEW", "Линия");
    ini.WriteString("Other", "k", "v");
    // New and changed lines are in UTF-16 like the rest, and the mark stands once, at the front.
    EXPECT_EQ(ini.Serialise(), Utf16("[Zaltor]\r\nOPEN=/data/Папка/\r\nSCALE=4\r\nNEW=Линия\r\n[Other]\r\nk=v\r\n"));

    // LF endings, an unterminated last line and a stray odd byte still give whole UTF-16 lines.
    IniFile odd = Parsed(Utf16("[s]\nk=1") + "\x41");
    EXPECT_EQ(odd.ReadString("s", "k", ""), "1");
    odd.WriteString("s", "j", "2");
    // The odd byte after the last whole unit is dropped. Kept, it would shift every following unit
    // by one byte. The unterminated line gets its CR LF before the new key.
    EXPECT_EQ(odd.Serialise(), Utf16("[s]\nk=1\r\nj=2\r\n"));
}

TEST(IniEncoding, Utf8MarkIsHonouredEvenWithIllFormedBytes)
{
    const std::string before = "\xEF\xBB\xBF[Zaltor]\r\nNAME=\xC2\r\nSCALE=3\r\n";
    IniFile ini = Parsed(before, TextEncoding::Cp1251);
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8);
    // The mark is not part of the name, so the first section is found under its plain name.
    EXPECT_EQ(ini.SectionNames(), std::vector<std::string>{"Zaltor"});
    EXPECT_EQ(ini.ReadInt("Zaltor", "SCALE", 0), 3);
    // The lone C2 reads as the replacement character, but that applies to reading only: the
    // untouched line goes back out with its original byte.
    EXPECT_EQ(ini.ReadString("Zaltor", "NAME", ""), "\xEF\xBF\xBD"); // U+FFFD
    ini.WriteString("Zaltor", "SCALE", "5");
    EXPECT_EQ(ini.Serialise(), "\xEF\xBB\xBF[Zaltor]\r\nNAME=\xC2\r\nSCALE=5\r\n");
}

// Encoding detection follows the content, so a save must not leave content that reads differently.
TEST(IniEncoding, SaveNeverChangesHowOtherKeysRead)
{
    const struct {
        const char* what;
        std::string bytes;
        // Used as the fallback for both the first parse and the second, as a program reopening its
        // own file would do.
        TextEncoding newFile;
        std::string key, value;
    } cases[] = {
        // "Рђ" in Windows-1251 is D0 90, valid UTF-8 for "А"; the lone C2 is what made it 1251.
        {"1251 losing its only ill-formed byte", "[s]\r\na=\xD0\x90\r\nb=\xC2\r\n", TextEncoding::Utf8, "b", "1"},
        {"1251 value that looks like UTF-8", "[s]\r\na=1\r\n", TextEncoding::Cp1251, "b", "Рђ"},
        {"1251 file gaining ASCII", "[s]\r\na=\xC2\xE2\r\n", TextEncoding::Utf8, "c", "x"},
        {"UTF-8 file gaining Cyrillic", "[s]\r\na=Ввод\r\n", TextEncoding::Cp1251, "b", "Линия"},
        {"ill-formed value given", "[s]\r\na=Ввод\r\n", TextEncoding::Utf8, "b", "\xFF\xC2"},
        {"UTF-16", Utf16("[s]\r\na=Ввод\r\n"), TextEncoding::Cp1251, "a", "x"},
    };
    const std::vector<std::string> keys = {"a", "b", "c"};
    for (const auto& c : cases) {
        IniFile ini = Parsed(c.bytes, c.newFile);
        // Taken before the write, as this is what the other keys must still give after saving and
        // parsing again.
        const std::vector<std::string> before = AllValues(ini, keys);
        ini.WriteString("s", c.key, c.value);
        // Parsing anew repeats the detection on the saved bytes, which is where a wrong choice of
        // encoding would show.
        const IniFile again = Parsed(ini.Serialise(), c.newFile);
        const std::vector<std::string> after = AllValues(again, keys);
        ASSERT_EQ(after.size(), before.size()) << c.what;
        for (std::size_t i = 0; i < before.size(); ++i) {
            // rfind with position 0 tests for a prefix. It leaves out the entry of the key just
            // written, "s/b=" for instance, the only one allowed to differ.
            if (before[i].rfind("s/" + c.key + "=", 0) != 0) {
                EXPECT_EQ(after[i], before[i]) << c.what;
            }
        }
        // Compared with what ini itself reads after the write and not with c.value, so that a
        // value altered on the way in, as ill-formed bytes may be, still has to survive the save.
        EXPECT_EQ(again.ReadString("s", c.key, ""), ini.ReadString("s", c.key, "")) << c.what;
    }
    // The 1251 bytes of the first case now read as what they were: the file went over to UTF-8.
    IniFile flip = Parsed("[s]\r\na=\xD0\x90\r\nb=\xC2\r\n");
    // This removes the lone C2, the only proof of Windows-1251. The bytes D0 90 left in "a" would
    // then be detected as UTF-8 and read as one other letter, so the text "Рђ" is written as four
    // UTF-8 bytes instead.
    flip.WriteString("s", "b", "1");
    EXPECT_EQ(flip.Serialise(), "[s]\r\na=Рђ\r\nb=1\r\n");
}

TEST(IniRead, DefaultLosesTrailingBlanksOnly)
{
    const IniFile ini = Parsed("[s]\r\nk= v \r\n");
    // The leading blank of a default stays and the trailing blanks and tabs go. A stored value, as
    // the last check shows, is trimmed at both ends.
    EXPECT_EQ(ini.ReadString("s", "missing", " dflt \t "), " dflt");
    EXPECT_EQ(ini.ReadString("s", "missing", "   "), "");
    EXPECT_EQ(ini.ReadString("s", "k", "x  "), "v");
}

// A path comes back exactly as written, or the key keeps what it held: a cut or altered path
// names another file.
TEST(IniFileOnDisk, PathsAreKeptWholeOrNotAtAll)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("param.ini");
    const std::string old = "/data/old/";
    const std::string cp1251File = "[Zaltor]\r\nNAME=\xC2\xE2\xEE\xE4\r\nOPEN=" + old + "\r\n";
    // The lengths run past the 260 characters used as a limit for strings elsewhere, up to exactly
    // kMaxPathBytes and one byte beyond. The limit counts bytes, not letters. The value with a NUL
    // gives its length, 9, because a string made from a plain literal would end at the NUL.
    const struct {
        const char* what;
        std::string file; // before the write
        std::string value;
        // False for values that would come back changed: cut at the limit, broken at a line end or
        // NUL, or with '?' in place of letters that Windows-1251 lacks.
        bool kept;
    } cases[] = {
        {"300 characters", "", "/" + std::string(200, 'a') + "/" + std::string(98, 'b') + "/", true},
        {"Cyrillic, 300 characters", "", "/" + std::string(100, 'a') + "/Папка" + std::string(193, 'c'),
         true},
        {"at the platform's limit", "", "/" + std::string(platform::kMaxPathBytes - 1, 'x'), true},
        {"blanks and quotes at the ends", "", " 'a b' ", true},
        {"one byte over the limit", "", "/" + std::string(platform::kMaxPathBytes, 'x'), false},
        {"line feed", "", "/data/a\nb", false},
        {"carriage return", "", "/data/a\rb", false},
        {"NUL", "", std::string("/data/a\0b", 9), false},
        {"outside Windows-1251 in a Windows-1251 file", cp1251File, "/data/日本/", false},
        {"Cyrillic in a Windows-1251 file", cp1251File, "/data/Папка/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty file field stands for a plain file that holds the old path. The file is
        // rewritten for each case, so no case sees the result of the one before.
        testsupport::WriteBytes(path, c.file.empty() ? "[Zaltor]\r\nOPEN=" + old + "\r\n" : c.file);
        const std::string before = testsupport::ReadBytes(path);
        // The result is Ok even when the path is not taken. A caller therefore learns only that
        // nothing failed on disk, not that the new path was stored.
        EXPECT_TRUE(platform::WriteProfilePath("Zaltor", "OPEN", c.value, path).Ok());
        EXPECT_EQ(platform::ReadProfilePath("Zaltor", "OPEN", "dflt", path), c.kept ? c.value : old);
        if (!c.kept) {
            // A refused path leaves the whole file as it was, not just this key.
            EXPECT_EQ(testsupport::ReadBytes(path), before);
        }
    }

    // A stored value that cannot be a whole path reads as the default, not cut.
    testsupport::WriteBytes(path, "[Zaltor]\r\nOPEN=/" + std::string(platform::kMaxPathBytes, 'x') + "\r\n");
    // The stored path has kMaxPathBytes + 1 bytes with its slash, one too many, so the default is
    // used. It loses its trailing blank, as defaults do in ReadString.
    EXPECT_EQ(platform::ReadProfilePath("Zaltor", "OPEN", "/dflt/ ", path), "/dflt/");
    EXPECT_EQ(platform::ReadProfilePath("Zaltor", "MISSING", "/dflt/", path), "/dflt/");
}
