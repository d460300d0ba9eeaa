#include "platform/Files.h"

#include "platform/Codecs.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using filenames::OurTemporaryName;
using filenames::WildcardMatch;
using filenames::WithSlash;

namespace {

FileEntry EntryFromStat(std::string name, const struct stat& st)
{
    FileEntry e;
    e.name = std::move(name);
    e.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    e.lastWrite = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    return e;
}

// Names in the folder, without "." and "..". A folder that cannot be opened gives none.
std::vector<std::string> ListNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// 0 when every byte was written, else the errno of the failing write.
int WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC; // nothing taken and no error: the disk has no room
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

std::vector<FileEntry> FindFiles(const std::string& folder, const std::string& pattern)
{
    std::vector<FileEntry> result;
    const std::string dirPath = WithSlash(folder);
    DIR* dir = opendir(dirPath.empty() ? "." : dirPath.c_str());
    if (!dir)
        return result;
    const std::string pat = filenames::FoldPattern(pattern);
    const int dfd = dirfd(dir);
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == ".." || !WildcardMatch(pat, FoldCase(name)))
            continue;
        struct stat st {};
        // Entries that vanish or cannot be examined meanwhile are simply not listed.
        if (fstatat(dfd, d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        result.push_back(EntryFromStat(name, st));
    }
    closedir(dir);
    std::sort(result.begin(), result.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return result;
}

std::vector<std::vector<std::string>> FindFileNames(const std::string& folder,
                                                    const std::vector<std::string>& patterns)
{
    std::vector<std::vector<std::string>> result(patterns.size());
    const std::string dirPath = WithSlash(folder);
    DIR* dir = opendir(dirPath.empty() ? "." : dirPath.c_str());
    if (!dir)
        return result;
    std::vector<std::string> folded;
    for (const std::string& pattern : patterns)
        folded.push_back(filenames::FoldPattern(pattern));
    const int dfd = dirfd(dir);
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string key = FoldCase(name);
        for (std::size_t i = 0; i < folded.size(); ++i) {
            if (!WildcardMatch(folded[i], key))
                continue;
            // The folder's own word on the entry's type where it gives one; links and folders that
            // give none are looked at, so nothing but regular files is ever opened.
            bool regular = d->d_type == DT_REG;
            if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
                struct stat st {};
                regular = fstatat(dfd, d->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (regular)
                result[i].push_back(name);
            break;
        }
    }
    closedir(dir);
    for (std::vector<std::string>& names : result)
        std::sort(names.begin(), names.end());
    return result;
}

std::string ResolvePath(const std::string& folder, const std::string& fileName)
{
    const std::string exact = folder + fileName;
    struct stat st {};
    if (fileName.empty() || stat(exact.c_str(), &st) == 0)
        return exact;
    // Only the last component is matched without case; the folder is taken as given.
    const std::string dir = FolderOf(exact);
    const std::string leaf = exact.substr(dir.size());
    if (leaf.empty())
        return exact;
    const std::string wanted = FoldCase(leaf);
    std::vector<std::string> names = ListNames(dir);
    // Smallest matching name, so the answer does not depend on the folder's entry order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (FoldCase(name) == wanted)
            return dir + name;
    }
    return exact;
}

PathLook LookAtPath(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return {S_ISREG(st.st_mode) ? PathLook::Kind::RegularFile : PathLook::Kind::Other, 0};
    if (errno == ENOENT)
        return {PathLook::Kind::Missing, ENOENT};
    return {PathLook::Kind::Failed, errno};
}

std::optional<FileEntry> StatFile(const std::string& path)
{
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const std::size_t slash = path.rfind('/');
    return EntryFromStat(slash == std::string::npos ? path : path.substr(slash + 1), st);
}

LocalTime ToLocalTime(std::int64_t secondsSinceEpoch)
{
    LocalTime lt;
    const auto t = static_cast<time_t>(secondsSinceEpoch);
    if (static_cast<std::int64_t>(t) != secondsSinceEpoch)
        return lt;
    struct tm tmv {};
    if (!localtime_r(&t, &tmv))
        return lt;
    // The year field itself may sit near INT_MAX for far-off times.
    const long long year = static_cast<long long>(tmv.tm_year) + 1900;
    if (year < INT_MIN || year > INT_MAX)
        return lt;
    lt.year = static_cast<int>(year);
    lt.month = tmv.tm_mon + 1;
    lt.day = tmv.tm_mday;
    lt.hour = tmv.tm_hour;
    lt.minute = tmv.tm_min;
    lt.second = tmv.tm_sec;
    return lt;
}

namespace {

// Opens a regular file for reading without ever blocking on it; -1 for anything else, with errno
// saying why (EISDIR for a folder, ENODEV for a FIFO, device or socket).
int OpenRegular(const std::string& path, struct stat& st)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    int why = 0;
    if (fstat(fd, &st) != 0)
        why = errno;
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    if (why != 0) {
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

// Reads up to `limit` bytes. EAGAIN (possible on some network and locked files even when
// non-blocking was only asked for FIFOs) waits briefly instead of spinning, then gives up.
bool ReadUpTo(int fd, std::size_t limit, std::string& data)
{
    char buf[65536];
    int waits = 0;
    while (data.size() < limit) {
        const std::size_t want = std::min(sizeof buf, limit - data.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && waits < 50) {
                ++waits;
                struct pollfd p = {fd, POLLIN, 0};
                ::poll(&p, 1, 20);
                continue;
            }
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool ReadFileBytes(const std::string& path, std::string& out)
{
    out.clear();
    struct stat st {};
    const int fd = OpenRegular(path, st);
    if (fd < 0)
        return false;
    const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::string data;
    data.reserve(size);
    // One byte beyond the size seen at open tells a file that grows meanwhile.
    const bool ok = ReadUpTo(fd, size + 1, data) && data.size() <= size;
    ::close(fd);
    if (!ok)
        return false;
    out = std::move(data);
    return true;
}

ListedFileHead ReadListedFileHead(const std::string& path, std::uint64_t size, std::size_t maxBytes)
{
    using Outcome = ListedFileHead::Outcome;
    ListedFileHead head;
    struct stat st {};
    const int fd = OpenRegular(path, st);
    if (fd < 0) {
        const int why = errno;
        if (why == ENOENT || why == EISDIR || why == ENODEV)
            return head;
        // There but not to be opened (no right to read it, say): its entry still tells its size.
        const std::optional<FileEntry> entry = StatFile(path);
        head.outcome = !entry ? Outcome::Gone : entry->size != size ? Outcome::OtherSize : Outcome::Unreadable;
        return head;
    }
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) != size) {
        ::close(fd);
        head.outcome = Outcome::OtherSize;
        return head;
    }
    const bool ok = ReadUpTo(fd, maxBytes, head.bytes);
    ::close(fd);
    head.outcome = ok ? Outcome::Read : Outcome::Unreadable;
    head.lastWrite = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    return head;
}

bool ReadFileHead(const std::string& path, std::size_t maxBytes, std::string& out, std::int64_t* lastWrite,
                  int* error)
{
    out.clear();
    struct stat st {};
    const int fd = OpenRegular(path, st);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    std::string data;
    const bool ok = ReadUpTo(fd, maxBytes, data);
    const int readError = errno;
    ::close(fd);
    if (!ok) {
        if (error)
            *error = readError != 0 ? readError : EIO;
        return false;
    }
    if (lastWrite)
        *lastWrite = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    out = std::move(data);
    return true;
}

namespace {

// Makes the rename itself durable; a folder that cannot be opened or synced is no failure of
// the write, which has already replaced the file.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

} // namespace

WriteResult RemoveFile(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? WriteResult() : WriteResult::FromErrno(errno);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return WriteResult::Failed(WriteError::NotAFile);
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return WriteResult::FromErrno(errno);
    return {};
}

WriteResult RenameFile(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return WriteResult::FromErrno(errno);
    SyncFolder(FolderOf(to));
    return {};
}

WriteResult WriteFileAtomic(const std::string& path, std::string_view bytes, bool durable, Links links)
{
    if (path.empty())
        return WriteResult::FromErrno(ENOENT);
    if (path.back() == '/')
        return WriteResult::Failed(WriteError::NotAFile);
    std::string target = path;
    struct stat lst {};
    if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // A link someone else placed must not send the data elsewhere; a link swapped in later is
        // replaced by the rename itself, never written through.
        if (links == Links::Refuse)
            return WriteResult::Failed(WriteError::SymbolicLink);
        if (char* real = realpath(path.c_str(), nullptr)) {
            target = real;
            free(real);
        }
    }
    struct stat old {};
    const bool hadOld = stat(target.c_str(), &old) == 0;
    if (hadOld) {
        if (!S_ISREG(old.st_mode))
            return WriteResult::Failed(WriteError::NotAFile);
        // The rename would replace a file its write bits protect: the read-only mark holds for
        // every user, root too, and a file this user may not write stays as it is.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return WriteResult::Failed(WriteError::ReadOnlyFile);
        if (access(target.c_str(), W_OK) != 0)
            return WriteResult::FromErrno(errno);
    }

    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(target);
    const std::string base = target.substr(folder.size());
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = folder + filenames::TemporaryName(base, static_cast<long>(getpid()), counter.fetch_add(1));
        // Mode 0666 lets the umask decide, as for any newly created file.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return WriteResult::FromErrno(errno);
    }
    if (fd < 0)
        return WriteResult::FromErrno(EEXIST);

    int error = WriteAll(fd, bytes);
    if (error == 0 && hadOld)
        fchmod(fd, old.st_mode & 07777); // keeping the old mode is best effort
    // Data must be on disk before the rename makes it the only copy.
    if (error == 0 && durable && fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(tmp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return WriteResult::FromErrno(error);
    }
    if (durable) {
        SyncFolder(folder);
        RemoveStaleTemporaries(folder);
    }
    return {};
}

// Temporary files of a process that no longer runs can never be renamed into place.
void RemoveStaleTemporaries(const std::string& folder)
{
    const std::string dirPath = folder.empty() ? std::string("./") : folder;
    const long self = static_cast<long>(getpid());
    for (const std::string& name : ListNames(dirPath)) {
        long pid = 0;
        if (!OurTemporaryName(name, pid) || pid == self || pid <= 0)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        const std::string path = dirPath + name;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
}

int ReadFileRange(const std::string& path, std::uint64_t offset, void* buffer, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            error = EIO; // shorter than the caller knew it to be: it changed meanwhile
        else
            done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return error;
}

FolderCheck CheckFolder(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return {FolderCheck::Stage::Look, errno};
    if (!S_ISDIR(st.st_mode))
        return {FolderCheck::Stage::NotAFolder, ENOTDIR};
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return {FolderCheck::Stage::List, errno};
    ::closedir(dir);
    if (::access(folder.c_str(), X_OK) != 0)
        return {FolderCheck::Stage::Enter, errno};
    return {};
}

int OpenForReadError(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int FolderTakesNewFile(const std::string& folder)
{
    std::string probe = (folder.empty() ? std::string(".") : folder) + "/.ondrix-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace platform
