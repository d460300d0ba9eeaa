#pragma once
#include <string>
#include <vector>

// The process as its system starts it (posix/, windows/).
namespace platform {

// The program's arguments in UTF-8, without its own name: Windows hands main() the code page's
// bytes, so there they come from the wide command line, with '/' for the system's '\\'.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// stdout and stderr carry the program's bytes unchanged (no "\r\n" for "\n") and a console shows
// them as UTF-8.
void PrepareStdio();

// The Qt platform the window should use when the user named none; empty: Qt's own choice. Under
// Wine, Windows' font engines leave short runs of digits undrawn in fields, so FreeType draws there.
std::string PreferredWindowPlatform();

} // namespace platform
