#include "plot/ArrPoints.h"

#include <algorithm>

namespace {
// A bad caller must not be able to ask for gigabytes.
constexpr int kMaxPoints = 1 << 20;
} // namespace

CArrPoints::CArrPoints(platform::Rgb colourValue, int count)
    : points(static_cast<size_t>(std::clamp(count, 0, kMaxPoints))), colour(colourValue)
{
}

void CArrPoints::SetStyle(unsigned flags)
{
    constexpr unsigned kOwned = 1u | 2u | 4u;
    style = (style & ~kOwned) | (flags & kOwned);
}

void CArrPoints::SetPoint(int index, int x, int y)
{
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        return;
    points[static_cast<size_t>(index)] = platform::Point{x, y};
}
