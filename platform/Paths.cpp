#include "platform/Paths.h"

#include "platform/PathsOs.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace platform {

namespace {

std::mutex& OverrideMutex()
{
    static std::mutex m;
    return m;
}

std::string& OverrideDir()
{
    static std::string dir;
    return dir;
}

WritableCheck& WritableHook()
{
    static WritableCheck check;
    return check;
}

struct UserFolderOverride {
    std::string settings, data;
};

UserFolderOverride& UserFoldersHook()
{
    static UserFolderOverride folders;
    return folders;
}

std::string UserSettingsFolder()
{
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (!UserFoldersHook().settings.empty())
            return UserFoldersHook().settings;
    }
    return os::UserSettingsFolder();
}

std::string UserDefaultFolder()
{
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (!UserFoldersHook().data.empty())
            return UserFoldersHook().data;
    }
    return os::UserDefaultFolder();
}

bool FolderWritable(const std::string& folder)
{
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (WritableHook())
            return WritableHook()(folder);
    }
    return os::FolderWritable(folder);
}

// UTF-8 on both systems (std::filesystem takes narrow names as the system's code page on Windows).
std::filesystem::path FsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

std::string ExecutableDir()
{
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (!OverrideDir().empty())
            return OverrideDir();
    }
    static const std::string real = os::RealExecutableDir();
    return real;
}

void SetExecutableDirForTests(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    OverrideDir() = dir;
    if (!dir.empty() && dir.back() != '/')
        OverrideDir() += '/';
}

std::string InstalledSamplesFolder()
{
    return os::SamplesFolder(ExecutableDir());
}

bool UsesUserFolders()
{
    const std::string dir = ExecutableDir();
    return os::InstalledCopy(dir) || !FolderWritable(dir);
}

std::string SettingsFile()
{
    if (!UsesUserFolders())
        return ExecutableDir() + "param.ini";
    const std::string folder = UserSettingsFolder();
    // Without a home there is nowhere else to go: stay beside the executable.
    return (folder.empty() ? ExecutableDir() : folder) + "param.ini";
}

std::string DefaultFolder()
{
    if (!UsesUserFolders())
        return ExecutableDir() + "Save/";
    const std::string folder = UserDefaultFolder();
    return folder.empty() ? ExecutableDir() + "Save/" : folder;
}

bool PrepareFolders(const std::vector<std::string>& sampleFolders)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool user = UsesUserFolders();
    bool ok = true;
    if (user) {
        const fs::path settingsFolder = FsPath(SettingsFile()).parent_path();
        fs::create_directories(settingsFolder, ec);
        ok = fs::is_directory(settingsFolder, ec);
    }

    const fs::path save = FsPath(DefaultFolder());
    std::string samples;
    for (const std::string& folder : sampleFolders)
        if (!folder.empty() && fs::is_directory(FsPath(folder), ec)) {
            samples = folder;
            break;
        }
    if (fs::exists(save, ec)) {
        // A first start (no settings yet) that finds the folder made and empty (by hand, by an earlier
        // try, or by a Wine prefix sharing the home) seeds it still: an empty folder holds nothing to lose.
        const bool firstStart = !fs::exists(FsPath(SettingsFile()), ec);
        const bool reseed = firstStart && !samples.empty() && fs::is_directory(save, ec) &&
                            fs::is_empty(save, ec) && !ec && fs::remove(save, ec);
        if (!reseed)
            return ok && fs::is_directory(save, ec);
    }
    // Beside the executable without samples there is nothing to seed: the folder stays a choice.
    if (samples.empty() && !user)
        return ok;
    // Seed into a temporary folder renamed at the end, so a start that stops half-way seeds again.
    const fs::path parent = save.parent_path().parent_path();
    const fs::path seeding = parent / ".Save.seeding";
    fs::create_directories(parent, ec);
    fs::remove_all(seeding, ec);
    if (!fs::create_directory(seeding, ec))
        return false;
    if (!samples.empty())
        for (fs::directory_iterator it(FsPath(samples), ec), end; !ec && it != end; it.increment(ec))
            if (std::error_code fileEc; it->is_regular_file(fileEc))
                fs::copy_file(it->path(), seeding / it->path().filename(), fs::copy_options::skip_existing,
                              fileEc);
    ec.clear();
    fs::rename(seeding, save.parent_path(), ec);
    if (ec) {
        fs::remove_all(seeding, ec);
        return false;
    }
    return ok;
}

void SetWritableCheckForTests(WritableCheck check)
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    WritableHook() = std::move(check);
}

void SetUserFoldersForTests(const std::string& settingsFolder, const std::string& defaultFolder)
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    UserFoldersHook() = {settingsFolder, defaultFolder};
}

} // namespace platform
