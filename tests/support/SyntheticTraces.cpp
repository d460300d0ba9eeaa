#include "SyntheticTraces.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace testsupport {
namespace {

constexpr double kFullScale = 127;
constexpr double kEdgeBlur = 0.7;   // samples: the instrument's own rise
constexpr double kUndershoot = 0.02; // the probe swings back by this share after the pulse
constexpr double kStepDecayWidths = 2;

// Normal deviates from the standard engine only, so every library gives the same traces.
class Normal {
public:
    explicit Normal(std::uint32_t seed) : engine(seed) {}
    double Next()
    {
        // Adding 1 keeps u1 in (0, 1]: a zero would make the logarithm infinite. Each deviate
        // takes two draws, u1 first.
        const double u1 = (static_cast<double>(engine()) + 1.0) / 4294967296.0;
        const double u2 = static_cast<double>(engine()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::mt19937 engine;
};

// Rises from 0 to 1 and is exactly 0.5 at x = 0, so an event's position is its half height.
double Edge(double x, double blur) { return 0.5 * (1 + std::erf(x / (std::sqrt(2.0) * blur))); }

// A rectangle [0, w) whose edges are blurred by `blur`.
double Rectangle(double x, double w, double blur) { return Edge(x, blur) - Edge(x - w, blur); }

double Blur(const SyntheticTrace& t, double at)
{
    // With the default width 40 and dispersion 0.05, an echo half-way along gets 0.7 + 0.05 * 40 *
    // 0.5 = 1.7 samples.
    return kEdgeBlur + t.dispersion * t.width * std::clamp(at / kTraceSamples, 0.0, 1.0);
}

// The probe's shape: the pulse, then a shallow swing back over two widths.
double Probe(double x, double w, double blur)
{
    return Rectangle(x, w, blur) - kUndershoot * Rectangle(x - w, 2 * w, std::max(blur, w / 4));
}

// The side lobes of a ringing pulse of width w starting at 0: 0.75 w wide, from 1.25 w before it
// and from half a width after it.
double Ring(double x, double w, double blur)
{
    return -(Rectangle(x + 1.25 * w, 0.75 * w, blur) + Rectangle(x - 1.5 * w, 0.75 * w, blur));
}

double Echo(const SyntheticTrace& t, const SyntheticEvent& e, double x)
{
    const double blur = Blur(t, e.at);
    const double dx = x - e.at;
    const double height = t.launchAmplitude * e.reflection * std::exp(-t.lossPerSample * e.at);
    if (e.shape == EchoShape::Step)
        return height * Edge(dx, blur) * std::exp(-std::max(0.0, dx) / (kStepDecayWidths * t.width));
    return height * (Probe(dx, t.width, blur) + t.ringing * Ring(dx, t.width, blur));
}

} // namespace

double NoiseSigma(const SyntheticTrace& trace)
{
    const double sigma = kFullScale / std::pow(10.0, trace.snrDb / 20);
    // Rounding to whole counts adds a variance of 1/12. At 40 dB sigma is 1.27, and about 1.30
    // with rounding.
    return std::sqrt(sigma * sigma + 1.0 / 12);
}

double EchoHeight(const SyntheticTrace& trace, const SyntheticEvent& event)
{
    return std::abs(trace.launchAmplitude * event.reflection) * std::exp(-trace.lossPerSample * event.at);
}

TraceSamples MakeSyntheticSamples(const SyntheticTrace& t)
{
    Normal noise(t.seed);
    const double sigma = kFullScale / std::pow(10.0, t.snrDb / 20);
    TraceSamples s{};
    for (int k = 0; k < kTraceSamples; ++k) {
        double v = 0;
        if (t.launch)
            v += t.launchAmplitude *
                 (Probe(k - t.launchAt, t.width, kEdgeBlur) + t.ringing * Ring(k - t.launchAt, t.width, kEdgeBlur));
        for (const SyntheticEvent& e : t.events)
            v += Echo(t, e, k);
        v += sigma * noise.Next();
        v = std::round(t.magnitude ? std::abs(v) : v);
        s[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(std::clamp(v, -128.0, 127.0));
    }
    return s;
}

TraceHeader SyntheticHeader(const SyntheticTrace& t)
{
    TraceHeader h;
    h.pulse = static_cast<std::int32_t>(std::lround(t.width * t.sampleStep * 10));
    h.range = kTraceSamples * t.sampleStep;
    h.averaging = 64;
    h.gain = 4;
    h.ku = 1.5;
    h.sampleStep = t.sampleStep;
    return h;
}

TraceSlot MakeSyntheticSlot(const SyntheticTrace& t)
{
    TraceFile file;
    file.header = SyntheticHeader(t);
    file.samples = MakeSyntheticSamples(t);
    TraceSlot slot;
    ApplyTraceFile(slot, file);
    slot.name = "synthetic";
    slot.shown = true;
    return slot;
}

} // namespace testsupport
