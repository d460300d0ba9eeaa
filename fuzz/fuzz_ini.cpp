// INI-layout files (settings, scale grids): reading with encoding detection, and one write.
// Input: [control][value length][value][file bytes]. The control byte picks the new-file
// encoding, the section and the key that are written.
#include "FuzzCheck.h"
#include "platform/Codecs.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

const char* const kSections[] = {"Zaltor", "PIECE", "SITE1", "SITE2", "s", "Участок", "zaltor", "Новый"};
const char* const kKeys[] = {"SCALE", "MOUSE", "VFACTOR", "AMOUNT", "NAME1",    "LENGTH1", "k",    "Имя",
                             "scale", "OPEN",  "CURSOR1", "Y_P1",   "VFACTOR1", "START1",  "END1", "x"};

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Every readable key of every section, by folded names.
Values AllValues(const platform::IniFile& ini)
{
    Values values;
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.KeyNames(section))
            values[{platform::FoldCase(section), platform::FoldCase(key)}] = ini.ReadString(section, key, "");
    }
    return values;
}

// What the writer stores for a value: one line of well-formed UTF-8.
std::string Storable(std::string_view value)
{
    std::string s = platform::Utf16LeToUtf8(platform::Utf8ToUtf16Le(value));
    for (char& c : s) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Settings and grids are small; long inputs only slow the search (lookups are linear).
    if (size < 2 || size > 1024)
        return 0;
    const unsigned control = data[0];
    const std::size_t valueLength = std::min<std::size_t>(data[1], size - 2);
    const std::string_view value(reinterpret_cast<const char*>(data) + 2, valueLength);
    const std::string_view file(reinterpret_cast<const char*>(data) + 2 + valueLength,
                                size - 2 - valueLength);
    const auto newFile = (control & 1) ? platform::TextEncoding::Cp1251 : platform::TextEncoding::Utf8;
    const std::string section = kSections[(control >> 1) & 7];
    const std::string key = kKeys[(control >> 4) & 15];

    platform::IniFile ini(newFile);
    ini.Parse(file);
    // Read and written back untouched, a file keeps every byte (an odd byte after UTF-16 is no text).
    std::string_view expected = file;
    if (ini.Encoding() == platform::TextEncoding::Utf16Le && file.size() % 2 != 0)
        expected.remove_suffix(1);
    FUZZ_CHECK(ini.Serialise() == expected, "untouched file changed");

    const Values before = AllValues(ini);
    for (const auto& [names, text] : before)
        ini.ReadInt(names.first, names.second, 0);

    ini.WriteString(section, key, value);
    platform::IniFile again(newFile);
    again.Parse(ini.Serialise());

    // The written value reads back: as given, or with what Windows-1251 cannot hold as '?'.
    const std::string stored = Storable(value);
    const std::string got = again.ReadString(section, key, "<missing>");
    FUZZ_CHECK(got == stored || (ini.Encoding() == platform::TextEncoding::Cp1251 &&
                                 got == platform::Cp1251ToUtf8(platform::Utf8ToCp1251(stored))),
               "written value does not read back");

    // No other key reads differently after the save.
    const Values after = AllValues(again);
    const std::pair<std::string, std::string> written{platform::FoldCase(section), platform::FoldCase(key)};
    for (const auto& [names, text] : before) {
        if (names == written)
            continue;
        const auto it = after.find(names);
        FUZZ_CHECK(it != after.end() && it->second == text, "another key changed by a save");
    }
    return 0;
}
