#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace monkey {

// What tells a file's change: a rewrite through a temporary file changes the inode, any other its
// size or time.
struct FileStamp {
    std::uintmax_t size = 0;
    long long mtime = 0;
    unsigned long long inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// Every file under `folder` (its subfolders too), by path.
std::map<std::string, FileStamp> Snapshot(const std::string& folder);

// Fills `folder` (ending with '/') with copies of the samples, damaged and foreign reflectograms,
// an odd grid and table, read-only files, a subfolder and a read-only folder. Returns the path of
// the reflectogram that is to vanish during the run.
std::string MakeDataFolder(const std::string& folder, std::mt19937_64& rng);

} // namespace monkey
