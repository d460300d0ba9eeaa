#pragma once
#include "platform/WriteResult.h"

#include <array>
#include <string>

// The three lines of the printed report's contact block: whoever hands the report over. They are
// kept in the settings file (section "Zaltor", keys REPORT_LINE1 … REPORT_LINE3); until the user
// sets them the maker's own lines are printed.
using ContactLines = std::array<std::string, 3>;

ContactLines DefaultContactLines();
// Each line that the file does not hold reads its default; a line kept empty stays empty.
ContactLines ReadContactLines(const std::string& settingsPath);
// Writes the three lines as typed (line breaks become blanks); on failure the file stays as it was.
platform::WriteResult WriteContactLines(const std::string& settingsPath, const ContactLines& lines);
