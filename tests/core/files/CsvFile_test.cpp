#include "core/files/CsvFile.h"
#include "support/TempDir.h"
#include "support/WinShims.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the CSV back with Python's csv module, as a spreadsheet-minded user's script would, and
// prints what the test checks, one per line: the header cells (a line break in them as \n), the row
// count, and the requested cells.
constexpr const char* kReader = R"(import csv, sys
path, sep = sys.argv[1], sys.argv[2]
with open(path, encoding='utf-8-sig', newline='') as f:
    rows = list(csv.reader(f, delimiter=sep, strict=True))
out = ['|'.join(c.replace('\n', '\\n') for c in rows[0]), str(len(rows) - 1)]
for cell in sys.argv[3:]:
    r, c = map(int, cell.split(','))
    out.append(repr(rows[r][c]))
sys.stdout.write('\n'.join(out))
)";

struct ReadBack {
    std::string header;
    std::string rows;
    std::vector<std::string> cells; // repr() of each cell asked for
};

bool HavePython()
{
    static const bool have = std::system("python3 -c 'import csv' >/dev/null 2>&1") == 0;
    return have;
}

ReadBack ReadWithPython(const testsupport::TempDir& dir, const std::string& csvPath, char separator,
                        const std::vector<std::string>& cells)
{
    const std::string script = dir.File("read.py"), out = dir.File("out.txt");
    testsupport::WriteBytes(script, kReader);
    std::string command = "python3 '" + script + "' '" + csvPath + "' '" + std::string(1, separator) + "'";
    for (const std::string& cell : cells)
        command += " " + cell;
    command += " > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream lines(testsupport::ReadBytes(out));
    ReadBack r;
    std::getline(lines, r.header);
    std::getline(lines, r.rows);
    for (std::string line; std::getline(lines, line);)
        r.cells.push_back(line);
    return r;
}

// Three traces at every stored sample: step 0.125 positions at KU 1.5, so metres = positions.
CsvTable ThreeTraces()
{
    CsvTable t;
    const char* names[] = {"линия_А", "линия Б; повтор", "кабель \"3\""};
    for (int k = 0; k < 8000; ++k)
        t.distances.push_back(k * 0.125);
    for (int slot = 0; slot < 3; ++slot) {
        CsvColumn c;
        c.name = CsvTraceColumnName(slot, names[slot]);
        for (int k = 0; k < 8000; ++k)
            c.values.push_back((k * (slot + 1)) % 256 - 128);
        t.columns.push_back(std::move(c));
    }
    return t;
}

} // namespace

TEST(CsvFile, ReadsBackThroughPythonsCsvModule)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    testsupport::TempDir dir;
    const CsvTable table = ThreeTraces();
    for (CsvSeparator sep : {CsvSeparator::Semicolon, CsvSeparator::Comma, CsvSeparator::Tab}) {
        const char c = CsvSeparatorChar(sep);
        SCOPED_TRACE(static_cast<int>(c));
        const std::string path = dir.File("экспорт.csv");
        ASSERT_TRUE(static_cast<bool>(WriteCsv(path, table, sep)));
        const std::string bytes = testsupport::ReadBytes(path);
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

        const ReadBack r = ReadWithPython(dir, path, c, {"1,0", "8000,0", "1,1", "8000,3", "4001,2"});
        EXPECT_EQ(r.header, "Расстояние, м|П1: линия_А|П2: линия Б; повтор|П3: кабель \"3\"");
        EXPECT_EQ(r.rows, "8000");
        ASSERT_EQ(r.cells.size(), 5u);
        EXPECT_EQ(r.cells[0], "'0.0000'");
        EXPECT_EQ(r.cells[1], "'999.8750'");
        EXPECT_EQ(r.cells[2], "'-128'");
        EXPECT_EQ(r.cells[3], "'" + std::to_string((7999 * 3) % 256 - 128) + "'");
        EXPECT_EQ(r.cells[4], "'" + std::to_string((4000 * 2) % 256 - 128) + "'");
    }
}

// Cells that are not plain: missing values, names with line breaks, bytes that are not UTF-8, a
// name a spreadsheet would run as a formula, a distance that is not finite.
TEST(CsvFile, OddCellsStayInTheirPlace)
{
    CsvTable t;
    t.distances = {0.5, std::numeric_limits<double>::quiet_NaN(), -0.0, 12.34567};
    t.columns.push_back({"Разность П1\u2212П2", {-255, std::nullopt, 255}});  // one value short
    t.columns.push_back({"две\nстроки", {1, 2, 3, 4}});
    t.columns.push_back({std::string("bad\xFF"), {}});
    t.columns.push_back({"=1+2", {0, 0, 0, 0}});
    EXPECT_EQ(SerialiseCsv(t),
              "\xEF\xBB\xBF"
              "Расстояние, м;Разность П1\u2212П2;\"две\nстроки\";bad\uFFFD;'=1+2\r\n"
              "0.5000;-255;1;;0\r\n"
              ";;2;;0\r\n"
              "0.0000;255;3;;0\r\n"
              "12.3457;;4;;0\r\n");
    if (!HavePython())
        return;
    testsupport::TempDir dir;
    const std::string path = dir.File("odd.csv");
    ASSERT_TRUE(static_cast<bool>(WriteCsv(path, t)));
    const ReadBack r = ReadWithPython(dir, path, ';', {"1,2", "2,1", "4,1"});
    EXPECT_EQ(r.header, "Расстояние, м|Разность П1\u2212П2|две\\nстроки|bad\uFFFD|'=1+2");
    EXPECT_EQ(r.rows, "4");
    ASSERT_EQ(r.cells.size(), 3u);
    EXPECT_EQ(r.cells[0], "'1'");
    EXPECT_EQ(r.cells[1], "''");
    EXPECT_EQ(r.cells[2], "''");
}

// A write that cannot happen fails and leaves what was there.
TEST(CsvFile, FailedWriteKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const CsvTable table = ThreeTraces();
    EXPECT_FALSE(static_cast<bool>(WriteCsv(dir.File("missing/out.csv"), table)));
    EXPECT_FALSE(static_cast<bool>(WriteCsv(dir.Path(), table))); // a folder

    const std::string kept = dir.File("kept.csv");
    testsupport::WriteBytes(kept, "old");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0500), 0);
    const bool written = static_cast<bool>(WriteCsv(kept, table));
    chmod(dir.Path().c_str(), 0700);
    if (geteuid() == 0)
        GTEST_SKIP() << kModeBitsDoNotHold;
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::ReadBytes(kept), "old");
}
