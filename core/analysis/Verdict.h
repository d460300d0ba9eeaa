#pragma once
#include "core/analysis/EventSearch.h"

#include <optional>
#include <string>
#include <string_view>

// What a folder report says of one line: good, faulty, or to be looked at by the technician. A pure
// function of the events found on the trace (and on its reference recording, and on their difference).
namespace verdict {

enum class Verdict {
    Good,  // "Норма"
    Fault, // "Неисправность": a fault, or the far end outside the expected length
    Check, // "Проверить": no far end, a damaged file, or a change from the reference nobody explains
};

std::string_view VerdictText(Verdict verdict);

struct VerdictSettings {
    double expectedLength = 0;   // metres; not above 0 (or not finite): no length check
    double tolerancePercent = 0; // the far end may lie this share of the expected length either way
    bool LengthChecked() const;
};

// The events of a trace and what a sample of it is in metres (through the operator's KU).
struct JudgedTrace {
    const events::EventSearchResult* events = nullptr;
    double metresPerSample = 0;
};

struct VerdictInput {
    JudgedTrace trace;
    // The good recording of the same pair, and the events of trace − reference (on the trace's
    // samples); both unset without a reference.
    JudgedTrace reference;
    const events::EventSearchResult* difference = nullptr;
};

struct TraceVerdict {
    Verdict verdict = Verdict::Check;
    std::string reason;              // the operator's words; empty for a plain "Норма"
    std::optional<double> farEnd;    // metres: the last far-end event
    int faults = 0;                  // before the far end, less those the reference shares
    std::optional<double> firstFault; // metres
    events::EventKind firstFaultKind = events::EventKind::HigherZ;
};

// The rules, in order: no launch: "Проверить"; faults (an event that is not the launch, the far end
// or a re-reflection, before the far end when there is one, and not shared by the reference at the
// same place and sign): "Неисправность"; no far end: "Проверить"; the far end outside expected length ± tolerance:
// "Неисправность"; a change from the reference where the reference has no event: "Проверить";
// else "Норма".
TraceVerdict JudgeTrace(const VerdictInput& input, const VerdictSettings& settings);

// The verdict of a file that could not be judged at all: "Проверить" with `reason`.
TraceVerdict Unjudged(std::string reason);

} // namespace verdict
