#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A picture as a PNG file: 8-bit RGB without alpha, rows unfiltered and compressed by runs (the
// graphs are mostly black, so this is small and several times faster than adaptive filtering).
// `pixels` are 0xAARRGGBB words, `stride` words from one row to the next; alpha is dropped.
// Empty for a size outside 1 … 65535 or when compression fails.
std::string EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride);
