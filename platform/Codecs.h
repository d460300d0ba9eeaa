#pragma once
#include <string>
#include <string_view>

namespace platform {

// All text inside the program is UTF-8; these convert at the edges (file formats).
bool IsValidUtf8(std::string_view bytes);
bool IsAscii(std::string_view bytes);

// Invalid UTF-8 input and unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view utf8);

// Windows-1251. A character outside the code page becomes '?'.
std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view utf8);

// A text that must stay one line of a file: line breaks (CR, LF) become blanks and ill-formed
// UTF-8 becomes U+FFFD.
std::string OneLineText(std::string_view utf8);
// Latin and Cyrillic letters folded to lower case, for names that compare without case.
// Ill-formed bytes are kept as they are, so they only ever match themselves.
std::string FoldCase(std::string_view utf8);

} // namespace platform
