#pragma once
#include "platform/Files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table of traces for spreadsheets: RFC 4180 CSV in UTF-8 with a byte-order mark (so a
// spreadsheet on a Russian desktop does not take it for Windows-1251), lines ended by CR LF, the
// first column the distance in metres, then one column of counts per trace. Numbers always have a
// decimal point, whatever the separator.

enum class CsvSeparator { Semicolon, Comma, Tab };
char CsvSeparatorChar(CsvSeparator separator);

struct CsvColumn {
    std::string name; // header cell, UTF-8
    // One per row, signed counts as stored (offsets not applied); a missing value (the row lies
    // beyond this trace's data, or the column is shorter than the table) is an empty cell.
    std::vector<std::optional<int>> values;
};

struct CsvTable {
    std::string distanceTitle = "Расстояние, м";
    std::vector<double> distances; // one per row, metres; written with four decimals
    std::vector<CsvColumn> columns;
};

// "П1: name" for slot 0 and the file name (without ".tdr").
std::string CsvTraceColumnName(int slot, std::string_view fileName);

// The whole file. Cells holding the separator, a quote or a line break are quoted, quotes doubled;
// bytes that are not UTF-8 become U+FFFD; a text cell a spreadsheet would take for a formula
// (= + - @ first) gets an apostrophe before it. A distance that is not finite is an empty cell.
std::string SerialiseCsv(const CsvTable& table, CsvSeparator separator = CsvSeparator::Semicolon);

// What the platform's atomic writer says of a write: success, or why the file was left as it was.
using CsvWriteResult = decltype(platform::WriteFileAtomic(std::string(), std::string()));

// Writes through a temporary file renamed over `path`, so a failure leaves any earlier file whole.
CsvWriteResult WriteCsv(const std::string& path, const CsvTable& table,
                        CsvSeparator separator = CsvSeparator::Semicolon);
