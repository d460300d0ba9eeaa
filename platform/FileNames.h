#pragma once
#include <string>

// Name rules both systems' file code shares (posix/, windows/): patterns and temporary names.
namespace platform::filenames {

// A listing pattern folded for WildcardMatch; "*.*" means every file, names without a dot too.
std::string FoldPattern(const std::string& pattern);

// '*' and '?' wildcards ('?' is one UTF-8 character); both sides already folded.
bool WildcardMatch(const std::string& pat, const std::string& name);

// `folder` with a final '/' (empty stays empty).
std::string WithSlash(const std::string& folder);

// ".name.tmp-<pid>-<n>": the temporary names WriteFileAtomic makes.
std::string TemporaryName(const std::string& base, long pid, unsigned count);
// Whether `name` is one, and the pid in it.
bool OurTemporaryName(const std::string& name, long& pid);

} // namespace platform::filenames
