/*
 * Copies the arguments after argv[0]; stdio needs no preparation here and no window platform is
 * preferred.
 */
#include "platform/Process.h"

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void PrepareStdio() {}

std::string PreferredWindowPlatform()
{
    return {};
}

} // namespace platform
