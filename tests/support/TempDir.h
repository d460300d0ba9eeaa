#pragma once
#include <string>

namespace testsupport {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Folder path ending with '/'.
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + name; }

private:
    std::string path;
};

// Writes bytes to a file (creating or replacing it); fails the test on error.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Makes a symbolic link at `link` to `target` (which need not exist). False where the system makes
// none: Wine pretends to, and Windows needs developer mode or the right for it.
bool MakeSymlink(const std::string& target, const std::string& link);
inline constexpr const char* kNoLinksHere = "this system makes no symbolic links (Wine, or Windows without the right)";

} // namespace testsupport
