#pragma once
#include "core/files/TraceSlot.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The search for events (joints, taps, wet sections, shorts, the end) on one trace: a pure function
// of the 8000 samples and the header's pulse and sample step. Positions are sample indices with a
// fraction; a position unit is index x sampleStep.
namespace events {

// The threshold factor k (threshold = k x noise); what the operator calls "Чувствительность".
inline constexpr double kDefaultSensitivity = 6;
inline constexpr double kMinSensitivity = 3;
inline constexpr double kMaxSensitivity = 20;

enum class EventKind {
    LaunchEnd, // where the launch and its dead zone end: nothing before it is reported as an event
    Open,      // same sign as the launch, at least 30 % of it: "Обрыв / конец линии"
    HigherZ,   // same sign, smaller
    Short,     // the other sign, at least 30 %: "Короткое замыкание"
    LowerZ,    // the other sign, smaller
    Repeat, // an earlier strong echo seen again at a whole multiple of its distance: "Повторное отражение"
    Difference, // an event of the difference trace: a change between two traces, "Различие"
    Peak,       // a peak of a magnitude trace, whose sign cannot be known: "Неоднородность"
};

struct TraceEvent {
    double sample = 0; // leading edge (half height of the lobe), in samples
    EventKind kind = EventKind::HigherZ;
    int polarity = 1;        // +1: the launch's sign, -1: the other, 0: unknown (a magnitude trace)
    double amplitude = 0;    // height of the lobe, % of the launch's (unsigned)
    bool inDeadZone = false; // seen inside the launch's dead zone: only a hint
    int repeatOf = -1;       // index (in the same list) of the strong event this one probably repeats
    int repeatOrder = 0;     // k: at k times that event's distance from the launch
};

// Whether an event counts as a fault of the line: not the launch, the far end or a re-reflection.
bool IsFault(const TraceEvent& event);

struct EventSearchResult {
    // Along the trace; one of them is the launch's end whenever a launch was found.
    std::vector<TraceEvent> events;
    bool launchFound = false;
    double baseline = 0;        // median level beyond the first 5 %
    double sigma = 0;           // noise there (1.4826 MAD + half a count)
    double threshold = 0;       // max(k sigma, 3 % of the launch)
    double launchAmplitude = 0; // A0, counts above the baseline
    double launchEdge = 0;      // the launch's leading edge, samples
    double pulseWidth = 0;      // w, samples
    double deadZoneEnd = 0;     // samples
    int launchSign = 1;         // +1 when the launch rises above the baseline
    bool magnitude = false;     // the samples hold only the echo's size: peaks of unknown sign
    double ringShare = 0;       // the instrument's side lobes, a share of the launch measured on it
};

// Finds the events of a trace. `pulseNs` is the header's pulse; `sampleStep` its positions per
// sample. A step that is not finite and positive, or a trace without a launch standing out of the
// noise, gives no events. `sensitivity` is clamped to 3 … 20 (6 when not finite).
EventSearchResult FindEvents(const TraceSamples& samples, double pulseNs, double sampleStep,
                             double sensitivity);
EventSearchResult FindEvents(const TraceSlot& slot, double sensitivity);

// The events of a difference trace D = A − B (values on A's samples, data on [begin, end)): where D
// leaves 0 by more than its noise after A's dead zone, with polarity and amplitude measured against A's
// launch
// (`a`, A's own result). D has no launch, so no launch event; nothing when A has none.
EventSearchResult FindDifferenceEvents(const std::array<std::int16_t, kTraceSamples>& values, int begin,
                                       int end, const EventSearchResult& a, double sensitivity);

// Position units of an event on a trace recorded at `sampleStep`.
inline double EventPosition(const TraceEvent& event, double sampleStep)
{
    return event.sample * sampleStep;
}

// The operator's words for a kind ("Обрыв / конец линии"...).
std::string_view EventKindText(EventKind kind);
// "+" for the launch's sign, "-" for the other, "?" for 0 (a magnitude trace).
std::string_view PolarityText(int polarity);
// The remark: the dead-zone hint, the re-reflection ("от №N, ×k", N being `repeatOfNumber`, the
// number the list gives that event), or the launch's note; empty otherwise.
std::string EventRemark(const TraceEvent& event, int repeatOfNumber);

} // namespace events
