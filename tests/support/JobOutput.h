#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// What the batch jobs wrote into their streams, for the job tests.
namespace testsupport {

// What a stream written by a job holds.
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

// Tab-separated text as rows of cells.
inline std::vector<std::vector<std::string>> Table(const std::string& tsv)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(tsv);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            rows.back().push_back(cell);
    }
    return rows;
}

} // namespace testsupport
