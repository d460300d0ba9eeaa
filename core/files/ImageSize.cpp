/*
 * Turns text such as "1920x1080" into a picture size, accepting it only when both numbers are
 * whole and the shared check of side and area limits passes, and words those same limits as a
 * Russian message.
 */
#include "core/files/ImageSize.h"

#include <charconv>

namespace {

// A whole number filling the text, without sign or blanks.
std::optional<long long> WholeNumber(std::string_view text)
{
    // from_chars would take a leading minus, so the first character must be a digit; the empty
    // test comes first because front() needs a character.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

bool ImageSizeAllowed(const ImageSize& size)
{
    const auto sideOk = [](int side) { return side >= kMinImageSide && side <= kMaxImageSide; };
    // Both limits count: 8192x2048 is exactly 16777216 pixels and passes, 8192x2049 fails although
    // each side is in range.
    return sideOk(size.width) && sideOk(size.height) &&
           static_cast<long long>(size.width) * size.height <= kMaxImagePixels;
}

std::optional<ImageSize> ParseImageSize(std::string_view text)
{
    std::size_t at = std::string_view::npos, length = 1;
    for (const std::string_view separator : {"x", "X", "\xC3\x97"}) // × as UTF-8
        if (const std::size_t found = text.find(separator); found != std::string_view::npos) {
            at = found;
            length = separator.size();
            break;
        }
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::optional<long long> width = WholeNumber(text.substr(0, at));
    const std::optional<long long> height = WholeNumber(text.substr(at + length));
    // Compared as long long before the narrowing to int below, which a huge number would not
    // survive; the lower limit is left to ImageSizeAllowed.
    if (!width || !height || *width > kMaxImageSide || *height > kMaxImageSide)
        return std::nullopt;
    const ImageSize size{static_cast<int>(*width), static_cast<int>(*height)};
    if (!ImageSizeAllowed(size))
        return std::nullopt;
    return size;
}

std::string ImageSizeRule()
{
    return "от " + std::to_string(kMinImageSide) + " до " + std::to_string(kMaxImageSide) +
           " точек по каждой стороне, не более " + std::to_string(kMaxImagePixels) + " точек всего";
}
