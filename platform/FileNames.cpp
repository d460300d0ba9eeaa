/*
 * Handles file names purely as strings, with '/' as the separator, and never touches the disk.
 * FoldPattern prepares a pattern for WildcardMatch, which compares bytes exactly, so matching
 * without case needs the name folded the same way. TemporaryName and OurTemporaryName share one
 * format and must change together.
 */
#include "platform/FileNames.h"

#include "platform/Codecs.h"
#include "platform/Files.h"

#include <cstdio>

namespace platform::filenames {

namespace {

// Skips the rest of a UTF-8 sequence so '?' stands for one character, not one byte.
std::size_t NextChar(const std::string& s, std::size_t i)
{
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string FoldPattern(const std::string& pattern)
{
    // "*.*" would demand a dot; as "*" it also matches names without one.
    return FoldCase(pattern == "*.*" ? std::string("*") : pattern);
}

bool WildcardMatch(const std::string& pat, const std::string& name)
{
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pat.size() && pat[p] == '?') {
            ++p;
            n = NextChar(name, n);
        } else if (p < pat.size() && pat[p] == name[n]) {
            ++p;
            // Each star first takes nothing. On a mismatch the latest star takes one more
            // character and matching resumes behind it: "*b" against "abb" fails at 'a', then
            // after the first 'b', and succeeds on the last.
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            starN = NextChar(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

std::string WithSlash(const std::string& folder)
{
    if (!folder.empty() && folder.back() != '/')
        return folder + '/';
    return folder;
}

std::string TemporaryName(const std::string& base, long pid, unsigned count)
{
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u", pid, count);
    return "." + base + suffix;
}

// Accepts names such as ".a.tku.tmp-12-3" and gives pid 12. `pid` is already set when a bad count
// makes the result false, so use it only on true.
bool OurTemporaryName(const std::string& name, long& pid)
{
    if (name.size() < 2 || name[0] != '.')
        return false;
    const std::size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark < 2)
        return false;
    std::size_t i = mark + 5;
    const std::size_t pidStart = i;
    while (i < name.size() && IsDigitChar(name[i]))
        ++i;
    // Nine digits at most keep std::stol within even a 32-bit long.
    if (i == pidStart || i - pidStart > 9 || i >= name.size() || name[i] != '-')
        return false;
    pid = std::stol(name.substr(pidStart, i - pidStart));
    const std::size_t countStart = ++i;
    while (i < name.size() && IsDigitChar(name[i]))
        ++i;
    return i > countStart && i == name.size();
}

} // namespace platform::filenames

namespace platform {

// Keeps the slash, so FolderOf plus FileNameOf restores the path: "a/b.tku" splits into "a/" and
// "b.tku".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace platform
