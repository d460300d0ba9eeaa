#pragma once
#include <optional>
#include <string>
#include <string_view>

// The size of a graph picture drawn anew, in pixels. Each side is kept to what a plot can be drawn in
// and what memory holds three layers of (the picture and the plot's two).
struct ImageSize {
    int width = 1920;
    int height = 1080;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

inline constexpr int kMinImageSide = 64;
inline constexpr int kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 4096LL * 4096LL;

bool ImageSizeAllowed(const ImageSize& size);

// "1920x1080" (or with "X" or "×"): both numbers whole and the size allowed; nullopt otherwise.
std::optional<ImageSize> ParseImageSize(std::string_view text);

// What may be asked, in Russian, for messages: "от 64 до 8192 точек по каждой стороне, не более 16777216 точек всего".
std::string ImageSizeRule();
