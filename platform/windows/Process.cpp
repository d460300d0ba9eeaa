/*
 * Gives the program its arguments in UTF-8, sets up the output streams, and picks a window
 * platform string by whether ntdll exports a Wine function.
 */
#include "platform/Process.h"

#include "platform/windows/Win32.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        // Without the wide list argv serves as it stands, its separators unconverted; both loops
        // start at 1 to skip the program's name.
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        return args;
    }
    // Paths in the program's form: '\\' stands in no Windows name, and no option's value takes one.
    for (int i = 1; i < count; ++i)
        args.push_back(win32::ProgramPath(wide[i]));
    LocalFree(wide);
    return args;
}

void PrepareStdio()
{
    // Binary mode keeps '\n' from being written as "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

std::string PreferredWindowPlatform()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return wine ? "windows:fontengine=freetype" : std::string();
}

} // namespace platform
