#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <stdexcept>
#ifdef _WIN32
#include "platform/windows/Win32.h"
#else
#include <unistd.h>
#endif

namespace testsupport {

namespace {

// UTF-8 names on both systems (narrow names are the code page's on Windows).
std::filesystem::path FsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

TempDir::TempDir()
{
#ifdef _WIN32
    // No mkdtemp: a random name made with create_directory, which fails when it exists.
    std::u8string base = std::filesystem::temp_directory_path().generic_u8string();
    while (!base.empty() && base.back() == u8'/')
        base.pop_back();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const std::string name = std::string(base.begin(), base.end()) + "/ondrix-test-" + std::to_string(random());
        std::error_code ec;
        if (std::filesystem::create_directory(FsPath(name), ec))
            path = name + "/";
    }
    if (path.empty())
        throw std::runtime_error("no temporary folder");
#else
    std::string tmpl = (std::filesystem::temp_directory_path() / "ondrix-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path = tmpl + "/";
#endif
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; give write access back before removing.
    // increment(ec): the range-for's ++ throws on an entry that cannot be read (a name too long for Windows).
    std::filesystem::recursive_directory_iterator it(FsPath(path), ec), end;
    for (; !ec && it != end; it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    ec.clear();
    std::filesystem::permissions(FsPath(path), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FsPath(path), ec);
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << path;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool MakeSymlink(const std::string& target, const std::string& link)
{
#ifdef _WIN32
    const std::wstring wideLink = platform::win32::WidePath(link);
    if (!CreateSymbolicLinkW(wideLink.c_str(), platform::win32::WidePath(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    const DWORD attributes = GetFileAttributesW(wideLink.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    return symlink(target.c_str(), link.c_str()) == 0;
#endif
}

} // namespace testsupport
