/*
 * Holds INI text in memory as a list of lines, answers lookups from it and turns it back into
 * bytes. Parse detects the encoding, cuts the bytes into lines and has Classify fill in the names
 * from each line's UTF-8 text; lookups then compare case-folded names. sectionIndex maps a folded
 * section name to the position of its first header in lines, so a line added after parsing has to
 * go through InsertLine, which shifts those positions. WriteString changes memory only, and Save
 * writes what Serialise makes of it. The profile functions at the end load the file anew on each
 * call, and the writing ones look at the serialised result before they save.
 */
#include "platform/Profile.h"

#include "platform/Codecs.h"
#include "platform/Files.h"

#include <cerrno>
#include <unordered_set>

namespace platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
// The length is given because the text holds zero bytes, at the first of which a plain literal
// would end.
const std::string kUtf16LeCrLf("\r\0\n\0", 4);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The size test keeps a single quote character from counting as both ends of a pair.
bool IsQuoted(std::string_view s)
{
    return s.size() >= 2 && s.front() == s.back() && (s.front() == '"' || s.front() == '\'');
}

std::string_view Unquote(std::string_view s)
{
    return IsQuoted(s) ? s.substr(1, s.size() - 2) : s;
}

// Quotes a value whose blanks or quotes a reader would strip, so it reads back as written.
std::string QuoteIfNeeded(const std::string& value)
{
    // Unquote strips one pair only, so a value that is itself quoted gets a second pair: "a" is
    // stored as ""a"" and reads back as "a" with its own quotes.
    if (value.empty())
        return value;
    if (IsBlank(value.front()) || IsBlank(value.back()) || IsQuoted(value))
        return '"' + value + '"';
    return value;
}

// Decimal digits after blanks and one sign, kept modulo 2^32 like a 32-bit accumulator.
std::uint32_t ParseLow32(std::string_view s)
{
    // Stops at the first character that is no digit: "12px" gives 12, "abc" gives 0, and
    // 4294967297 wraps to 1.
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::uint32_t acc = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        acc = acc * 10u + static_cast<std::uint32_t>(s[i] - '0');
    return negative ? 0u - acc : acc;
}

std::string LimitChars(std::string_view s, std::size_t maxChars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. Only the other bytes are counted,
        // and the cut falls just before one of them, so a character is never split.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == maxChars)
                return std::string(s.substr(0, i));
            ++chars;
        }
    }
    return std::string(s);
}

} // namespace

// Fills the kind and names of a line from its decoded text.
void IniFile::Classify(Line& line)
{
    const std::string_view text = line.text;
    const std::string_view t = Trim(text);
    // Tested before the search for '=', so "[a=b]" is a section and not a key. A header without
    // ']' takes the rest of the line as its name.
    if (!t.empty() && t.front() == '[') {
        std::string_view name = t.substr(1);
        const std::size_t close = name.find(']');
        if (close != std::string_view::npos)
            name = name.substr(0, close);
        line.kind = Line::Section;
        line.section = std::string(Trim(name));
        line.folded = FoldCase(line.section);
        return;
    }
    // Comment marks get no special treatment here: ";x=1" becomes a key named ";x", which a lookup
    // of "x" does not match.
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        line.kind = Line::Other;
        return;
    }
    line.kind = Line::Key;
    line.key = std::string(Trim(text.substr(0, eq)));
    // Only the first '=' separates, so "a = b=c" holds "b=c". Trimming comes before unquoting, so
    // blanks inside the quotes survive.
    line.value = std::string(Unquote(Trim(text.substr(eq + 1))));
    line.folded = FoldCase(line.key);
}

IniFile::IniFile(TextEncoding newFileEncoding)
    : newFileEncoding(newFileEncoding), encoding(newFileEncoding)
{
}

// A failed read still parses empty text, so nothing of an earlier load remains and later reads
// give their defaults.
bool IniFile::Load(const std::string& path)
{
    std::string bytes;
    const bool ok = ReadFileBytes(path, bytes);
    Parse(ok ? std::string_view(bytes) : std::string_view());
    return ok;
}

bool IniFile::Load(const std::string& path, std::size_t maxBytes, bool* cut)
{
    std::string bytes;
    // One byte more than allowed is requested, because its arrival is what shows that the file is
    // longer.
    const bool ok = ReadFileHead(path, maxBytes + 1, bytes);
    const bool longer = ok && bytes.size() > maxBytes;
    if (cut != nullptr)
        *cut = longer;
    if (longer) {
        // Goes back to the last newline within the limit, so a line cut in the middle is not taken
        // for a whole one. With a limit of 10, "a=1\nb=23456" keeps "a=1\n"; without a newline
        // nothing is kept.
        const std::size_t end = bytes.rfind('\n', maxBytes - 1);
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    Parse(ok ? std::string_view(bytes) : std::string_view());
    return ok;
}

void IniFile::Parse(std::string_view bytes)
{
    // Everything an earlier parse left is reset, so one object can parse again and again. A text
    // without a mark and without non-ASCII bytes keeps newFileEncoding.
    lines.clear();
    sectionIndex.clear();
    hadBom = false;
    lineEnding = "\r\n";
    encoding = newFileEncoding;
    if (bytes.substr(0, kUtf16LeBom.size()) == kUtf16LeBom) {
        hadBom = true;
        encoding = TextEncoding::Utf16Le;
        lineEnding = kUtf16LeCrLf;
        bytes.remove_prefix(kUtf16LeBom.size());
        // A stray odd byte is no character, and left in place it would shift any line added.
        if (bytes.size() % 2 != 0)
            bytes.remove_suffix(1);
    } else if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        hadBom = true;
        encoding = TextEncoding::Utf8;
        bytes.remove_prefix(kUtf8Bom.size());
    } else if (!IsAscii(bytes)) {
        // Validity decides between the two: a lone byte E9 between ASCII letters is not valid
        // UTF-8, so that file is read as Windows-1251.
        encoding = IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
    }
    hadNonAscii = hadBom || !IsAscii(bytes);

    // Code units of one byte, or two for UTF-16LE.
    const std::size_t unit = encoding == TextEncoding::Utf16Le ? 2 : 1;
    // Both bytes of a two-byte unit are compared, so U+010A, stored as 0A 01, is not mistaken for
    // a newline.
    auto unitAt = [&](std::size_t i) -> unsigned {
        if (unit == 1)
            return static_cast<unsigned char>(bytes[i]);
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        return lo | static_cast<unsigned>(hi) << 8;
    };
    auto isBreak = [&](std::size_t i) { return unitAt(i) == '\r' || unitAt(i) == '\n'; };

    // An upper bound for the reservation, as "\r\n" is counted twice.
    std::size_t breaks = 0;
    for (char c : bytes)
        breaks += c == '\n' || c == '\r';
    lines.reserve(breaks + 1);

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = pos;
        while (end < bytes.size() && !isBreak(end))
            end += unit;
        std::size_t next = end;
        if (next < bytes.size()) {
            // "\r\n" is one ending, while a lone '\r' or '\n' is one too: "a\r\rb" gives the lines
            // "a", an empty one and "b".
            const bool cr = unitAt(next) == '\r';
            next += unit;
            if (cr && next < bytes.size() && unitAt(next) == '\n')
                next += unit;
        }

        Line line;
        // The bytes and the ending are kept beside the decoded text, so an untouched line can be
        // written back exactly. A last line without a break has an empty ending.
        line.raw = std::string(bytes.substr(pos, end - pos));
        line.ending = std::string(bytes.substr(end, next - end));
        line.fromFile = true;
        switch (encoding) {
        case TextEncoding::Cp1251:
            line.text = Cp1251ToUtf8(line.raw);
            break;
        case TextEncoding::Utf16Le:
            line.text = Utf16LeToUtf8(line.raw);
            break;
        case TextEncoding::Utf8:
            // Only a file with the mark can hold ill-formed bytes here; text inside stays valid.
            line.text = IsValidUtf8(line.raw) ? line.raw : Utf16LeToUtf8(Utf8ToUtf16Le(line.raw));
            break;
        }
        Classify(line);
        // emplace keeps an existing entry, so the first of several same-named sections wins. The
        // position is taken before push_back, when the size equals the index this line will get.
        if (line.kind == Line::Section)
            sectionIndex.emplace(line.folded, static_cast<int>(lines.size()));
        lines.push_back(std::move(line));
        pos = next;
    }
}

int IniFile::FindSection(std::string_view section) const
{
    const auto it = sectionIndex.find(FoldCase(Trim(section)));
    return it == sectionIndex.end() ? -1 : it->second;
}

// Expects a key that is already folded. The search ends at the next header, and the first of
// repeated keys wins; -1 means none.
int IniFile::FindKeyLine(int sectionLine, const std::string& foldedKey) const
{
    for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.kind == Line::Section)
            break;
        if (l.kind == Line::Key && l.folded == foldedKey)
            return static_cast<int>(i);
    }
    return -1;
}

// The result points into lines, so it must not be used after a write or another parse.
const IniFile::Line* IniFile::FindKey(std::string_view section, std::string_view key) const
{
    const int s = FindSection(section);
    if (s < 0)
        return nullptr;
    const int k = FindKeyLine(s, FoldCase(Trim(key)));
    return k < 0 ? nullptr : &lines[static_cast<std::size_t>(k)];
}

std::int32_t IniFile::ReadInt(std::string_view section, std::string_view key, std::int32_t def) const
{
    // The detour through unsigned loses nothing: "-5" becomes 4294967291 and is cast back to -5,
    // and a negative default returns unchanged in the same way.
    return static_cast<std::int32_t>(ReadUInt(section, key, static_cast<std::uint32_t>(def)));
}

std::uint32_t IniFile::ReadUInt(std::string_view section, std::string_view key, std::uint32_t def) const
{
    const Line* l = FindKey(section, key);
    // An empty value counts as absent and gives the default, whereas text without digits gives 0.
    if (!l || l->value.empty())
        return def;
    return ParseLow32(l->value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def,
                                std::size_t maxChars) const
{
    // Unlike the number readers, a key that is present with an empty value gives the empty string,
    // not the default. The default loses its trailing blanks but keeps leading ones.
    const Line* l = FindKey(section, key);
    if (l)
        return LimitChars(l->value, maxChars);
    while (!def.empty() && IsBlank(def.back()))
        def.remove_suffix(1);
    return LimitChars(def, maxChars);
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const
{
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::SectionNames() const
{
    // Only the first of same-named sections is ever read, so list each name once.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.kind != Line::Section)
            continue;
        // The index holds the position of the first header, so a later "[a]" after "[A]" does not
        // match its own position and is skipped.
        const auto it = sectionIndex.find(l.folded);
        if (it != sectionIndex.end() && it->second == static_cast<int>(i))
            names.push_back(l.section);
    }
    return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    const int s = FindSection(section);
    if (s < 0)
        return names;
    // Repeats are recognised by folded name, and the first spelling is listed, which is the line
    // FindKeyLine would find.
    std::unordered_set<std::string> seen;
    for (auto i = static_cast<std::size_t>(s) + 1; i < lines.size() && lines[i].kind != Line::Section; ++i) {
        const Line& l = lines[i];
        if (l.kind != Line::Key || !seen.insert(l.folded).second)
            continue;
        names.push_back(l.key);
    }
    return names;
}

void IniFile::InsertLine(int at, Line line)
{
    // Sections at or after the insertion point move down by one. This has to come before a new
    // header is entered, or its own position would be shifted as well.
    for (auto& entry : sectionIndex) {
        if (entry.second >= at)
            ++entry.second;
    }
    if (line.kind == Line::Section)
        sectionIndex.emplace(line.folded, at);
    lines.insert(lines.begin() + at, std::move(line));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break inside a written name or value would split it into lines of its own; ill-formed
    // UTF-8 would change how a UTF-8 file is detected.
    const std::string sectionName = OneLineText(Trim(section));
    const std::string keyName = OneLineText(Trim(key));
    const std::string storedValue = QuoteIfNeeded(OneLineText(value));

    // Classify fills the fields from the finished text, so a read straight after the write sees
    // the unquoted value, as it would after a reload.
    auto makeKeyLine = [&](const std::string& name) {
        Line l;
        l.text = name + "=" + storedValue;
        l.ending = lineEnding;
        Classify(l);
        return l;
    };

    int s = FindSection(sectionName);
    if (s < 0) {
        // A last line without terminator gets one before anything follows it.
        if (!lines.empty() && lines.back().ending.empty())
            lines.back().ending = lineEnding;
        Line header;
        header.text = "[" + sectionName + "]";
        header.ending = lineEnding;
        header.kind = Line::Section;
        header.section = sectionName;
        header.folded = FoldCase(sectionName);
        InsertLine(static_cast<int>(lines.size()), std::move(header));
        s = static_cast<int>(lines.size()) - 1;
    }

    const std::string foldedKey = FoldCase(keyName);
    const int k = FindKeyLine(s, foldedKey);
    if (k >= 0) {
        // The key keeps its place and the spelling it has in the file; the rest of the line is
        // made anew, with blanks around '=' dropped and the ending set to lineEnding.
        Line& l = lines[static_cast<std::size_t>(k)];
        Line fresh = makeKeyLine(l.key);
        lines[static_cast<std::size_t>(k)] = std::move(fresh);
        return;
    }

    // After the section's last key, so blank lines and comments before the next section stay there.
    std::size_t at = static_cast<std::size_t>(s) + 1;
    // With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, the new
    // key goes to 7. A section without keys gets it right below its header.
    for (std::size_t i = at; i < lines.size() && lines[i].kind != Line::Section; ++i) {
        if (lines[i].kind == Line::Key)
            at = i + 1;
    }
    if (at == lines.size() && !lines.empty() && lines.back().ending.empty())
        lines.back().ending = lineEnding;
    Line fresh = makeKeyLine(keyName);
    fresh.folded = foldedKey;
    InsertLine(static_cast<int>(at), std::move(fresh));
}

std::string IniFile::Encode(const std::string& text, TextEncoding as) const
{
    switch (as) {
    case TextEncoding::Cp1251:
        return Utf8ToCp1251(text);
    case TextEncoding::Utf16Le:
        return Utf8ToUtf16Le(text);
    case TextEncoding::Utf8:
        break;
    }
    return text;
}

// Lines read from the file keep their bytes when the file keeps its encoding.
std::string IniFile::SerialiseAs(TextEncoding as) const
{
    std::string out;
    // Parse removed the mark from the bytes, so it has to be put back. It sets hadBom only
    // together with UTF-16LE or UTF-8, hence the choice of two.
    if (hadBom)
        out += as == TextEncoding::Utf16Le ? kUtf16LeBom : kUtf8Bom;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // The original bytes are preferred because decoding and encoding again need not give them
        // back, for instance where they were ill-formed.
        if (l.fromFile && as == encoding)
            out += l.raw;
        else
            out += Encode(l.text, as);
        // Endings are copied without conversion. That holds for the one change of encoding
        // Serialise makes, since line breaks are the same bytes in Windows-1251 and UTF-8.
        out += (l.ending.empty() && i + 1 < lines.size()) ? lineEnding : l.ending;
    }
    return out;
}

std::string IniFile::Serialise() const
{
    // For example, the Windows-1251 text "Г©" is the bytes C3 A9, which are also the UTF-8 form of
    // "é".
    std::string out = SerialiseAs(encoding);
    // Windows-1251 bytes that happen to form valid UTF-8 would be read as UTF-8 next time,
    // changing every other non-ASCII value: such a file is written as UTF-8 with the same texts.
    if (encoding == TextEncoding::Cp1251 && !IsAscii(out) && IsValidUtf8(out))
        out = SerialiseAs(TextEncoding::Utf8);
    return out;
}

WriteResult IniFile::Save(const std::string& path, Links links) const
{
    return WriteFileAtomic(path, Serialise(), true, links);
}

std::int32_t ReadProfileInt(std::string_view section, std::string_view key, std::int32_t def,
                            const std::string& path)
{
    IniFile ini;
    // The result of Load is not needed: after a failure the object is empty and the read gives
    // def. Since each call reads the whole file, code that needs many keys does better with one
    // IniFile.
    ini.Load(path);
    return ini.ReadInt(section, key, def);
}

std::uint32_t ReadProfileUInt(std::string_view section, std::string_view key, std::uint32_t def,
                              const std::string& path)
{
    IniFile ini;
    ini.Load(path);
    return ini.ReadUInt(section, key, def);
}

std::string ReadProfileString(std::string_view section, std::string_view key, std::string_view def,
                              std::size_t maxChars, const std::string& path)
{
    IniFile ini;
    ini.Load(path);
    return ini.ReadString(section, key, def, maxChars);
}

namespace {

// Writes one key; `keeps` may refuse the file as it would be written (nothing is saved then, which
// is no failure: the key keeps what it held).
template <typename Check>
WriteResult WriteProfileChecked(std::string_view section, std::string_view key, std::string_view value,
                                const std::string& path, TextEncoding newFileEncoding, Check keeps)
{
    IniFile ini(newFileEncoding);
    if (!ini.Load(path)) {
        // Only a file that is truly absent may be created; an unreadable one must not be replaced.
        const PathLook look = LookAtPath(path);
        // Something stands at the path although it could not be read, so writing would lose its
        // contents. Past these two tests only a missing path is left, and the write starts from an
        // empty file in newFileEncoding.
        if (look.kind == PathLook::Kind::RegularFile || look.kind == PathLook::Kind::Other)
            return WriteResult::Failed(look.kind == PathLook::Kind::RegularFile ? WriteError::Unreadable
                                                                                 : WriteError::NotAFile);
        if (look.kind == PathLook::Kind::Failed)
            return WriteResult::FromErrno(look.error);
    }
    // Both sides are serialised texts, so a change of form counts as well: storing 1 over "k = 1"
    // gives "k=1", and the file is saved.
    const std::string before = ini.Serialise();
    ini.WriteString(section, key, value);
    const std::string after = ini.Serialise();
    if (!keeps(after))
        return {};
    // Writing the value the file already holds leaves the file (and its time) alone.
    if (after == before && !before.empty())
        return {};
    return ini.Save(path);
}

// A zero byte would end the path early once it is passed on as a C string. An empty value passes.
bool IsWholePath(std::string_view value)
{
    return value.size() <= kMaxPathBytes && value.find('\0') == std::string_view::npos;
}

} // namespace

WriteResult WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path, TextEncoding newFileEncoding)
{
    return WriteProfileChecked(section, key, value, path, newFileEncoding,
                               [](const std::string&) { return true; });
}

std::string ReadProfilePath(std::string_view section, std::string_view key, std::string_view def,
                            const std::string& path)
{
    IniFile ini;
    ini.Load(path);
    std::string value = ini.ReadString(section, key, def);
    // An overlong value is replaced by the default and not shortened, as a shortened path would
    // name something else. An empty IniFile supplies it, so the default is trimmed just as for a
    // missing key.
    return IsWholePath(value) ? value : IniFile().ReadString(section, key, def);
}

WriteResult WriteProfilePath(std::string_view section, std::string_view key, std::string_view value,
                             const std::string& path)
{
    // Nothing is written and the result is that of a success, so a caller cannot tell from it that
    // the old value stayed.
    if (!IsWholePath(value))
        return {};
    // Whatever the writer would change (a line break, a character the file's code page lacks)
    // shows in the text as it reads back.
    return WriteProfileChecked(section, key, value, path, TextEncoding::Utf8, [&](const std::string& bytes) {
        // Parses the bytes as the next load would, including the detection of the encoding. HasKey
        // is needed for an empty value, because ReadString returns "" for a missing key too.
        IniFile back;
        back.Parse(bytes);
        return back.HasKey(section, key) && back.ReadString(section, key, "") == value;
    });
}

} // namespace platform
