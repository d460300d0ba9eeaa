/*
 * Exercises the platform file functions and the lookup of the executable's folder against real
 * files in temporary folders. The listing tests share FolderFixture, which gives each test a fresh
 * folder whose entries differ in letter case or in kind. The reading tests check that a refused
 * path returns without blocking and with an empty result. The writing tests compare bytes, mode
 * and the folder's whole listing, because a write goes through a temporary file beside the target
 * that must be gone afterwards. Tests that alter process-wide state, the time zone and the folder
 * override, put it back before they end.
 */
#include "platform/Files.h"
#include "platform/Paths.h"

#include "support/SaveSurvival.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include "support/WinShims.h"
#ifdef _WIN32
#include "platform/windows/Win32.h"
#endif

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Keeps the order of the entries, so comparing the result with a vector also pins the order in
// which FindFiles lists.
std::vector<std::string> Names(const std::vector<platform::FileEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    return names;
}

// Sorted, because directory_iterator gives entries in no fixed order. Dot files are included,
// which is how a leftover temporary file shows up in the write tests.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of files whose names differ in case, plus things that must not be listed.
class FolderFixture : public ::testing::Test {
protected:
    // Each file holds its own name as content, so its size is the name's length in bytes: "A.TDR"
    // is 5 bytes. The tests below rely on that 5.
    void SetUp() override
    {
        for (const char* name : {"b.tdr", "A.TDR", "c.Tdr", "d.txt", "e.tdrx", "noext", "Г.pie"})
            testsupport::WriteBytes(dir.File(name), name);
        // The folder matches "*.tdr" by name, so only its kind can keep it out of a listing.
        fs::create_directory(dir.File("x.tdr"));
        // Without links a copy reads as a followed link does; nothing dangles.
        if (!testsupport::MakeSymlink(dir.File("b.tdr"), dir.File("link.tdr")))
            testsupport::WriteBytes(dir.File("link.tdr"), "b.tdr");
        // The result is not checked: where links cannot be made the entry is simply absent, and
        // the expected lists leave it out either way.
        testsupport::MakeSymlink(dir.File("gone"), dir.File("dangling.tdr"));
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(FolderFixture, FindFilesMatchesCaseBlindAndListsRegularFilesOnly)
{
    // Four of the six names ending in .tdr in some case are expected. The folder x.tdr and
    // dangling.tdr drop out, while link.tdr counts because its target is a regular file.
    EXPECT_EQ(Names(platform::FindFiles(dir.Path(), "*.tdr")),
              (std::vector<std::string>{"A.TDR", "b.tdr", "c.Tdr", "link.tdr"}));
    EXPECT_EQ(Names(platform::FindFiles(dir.Path(), "*.PIE")), std::vector<std::string>{"Г.pie"});
    // "?" stands for exactly one character, so link.tdr falls out here although "*.tdr" listed it.
    EXPECT_EQ(Names(platform::FindFiles(dir.Path(), "?.tdr")), (std::vector<std::string>{"A.TDR", "b.tdr", "c.Tdr"}));
    // Seven written files plus link.tdr make 8.
    EXPECT_EQ(platform::FindFiles(dir.Path(), "*").size(), 8u);
    // "*.*" gives the same 8, so it matches noext too, which has no dot.
    EXPECT_EQ(platform::FindFiles(dir.Path(), "*.*").size(), 8u);

    // dir.Path() ends with a slash. Cutting it off checks that a folder given without the closing
    // slash is listed as well.
    const auto entries = platform::FindFiles(dir.Path().substr(0, dir.Path().size() - 1), "a.tdr");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 5u);
    // The file was written moments ago, so its time must lie near now in seconds since 1970. The
    // 60 seconds allow for a slow run or coarse file times.
    EXPECT_NEAR(static_cast<double>(entries[0].lastWrite), static_cast<double>(std::time(nullptr)), 60.0);

    EXPECT_TRUE(platform::FindFiles(dir.File("missing/"), "*").empty());
    // A regular file in the folder's place gives an empty list, just as a missing folder does.
    EXPECT_TRUE(platform::FindFiles(dir.File("b.tdr/"), "*").empty());
}

// A listing's one look at the folder: the names FindFiles would give, per pattern, never a folder,
// a dangling link or anything else that is not a regular file.
TEST_F(FolderFixture, FindFileNamesGivesFindFilesNamesForEachPatternInOneLook)
{
    // The FIFO matches both "*.tdr" and "*", so a listing that went by name alone would show it in
    // one of the results.
    ASSERT_EQ(mkfifo(dir.File("pipe.tdr").c_str(), 0600), 0);
    const auto found = platform::FindFileNames(dir.Path(), {"*.tdr", "*.PIE", "*"});
    ASSERT_EQ(found.size(), 3u);
    // The results stand in the order of the patterns, and within one pattern in the order
    // FindFiles gives.
    EXPECT_EQ(found[0], (std::vector<std::string>{"A.TDR", "b.tdr", "c.Tdr", "link.tdr"}));
    EXPECT_EQ(found[1], std::vector<std::string>{"Г.pie"});
    // A name goes to the first pattern it matches.
    EXPECT_EQ(found[2], (std::vector<std::string>{"d.txt", "e.tdrx", "noext"}));
    // A missing folder still gives one list for each pattern, empty here, so a caller can index
    // the result by pattern without checking its size.
    EXPECT_EQ(platform::FindFileNames(dir.File("missing/"), {"*"}), std::vector<std::vector<std::string>>(1));
}

// One open of a listed file: read when it has the size asked for, its size told otherwise, and
// nothing opened that is gone or no regular file.
TEST_F(FolderFixture, ReadListedFileHeadTellsWhatOneOpenTells)
{
    using Outcome = platform::ListedFileHead::Outcome;
    ASSERT_EQ(mkfifo(dir.File("pipe.tdr").c_str(), 0600), 0);
    // The arguments are the size expected from the listing, 5, and the most bytes to read, 3. The
    // size agrees, so the first three of "b.tdr" come back.
    const platform::ListedFileHead read = platform::ReadListedFileHead(dir.File("b.tdr"), 5, 3);
    EXPECT_EQ(read.outcome, Outcome::Read);
    EXPECT_EQ(read.bytes, "b.t");
    EXPECT_NEAR(static_cast<double>(read.lastWrite), static_cast<double>(std::time(nullptr)), 60.0);
    // The expected size is compared with the link's target, 5 bytes, and a limit of 10 beyond the
    // end gives the whole content.
    EXPECT_EQ(platform::ReadListedFileHead(dir.File("link.tdr"), 5, 10).bytes, "b.tdr");
    struct Case {
        const char* name;
        Outcome outcome;
    };
    // All are asked for with size 6. b.tdr exists with 5 bytes and so reports OtherSize; a folder,
    // a dangling link and a FIFO count as Gone, like a missing name. The FIFO has no writer, so an
    // ordinary blocking open for reading would hang the test here.
    for (const Case& c : {Case{"b.tdr", Outcome::OtherSize}, Case{"missing.tdr", Outcome::Gone},
                          Case{"x.tdr", Outcome::Gone}, Case{"dangling.tdr", Outcome::Gone},
                          Case{"pipe.tdr", Outcome::Gone}}) {
        const platform::ListedFileHead head = platform::ReadListedFileHead(dir.File(c.name), 6, 3);
        EXPECT_EQ(head.outcome, c.outcome) << c.name;
        EXPECT_TRUE(head.bytes.empty()) << c.name;
    }
    // Root reads files whatever their mode, so the Unreadable case can only be produced as another
    // user.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.File("A.TDR").c_str(), 0), 0);
        EXPECT_EQ(platform::ReadListedFileHead(dir.File("A.TDR"), 5, 3).outcome, Outcome::Unreadable);
        // A different size is reported even when the file cannot be opened for reading; Unreadable
        // is left for a file whose size still agrees.
        EXPECT_EQ(platform::ReadListedFileHead(dir.File("A.TDR"), 6, 3).outcome, Outcome::OtherSize);
    }
}

// The folder is searched for the name in any case and the stored spelling is returned. Folders are
// found too (x.tdr), and Cyrillic letters fold like Latin ones. A name that is not there comes
// back as it was asked for, so the result can still serve as the path of a new file.
TEST_F(FolderFixture, ResolvePathFindsNameInAnyCase)
{
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"b.tdr", "b.tdr"},
        {"A.tdr", "A.TDR"},
        {"C.TDR", "c.Tdr"},
        {"г.PIE", "Г.pie"},
        {"X.TDR", "x.tdr"},
        {"missing.tdr", "missing.tdr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolvePath(dir.Path(), c.name), dir.Path() + c.expected);
    // With no folder to search, the given name is appended unchanged.
    EXPECT_EQ(platform::ResolvePath(dir.File("none/"), "A.tdr"), dir.File("none/A.tdr"));
}

TEST_F(FolderFixture, StatFileOnlyForRegularFiles)
{
    const auto e = platform::StatFile(dir.File("A.TDR"));
    ASSERT_TRUE(e.has_value());
    // The entry carries the bare name, not the path that was passed in.
    EXPECT_EQ(e->name, "A.TDR");
    EXPECT_EQ(e->size, 5u);
    EXPECT_FALSE(platform::StatFile(dir.File("x.tdr")).has_value());
    EXPECT_FALSE(platform::StatFile(dir.File("dangling.tdr")).has_value());
    EXPECT_FALSE(platform::StatFile(dir.File("missing")).has_value());
    EXPECT_FALSE(platform::StatFile("").has_value());
}

TEST(Files, ToLocalTime)
{
    // The value is copied before setenv, which may overwrite or free what getenv returned.
    // Afterwards oldTz is only tested for null, to tell an unset variable from an empty one.
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed variable here; without it a zone read earlier could
    // remain in use.
    tzset();

    // 951782400 is midnight UTC on 29 February 2000, and 3661 seconds add one hour, one minute and
    // one second. A wrong rule for leap years divisible by 400 would give 1 March.
    const platform::LocalTime leap = platform::ToLocalTime(951782400 + 3661);
    EXPECT_EQ(leap.year, 2000);
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29);
    EXPECT_EQ(leap.hour, 1);
    EXPECT_EQ(leap.minute, 1);
    EXPECT_EQ(leap.second, 1);
    // One second before the epoch is still 31 December 1969, so negative times are ordinary dates.
    EXPECT_EQ(platform::ToLocalTime(-1).year, 1969);

    // Times beyond any calendar year give zeros or a real date, never a crash.
    for (std::int64_t t : {INT64_MIN, INT64_MIN + 1, INT64_MAX, std::int64_t{1} << 60}) {
        // 2^60 seconds is about 36 billion years, more than a 32-bit year can hold, so even the
        // mildest of these values makes the usual conversion fail.
        const platform::LocalTime lt = platform::ToLocalTime(t);
        EXPECT_TRUE((lt.year == 0 && lt.month == 0) || (lt.month >= 1 && lt.month <= 12)) << t;
    }

    // Unset and empty are different settings for the C library, hence the two branches. Later
    // tests in the same process see whatever is left here.
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Files, ReadFileBytes)
{
    testsupport::TempDir dir;
    // The s suffix keeps all six bytes; a plain literal would end at the NUL. CR LF and 0xFF show
    // that nothing is converted as text.
    const std::string bytes = "a\0b\r\n\xFF"s;
    testsupport::WriteBytes(dir.File("f"), bytes);
    // The old content makes it visible if a read appends to the string or leaves it alone.
    std::string out = "stale";
    ASSERT_TRUE(platform::ReadFileBytes(dir.File("f"), out));
    EXPECT_EQ(out, bytes);

    testsupport::WriteBytes(dir.File("empty"), "");
    // An empty file is a success with an empty string, so only the return value tells it from a
    // failure.
    EXPECT_TRUE(platform::ReadFileBytes(dir.File("empty"), out));
    EXPECT_EQ(out, "");

    // Nothing but regular files, and no waiting on a FIFO without a writer or an endless device.
#ifdef _WIN32
    const std::vector<std::string> refused = {dir.Path(), dir.File("missing"), std::string(), "NUL"s, "CON"s};
#else
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so reading
    // either like a file would not return.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const std::vector<std::string> refused = {dir.Path(), dir.File("missing"), dir.File("fifo"), std::string(),
                                              "/dev/zero"s, "/dev/null"s};
#endif
    for (const std::string& path : refused) {
        // The string is refilled before each call, so both readers must clear it themselves when
        // they refuse a path.
        out = "stale";
        EXPECT_FALSE(platform::ReadFileBytes(path, out)) << path;
        EXPECT_EQ(out, "") << path;
        out = "stale";
        EXPECT_FALSE(platform::ReadFileHead(path, 10, out)) << path;
        EXPECT_EQ(out, "") << path;
    }
}

TEST(Files, ReadFileHeadReadsNoMoreThanAsked)
{
    testsupport::TempDir dir;
    // 100000 bytes plus the four of "tail" make the 100004 expected below, when the limit exceeds
    // the file's size.
    testsupport::WriteBytes(dir.File("f"), std::string(100000, 'x') + "tail");
    std::string out;
    std::int64_t lastWrite = 0;
    ASSERT_TRUE(platform::ReadFileHead(dir.File("f"), 5, out, &lastWrite));
    EXPECT_EQ(out, "xxxxx");
    EXPECT_GT(lastWrite, 0);
    ASSERT_TRUE(platform::ReadFileHead(dir.File("f"), 1000000, out));
    EXPECT_EQ(out.size(), 100004u);
    // A limit of zero succeeds with nothing read; it does not mean "no limit".
    ASSERT_TRUE(platform::ReadFileHead(dir.File("f"), 0, out));
    EXPECT_EQ(out, "");
}

// A killed writer leaves its temporary file; the next write into the folder clears those of
// processes that are gone, and nothing else.
TEST(Files, WriteFileAtomicRemovesStaleTemporaries)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs fork for a process that is gone; Windows' side is a ProcessRuns look";
#else
    testsupport::TempDir dir;
    // The child ends at once and lends its process number to the file names below. _exit skips the
    // exit handlers and buffered output that the child copied from the test program.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child remains as a zombie whose number still counts as
    // existing, and its files would not look stale.
    waitpid(gone, nullptr, 0);
    const std::string deadPid = std::to_string(gone);
    const std::string ownPid = std::to_string(getpid());
    // The names follow one pattern: a dot, the target's name, ".tmp-", the process number, "-" and
    // a counter. A write to param.ini must clear the leftover of grid.pie as well.
    const std::vector<std::string> stale = {".param.ini.tmp-" + deadPid + "-0", ".grid.pie.tmp-" + deadPid + "-17"};
    // Each name misses one condition for removal: a live process, the leading dot, a counter made
    // only of digits, or a target name before ".tmp-".
    const std::vector<std::string> kept = {
        ".param.ini.tmp-" + ownPid + "-99", // this process may be writing it
        ".param.ini.tmp-1-2",               // init runs for ever
        "param.ini.tmp-" + deadPid + "-0",  // not hidden: not our naming
        ".param.ini.tmp-" + deadPid + "-",  ".param.ini.tmp-" + deadPid + "-1x", ".tmp-" + deadPid + "-1",
        "notes.txt",
    };
    for (const std::string& name : stale)
        testsupport::WriteBytes(dir.File(name), "partial");
    for (const std::string& name : kept)
        testsupport::WriteBytes(dir.File(name), "keep");
    fs::create_directory(dir.File(".old.tmp-" + deadPid + "-3")); // a folder is never removed

    ASSERT_TRUE(platform::WriteFileAtomic(dir.File("param.ini"), "new"));
    std::vector<std::string> expected = kept;
    expected.push_back("param.ini");
    expected.push_back(".old.tmp-" + deadPid + "-3");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir.Path()), expected);
#endif
}

TEST(Files, WriteFileAtomicReplacesContentAndKeepsMode)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("param.ini");
    ASSERT_TRUE(platform::WriteFileAtomic(path, "one"));
#ifndef _WIN32
    // The replacement is a new file with a mode of its own, so the old mode has to be carried over
    // to it. This sets one to look for.
    chmod(path.c_str(), 0640);
#endif
    ASSERT_TRUE(platform::WriteFileAtomic(path, "two\0"s));
    EXPECT_EQ(testsupport::ReadBytes(path), "two\0"s);
#ifndef _WIN32 // a Windows file has no mode to keep
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif

    // A link in the file's place is refused unless the writer asks to write through it: then the
    // file it points to gets the content and the link stays.
    if (!testsupport::MakeSymlink(path, dir.File("link.ini")))
        GTEST_SKIP() << "links: " << testsupport::kNoLinksHere;
    const platform::WriteResult refused = platform::WriteFileAtomic(dir.File("link.ini"), "elsewhere");
    EXPECT_EQ(refused.Error(), platform::WriteError::SymbolicLink);
    EXPECT_EQ(refused.Reason(), "это символическая ссылка");
    EXPECT_EQ(testsupport::ReadBytes(path), "two\0"s);
    ASSERT_TRUE(testsupport::MakeSymlink(dir.File("nowhere"), dir.File("dangling.ini")));
    EXPECT_EQ(platform::WriteFileAtomic(dir.File("dangling.ini"), "x").Error(), platform::WriteError::SymbolicLink);
    // Refusing the dangling link must not create the file it points to either.
    EXPECT_FALSE(fs::exists(dir.File("nowhere")));
    fs::remove(dir.File("dangling.ini"));
    ASSERT_TRUE(platform::WriteFileAtomic(dir.File("link.ini"), "three", true, platform::Links::WriteThrough));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.ini")));
    EXPECT_EQ(testsupport::ReadBytes(path), "three");
    // Besides the link and its target nothing may remain. dangling.ini was removed above so that
    // this list holds no test leftovers.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"link.ini", "param.ini"}));
}

// Every way a write fails gives the reason the operator reads, and leaves the old file as it was.
TEST(Files, WriteFileAtomicSaysWhyAndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        // Makes the situation in the folder; returns the path to write.
        std::function<std::string(const std::string& folder)> prepare;
        const char* reason;
        // The write then runs inside RunOnFullDisk, and the expected reason is that of a file size
        // limit, not the one for ENOSPC.
        bool fullDisk = false;
        // False where only permission bits stand in the way, since those do not stop root.
        bool stopsRootToo = true;
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& folder) {
             // Renaming over a file asks only for rights on the folder, so the writer has to look
             // at the target's own mode to refuse this one.
             chmod((folder + "f").c_str(), 0444);
             return folder + "f";
         },
         "файл только для чтения"},
        {"folder removed",
         [](const std::string& folder) {
             fs::create_directory(folder + "sub");
             fs::remove_all(folder + "sub");
             return folder + "sub/f";
         },
         "папка не найдена"},
        {"full disk", [](const std::string& folder) { return folder + "f"; }, "превышен допустимый размер файла",
         true},
        {"folder at the path",
         [](const std::string& folder) {
             fs::create_directory(folder + "d");
             return folder + "d";
         },
         "на месте файла находится папка или устройство"},
        {"read-only folder",
         [](const std::string& folder) {
             chmod(folder.c_str(), 0555);
             return folder + "f";
         },
         "нет прав на запись", false, false},
    };
    const std::string bytes = "new content, longer than the few bytes a full disk lets through";
    for (const Case& c : cases) {
        if (!testsupport::FailureCaseRuns(c.name, c.fullDisk, c.stopsRootToo))
            continue;
        testsupport::TempDir dir;
        testsupport::WriteBytes(dir.File("f"), "old");
        const std::string path = c.prepare(dir.Path());
        // Only the error number comes out of the full-disk run, so the WriteResult is built again
        // from it.
        const platform::WriteResult result =
            c.fullDisk ? platform::WriteResult::FromErrno(testsupport::RunOnFullDisk(
                             [&] { return platform::WriteFileAtomic(path, bytes).SystemError(); }))
                       : platform::WriteFileAtomic(path, bytes);
        // Write permission on the folder is needed again before its entries can be deleted.
        chmod(dir.Path().c_str(), 0755);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.Reason(), c.reason) << c.name;
        EXPECT_EQ(platform::WriteFailureText(path, result), "Не удалось записать файл «" + path + "»: " + c.reason + ".")
            << c.name;
        EXPECT_EQ(testsupport::ReadBytes(dir.File("f")), "old") << c.name;
        // No temporary file is left behind.
        EXPECT_EQ(FolderNames(dir.Path()).size(), fs::exists(dir.File("d")) ? 2u : 1u) << c.name;
    }
    // Paths that cannot name a file at all.
    testsupport::TempDir dir;
    // An empty path has no folder to write into, while a path ending in a slash names a folder;
    // hence two different errors.
    EXPECT_EQ(platform::WriteFileAtomic("", "x").Error(), platform::WriteError::FolderMissing);
    EXPECT_EQ(platform::WriteFileAtomic(dir.File("sub/"), "x").Error(), platform::WriteError::NotAFile);
    EXPECT_TRUE(FolderNames(dir.Path()).empty());
}

TEST(Files, WriteResultReasons)
{
    // Codes the user need not tell apart share a text, such as ENOENT and ENOTDIR. An unknown
    // number is shown as it is, and 0 given to FromErrno is still a failure: success is the
    // default-constructed WriteResult.
    const std::pair<int, const char*> cases[] = {
        {EACCES, "нет прав на запись"},      {EPERM, "нет прав на запись"},
        {ENOSPC, "диск заполнен"},
#ifdef EDQUOT
        {EDQUOT, "исчерпана квота диска"},
#endif
        {EROFS, "диск защищен от записи"},   {ENOENT, "папка не найдена"},
        {ENOTDIR, "папка не найдена"},       {EIO, "ошибка ввода-вывода"},
        {12345, "системная ошибка 12345"},   {0, "системная ошибка 0"},
    };
    for (const auto& [error, reason] : cases) {
        const platform::WriteResult result = platform::WriteResult::FromErrno(error);
        EXPECT_FALSE(result.Ok()) << error;
        EXPECT_EQ(result.Reason(), reason) << error;
    }
    EXPECT_TRUE(platform::WriteResult().Ok());
    EXPECT_EQ(platform::WriteResult().Reason(), "");
#ifdef _WIN32
    // Windows' own codes reach the same reasons.
    const std::pair<DWORD, const char*> win32[] = {
        {ERROR_ACCESS_DENIED, "нет прав на запись"},
        {ERROR_SHARING_VIOLATION, "файл занят другой программой"},
        {ERROR_LOCK_VIOLATION, "файл занят другой программой"},
        {ERROR_DISK_FULL, "диск заполнен"},
        {ERROR_HANDLE_DISK_FULL, "диск заполнен"},
        {ERROR_PATH_NOT_FOUND, "папка не найдена"},
        {ERROR_FILENAME_EXCED_RANGE, "слишком длинное имя файла"},
        {ERROR_WRITE_PROTECT, "диск защищен от записи"},
    };
    // A Windows code is first turned into an errno value and then worded by FromErrno, so both
    // platforms share one table of texts.
    for (const auto& [error, reason] : win32)
        EXPECT_EQ(platform::WriteResult::FromErrno(platform::win32::ErrnoFromWin32(error)).Reason(), reason) << error;
#endif
}

// The closing slash stays and a bare name gives an empty string, so folder plus file name always
// rebuilds the path in these cases.
TEST(Files, FolderOf)
{
    EXPECT_EQ(platform::FolderOf("/a/b/c.ini"), "/a/b/");
    EXPECT_EQ(platform::FolderOf("/a/b/"), "/a/b/");
    EXPECT_EQ(platform::FolderOf("c.ini"), "");
    EXPECT_EQ(platform::FolderOf("/c"), "/");
}

TEST(Paths, ExecutableDirAndOverride)
{
    const std::string real = platform::ExecutableDir();
#ifdef _WIN32
    wchar_t module[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    // generic_string turns backslashes into forward slashes, the form in which ExecutableDir
    // reports the folder.
    EXPECT_EQ(real, fs::path(module).parent_path().generic_string() + "/");
#else
    EXPECT_EQ(real, fs::canonical("/proc/self/exe").parent_path().string() + "/");
#endif

    // The override gets a closing slash if it lacks one, so callers can append a file name
    // directly.
    platform::SetExecutableDirForTests("/tmp/x");
    EXPECT_EQ(platform::ExecutableDir(), "/tmp/x/");
    platform::SetExecutableDirForTests("/tmp/y/");
    EXPECT_EQ(platform::ExecutableDir(), "/tmp/y/");
    // An empty string lifts the override. Left in place, it would redirect later tests in the same
    // process.
    platform::SetExecutableDirForTests("");
    EXPECT_EQ(platform::ExecutableDir(), real);
}
