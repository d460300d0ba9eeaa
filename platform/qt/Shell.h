#pragma once
#include <functional>
#include <string>

namespace platform {

// Hands a file path, a web address ("http://", "https://") or a "mailto:" address to the desktop's
// handler and returns at once. False when the desktop refused; callers need not look.
bool ShellOpen(const std::string& target);

// Tests see the targets instead of the desktop opening them; an empty function restores.
using ShellOpenHook = std::function<bool(const std::string& target)>;
void SetShellOpenHookForTests(ShellOpenHook hook);

} // namespace platform
