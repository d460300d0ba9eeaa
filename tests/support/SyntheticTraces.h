#pragma once
#include "core/files/TraceSlot.h"

#include <cstdint>
#include <vector>

// Traces with known events for the event search: a launch clipped at 127, echoes of a given
// reflection that lose amplitude with distance and whose edges widen with it, Gaussian noise and
// int8 rounding. The same description and seed always give the same samples.
namespace testsupport {

enum class EchoShape {
    Pulse, // a copy of the probe pulse, with its small undershoot
    Step,  // a level change that decays over two pulse widths
};

struct SyntheticEvent {
    double at = 0;         // leading edge (half height), samples
    double reflection = 0; // share of the launch that comes back, -1 … 1, before the line's loss
    EchoShape shape = EchoShape::Pulse;
};

struct SyntheticTrace {
    double width = 40;                 // probe pulse width, samples
    double snrDb = 40;                 // full scale (127 counts) over the noise's sigma
    double launchAmplitude = 160;      // counts before clipping; negative for a falling probe
    double launchAt = 4;               // the launch's leading edge, samples
    double lossPerSample = 0.5 / 8000; // nepers of amplitude per sample of delay
    double dispersion = 0.05;          // edge blur grows by this share of the width over the trace
    double sampleStep = 1;             // positions per sample (the header's)
    std::uint32_t seed = 1;
    bool launch = true;
    std::vector<SyntheticEvent> events;
    // Share of each pulse (the launch's and the pulse echoes') that rings back with the other sign
    // in a lobe just before and one just after it, as correlation-processed traces do.
    double ringing = 0;
    // Only the size of the signal is kept (noise included), as a magnitude export holds it.
    bool magnitude = false;
};

// The noise of the samples: Gaussian sigma and the rounding to whole counts together.
double NoiseSigma(const SyntheticTrace& trace);
// Height of an echo at its place before clipping, counts (unsigned).
double EchoHeight(const SyntheticTrace& trace, const SyntheticEvent& event);

TraceSamples MakeSyntheticSamples(const SyntheticTrace& trace);
// Pulse in ns (10 ns per position unit), the step, range = 8000 steps, KU 1.5.
TraceHeader SyntheticHeader(const SyntheticTrace& trace);
// A loaded, shown slot with the samples and header above.
TraceSlot MakeSyntheticSlot(const SyntheticTrace& trace);

} // namespace testsupport
