#pragma once
#include "core/analysis/EventSearch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The two-end measurement: one line recorded from end A and from end B. A point fault seen at p_A
// from A and at p_B from B satisfies p_A + p_B = P (the whole line in positions) whatever the KU, so
// the pairs of events whose sums agree locate faults free of the KU's error. Positions here count
// from each trace's launch edge.
namespace twoend {

// Two sums within this many pulse widths of P are one fault.
inline constexpr double kToleranceWidths = 2;

enum class Status {
    Ok,
    NoLaunchA,  // A has no launch standing out of the noise
    NoLaunchB,
    NoFarEnd,   // no far-end echo on either trace and no length typed
    ShortA,     // A's samples end before the line does
    ShortB,
    NoPair,     // nothing of A and B agrees
};

enum class PairKind {
    Fault, // seen from both ends
    End,   // the far end of A with the far end of B: the line's length from both ends
    OnlyA, // seen from A only
    OnlyB,
};

struct TwoEndPair {
    PairKind kind = PairKind::Fault;
    int eventA = -1; // index into A's events; -1 for OnlyB
    int eventB = -1;
    double positionA = 0; // p_A, from A's launch edge (OnlyB: P − p_B)
    double positionB = 0; // p_B, from B's launch edge (OnlyA: P − p_A)
    events::EventKind type = events::EventKind::HigherZ;
};

struct TwoEndResult {
    Status status = Status::NoLaunchA;
    double lineLength = 0; // P, positions from launch to far end
    double launchA = 0;    // A's launch edge, positions from A's first sample
    double launchB = 0;
    double tolerance = 0; // positions
    std::vector<TwoEndPair> pairs; // along the line from A; the end last
    bool Usable() const { return status == Status::Ok; }
    // P is known and both traces reach it: the rows and the mirrored B can be shown.
    bool Located() const { return status == Status::Ok || status == Status::NoPair; }
    // B's position (from its first sample) that lies under A's position x: B drawn from the far end.
    double MirroredB(double x) const { return launchA + launchB + lineLength - x; }
};

// Pairs the events of A and B (each searched on its own trace, steps in positions per sample). The
// launch's end and re-reflections are left out. P is A's far end (else B's); without either,
// `lengthGuess` (the typed length through the operator's KU, positions) is refined to the sum most
// candidate pairs share within 10 % of it.
TwoEndResult MatchTwoEnds(const events::EventSearchResult& a, double stepA, const events::EventSearchResult& b,
                          double stepB, std::optional<double> lengthGuess);

// The operator's reason for a status; empty for Ok.
std::string StatusText(Status status);

// One row of the table, in metres; NaN where a value does not exist (a one-end row has no B, no KU).
struct TwoEndRow {
    int number = 0;
    PairKind kind = PairKind::Fault;
    double fromA = 0;      // A's event by the operator's KU
    double fromB = 0;      // B's event by the same KU
    double mismatch = 0;   // A's reading minus B's read from A
    double place = 0;      // from A: L p_A / (p_A + p_B), or P p_A / (p_A + p_B) by the KU without L
    double ku = 0;         // the KU that makes the pair agree with L; NaN without L
    double positionA = 0;  // where the active cursor goes, positions from A's first sample
    std::string type;
};

// `toMetres` reads positions from a launch as the document does; `length` is the typed L, metres.
std::vector<TwoEndRow> MakeRows(const TwoEndResult& result, const std::function<double(double)>& toMetres,
                                std::optional<double> length);

// The KU found: the pairs' sums (faults and the end) over L, averaged; nothing without L or pairs.
std::optional<double> FoundKu(const TwoEndResult& result, std::optional<double> length);

// Cell texts: "%.3f" metres, "%.4f" KU, "—" where there is none.
std::string MetresText(double metres);
std::string KuText(double ku);

// The tag of B while the mode is on: "П2 (Б)" for slot 1.
std::string MirroredTag(int slotB);

} // namespace twoend
