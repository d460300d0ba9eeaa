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
    // The C99 length when the text does not fit, as vsnprintf gives it.
    va_list copy;
    va_copy(copy, args);
    const int needed = _vscprintf_l(fmt, CLocale(), copy);
    va_end(copy);
    if (needed < 0)
        return needed;
    if (size > 0) {
        const int written = _vsnprintf_l(out, size, fmt, CLocale(), args);
        if (written < 0 || static_cast<std::size_t>(written) >= size)
            out[size - 1] = '\0';
    }
    return needed;
}

double ParseNumber(const char* text)
{
    return _strtod_l(text, nullptr, CLocale());
}

} // namespace platform::clocale
