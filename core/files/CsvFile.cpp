/*
 * Turns a table of distances and optional counts into CSV bytes and hands them to the platform's
 * atomic writer. SerialiseCsv walks the header and then the rows, while the Append helpers add
 * each cell to one growing string. Separators and line ends are added outside the helpers, and the
 * whole text is in memory before WriteCsv passes it on.
 */
#include "core/files/CsvFile.h"

#include "platform/Codecs.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// The separator matters only for quoting: a;b is quoted under Semicolon and left bare under Comma.
// The apostrophe goes inside the quotes, so =A"B comes out as "'=A""B".
void AppendText(std::string& out, std::string_view text, char separator)
{
    // `text` may come to view this string, so it has to outlive the if block.
    std::string repaired;
    if (!platform::IsValidUtf8(text)) {
        repaired = platform::Utf16LeToUtf8(platform::Utf8ToUtf16Le(text));
        text = repaired;
    }
    const bool formula = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
    const bool quote = text.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos;
    if (quote)
        out += '"';
    if (formula)
        out += '\'';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    if (quote)
        out += '"';
}

void AppendDistance(std::string& out, double metres)
{
    if (!std::isfinite(metres))
        return;
    if (metres == 0)
        metres = 0; // no "-0.0000"
    char buffer[64];
    // to_chars ignores the locale, so 12.5 gives 12.5000 on any desktop. A number too long for the
    // buffer leaves the cell empty.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, metres, std::chars_format::fixed, 4);
    if (error == std::errc())
        out.append(buffer, end);
}

void AppendCount(std::string& out, int value)
{
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error == std::errc())
        out.append(buffer, end);
}

} // namespace

char CsvSeparatorChar(CsvSeparator separator)
{
    switch (separator) {
    case CsvSeparator::Comma:
        return ',';
    case CsvSeparator::Tab:
        return '\t';
    case CsvSeparator::Semicolon:
        break;
    }
    return ';';
}

std::string CsvTraceColumnName(int slot, std::string_view fileName)
{
    std::string name = "П" + std::to_string(slot + 1) + ": ";
    name += fileName;
    return name;
}

std::string SerialiseCsv(const CsvTable& table, CsvSeparator separator)
{
    const char sep = CsvSeparatorChar(separator);
    std::string out;
    // A row is at most a distance and a count per column, each under 24 bytes.
    out.reserve(64 + (table.distances.size() + 1) * (24 + 12 * table.columns.size()));
    out += kByteOrderMark;
    AppendText(out, table.distanceTitle, sep);
    for (const CsvColumn& column : table.columns) {
        out += sep;
        AppendText(out, column.name, sep);
    }
    out += kLineEnd;
    // `distances` sets the number of rows: surplus values in a longer column are not written. The
    // separator goes out even for an empty cell, which keeps later columns in place.
    for (std::size_t row = 0; row < table.distances.size(); ++row) {
        AppendDistance(out, table.distances[row]);
        for (const CsvColumn& column : table.columns) {
            out += sep;
            if (row < column.values.size() && column.values[row])
                AppendCount(out, *column.values[row]);
        }
        out += kLineEnd;
    }
    return out;
}

CsvWriteResult WriteCsv(const std::string& path, const CsvTable& table, CsvSeparator separator)
{
    return platform::WriteFileAtomic(path, SerialiseCsv(table, separator));
}
