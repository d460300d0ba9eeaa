#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Folder of the running executable, ending with '/'. Tests point it at a temporary folder.
std::string ExecutableDir();
void SetExecutableDirForTests(const std::string& dir); // empty restores the real one

// Where the settings file and the default folder for reflectograms, grids and velocity tables live.
// A copy run from a folder of its own that it may write to (the build tree, a portable copy) keeps
// both beside the executable. An installed copy (its data in ../share/ondrix beside the executable's
// folder) or one in a folder it cannot write to uses the user's folders:
// $XDG_CONFIG_HOME/ondrix/param.ini and $XDG_DATA_HOME/ondrix/Save/ (on Windows the copy the setup
// installed, %APPDATA%\\Ondrix\\param.ini and Documents\\Ondrix\\).
bool UsesUserFolders();
std::string SettingsFile();  // path of param.ini
std::string DefaultFolder(); // ends with '/'
// The installed samples: ../share/ondrix/samples/ from the executable's folder.
std::string InstalledSamplesFolder();

// First start: when the default folder does not exist yet, creates it with a copy of the files of
// the first of `sampleFolders` that exists (the installed samples, then the source tree's for a
// build tree). With user folders it also creates the settings folder, and the default folder even
// when no samples are found. False when a folder could not be made.
bool PrepareFolders(const std::vector<std::string>& sampleFolders);

// Tests decide whether a folder counts as writable (root may write anywhere); empty restores.
using WritableCheck = std::function<bool(const std::string& folder)>;
void SetWritableCheckForTests(WritableCheck check);
// Tests stand in for the user's folders (each ending with '/') where no variable moves them (the
// Windows known folders); empty restores.
void SetUserFoldersForTests(const std::string& settingsFolder, const std::string& defaultFolder);

} // namespace platform
