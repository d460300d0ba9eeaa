/*
 * Decides Good, Fault or Check for one trace from events already found, optionally against a
 * reference recording and an expected length. JudgeTrace returns at the first test that settles
 * the matter: no usable trace or launch, faults, no far end, wrong length, unexplained difference;
 * Good is what remains. The event lists belong to the caller and are reached through pointers.
 * Trace and reference are compared in metres, since their sample steps may differ.
 */
#include "core/analysis/Verdict.h"

#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace verdict {
namespace {

using events::EventKind;
using events::TraceEvent;

// Two recordings of one pair put an edge within a pulse of each other (never closer than a few samples).
double MatchDistance(const JudgedTrace& trace)
{
    // A pulse of 3 samples at 2 m per sample is raised to 4 samples, giving 8 m.
    return std::max(trace.events->pulseWidth, 4.0) * trace.metresPerSample;
}

bool Usable(const JudgedTrace& trace)
{
    // Must hold before MatchDistance or ReferenceHasEvent is called, since both follow the events
    // pointer unchecked.
    return trace.events != nullptr && std::isfinite(trace.metresPerSample) && trace.metresPerSample > 0;
}

// Whether the reference has an event at `metres` (of the given sign, when `polarity` is not 0).
bool ReferenceHasEvent(const JudgedTrace& reference, double metres, double within, int polarity)
{
    return std::any_of(reference.events->events.begin(), reference.events->events.end(), [&](const TraceEvent& e) {
        return e.kind != EventKind::LaunchEnd && (polarity == 0 || e.polarity == polarity) &&
               std::abs(e.sample * reference.metresPerSample - metres) <= within;
    });
}

std::string Metres(double metres)
{
    return platform::Format("%.1f м", metres);
}

} // namespace

std::string_view VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Good:
        return "Норма";
    case Verdict::Fault:
        return "Неисправность";
    case Verdict::Check:
        return "Проверить";
    }
    return "Проверить";
}

bool VerdictSettings::LengthChecked() const
{
    // A tolerance of 0 is accepted and demands the exact length; an expected length of 0 switches
    // the check off.
    return std::isfinite(expectedLength) && expectedLength > 0 && std::isfinite(tolerancePercent) &&
           tolerancePercent >= 0;
}

TraceVerdict Unjudged(std::string reason)
{
    TraceVerdict result;
    result.verdict = Verdict::Check;
    result.reason = std::move(reason);
    return result;
}

TraceVerdict JudgeTrace(const VerdictInput& input, const VerdictSettings& settings)
{
    const JudgedTrace& trace = input.trace;
    if (!Usable(trace))
        return Unjudged("не удается найти неоднородности");
    const events::EventSearchResult& found = *trace.events;
    if (!found.launchFound)
        return Unjudged("не найден зондирующий импульс");

    TraceVerdict result;
    // Searched from the back, so the last Open is the end and an earlier one goes through the
    // fault loop like other events.
    const auto end = std::find_if(found.events.rbegin(), found.events.rend(),
                                  [](const TraceEvent& e) { return e.kind == EventKind::Open; });
    // Without a far end every event counts: a line that ends in a short is a fault, not a riddle.
    const double endSample = end != found.events.rend() ? end->sample : kTraceSamples;
    if (end != found.events.rend())
        result.farEnd = endSample * trace.metresPerSample;

    const bool withReference = Usable(input.reference);
    const double within = MatchDistance(trace);
    for (const TraceEvent& e : found.events) {
        if (e.sample >= endSample || !events::IsFault(e))
            continue;
        const double at = e.sample * trace.metresPerSample;
        // A joint the good recording has too belongs to the line.
        if (withReference && ReferenceHasEvent(input.reference, at, within, e.polarity))
            continue;
        // Only the first fault in list order is remembered; later ones are just counted.
        if (result.faults++ == 0) {
            result.firstFault = at;
            result.firstFaultKind = e.kind;
        }
    }
    if (result.faults > 0) {
        result.verdict = Verdict::Fault;
        result.reason = std::string(events::EventKindText(result.firstFaultKind)) + " на " + Metres(*result.firstFault);
        return result;
    }
    if (!result.farEnd) {
        result.verdict = Verdict::Check;
        result.reason = "не найден конец линии";
        return result;
    }
    if (settings.LengthChecked()) {
        // 500 m at 2 % allows 10 m: an end at 510 m passes, one at 511 m is a fault.
        const double allowed = settings.expectedLength * settings.tolerancePercent / 100;
        if (std::abs(*result.farEnd - settings.expectedLength) > allowed) {
            result.verdict = Verdict::Fault;
            result.reason = "конец линии на " + Metres(*result.farEnd) + ", ожидалось " +
                            platform::Format("%g м ± %g %%", settings.expectedLength, settings.tolerancePercent);
            return result;
        }
    }
    if (withReference && input.difference != nullptr) {
        for (const TraceEvent& d : input.difference->events) {
            const double at = d.sample * trace.metresPerSample;
            // The margin is turned back into samples so that a difference at the end itself still
            // counts: with the end at sample 1000, a margin of 8 m and 2 m per sample, the limit
            // is sample 1004.
            if (d.sample > endSample + within / trace.metresPerSample || d.kind == EventKind::LaunchEnd)
                continue;
            // Polarity 0 accepts either sign, so a difference close to an event of the reference
            // is not reported, whichever way it points.
            if (!ReferenceHasEvent(input.reference, at, within, 0)) {
                result.verdict = Verdict::Check;
                result.reason = "отличие от эталона на " + Metres(at);
                return result;
            }
        }
    }
    result.verdict = Verdict::Good;
    return result;
}

} // namespace verdict
