#pragma once
#include "core/files/TraceSlot.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The difference trace D = A − B of two shown traces: a fault on one of two recordings of the same
// line stands out where both share every joint. Pure functions of the slots' samples and steps.

inline constexpr int kMaxDifferenceShift = 100; // samples either way
inline constexpr std::array<int, 4> kDifferenceGains = {1, 2, 4, 8};

struct DifferenceTrace {
    // −255 … 255: two signed bytes apart need 16 bits.
    std::array<std::int16_t, kTraceSamples> values{};
    // D has data on A's samples [begin, end) only (B has none elsewhere); values outside are 0.
    int begin = 0;
    int end = 0;
    double sampleStep = 0; // A's: D's sample i lies at position i × sampleStep
    int shift = 0;         // as used, after clamping

    bool HasData(int i) const { return i >= begin && i < end; }
    // D at a position: the sample trunc(position / sampleStep), as the graphs take samples; none
    // where D has no data.
    std::optional<int> At(double position) const;
};

// D[i] = A[i] − B at A's position (i − shift) × stepA: a positive shift moves B toward the far end.
// Equal steps subtract sample by sample; otherwise B is interpolated linearly between its two
// neighbouring samples and the difference rounded to a whole count. A step that is not finite and
// positive gives no data; the shift is clamped to ±100.
DifferenceTrace ComputeDifference(const TraceSamples& a, double stepA, const TraceSamples& b, double stepB,
                                  int shift);
DifferenceTrace ComputeDifference(const TraceSlot& a, const TraceSlot& b, int shift);

// The shift that lines B's launch up with A's: the one of |s| ≤ 2w (and ≤ 100) whose B correlates
// best with A's launch region, the nearer to 0 on a tie. `pulseWidth` is w in A's samples. 0 when
// nothing correlates clearly (no launch, a flat trace) or a step is unusable.
int FindDifferenceShift(const TraceSamples& a, double stepA, const TraceSamples& b, double stepB,
                        double pulseWidth);
// w as the event search measures it on A.
int FindDifferenceShift(const TraceSlot& a, const TraceSlot& b);

int ClampDifferenceShift(int shift);
bool IsDifferenceGain(int gain);
// What the graphs draw for a value of D: value × gain (a gain that is not 1, 2, 4 or 8 counts as 1).
int GainedDifference(int value, int gain);

// The graph's tag and the table's name of a pair, slots counted from 0: "П1−П2".
std::string DifferenceTag(int slotA, int slotB);
