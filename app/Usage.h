#pragma once
#include <string>

// The command line's forms and notes in Russian and English. --help prints them, and the manual
// pages are made from them when the program is built, so the two never disagree.

enum class UsageLanguage { Russian, English };

// Usage in Russian and then in English, lines of at most 80 columns.
std::string UsageText();

// The manual page ondrix(1) in one language, as roff source.
std::string ManualPage(UsageLanguage language);
