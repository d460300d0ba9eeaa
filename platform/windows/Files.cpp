/*
 * Does the program's file work on Windows: listing folders, reading files, replacing them in one
 * step and probing what a path or folder allows. Paths are turned into wide strings by WidePath
 * before a system call, and failures come back mainly as errno values made from the last Windows
 * error, which must be read before another call overwrites it. Readers share OpenRegular, which
 * yields disk files only, and close the handle they get. Writes go to a temporary file beside the
 * target, which is then renamed over it; a durable write also clears temporaries left by processes
 * that have ended.
 */
#include "platform/Files.h"

#include "platform/Codecs.h"
#include "platform/FileNames.h"
#include "platform/windows/Win32.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>

namespace platform {

using filenames::OurTemporaryName;
using filenames::WildcardMatch;
using filenames::WithSlash;
using win32::LastErrno;
using win32::UnixSeconds;
using win32::WidePath;

namespace {

// Holding a file open with these flags does not stop other programs from reading, writing,
// renaming or deleting it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A listing entry that stands for a file (folders and devices are never listed).
bool IsFileEntry(DWORD attributes)
{
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Joins the two halves Windows keeps of a 64-bit size: high 1 and low 5 give 4294967296 + 5 =
// 4294967301. The cast comes before the shift, as a 32-bit value cannot be shifted by 32.
std::uint64_t SizeOf(DWORD high, DWORD low)
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Calls `take(name, data)` for every entry of `folder` except "." and "..", from the folder's own
// records: no entry is opened. False when the folder cannot be listed.
template <typename Take>
bool ListFolder(const std::string& folder, Take take)
{
    // An empty folder name means the current folder; without the "./" the pattern would still
    // work, but an added slash alone would mean the drive's root.
    const std::wstring pattern = WidePath((folder.empty() ? std::string("./") : WithSlash(folder)) + "*");
    if (pattern.empty())
        return false;
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
    // Other folders hold at least the "." entry, so finding nothing at all is no failure here; any
    // other error is, and stays in GetLastError for the caller.
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND; // an empty drive root
    do {
        const std::wstring wide = data.cFileName;
        if (wide == L"." || wide == L"..")
            continue;
        take(win32::Utf8(wide), data);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

// Opens a regular file for reading, sharing it with every other program (a file open elsewhere
// stays readable); INVALID_HANDLE_VALUE for anything else, with errno saying why (EISDIR for a
// folder, ENODEV for a device, pipe or console).
HANDLE OpenRegular(const std::string& path, DWORD access = GENERIC_READ)
{
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        errno = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    // Folders are sorted out before opening, since CreateFileW without the backup flag refuses
    // them with a plain access error that would hide the reason.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE file = CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = LastErrno();
        return file;
    }
    // Only an open handle tells its type, so devices and pipes are recognised after the open and
    // closed again.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        errno = ENODEV;
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

struct OpenInfo {
    std::uint64_t size = 0;
    std::int64_t lastWrite = 0;
};

// Takes size and time from the open handle, so they belong to the very file being read even if the
// path is given to another one meanwhile.
bool InfoOf(HANDLE file, OpenInfo& info)
{
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(file, &data))
        return false;
    info.size = SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
    info.lastWrite = UnixSeconds(data.ftLastWriteTime);
    return true;
}

// Reads up to `limit` bytes; errno says why it failed.
bool ReadUpTo(HANDLE file, std::size_t limit, std::string& data)
{
    char buf[65536];
    // The limit counts what `data` already holds. With a limit of 100000 and an empty string the
    // requests are 65536 and then 34464 bytes. Reaching the end of the file earlier is a success
    // with fewer bytes, so callers that need an exact length must compare it themselves.
    while (data.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buf, limit - data.size()));
        DWORD got = 0;
        if (!ReadFile(file, buf, want, &got, nullptr)) {
            errno = LastErrno();
            return false;
        }
        if (got == 0)
            break;
        data.append(buf, got);
    }
    return true;
}

// 0 when every byte was written, else the errno of the failing write.
int WriteAll(HANDLE file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in 32 bits, so large data goes out in pieces of at most 1 GiB; the loop
        // also carries on after a partial write.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, want, &put, nullptr))
            return LastErrno();
        if (put == 0)
            return ENOSPC; // nothing taken and no error: the disk has no room
        done += put;
    }
    return 0;
}

// Tells whether the writer of a temporary file may still be at work. Doubt counts as running: a
// refused open or an unreadable exit code answers true, so that the file is kept rather than
// deleted under its writer.
bool ProcessRuns(long pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process; denied means it runs
    DWORD code = 0;
    const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// Why `target` (there) may not be replaced: another program holds it without letting it go, or
// this user may not change it.
int ReplaceError(const std::wstring& target, int moveError)
{
    if (moveError != EACCES)
        return moveError;
    // A refused move does not say who refused it. Asking for DELETE access, which a rename over
    // the file also needs, brings out a sharing violation when another program holds it, and that
    // becomes EBUSY. The probe changes nothing, and in other cases the error of the move stands.
    const HANDLE probe = CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : moveError;
    CloseHandle(probe);
    return moveError;
}

// A symbolic link or mount point at `path` (cloud placeholders are reparse points too, but files).
bool IsLinkEntry(const std::wstring& path)
{
    WIN32_FIND_DATAW data{};
    // The search reads the folder's record of the name itself, where opening the path would follow
    // the link. For a reparse point dwReserved0 holds its tag, and the name surrogate bit in it
    // marks those that stand for another path.
    const HANDLE find = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(data.dwReserved0);
}

// The file a link leads to, in the program's form; empty when it leads nowhere.
std::string LinkTarget(const std::wstring& link)
{
    // The open follows the link to its end. Access 0 is enough to ask for the name, and the backup
    // flag lets a link to a folder open too.
    const HANDLE file = CreateFileW(link.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    // On success the call returns the length without the closing null, so it is below the buffer
    // size; when the buffer is too small it returns the size needed with the null. A path of 300
    // characters first gives 301, the buffer grows to 302, and the second call gives 300.
    if (n >= final.size()) {
        final.resize(n + 1);
        n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    // Covers a failed call as well as a name that grew between the two calls.
    if (n == 0 || n >= final.size())
        return {};
    final.resize(n);
    return win32::ProgramPath(final);
}

// The C runtime refuses times before 1970 (a camera's or an instrument's clock gives them): the
// calendar by arithmetic, shifted by the standard zone offset.
LocalTime BeforeTheEpoch(std::int64_t seconds)
{
    // The first second of 1601 in UTC, where Windows file times begin. Anything earlier gives an
    // untouched LocalTime.
    constexpr std::int64_t kYear1601 = -11644473600LL;
    LocalTime lt;
    if (seconds < kYear1601)
        return lt;
    _tzset();
    // _timezone is the number of seconds to add to local standard time to get UTC, so it is taken
    // away here; _tzset has to fill it first. Summer time is not applied.
    seconds -= _timezone;
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division rounds towards zero, but the time of day must not be negative. For -1 second in a
    // zone without offset, days 0 and rest -1 become days -1 and rest 86399, which is 23:59:59 of
    // the day before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    const std::int64_t z = days + 719468;
    // Counts in eras of 400 years, 146097 days each, and in years that begin in March, so that a
    // leap day comes last and does not shift the months. Day -1 gives z 719467, era 4, day 135079
    // of the era, year 369 in it and day 305 of that year.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and 153 days make up five of them. Day 305 gives mp 9, so
    // December; the year is 369 + 1600 = 1969 and the day 305 - 275 + 1 = 31. January and February
    // (mp 10 and 11) belong to the next calendar year, hence the 1 added below.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    lt.year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    lt.month = month;
    lt.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    lt.hour = static_cast<int>(rest / 3600);
    lt.minute = static_cast<int>(rest / 60 % 60);
    lt.second = static_cast<int>(rest % 60);
    return lt;
}

} // namespace

// Pattern and name are both folded before matching, so case does not matter, while the entry keeps
// the name as the folder spells it. A folder that cannot be listed gives the same empty result as
// one without matches.
std::vector<FileEntry> FindFiles(const std::string& folder, const std::string& pattern)
{
    std::vector<FileEntry> result;
    const std::string pat = filenames::FoldPattern(pattern);
    ListFolder(WithSlash(folder), [&](std::string name, const WIN32_FIND_DATAW& data) {
        if (!IsFileEntry(data.dwFileAttributes) || !WildcardMatch(pat, FoldCase(name)))
            return;
        FileEntry e;
        e.name = std::move(name);
        e.size = SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
        e.lastWrite = UnixSeconds(data.ftLastWriteTime);
        result.push_back(std::move(e));
    });
    std::sort(result.begin(), result.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return result;
}

// Serves several patterns with one pass over the folder. The result has one sorted list for each
// pattern, in their order, and a name goes only to the first pattern it matches: with "*.txt"
// before "*", a.txt is in the first list alone.
std::vector<std::vector<std::string>> FindFileNames(const std::string& folder,
                                                    const std::vector<std::string>& patterns)
{
    std::vector<std::vector<std::string>> result(patterns.size());
    std::vector<std::string> folded;
    for (const std::string& pattern : patterns)
        folded.push_back(filenames::FoldPattern(pattern));
    ListFolder(WithSlash(folder), [&](std::string name, const WIN32_FIND_DATAW& data) {
        if (!IsFileEntry(data.dwFileAttributes))
            return;
        const std::string key = FoldCase(name);
        for (std::size_t i = 0; i < folded.size(); ++i)
            if (WildcardMatch(folded[i], key)) {
                result[i].push_back(std::move(name));
                // The name has been moved away, so it must not be offered to a further pattern.
                break;
            }
    });
    for (std::vector<std::string>& names : result)
        std::sort(names.begin(), names.end());
    return result;
}

// Corrects the case of the last path part only; the folders before it stay as given. A name that
// is not found comes back unchanged, so the result does not show that the file exists.
std::string ResolvePath(const std::string& folder, const std::string& fileName)
{
    const std::string exact = folder + fileName;
    const std::string dir = FolderOf(exact);
    const std::string leaf = exact.substr(dir.size());
    const std::wstring wide = WidePath(exact);
    // The search call would take * and ? as wildcards and could return some other file's name.
    if (leaf.empty() || wide.empty() || leaf.find_first_of("*?") != std::string::npos)
        return exact;
    // The system finds the name in any case; the listing gives it as the folder holds it.
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return exact;
    FindClose(find);
    return dir + win32::Utf8(data.cFileName);
}

PathLook LookAtPath(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    if (wide.empty())
        return {PathLook::Kind::Missing, ENOENT};
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return {IsFileEntry(attributes) ? PathLook::Kind::RegularFile : PathLook::Kind::Other, 0};
    // Kept now, because the device probe below replaces the last error.
    const int error = LastErrno();
    // A device (NUL, COM1) has no attributes but opens.
    const HANDLE device = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device != INVALID_HANDLE_VALUE) {
        CloseHandle(device);
        return {PathLook::Kind::Other, 0};
    }
    if (error == ENOENT)
        return {PathLook::Kind::Missing, ENOENT};
    return {PathLook::Kind::Failed, error};
}

// Gives nothing for a folder or device as well as for a path that cannot be looked up. The entry's
// name is the part after the last slash, as in a listing.
std::optional<FileEntry> StatFile(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) ||
        !IsFileEntry(data.dwFileAttributes))
        return std::nullopt;
    FileEntry e;
    const std::size_t slash = path.rfind('/');
    e.name = slash == std::string::npos ? path : path.substr(slash + 1);
    e.size = SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
    e.lastWrite = UnixSeconds(data.ftLastWriteTime);
    return e;
}

LocalTime ToLocalTime(std::int64_t secondsSinceEpoch)
{
    LocalTime lt;
    if (secondsSinceEpoch < 0)
        return BeforeTheEpoch(secondsSinceEpoch);
    const auto t = static_cast<__time64_t>(secondsSinceEpoch);
    struct tm tmv {};
    if (_localtime64_s(&tmv, &t) != 0)
        return lt;
    // struct tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    lt.year = tmv.tm_year + 1900;
    lt.month = tmv.tm_mon + 1;
    lt.day = tmv.tm_mday;
    lt.hour = tmv.tm_hour;
    lt.minute = tmv.tm_min;
    lt.second = tmv.tm_sec;
    return lt;
}

// All or nothing: `out` is emptied first and filled only after a complete read, so on failure it
// is empty.
bool ReadFileBytes(const std::string& path, std::string& out)
{
    out.clear();
    const HANDLE file = OpenRegular(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    OpenInfo info;
    std::string data;
    // Sizes that do not fit in memory terms are refused, which also keeps the size + 1 below from
    // wrapping to 0.
    bool ok = InfoOf(file, info) && info.size < SIZE_MAX;
    if (ok) {
        data.reserve(static_cast<std::size_t>(info.size));
        // One byte beyond the size seen at open tells a file that grows meanwhile.
        ok = ReadUpTo(file, static_cast<std::size_t>(info.size) + 1, data) && data.size() <= info.size;
    }
    CloseHandle(file);
    if (!ok)
        return false;
    out = std::move(data);
    return true;
}

// Reads the head of a file seen earlier in a listing, provided it still has the listed `size`;
// otherwise the outcome tells how it differs from the listing.
ListedFileHead ReadListedFileHead(const std::string& path, std::uint64_t size, std::size_t maxBytes)
{
    using Outcome = ListedFileHead::Outcome;
    ListedFileHead head;
    const HANDLE file = OpenRegular(path);
    if (file == INVALID_HANDLE_VALUE) {
        // Saved at once, since the StatFile call below may change errno.
        const int why = errno;
        if (why == ENOENT || why == EISDIR || why == ENODEV)
            return head;
        // The file would not open, so its folder entry is asked: no entry means it went away,
        // another size means it changed, and the same size means it is there but cannot be read.
        const std::optional<FileEntry> entry = StatFile(path);
        head.outcome = !entry ? Outcome::Gone : entry->size != size ? Outcome::OtherSize : Outcome::Unreadable;
        return head;
    }
    OpenInfo info;
    if (!InfoOf(file, info) || info.size != size) {
        CloseHandle(file);
        head.outcome = Outcome::OtherSize;
        return head;
    }
    // A failing read can leave some bytes in `head.bytes`; the outcome has to be checked before
    // they are used.
    const bool ok = ReadUpTo(file, maxBytes, head.bytes);
    CloseHandle(file);
    head.outcome = ok ? Outcome::Read : Outcome::Unreadable;
    head.lastWrite = info.lastWrite;
    return head;
}

bool ReadFileHead(const std::string& path, std::size_t maxBytes, std::string& out, std::int64_t* lastWrite,
                  int* error)
{
    out.clear();
    const HANDLE file = OpenRegular(path);
    if (file == INVALID_HANDLE_VALUE) {
        if (error)
            *error = errno;
        return false;
    }
    OpenInfo info;
    std::string data;
    // InfoOf does not set errno, so a value left from earlier work would pass for the reason. With
    // 0 here, a failure without a reason of its own is reported as EIO.
    errno = 0;
    const bool ok = InfoOf(file, info) && ReadUpTo(file, maxBytes, data);
    const int readError = errno;
    CloseHandle(file);
    if (!ok) {
        if (error)
            *error = readError != 0 ? readError : EIO;
        return false;
    }
    if (lastWrite)
        *lastWrite = info.lastWrite;
    out = std::move(data);
    return true;
}

// Readers of the target see the old content or the new, not a half-written file: the bytes go to a
// temporary first, and a rename puts it in place. Until that rename succeeds the old file is
// untouched.
WriteResult WriteFileAtomic(const std::string& givenPath, std::string_view bytes, bool durable, Links links)
{
    if (givenPath.empty())
        return WriteResult::FromErrno(ENOENT);
    if (givenPath.back() == '/' || givenPath.back() == '\\')
        return WriteResult::Failed(WriteError::NotAFile);
    std::string path = givenPath;
    std::wstring target = WidePath(path);
    if (target.empty())
        return WriteResult::FromErrno(ENOENT);
    if (IsLinkEntry(target)) {
        // A link someone else placed must not send the data elsewhere.
        if (links == Links::Refuse)
            return WriteResult::Failed(WriteError::SymbolicLink);
        // From here on the link's target is the file to replace. The link itself survives, and the
        // temporary lies in the target's own folder, so the rename stays on one volume.
        path = LinkTarget(target);
        if (path.empty())
            return WriteResult::FromErrno(ENOENT);
        target = WidePath(path);
    }
    const DWORD old = GetFileAttributesW(target.c_str());
    const bool hadOld = old != INVALID_FILE_ATTRIBUTES;
    if (hadOld) {
        if (!IsFileEntry(old))
            return WriteResult::Failed(WriteError::NotAFile);
        if ((old & FILE_ATTRIBUTE_READONLY) != 0)
            return WriteResult::Failed(WriteError::ReadOnlyFile);
    } else if (const int why = LastErrno(); why != ENOENT || GetLastError() == ERROR_PATH_NOT_FOUND) {
        // A missing file is what a first write expects; a missing folder, though it may map to the
        // same errno, ends the write here.
        return WriteResult::FromErrno(why);
    }

    // Process id and counter together keep names apart between processes and between threads of
    // this one.
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    const std::string base = path.substr(folder.size());
    std::wstring tmp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = WidePath(folder + filenames::TemporaryName(base, static_cast<long>(GetCurrentProcessId()),
                                                         counter.fetch_add(1)));
        // CREATE_NEW fails if the name is taken, for example by a leftover of an ended process
        // that had the same id. The next round then uses the next number, up to 100 times; any
        // other error ends the write.
        file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return WriteResult::FromErrno(LastErrno());
    }
    if (file == INVALID_HANDLE_VALUE)
        return WriteResult::FromErrno(EEXIST);

    int error = WriteAll(file, bytes);
    // Data must be on disk before the rename makes it the only copy.
    if (error == 0 && durable && !FlushFileBuffers(file))
        error = LastErrno();
    // Closing comes before the rename because the handle shares nothing, and an open one would
    // block the move. An earlier error is kept over one from closing.
    if (!CloseHandle(file) && error == 0)
        error = LastErrno();
    if (error == 0) {
        const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
        if (!MoveFileExW(tmp.c_str(), target.c_str(), flags))
            error = hadOld ? ReplaceError(target, LastErrno()) : LastErrno();
    }
    if (error != 0) {
        // The temporary goes away after a failed write or rename alike, and its deletion does not
        // replace the reported error.
        DeleteFileW(tmp.c_str());
        return WriteResult::FromErrno(error);
    }
    if (durable)
        RemoveStaleTemporaries(folder);
    return {};
}

// Deletes temporaries whose names carry the id of a process that no longer runs. Those of this
// process are skipped, as another thread may be writing one now. Failed deletions are ignored, and
// a later call can try again.
void RemoveStaleTemporaries(const std::string& folder)
{
    const std::string dirPath = folder.empty() ? std::string("./") : WithSlash(folder);
    const long self = static_cast<long>(GetCurrentProcessId());
    ListFolder(dirPath, [&](const std::string& name, const WIN32_FIND_DATAW& data) {
        long pid = 0;
        if (!IsFileEntry(data.dwFileAttributes) || !OurTemporaryName(name, pid) || pid == self || pid <= 0 ||
            ProcessRuns(pid))
            return;
        DeleteFileW(WidePath(dirPath + name).c_str());
    });
}

// Fills the whole buffer or fails: 0 means that all `size` bytes were read, while after an errno
// the buffer may be partly overwritten.
int ReadFileRange(const std::string& path, std::uint64_t offset, void* buffer, std::size_t size)
{
    const HANDLE file = OpenRegular(path);
    if (file == INVALID_HANDLE_VALUE)
        return errno;
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < size) {
        // The position travels with each request, split into 32-bit halves: 4294967301 becomes
        // OffsetHigh 1 and Offset 5. The handle was opened without the overlapped flag, so
        // ReadFile still waits for the data.
        OVERLAPPED at{};
        const std::uint64_t where = offset + done;
        at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        // With a position given, the end of the file can arrive as an error instead of a read of 0
        // bytes; both are turned into EIO.
        if (!ReadFile(file, static_cast<char*>(buffer) + done, want, &got, &at))
            error = GetLastError() == ERROR_HANDLE_EOF ? EIO : LastErrno();
        else if (got == 0)
            error = EIO; // shorter than the caller knew it to be: it changed meanwhile
        else
            done += got;
    }
    CloseHandle(file);
    return error;
}

// Goes from looking to listing and names the stage that failed. Seeing a folder's attributes does
// not prove the right to list it, so the listing is really done, with the entries ignored.
FolderCheck CheckFolder(const std::string& folder)
{
    const std::wstring wide = WidePath(folder);
    const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {FolderCheck::Stage::Look, wide.empty() ? ENOENT : LastErrno()};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {FolderCheck::Stage::NotAFolder, ENOTDIR};
    if (!ListFolder(folder, [](const std::string&, const WIN32_FIND_DATAW&) {}))
        return {FolderCheck::Stage::List, LastErrno()};
    return {};
}

int OpenForReadError(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    if (wide.empty())
        return ENOENT;
    // A folder opens for reading on POSIX; here it takes the backup flag.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastErrno();
    CloseHandle(file);
    return 0;
}

// Finds out by creating a file, since attributes do not tell whether access rights, a protected
// medium or a full disk forbid it. The system deletes the probe when its handle closes.
int FolderTakesNewFile(const std::string& folder)
{
    static std::atomic<unsigned> counter{0};
    const std::string probe = (folder.empty() ? std::string(".") : folder) + "/.ondrix-probe-" +
                              std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter.fetch_add(1));
    const HANDLE file = CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastErrno();
    CloseHandle(file);
    return 0;
}

// A file that is already gone counts as removed, whether it was missing at the first look or
// vanished just before the deletion.
WriteResult RemoveFile(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    if (wide.empty())
        return {};
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? WriteResult()
                   : WriteResult::FromErrno(win32::ErrnoFromWin32(error));
    }
    // A link is removed itself; a folder or device never.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return WriteResult::Failed(WriteError::NotAFile);
    if (!DeleteFileW(wide.c_str())) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return WriteResult::FromErrno(win32::ErrnoFromWin32(error));
    }
    return {};
}

// Replaces an existing file at `to`. Without the flag that allows copying, a move of a file to
// another volume fails instead of turning into a copy and delete.
WriteResult RenameFile(const std::string& from, const std::string& to)
{
    const std::wstring source = WidePath(from);
    const std::wstring target = WidePath(to);
    if (source.empty() || target.empty())
        return WriteResult::FromErrno(ENOENT);
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return WriteResult::FromErrno(LastErrno());
    return {};
}

bool StderrIsTerminal()
{
    // A console, not a file or a pipe: GetConsoleMode answers only for a console.
    DWORD mode = 0;
    // The handle is null when the process has no standard error. The NUL device is also of the
    // character type, so that check alone would not do.
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    return err != nullptr && err != INVALID_HANDLE_VALUE && GetFileType(err) == FILE_TYPE_CHAR &&
           GetConsoleMode(err, &mode) != 0;
}

} // namespace platform
