#pragma once
#include <string>

namespace platform {

// Why a file was not written.
enum class WriteError {
    None,
    NoPermission,  // the folder or the file may not be written (EACCES, EPERM)
    ReadOnlyFile,  // the file is marked read-only: the operator protected it, so it is kept
    ReadOnlyDisk,  // the disk or its mount is read-only (EROFS)
    DiskFull,      // no room left (ENOSPC, EDQUOT)
    TooLarge,      // beyond the file size the disk or the process allows (EFBIG)
    FolderMissing, // the folder is gone (ENOENT, ENOTDIR)
    NotAFile,      // a folder, FIFO or device stands where the file should be
    SymbolicLink,  // a symbolic link stands where the file should be: it may lead anywhere
    Unreadable,    // the file is there but cannot be read, so rewriting it would lose what it holds
    Other,         // any other system error; its number is kept
};

// What a writer returns: success, or the reason the file was left as it was. Writers never show
// anything themselves; the caller turns a failure into one message with WriteFailureText.
class [[nodiscard]] WriteResult {
public:
    WriteResult() = default; // success
    static WriteResult Failed(WriteError error) { return WriteResult(error, 0); }
    // The reason behind a system call's errno; 0 counts as an unknown failure, never as success.
    static WriteResult FromErrno(int errnoValue);

    bool Ok() const { return error == WriteError::None; }
    explicit operator bool() const { return Ok(); }
    WriteError Error() const { return error; }
    int SystemError() const { return systemError; }

    // The reason in Russian, lower case, without a final stop ("нет прав на запись"); empty on success.
    std::string Reason() const;

    friend bool operator==(const WriteResult&, const WriteResult&) = default;

private:
    WriteResult(WriteError e, int system) : error(e), systemError(system) {}
    WriteError error = WriteError::None;
    int systemError = 0;
};

// The operator's message for a failed write of `path`: "Не удалось записать файл «path»: reason."
std::string WriteFailureText(const std::string& path, const WriteResult& result);

} // namespace platform
