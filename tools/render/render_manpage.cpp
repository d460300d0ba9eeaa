// Writes the manual page ondrix(1) from the text that --help prints, so the two never disagree.
// Usage: render_manpage ru|en OUT.1
#include "app/Usage.h"

#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "ru") != 0 && std::strcmp(argv[1], "en") != 0)) {
        std::fputs("usage: render_manpage ru|en OUT.1\n", stderr);
        return 2;
    }
    const std::string page =
        ManualPage(std::strcmp(argv[1], "ru") == 0 ? UsageLanguage::Russian : UsageLanguage::English);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "render_manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
