#include "platform/CLocale.h"

#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform::clocale {
namespace {

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches the calling thread to the "C" locale for one call.
class CLocaleScope {
public:
    CLocaleScope() : previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous;
};

} // namespace

int FormatV(char* out, std::size_t size, const char* fmt, va_list args)
{
    CLocaleScope scope;
    return std::vsnprintf(out, size, fmt, args);
}

double ParseNumber(const char* text)
{
    CLocaleScope scope;
    return std::strtod(text, nullptr);
}

} // namespace platform::clocale
