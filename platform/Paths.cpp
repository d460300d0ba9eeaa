#include "platform/Paths.h"

#include <mutex>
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

} // namespace platform
