/*
 * Converts between UTF-8, UTF-16LE and Windows-1251 one code point at a time, and builds
 * validation, line cleaning and case folding on the same helpers. NextCodePoint takes UTF-8 apart
 * and moves the caller's position; AppendUtf8 puts a code point back. Bad input never stops a
 * conversion: it is replaced or, in FoldCase, copied through.
 */
#include "platform/Codecs.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1251 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F. 0x98 is unassigned.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Picks the sequence length from cp without checking it, so callers must pass no surrogate and
// nothing above U+10FFFF. U+0416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one well-formed sequence at `pos`; an ill-formed byte yields U+FFFD and advances by one.
char32_t NextCodePoint(std::string_view s, std::size_t& pos, bool& ok)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    ok = true;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upward would pass U+10FFFF; these and
    // stray continuation bytes leave len at 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2; cp = b0 & 0x1F; min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3; cp = b0 & 0x0F; min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4; cp = b0 & 0x07; min = 0x10000;
    }
    // The subtraction cannot wrap as long as pos is below s.size(), which callers must ensure.
    if (len == 0 || s.size() - pos < len) {
        ok = false;
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ok = false;
            // Stepping one byte, not len, keeps good text after a broken sequence: E2 82 41 gives
            // U+FFFD twice, then 'A'.
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Lead bytes alone cannot exclude these: E0 80 80 decodes to 0, below min; ED A0 80 to the
    // surrogate 0xD800; F4 90 80 80 to 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ok = false;
        ++pos;
        return kReplacement;
    }
    pos += len;
    return cp;
}

} // namespace

// Judges by the ok flag, not the returned value, because a properly encoded U+FFFD is valid text.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    bool ok = true;
    while (pos < bytes.size()) {
        NextCodePoint(bytes, pos, ok);
        if (!ok)
            return false;
    }
    return true;
}

bool IsAscii(std::string_view bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::string Utf16LeToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Only the unpaired surrogate is replaced; the unit after it is decoded in its own turn.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    // An odd last byte forms no unit, but still leaves a mark of the cut.
    if (bytes.size() % 2 != 0)
        AppendUtf8(out, kReplacement);
    return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() * 2);
    auto put = [&out](char32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>((unit >> 8) & 0xFF);
    };
    std::size_t pos = 0;
    bool ok = true;
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos, ok);
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    // An estimate, not a limit: table entries such as U+20AC take three bytes.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (b >= 0xC0)
            AppendUtf8(out, 0x0410 + (b - 0xC0));
        else
            AppendUtf8(out, kCp1251High[b - 0x80]);
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    bool ok = true;
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos, ok);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        if (cp >= 0x0410 && cp <= 0x044F) {
            out += static_cast<char>(0xC0 + (cp - 0x0410));
            continue;
        }
        char mapped = '?';
        // The table holds U+FFFD at unassigned 0x98, so without this test a replacement character
        // would be written as byte 0x98 instead of '?'.
        if (cp != kReplacement) {
            for (int i = 0; i < 64; ++i) {
                if (kCp1251High[i] == cp) {
                    mapped = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        out += mapped;
    }
    return out;
}

std::string OneLineText(std::string_view utf8)
{
    // The trip through UTF-16 replaces each ill-formed byte; valid text skips it. CR LF becomes
    // two blanks, as bytes are swapped one by one.
    std::string out = IsValidUtf8(utf8) ? std::string(utf8) : Utf16LeToUtf8(Utf8ToUtf16Le(utf8));
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

std::string FoldCase(std::string_view utf8)
{
    std::string out;
    if (IsAscii(utf8)) {
        out.assign(utf8);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 0x20);
        }
        return out;
    }
    // Folding keeps each character's byte length, so this room is enough.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    bool ok = true;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t cp = NextCodePoint(utf8, pos, ok);
        if (!ok) {
            // A failed decode moved pos by one, so exactly this byte is copied.
            out += utf8[start];
            continue;
        }
        // Distances differ by block: U+0416 + 0x20 is U+0436, but U+0401 + 0x50 is U+0451. Other
        // letters pass unchanged.
        if (cp >= 'A' && cp <= 'Z')
            cp += 0x20;
        else if (cp >= 0x0410 && cp <= 0x042F)
            cp += 0x20;
        else if (cp >= 0x0400 && cp <= 0x040F)
            cp += 0x50;
        else if (cp == 0x0490)
            cp = 0x0491;
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace platform
