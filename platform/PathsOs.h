#pragma once
#include <string>

// What each system answers for platform/Paths.cpp (posix/, windows/).
namespace platform::os {

// The running executable's folder, ending with '/'.
std::string RealExecutableDir();
// Whether this user may make files in `folder`.
bool FolderWritable(const std::string& folder);
// Whether the copy in `exeDir` was installed (its data kept apart) rather than unpacked or built.
bool InstalledCopy(const std::string& exeDir);
// The installed samples, from the executable's folder.
std::string SamplesFolder(const std::string& exeDir);
// The user's folders of an installed copy, each ending with '/': the settings file's and the
// default folder (the user's files).
std::string UserSettingsFolder();
std::string UserDefaultFolder();

} // namespace platform::os
