#include "platform/PathsOs.h"

#include "platform/Files.h"
#include "platform/windows/Win32.h"

#include <shlobj.h>
#include <vector>

namespace platform::os {

namespace {

// A known folder of the user, ending with '/'; empty when the system gives none.
std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR wide = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &wide) == S_OK && wide != nullptr)
        folder = win32::ProgramPath(wide);
    CoTaskMemFree(wide);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string RealExecutableDir()
{
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return "./";
        if (n < buf.size()) {
            const std::string path = win32::ProgramPath(std::wstring(buf.data(), n));
            const std::size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
        }
        if (buf.size() >= 32768)
            return "./";
        buf.resize(buf.size() * 2);
    }
}

bool FolderWritable(const std::string& folder)
{
    return FolderTakesNewFile(folder) == 0;
}

// The setup leaves this mark beside the program; a portable copy has none.
bool InstalledCopy(const std::string& exeDir)
{
    const DWORD attributes = GetFileAttributesW(win32::WidePath(exeDir + "ondrix.installed").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string SamplesFolder(const std::string& exeDir)
{
    return exeDir + "samples/";
}

// %APPDATA%\Ondrix\param.ini
std::string UserSettingsFolder()
{
    const std::string base = KnownFolder(FOLDERID_RoamingAppData);
    return base.empty() ? base : base + "Ondrix/";
}

// Documents\Ondrix\: the user's own files, where the Explorer shows them.
std::string UserDefaultFolder()
{
    const std::string base = KnownFolder(FOLDERID_Documents);
    return base.empty() ? base : base + "Ondrix/";
}

} // namespace platform::os
