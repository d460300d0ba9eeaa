#pragma once
#include <filesystem>
#include <string>

namespace platform {

// std::filesystem takes a narrow name as the system's code page on Windows: the program's names
// are UTF-8 on both systems.
inline std::filesystem::path FsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Name(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace platform
