#include "core/PulseWidth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kN = kTraceSamples;
constexpr int kHead = kN / 20; // the launch lies within the first 5 %
constexpr double kMinWidth = 2;
constexpr double kMaxWidth = kN / 4.0;

// Median of the samples beyond the launch: the trace's resting level.
int Baseline(const TraceSamples& samples)
{
    std::array<int, 256> counts{};
    for (int i = kHead; i < kN; ++i)
        ++counts[static_cast<std::size_t>(samples[static_cast<std::size_t>(i)] + 128)];
    int seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += counts[static_cast<std::size_t>(v)];
        if (2 * seen >= kN - kHead)
            return v - 128;
    }
    return 0;
}

} // namespace

double PulseWidthSamples(const TraceSamples& samples, double pulse, double sampleStep)
{
    const double fromHeader = pulse / 10.0 / sampleStep;
    if (std::isfinite(fromHeader) && fromHeader >= 1 && fromHeader <= kMaxWidth)
        return std::max(fromHeader, kMinWidth);

    const int base = Baseline(samples);
    const auto excursion = [&](int i) { return samples[static_cast<std::size_t>(i)] - base; };
    int peak = 0;
    for (int i = 1; i < kHead; ++i)
        if (std::abs(excursion(i)) > std::abs(excursion(peak)))
            peak = i;
    const int height = excursion(peak);
    // Half height on the lobe's own side of the baseline; a lobe of one count is noise.
    const auto inLobe = [&](int i) { return 2 * excursion(i) * (height > 0 ? 1 : -1) >= std::abs(height); };
    if (std::abs(height) < 2)
        return kMinWidth;
    int left = peak, right = peak;
    while (left > 0 && inLobe(left - 1))
        --left;
    while (right + 1 < kN && inLobe(right + 1))
        ++right;
    return std::clamp(static_cast<double>(right - left + 1), kMinWidth, kMaxWidth);
}
