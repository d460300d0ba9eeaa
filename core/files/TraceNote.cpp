#include "core/files/TraceNote.h"

#include "core/files/TraceSlot.h"
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "NOTE";
// Far beyond what anyone types in the dialog; a larger file is not a note of ours and is not read
// whole (a library of thousands of files reads each sidecar).
constexpr std::size_t kMaxNoteBytes = 64 * 1024;
constexpr std::size_t kMaxFieldChars = 500;
constexpr std::size_t kMaxTextChars = 16000;

struct Field {
    const char* key;
    std::string TraceNote::*member;
    std::size_t maxChars;
};
constexpr Field kFields[] = {
    {"OBJECT", &TraceNote::object, kMaxFieldChars},   {"CABLE", &TraceNote::cable, kMaxFieldChars},
    {"PAIR", &TraceNote::pair, kMaxFieldChars},       {"OPERATOR", &TraceNote::operator_, kMaxFieldChars},
    {"TEXT", &TraceNote::text, kMaxTextChars},
};

} // namespace

std::string NotePath(const std::string& folder, const std::string& name)
{
    return folder + name + ".note";
}

std::array<std::string, kNoteFields> NoteFieldTitles()
{
    return {"Объект", "Кабель", "Пара", "Оператор", "Примечание"};
}

std::array<std::string, kNoteFields> NoteFieldValues(const TraceNote& note)
{
    std::array<std::string, kNoteFields> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = note.*kFields[i].member;
    return values;
}

std::string EncodeNoteValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\n";
            if (i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string DecodeNoteValue(const std::string& stored)
{
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size() && (stored[i + 1] == 'n' || stored[i + 1] == '\\')) {
            out += stored[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            // Any other backslash (typed by hand into the file) stays as it is.
            out += stored[i];
        }
    }
    return out;
}

std::string NoteOneLine(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return out;
}

TraceNote ReadSlotNote(const TraceSlot& slot)
{
    return slot.name.empty() ? TraceNote{} : ReadTraceNote(NotePath(slot.folder, slot.name));
}

std::string NoteLines(const TraceNote& note)
{
    const std::array<std::string, kNoteFields> titles = NoteFieldTitles();
    const std::array<std::string, kNoteFields> values = NoteFieldValues(note);
    std::string lines;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        std::string value = values[i];
        // A CR LF or lone CR breaks the line as "\n" does.
        for (std::size_t at = value.find('\r'); at != std::string::npos; at = value.find('\r', at)) {
            const bool pair = at + 1 < value.size() && value[at + 1] == '\n';
            value.replace(at, pair ? 2 : 1, "\n");
            ++at;
        }
        lines += (lines.empty() ? "" : "\n") + titles[i] + ": " + value;
    }
    return lines;
}

std::string NoteSummary(const TraceNote& note)
{
    const std::array<std::string, kNoteFields> titles = NoteFieldTitles();
    const std::array<std::string, kNoteFields> values = NoteFieldValues(note);
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        // The remark speaks for itself; the other fields are named.
        const std::string value = NoteOneLine(values[i]);
        const std::string part = i + 1 == values.size() ? value : titles[i] + " " + value;
        line += (line.empty() ? "" : ", ") + part;
    }
    return line;
}

TraceNote ReadTraceNote(const std::string& notePath)
{
    TraceNote note;
    std::string bytes;
    if (!platform::ReadFileHead(notePath, kMaxNoteBytes + 1, bytes) || bytes.size() > kMaxNoteBytes)
        return note;
    // NUL bytes: not a text file at all, whatever keys it might seem to hold.
    if (bytes.find('\0') != std::string::npos && bytes.compare(0, 2, "\xFF\xFE") != 0)
        return note;
    // Notes are written as UTF-8: bytes that are not are shown as what they are, U+FFFD each, as
    // every other UTF-8 reader shows them, never guessed as another encoding.
    if (bytes.compare(0, 2, "\xFF\xFE") != 0 && !platform::IsValidUtf8(bytes))
        bytes = platform::Utf16LeToUtf8(platform::Utf8ToUtf16Le(bytes));
    platform::IniFile ini;
    ini.Parse(bytes);
    for (const Field& f : kFields)
        note.*f.member = DecodeNoteValue(ini.ReadString(kSection, f.key, "", f.maxChars));
    return note;
}

platform::WriteResult WriteTraceNote(const std::string& notePath, const TraceNote& note)
{
    platform::IniFile ini(platform::TextEncoding::Utf8);
    for (const Field& f : kFields)
        ini.WriteString(kSection, f.key, EncodeNoteValue(note.*f.member));
    return ini.Save(notePath, platform::Links::Refuse);
}
