/*
 * Finds the program's own folder through /proc and the user's folders through the XDG variables,
 * falling back to the home directory. Folder strings handed out end in '/', so names can be
 * appended directly; an empty one means no home directory was found. Nothing here creates a
 * folder.
 */
#include "platform/PathsOs.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform::os {

namespace {

std::string HomeDir()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // The passwd entry lives in static storage, so the path is copied out at once.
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
    // An empty base stays empty; appending to it would give a path relative to the working
    // directory.
    return base.empty() ? std::string() : base + "ondrix/";
}

} // namespace

std::string RealExecutableDir()
{
    std::vector<char> buf(512);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return "./";
        // readlink adds no terminator and truncates silently, so 512 bytes read into 512 may be a
        // cut path and is retried with 1024.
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

bool FolderWritable(const std::string& folder)
{
    // Creating a file in a folder takes search permission as well as write.
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool InstalledCopy(const std::string& exeDir)
{
    std::error_code ec;
    // With the error code, a failed lookup gives false instead of throwing.
    return std::filesystem::is_directory(exeDir + "../share/ondrix", ec);
}

std::string SamplesFolder(const std::string& exeDir)
{
    return exeDir + "../share/ondrix/samples/";
}

std::string UserSettingsFolder()
{
    return UserFolder("XDG_CONFIG_HOME", ".config");
}

std::string UserDefaultFolder()
{
    const std::string base = UserFolder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : base + "Save/";
}

} // namespace platform::os
