/*
 * Locates faults on a line recorded from both ends by pairing events whose distances from the two
 * launches add up to the line's length P. MatchTwoEnds settles P and the tolerance, pairs the
 * events and lists the leftovers; MakeRows and FoundKu then work from that result. Its pairs name
 * events by index, so they mean something only beside the two lists that were searched. Matching
 * is done in positions from each launch edge, and metres come in only afterwards. Pairs are filled
 * only once both traces are known to reach P.
 */
#include "core/analysis/TwoEnd.h"

#include "core/units/DisplayFormats.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace twoend {
namespace {

using events::EventKind;
using events::EventSearchResult;
using events::TraceEvent;

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kGuessShare = 0.10; // how far a typed length through a wrong KU may lie from P

// The far end: the last open seen outside the dead zone.
int FarEnd(const EventSearchResult& r)
{
    for (int i = static_cast<int>(r.events.size()) - 1; i >= 0; --i) {
        const TraceEvent& e = r.events[static_cast<std::size_t>(i)];
        if (e.kind == EventKind::Open && !e.inDeadZone)
            return i;
    }
    return -1;
}

// Kinds that must not enter a sum p_A + p_B. A far end is of kind Open and passes here; Candidates
// keeps it out by its index.
bool Pairable(const TraceEvent& e)
{
    return e.kind != EventKind::LaunchEnd && e.kind != EventKind::Repeat && e.kind != EventKind::Difference;
}

// One trace measured from its launch edge. It holds a reference to the search result and must not
// outlive it; a farEnd of -1 excludes no event in Candidates.
struct Side {
    const EventSearchResult& r;
    double step;
    int farEnd;
    double launch() const { return r.launchEdge * step; }
    double At(int i) const { return r.events[static_cast<std::size_t>(i)].sample * step - launch(); }
    double Extent() const { return kTraceSamples * step - launch(); }
    std::vector<int> Candidates() const
    {
        // Only events past the launch edge are taken, so both positions of a fault pair are above
        // zero and MakeRows can divide by their sum.
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(r.events.size()); ++i)
            if (i != farEnd && Pairable(r.events[static_cast<std::size_t>(i)]) && At(i) > 0)
                out.push_back(i);
        return out;
    }
};

// The sum of p_A + p_B that most candidate pairs share near the guess; the guess when none do.
double RefineLength(const Side& a, const Side& b, double guess, double tolerance)
{
    std::vector<double> sums;
    for (const int i : a.Candidates())
        for (const int j : b.Candidates()) {
            const double s = a.At(i) + b.At(j);
            if (std::abs(s - guess) <= kGuessShare * guess)
                sums.push_back(s);
        }
    // Each sum gathers its neighbours within the tolerance and offers their mean; the largest
    // group wins, and a tie goes to the mean nearer the guess. For a guess of 1000, a tolerance of
    // 10 and sums 940, 1028 and 1032, the last two win and P becomes 1030.
    double best = guess;
    std::size_t bestCount = 0;
    for (const double s : sums) {
        double total = 0;
        std::size_t count = 0;
        for (const double t : sums)
            if (std::abs(t - s) <= tolerance) {
                total += t;
                ++count;
            }
        const double mean = total / static_cast<double>(count);
        if (count > bestCount || (count == bestCount && std::abs(mean - guess) < std::abs(best - guess))) {
            best = mean;
            bestCount = count;
        }
    }
    return best;
}

} // namespace

TwoEndResult MatchTwoEnds(const EventSearchResult& a, double stepA, const EventSearchResult& b, double stepB,
                          std::optional<double> lengthGuess)
{
    TwoEndResult result;
    // The negated comparison also catches a NaN step, which a plain stepA <= 0 would let through.
    if (!a.launchFound || !(stepA > 0) || !std::isfinite(stepA)) {
        result.status = Status::NoLaunchA;
        return result;
    }
    if (!b.launchFound || !(stepB > 0) || !std::isfinite(stepB)) {
        result.status = Status::NoLaunchB;
        return result;
    }
    const Side sa{a, stepA, FarEnd(a)};
    const Side sb{b, stepB, FarEnd(b)};
    result.launchA = sa.launch();
    result.launchB = sb.launch();
    // Taken in positions because the steps may differ: widths of 10 samples at step 0.5 and 8 at
    // step 1 are 5 and 8, so the tolerance is 2 × 8 = 16. RefineLength and the checks below use
    // it, so it is set first.
    result.tolerance = kToleranceWidths * std::max(a.pulseWidth * stepA, b.pulseWidth * stepB);
    if (sa.farEnd >= 0)
        result.lineLength = sa.At(sa.farEnd);
    else if (sb.farEnd >= 0)
        result.lineLength = sb.At(sb.farEnd);
    else if (lengthGuess && *lengthGuess > 0 && std::isfinite(*lengthGuess))
        result.lineLength = RefineLength(sa, sb, *lengthGuess, result.tolerance);
    else {
        result.status = Status::NoFarEnd;
        return result;
    }
    const double P = result.lineLength;
    // When P comes from B's far end or from the guess, A's samples may stop before it, and a fault
    // beyond them would look as if only B saw it.
    if (sa.Extent() < P - result.tolerance) {
        result.status = Status::ShortA;
        return result;
    }
    if (sb.Extent() < P - result.tolerance) {
        result.status = Status::ShortB;
        return result;
    }

    // Each event pairs at most once, the best agreeing sums first.
    struct Candidate {
        int i, j;
        double cost;
    };
    std::vector<Candidate> candidates;
    const std::vector<int> ca = sa.Candidates(), cb = sb.Candidates();
    for (const int i : ca)
        for (const int j : cb) {
            // Polarity must agree but the kind need not; the pair takes A's kind.
            if (a.events[static_cast<std::size_t>(i)].polarity != b.events[static_cast<std::size_t>(j)].polarity)
                continue;
            const double cost = std::abs(sa.At(i) + sb.At(j) - P);
            if (cost <= result.tolerance)
                candidates.push_back({i, j, cost});
        }
    // Cheapest first: with P = 1000, an A event at 400 facing B events at 603 and 598 has costs 3
    // and 2, so it takes 598 and leaves 603 free for another partner. Equal costs keep their event
    // order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.cost < y.cost; });
    std::vector<bool> usedA(a.events.size()), usedB(b.events.size());
    for (const Candidate& c : candidates) {
        if (usedA[static_cast<std::size_t>(c.i)] || usedB[static_cast<std::size_t>(c.j)])
            continue;
        usedA[static_cast<std::size_t>(c.i)] = usedB[static_cast<std::size_t>(c.j)] = true;
        result.pairs.push_back({PairKind::Fault, c.i, c.j, sa.At(c.i), sb.At(c.j),
                                a.events[static_cast<std::size_t>(c.i)].kind});
    }
    // A leftover gets its place from the other end as P minus its own position. One at P +
    // tolerance or farther lies beyond the line and is dropped.
    for (const int i : ca)
        if (!usedA[static_cast<std::size_t>(i)] && sa.At(i) < P + result.tolerance)
            result.pairs.push_back({PairKind::OnlyA, i, -1, sa.At(i), P - sa.At(i), a.events[static_cast<std::size_t>(i)].kind});
    for (const int j : cb)
        if (!usedB[static_cast<std::size_t>(j)] && sb.At(j) < P + result.tolerance)
            result.pairs.push_back({PairKind::OnlyB, -1, j, P - sb.At(j), sb.At(j), b.events[static_cast<std::size_t>(j)].kind});
    std::stable_sort(result.pairs.begin(), result.pairs.end(),
                     [](const TwoEndPair& x, const TwoEndPair& y) { return x.positionA < y.positionA; });
    // The end is appended after the sort, so it stays last even when a leftover within the
    // tolerance lies past P. A side without a far end gets index -1 and position P.
    const bool bothEnds = sa.farEnd >= 0 && sb.farEnd >= 0;
    if (sa.farEnd >= 0 || sb.farEnd >= 0)
        result.pairs.push_back({PairKind::End, sa.farEnd, sb.farEnd, sa.farEnd >= 0 ? sa.At(sa.farEnd) : P,
                                sb.farEnd >= 0 ? sb.At(sb.farEnd) : P, EventKind::Open});
    const bool paired = bothEnds || std::any_of(result.pairs.begin(), result.pairs.end(),
                                                [](const TwoEndPair& p) { return p.kind == PairKind::Fault; });
    result.status = paired ? Status::Ok : Status::NoPair;
    return result;
}

std::string StatusText(Status status)
{
    switch (status) {
    case Status::Ok:
        return {};
    case Status::NoLaunchA:
        return "На рефлектограмме конца А не найден зондирующий импульс";
    case Status::NoLaunchB:
        return "На рефлектограмме конца Б не найден зондирующий импульс";
    case Status::NoFarEnd:
        return "Не найдено отражение от конца линии: укажите длину линии";
    case Status::ShortA:
        return "Рефлектограмма конца А короче линии";
    case Status::ShortB:
        return "Рефлектограмма конца Б короче линии";
    case Status::NoPair:
        return "Не найдено ни одной пары отражений, видимых с обоих концов";
    }
    return {};
}

std::vector<TwoEndRow> MakeRows(const TwoEndResult& result, const std::function<double(double)>& toMetres,
                                std::optional<double> length)
{
    std::vector<TwoEndRow> rows;
    const double P = result.lineLength;
    const bool withLength = length && *length > 0 && std::isfinite(*length);
    for (const TwoEndPair& p : result.pairs) {
        TwoEndRow row;
        row.number = static_cast<int>(rows.size()) + 1;
        row.kind = p.kind;
        // In an End pair the side that saw no end holds P, not a reading, so it is shown as NaN.
        row.fromA = p.kind == PairKind::OnlyB || (p.kind == PairKind::End && p.eventA < 0) ? kNone : toMetres(p.positionA);
        row.fromB = p.kind == PairKind::OnlyA || (p.kind == PairKind::End && p.eventB < 0) ? kNone : toMetres(p.positionB);
        row.mismatch = kNone;
        row.ku = kNone;
        row.positionA = result.launchA + p.positionA;
        const std::string kind(events::EventKindText(p.type));
        switch (p.kind) {
        case PairKind::Fault: {
            // Dividing by the pair's own sum cancels the KU. With p_A = 402, p_B = 604 and 750 m
            // typed, the place is 750 × 402 / 1006 = 299.7 m and the KU is 1006 × 1.5 / 750 =
            // 2.012.
            const double sum = p.positionA + p.positionB;
            row.mismatch = row.fromA - toMetres(P - p.positionB);
            row.place = withLength ? *length * p.positionA / sum : toMetres(P * p.positionA / sum);
            if (withLength)
                row.ku = sum * 1.5 / *length;
            row.type = kind;
            break;
        }
        case PairKind::End: {
            // A NaN on either side carries through, so an end seen from one side shows no
            // mismatch.
            row.mismatch = row.fromA - row.fromB;
            row.place = withLength ? *length : toMetres(P);
            if (withLength)
                row.ku = (p.positionA + p.positionB) / 2 * 1.5 / *length;
            row.type = "Конец линии";
            break;
        }
        case PairKind::OnlyA:
        case PairKind::OnlyB:
            row.place = withLength && P > 0 ? *length * p.positionA / P : toMetres(p.positionA);
            row.type = kind + (p.kind == PairKind::OnlyA ? " (только от А)" : " (только от Б)");
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<double> FoundKu(const TwoEndResult& result, std::optional<double> length)
{
    if (!result.Usable() || !length || !(*length > 0) || !std::isfinite(*length))
        return std::nullopt;
    double total = 0;
    int count = 0;
    for (const TwoEndPair& p : result.pairs) {
        if (p.kind == PairKind::Fault) {
            total += p.positionA + p.positionB;
            ++count;
        } else if (p.kind == PairKind::End && p.eventA >= 0 && p.eventB >= 0) {
            // Each position here is already a whole line, so their mean counts as one measurement,
            // like a fault's sum. Fault sums 1006 and 1002 with ends at 1000 and 1004 over 750 m
            // give 3010 / 3 × 1.5 / 750, about 2.007.
            total += (p.positionA + p.positionB) / 2;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return total / count * 1.5 / *length;
}

std::string MetresText(double metres) { return FormatFiniteValue("%.3f", metres); }

std::string KuText(double ku) { return FormatFiniteValue("%.4f", ku); }

std::string MirroredTag(int slotB) { return platform::Format("П%d (Б)", slotB + 1); }

} // namespace twoend
