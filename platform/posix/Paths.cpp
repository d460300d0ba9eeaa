#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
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

std::string RealExecutableDir()
{
    std::vector<char> buf(512);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return "./";
        if (static_cast<std::size_t>(n) < buf.size()) {
            const std::string path(buf.data(), static_cast<std::size_t>(n));
            const std::size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
        }
        if (buf.size() >= (1u << 20))
            return "./";
        buf.resize(buf.size() * 2);
    }
}

WritableCheck& WritableHook()
{
    static WritableCheck check;
    return check;
}

bool FolderWritable(const std::string& folder)
{
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (WritableHook())
            return WritableHook()(folder);
    }
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string HomeDir()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return {};
}

// $VAR when it is an absolute path (relative ones are to be ignored), else $HOME/fallback.
std::string XdgFolder(const char* var, const char* fallback)
{
    const char* value = std::getenv(var);
    std::string folder = value && value[0] == '/' ? std::string(value) : std::string();
    if (folder.empty()) {
        const std::string home = HomeDir();
        if (home.empty())
            return {};
        folder = home + "/" + fallback;
    }
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string UserFolder(const char* var, const char* fallback)
{
    const std::string base = XdgFolder(var, fallback);
    // Without a home there is nowhere else to go: stay beside the executable.
    return base.empty() ? ExecutableDir() : base + "ondrix/";
}

} // namespace

std::string ExecutableDir()
{
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        if (!OverrideDir().empty())
            return OverrideDir();
    }
    static const std::string real = RealExecutableDir();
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
    return ExecutableDir() + "../share/ondrix/samples/";
}

bool UsesUserFolders()
{
    const std::string dir = ExecutableDir();
    std::error_code ec;
    return std::filesystem::is_directory(dir + "../share/ondrix", ec) || !FolderWritable(dir);
}

std::string SettingsFile()
{
    if (!UsesUserFolders())
        return ExecutableDir() + "param.ini";
    return UserFolder("XDG_CONFIG_HOME", ".config") + "param.ini";
}

std::string DefaultFolder()
{
    if (!UsesUserFolders())
        return ExecutableDir() + "Save/";
    return UserFolder("XDG_DATA_HOME", ".local/share") + "Save/";
}

bool PrepareFolders(const std::vector<std::string>& sampleFolders)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool user = UsesUserFolders();
    bool ok = true;
    if (user) {
        const fs::path settingsFolder = fs::path(SettingsFile()).parent_path();
        fs::create_directories(settingsFolder, ec);
        ok = fs::is_directory(settingsFolder, ec);
    }

    const fs::path save(DefaultFolder());
    if (fs::exists(save, ec))
        return ok && fs::is_directory(save, ec);
    std::string samples;
    for (const std::string& folder : sampleFolders)
        if (!folder.empty() && fs::is_directory(folder, ec)) {
            samples = folder;
            break;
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
        for (fs::directory_iterator it(samples, ec), end; !ec && it != end; it.increment(ec))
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

} // namespace platform
