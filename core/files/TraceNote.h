#pragma once
#include "platform/WriteResult.h"

#include <array>
#include <string>

struct TraceSlot;

// What the technician wrote down about one reflectogram: where it was taken and a remark. Kept in
// a sidecar "<name>.note" beside "<name>.tdr" (the recording itself is never touched): UTF-8 INI,
// section "NOTE", keys OBJECT, CABLE, PAIR, OPERATOR, TEXT. Values keep their line breaks as "\n"
// and a backslash as "\\", so every value stays on its own line of the file.
struct TraceNote {
    std::string object;   // "Объект"
    std::string cable;    // "Кабель"
    std::string pair;     // "Пара"
    std::string operator_; // "Оператор"
    std::string text;     // "Примечание", may hold line breaks

    bool Empty() const { return object.empty() && cable.empty() && pair.empty() && operator_.empty() && text.empty(); }
    friend bool operator==(const TraceNote&, const TraceNote&) = default;
};

// The sidecar of reflectogram `name` (without ".tdr") in `folder` (ending with '/' or empty).
std::string NotePath(const std::string& folder, const std::string& name);

// A missing, unreadable, oversized, damaged or foreign sidecar reads as an empty note.
TraceNote ReadTraceNote(const std::string& notePath);
// Writes the note atomically as a sidecar of our own (whatever stood there is replaced only on
// success); on failure the old file stays as it was and the result says why.
platform::WriteResult WriteTraceNote(const std::string& notePath, const TraceNote& note);

// The escaping of a value inside the file; DecodeNoteValue(EncodeNoteValue(s)) == s for any text
// whose line breaks are "\n" (CR LF and a lone CR are written as "\n").
std::string EncodeNoteValue(const std::string& value);
std::string DecodeNoteValue(const std::string& stored);

// The five fields in the order of the dialog and of `--list`: titles and values.
inline constexpr int kNoteFields = 5;
std::array<std::string, kNoteFields> NoteFieldTitles();
std::array<std::string, kNoteFields> NoteFieldValues(const TraceNote& note);

// The remark as one line for a table cell or a printed line: line breaks become blanks.
std::string NoteOneLine(const std::string& text);

// The note of the file a slot was last read from (empty for a slot that never read one).
TraceNote ReadSlotNote(const TraceSlot& slot);

// The filled fields, one a line: "Объект: …", …, "Примечание: …" (the remark keeps its line breaks).
std::string NoteLines(const TraceNote& note);
// The filled fields on one line: "Объект …, Кабель …, Пара …, Оператор …, <remark>".
std::string NoteSummary(const TraceNote& note);
