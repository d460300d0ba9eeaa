#pragma once
#include <functional>
#include <string>

namespace platform {

// Hands a file path, a web address ("http://", "https://") or a "mailto:" address to the desktop's
// handler and returns at once. False when it could not be handed over. The handler may still find
// nothing to open it with (no browser, no mail program): `failedLater`, when given, then runs from
// the event loop, once, within a few seconds.
bool ShellOpen(const std::string& target, std::function<void()> failedLater = {});

// Tests see the targets instead of the desktop opening them; an empty function restores.
using ShellOpenHook = std::function<bool(const std::string& target)>;
void SetShellOpenHookForTests(ShellOpenHook hook);

} // namespace platform
