#pragma once
#include <array>

// The ranges the instrument records at (position units) and how far the magnifier may go at each.
namespace rangetable {

inline constexpr int kCount = 14;
inline constexpr std::array<double, kCount> kRanges = {15.625, 31.25, 62.5,  125,   250,   500,   1000,
                                                      2000,   4000,  8000, 16000, 32000, 64000, 128000};
inline constexpr std::array<int, kCount> kZoomLimits = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

// Index of the first entry equal to `range`; -1 when the range is not in the table.
constexpr int IndexOf(double range)
{
    for (int i = 0; i < kCount; ++i)
        if (kRanges[static_cast<std::size_t>(i)] == range)
            return i;
    return -1;
}

// An index outside the table stands for the first range, so a stray settings value still shows something.
constexpr double RangeAt(int index)
{
    return (index >= 0 && index < kCount) ? kRanges[static_cast<std::size_t>(index)] : kRanges[0];
}

// A range outside the table allows no magnification.
constexpr int ZoomLimitFor(double range)
{
    const int i = IndexOf(range);
    return i < 0 ? 0 : kZoomLimits[static_cast<std::size_t>(i)];
}

} // namespace rangetable
