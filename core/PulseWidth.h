#pragma once
#include "core/TraceSlot.h"

// The probe pulse's width w in samples of one trace: the header's pulse (ns; a position unit is
// 10 ns) over the sample step when that gives a plausible width, else the width of the launch lobe
// at half its height. Always finite, 2 … 2000 (a quarter of the trace).
double PulseWidthSamples(const TraceSamples& samples, double pulse, double sampleStep);
inline double PulseWidthSamples(const TraceSlot& slot)
{
    return PulseWidthSamples(slot.samples, slot.pulse, slot.sampleStep);
}
