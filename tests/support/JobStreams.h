#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// What a batch job wrote, for the jobs' tests.
namespace testsupport {

// What a stream written by the job holds.
inline std::string Contents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

// Tab-separated text as rows of cells; a line ending in a tab has a last empty cell.
inline std::vector<std::vector<std::string>> Table(const std::string& tsv)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(tsv);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            rows.back().push_back(cell);
        if (!line.empty() && line.back() == '\t')
            rows.back().emplace_back();
    }
    return rows;
}

} // namespace testsupport
