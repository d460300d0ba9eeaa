#include "platform/CLocale.h"

#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform::clocale {
namespace {

_locale_t CLocale()
{
    static _locale_t loc = _create_locale(LC_ALL, "C");
    return loc;
}

} // namespace

int FormatV(char* out, std::size_t size, const char* fmt, va_list args)
{
    // MinGW's own C99 printf: the runtime's rounds halves away from zero (0.0625 to "0.063") and
    // writes three exponent digits. It takes the C runtime's locale, which this program never sets.
    return __mingw_vsnprintf(out, size, fmt, args);
}

double ParseNumber(const char* text)
{
    return _strtod_l(text, nullptr, CLocale());
}

} // namespace platform::clocale
