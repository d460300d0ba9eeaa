#pragma once
#include "platform/WriteResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileEntry {
    std::string name;          // file name without folder
    std::uint64_t size = 0;
    std::int64_t lastWrite = 0; // seconds since the epoch (UTC)
};

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Regular files of `folder` (ending with '/') whose names match `pattern` ("*.tdr", "*.pie",
// "*"). Names compare without regard to letter case, since the files come from a case-blind
// platform. Sorted by name so listings are stable. A missing or unreadable folder gives none.
std::vector<FileEntry> FindFiles(const std::string& folder, const std::string& pattern);

// The names of regular files of `folder` that match each of `patterns` (matched as FindFiles
// matches), one sorted list per pattern, from one look at the folder and without reading the
// files' sizes and times: a listing that opens each file learns them there.
std::vector<std::vector<std::string>> FindFileNames(const std::string& folder,
                                                    const std::vector<std::string>& patterns);

// What one open of a listed file tells.
struct ListedFileHead {
    enum class Outcome {
        Read,       // `bytes` hold its first bytes, and it has the size asked for
        OtherSize,  // it has another size; nothing was read
        Gone,       // vanished, or no regular file any more
        Unreadable, // there, of the size asked for, but it cannot be opened or read
    };
    Outcome outcome = Outcome::Gone;
    std::string bytes;
    std::int64_t lastWrite = 0; // seconds since the epoch (UTC), when read
};

// For listings: the first `maxBytes` of the regular file `path` when it is `size` bytes long, with
// its last write, from a single open (refusing what ReadFileBytes refuses).
ListedFileHead ReadListedFileHead(const std::string& path, std::uint64_t size, std::size_t maxBytes);

// The path of `fileName` inside `folder`: the exact name when it exists, otherwise the first
// entry of the folder whose name equals it without regard to case, otherwise folder + fileName.
std::string ResolvePath(const std::string& folder, const std::string& fileName);

// What stands at `path`, following links; `error` is the errno when it could not be looked at.
struct PathLook {
    enum class Kind { Missing, RegularFile, Other, Failed };
    Kind kind = Kind::Missing;
    int error = 0;
};
PathLook LookAtPath(const std::string& path);

// nullopt for a missing path or anything that is not a regular file.
std::optional<FileEntry> StatFile(const std::string& path);

LocalTime ToLocalTime(std::int64_t secondsSinceEpoch);

// Whole file into memory; false for a missing or unreadable file, anything that is not a regular
// file (opened without blocking, so a FIFO or device is refused at once), or a file that grows
// while it is read.
bool ReadFileBytes(const std::string& path, std::string& out);

// At most `maxBytes` bytes from the start of a regular file (same refusals as ReadFileBytes).
// A reader that expects N bytes asks for N + 1 to tell a longer file without reading it whole.
// `lastWrite`, when given, receives the file's modification time from the same open file;
// `error`, when given, receives why a read failed: the errno of the failing call, EISDIR for a
// folder and ENODEV for anything else that is not a regular file.
bool ReadFileHead(const std::string& path, std::size_t maxBytes, std::string& out,
                  std::int64_t* lastWrite = nullptr, int* error = nullptr);

// What a write does with a symbolic link standing at its path.
enum class Links {
    Refuse,       // the link is left as it is and the write fails (WriteError::SymbolicLink)
    WriteThrough, // the file the link points to is replaced, and the link stays
};

// Writes to a temporary file in the same folder and renames it over `path`, so a failed
// write never leaves a half-written or emptied file, and says why it failed. A file marked
// read-only, or one this user may not write, is not replaced; a new file gets the umask's mode,
// a replaced one keeps its own. A symbolic link is refused unless `links` says to write through it.
// `durable`: the data and the rename are synced to disk and temporary files of this naming left in
// the folder by a killed process are removed. Files made again in bulk (reports) skip that and
// call RemoveStaleTemporaries once.
WriteResult WriteFileAtomic(const std::string& path, std::string_view bytes, bool durable = true,
                            Links links = Links::Refuse);

// Removes the regular file `path` (a missing one counts as removed); says why it could not.
WriteResult RemoveFile(const std::string& path);

// Renames the file `from` over `to` in the same folder in one step, replacing an old `to`, and syncs
// the rename to disk; says why it could not. For a file streamed to disk first (a long report).
WriteResult RenameFile(const std::string& from, const std::string& to);

// Removes the temporary files that WriteFileAtomic calls of processes that no longer run.
void RemoveStaleTemporaries(const std::string& folder);

// `size` bytes at `offset` of the file `path` into `buffer`, opened without blocking (a FIFO in
// its place cannot hang the reader): 0 when read whole, else the errno of the failure (EIO when
// the file is shorter than that).
int ReadFileRange(const std::string& path, std::uint64_t offset, void* buffer, std::size_t size);

// Whether a job can use `folder`: `stage` says which look failed and `error` the errno of it.
struct FolderCheck {
    enum class Stage {
        Usable,     // it exists, and it can be listed and entered
        Look,       // it could not be looked at (missing: ENOENT; a file on the way: ENOTDIR)
        NotAFolder, // it is something else
        List,       // its names cannot be read
        Enter,      // its names are seen but no file in it can be examined
    };
    Stage stage = Stage::Usable;
    int error = 0;
};
FolderCheck CheckFolder(const std::string& folder);

// 0 when `path` can be opened for reading (without blocking), else the errno of the failure.
int OpenForReadError(const std::string& path);

// 0 when `folder` (empty: the current one) takes a new file, tried with a real file made and
// removed at once, else the errno of the failure: the system's own reason.
int FolderTakesNewFile(const std::string& folder);

// Whether the process's stderr is a terminal (progress lines are for a person, not for a log).
bool StderrIsTerminal();

// Folder part of a path, up to and including the last '/' (empty when there is none).
std::string FolderOf(const std::string& path);
// The name after the last '/' (the whole path when there is none).
std::string FileNameOf(const std::string& path);

} // namespace platform
