#pragma once
#include "platform/Files.h"
#include "platform/WriteResult.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// As much of a settings file as one can sensibly be: a bigger one is read only this far.
inline constexpr std::size_t kSettingsReadLimit = 1 << 20;

// Encodings in which INI-layout files are read and written back.
enum class TextEncoding { Utf8, Cp1251, Utf16Le };

// An INI-layout file ("private profile") held in memory: load once, read many keys, write
// back atomically. Behaves like the old platform's profile functions:
// - lines end at CR, LF or CR LF; blanks around names and values are ignored;
// - "[ name ]" opens section "name"; a line splits at its first '=';
// - a value wrapped in matching quotes ('...' or "...") loses them;
// - section and key names compare without case; the first matching section and key win;
// - a write keeps every other line, appends a new key at the end of its section and a new
//   section at the end of the file, and produces "key=value" lines ended by CR LF.
// Text is UTF-8 inside. A file that begins with the UTF-16LE byte-order mark (FF FE) is read and
// written as UTF-16LE, one with the UTF-8 mark as UTF-8 (ill-formed bytes read as U+FFFD).
// Without a mark a file is read as UTF-8 when its non-ASCII bytes form valid UTF-8, otherwise as
// Windows-1251; it is written back in the encoding it was read in. A file with no non-ASCII
// bytes (or a new file) uses `newFileEncoding`. A save never changes how the untouched lines
// read: should the Windows-1251 bytes of a file come to form valid UTF-8 (so that the file would
// read as UTF-8 next time), the file is written as UTF-8 with the same texts instead.
// A default string loses its trailing blanks, as the old platform's reader did.
class IniFile {
public:
    explicit IniFile(TextEncoding newFileEncoding = TextEncoding::Utf8);

    // Missing or unreadable file: an empty profile (every read gives its default). False then.
    bool Load(const std::string& path);
    // At most `maxBytes` of the file, ending at its last whole line within them; `cut` says whether
    // the file was longer.
    bool Load(const std::string& path, std::size_t maxBytes, bool* cut);
    void Parse(std::string_view bytes); // the same reading over bytes already in memory

    // Integer read: leading blanks skipped, one sign, decimal digits up to the first other
    // character; text without digits reads 0; a missing key or an empty value gives the
    // default; the low 32 bits are kept.
    std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t def) const;
    std::uint32_t ReadUInt(std::string_view section, std::string_view key, std::uint32_t def) const;
    // At most maxChars characters (Unicode code points) of the value; missing key gives def.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def,
                           std::size_t maxChars = 65535) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    // Names of the keys that can be read from `section`, each once, in file order.
    std::vector<std::string> KeyNames(std::string_view section) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    std::string Serialise() const;            // bytes in the file's encoding
    // Atomic; on failure the old file is untouched. Settings and grids kept behind a link stay
    // reachable through it; a note refuses a link.
    WriteResult Save(const std::string& path, Links links = Links::WriteThrough) const;
    TextEncoding Encoding() const { return encoding; }

private:
    struct Line {
        std::string text;     // the raw line, UTF-8, without terminator
        std::string section;  // for section lines: the name; else empty
        std::string key;      // for key lines: the trimmed name; else empty
        std::string value;    // for key lines: the trimmed, unquoted value
        enum Kind { Other, Section, Key } kind = Other;
        std::string folded;   // section or key name folded for case-blind lookups
        std::string raw;      // bytes as read: untouched lines are written back byte for byte
        std::string ending;   // terminator as read; empty only for a last line without one
        bool fromFile = false;
    };
    std::vector<Line> lines;
    TextEncoding newFileEncoding;
    TextEncoding encoding;
    bool hadNonAscii = false;
    bool hadBom = false;
    std::string lineEnding = "\r\n";
    std::unordered_map<std::string, int> sectionIndex; // folded name -> first header line

    int FindSection(std::string_view section) const;
    int FindKeyLine(int sectionLine, const std::string& foldedKey) const;
    const Line* FindKey(std::string_view section, std::string_view key) const;
    void InsertLine(int at, Line line);
    static void Classify(Line& line);
    std::string Encode(const std::string& text, TextEncoding as) const;
    std::string SerialiseAs(TextEncoding as) const;
};

// One-shot helpers in the shape of the old platform's functions: each reads the file once.
std::int32_t ReadProfileInt(std::string_view section, std::string_view key, std::int32_t def,
                            const std::string& path);
std::uint32_t ReadProfileUInt(std::string_view section, std::string_view key, std::uint32_t def,
                              const std::string& path);
std::string ReadProfileString(std::string_view section, std::string_view key, std::string_view def,
                              std::size_t maxChars, const std::string& path);
// A file that is there but cannot be read is not replaced (WriteError::Unreadable).
WriteResult WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path, TextEncoding newFileEncoding = TextEncoding::Utf8);

// The longest path the platform opens, in bytes. Windows' MAX_PATH (260) is no limit where long
// paths are on, and a path kept whole that cannot be opened says so when it is opened.
#ifdef _WIN32
inline constexpr std::size_t kMaxPathBytes = 4095;
#else
inline constexpr std::size_t kMaxPathBytes = PATH_MAX - 1;
#endif
// Paths are kept whole or not at all: a cut one names a different file or folder. A stored value
// longer than kMaxPathBytes (or holding a NUL) reads as `def`.
std::string ReadProfilePath(std::string_view section, std::string_view key, std::string_view def,
                            const std::string& path);
// Writes `value` only when it reads back exactly (no line break, not longer than kMaxPathBytes,
// representable in the file's encoding); otherwise the file is left untouched, which is no failure.
WriteResult WriteProfilePath(std::string_view section, std::string_view key, std::string_view value,
                             const std::string& path);

} // namespace platform
