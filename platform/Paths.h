#pragma once
#include <string>

namespace platform {

// Folder of the running executable, ending with '/'. Tests point it at a temporary folder.
std::string ExecutableDir();
void SetExecutableDirForTests(const std::string& dir); // empty restores the real one

} // namespace platform
