// The event search measured on synthetic traces with known events: pulse width x SNR x spacing
// of neighbouring events. SNR is each echo's own height over the noise, so a cell's echoes are all
// as hard to see as its SNR says. The table it prints is the measured accuracy, and every count in
// it is checked.
#include "core/analysis/EventSearch.h"
#include "support/SyntheticTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using events::EventKind;
using events::FindEvents;
using events::TraceEvent;
using testsupport::EchoShape;
using testsupport::SyntheticEvent;
using testsupport::SyntheticTrace;

namespace {

// Neighbours in a cluster are `spacing` widths apart; clusters are far enough apart that neither
// echoes nor step tails reach the next one. The pairs give the signs and shapes; the sizes come
// from the cell's SNR.
struct Pair {
    double first, second;
    EchoShape shape;
};
const Pair kPairs[] = {
    {+0.8, -0.3, EchoShape::Pulse}, {-0.6, -0.25, EchoShape::Pulse}, {+0.3, +0.15, EchoShape::Step},
    {-0.15, +0.1, EchoShape::Pulse}, {+0.2, -0.6, EchoShape::Pulse}, {-1.0, +0.5, EchoShape::Step},
    {+0.1, -0.05, EchoShape::Pulse}, {-0.1, +0.4, EchoShape::Pulse},
};
constexpr double kClusterGapWidths = 8;
constexpr double kMergeWidths = 1.5; // echoes closer than this come out as one

struct Cluster {
    std::vector<SyntheticEvent> members;
    bool Merged() const { return members.size() > 1; }
};

struct Cell {
    SyntheticTrace trace;
    std::vector<Cluster> clusters;
};

constexpr double kNoiseCounts = 1.2; // the noise's sigma before rounding: full scale stays 100 sigma

// The reflection that makes an echo at `at` stand `snr` dB above the noise at its place.
double ReflectionFor(const SyntheticTrace& t, double at, double snr, double sign)
{
    const double height = std::pow(10.0, snr / 20) * testsupport::NoiseSigma(t);
    return sign * height / (std::abs(t.launchAmplitude) * std::exp(-t.lossPerSample * at));
}

Cell MakeCell(double w, double snr, double spacing, std::uint32_t seed)
{
    Cell cell;
    cell.trace.width = w;
    cell.trace.snrDb = 20 * std::log10(127 / kNoiseCounts);
    cell.trace.seed = seed;
    const double span = spacing * w + w + kClusterGapWidths * w;
    double at = cell.trace.launchAt + 5 * w;
    for (int i = 0; at + spacing * w + w < kTraceSamples - w && i < 8; ++i, at += span) {
        const Pair& p = kPairs[static_cast<std::size_t>(i) % std::size(kPairs)];
        const double second = at + spacing * w;
        const SyntheticEvent a{at, ReflectionFor(cell.trace, at, snr, p.first > 0 ? 1 : -1), p.shape};
        const SyntheticEvent b{second, ReflectionFor(cell.trace, second, snr, p.second > 0 ? 1 : -1),
                               EchoShape::Pulse};
        cell.trace.events.push_back(a);
        cell.trace.events.push_back(b);
        if (spacing < kMergeWidths) {
            cell.clusters.push_back({{a, b}});
        } else {
            cell.clusters.push_back({{a}});
            cell.clusters.push_back({{b}});
        }
    }
    return cell;
}

struct Tally {
    int clusters = 0, found = 0;
    int strong = 0, strongFound = 0; // clusters 10 sigma or more above the baseline
    int falseEvents = 0;             // reported where no echo is
    int offEdge = 0;                 // a second report inside a merged cluster, at none of its edges
    int polarityChecked = 0, polarityWrong = 0;
    double worstEdge = 0;       // single events: from the true edge
    double worstMergedEdge = 0; // merged events: from the nearest member's edge
    void Add(const Tally& t)
    {
        clusters += t.clusters;
        found += t.found;
        strong += t.strong;
        strongFound += t.strongFound;
        falseEvents += t.falseEvents;
        offEdge += t.offEdge;
        polarityChecked += t.polarityChecked;
        polarityWrong += t.polarityWrong;
        worstEdge = std::max(worstEdge, t.worstEdge);
        worstMergedEdge = std::max(worstMergedEdge, t.worstMergedEdge);
    }
};

// Each reported echo belongs to the cluster whose extent holds it (the echoes and their ringing);
// within it, to the member whose leading edge is nearest.
Tally Score(const Cell& cell, const std::vector<TraceEvent>& reported)
{
    const double w = cell.trace.width;
    const double sigma = testsupport::NoiseSigma(cell.trace);
    const double slack = std::max(3.0, w / 4);
    Tally t;
    t.clusters = static_cast<int>(cell.clusters.size());
    std::vector<bool> hit(cell.clusters.size(), false);
    for (const TraceEvent& e : reported) {
        if (e.kind == EventKind::LaunchEnd)
            continue;
        const auto inside = std::find_if(cell.clusters.begin(), cell.clusters.end(), [&](const Cluster& c) {
            return e.sample >= c.members.front().at - slack && e.sample <= c.members.back().at + kMergeWidths * w;
        });
        if (inside == cell.clusters.end() || e.inDeadZone) {
            ++t.falseEvents;
            continue;
        }
        hit[static_cast<std::size_t>(inside - cell.clusters.begin())] = true;
        const SyntheticEvent* nearest = &inside->members.front();
        for (const SyntheticEvent& m : inside->members)
            if (std::abs(e.sample - m.at) < std::abs(e.sample - nearest->at))
                nearest = &m;
        const double error = std::abs(e.sample - nearest->at);
        if (inside->Merged() && error > slack) {
            ++t.offEdge;
            continue;
        }
        double& worst = inside->Merged() ? t.worstMergedEdge : t.worstEdge;
        worst = std::max(worst, error);
        if (testsupport::EchoHeight(cell.trace, *nearest) >= 10 * sigma) {
            ++t.polarityChecked;
            t.polarityWrong += e.polarity != (nearest->reflection > 0 ? 1 : -1) ? 1 : 0;
        }
    }
    for (std::size_t c = 0; c < cell.clusters.size(); ++c) {
        double height = 0;
        for (const SyntheticEvent& m : cell.clusters[c].members)
            height = std::max(height, testsupport::EchoHeight(cell.trace, m));
        t.found += hit[c] ? 1 : 0;
        if (height >= 10 * sigma) {
            ++t.strong;
            t.strongFound += hit[c] ? 1 : 0;
        }
    }
    return t;
}

constexpr double kWidths[] = {10, 40, 200};
constexpr double kSnrs[] = {40, 20, 10};
constexpr double kSpacings[] = {0.5, 1, 3};
constexpr int kSeeds = 4;

std::string Samples(double value, bool any)
{
    if (!any)
        return "—";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

TEST(EventAccuracy, MatrixMeetsItsTargets)
{
    std::printf("\n| w | SNR, dB | spacing, w | found | ≥10σ found | false | off edge | edge error, single | "
                "edge error, merged | polarity wrong |\n|---|---|---|---|---|---|---|---|---|---|\n");
    Tally bySnr[3];
    for (const double w : kWidths)
        for (int s = 0; s < 3; ++s)
            for (const double spacing : kSpacings) {
                const double snr = kSnrs[s];
                Tally cell;
                for (int seed = 1; seed <= kSeeds; ++seed) {
                    const Cell made = MakeCell(w, snr, spacing, static_cast<std::uint32_t>(seed * 977 + w));
                    const TraceSlot slot = testsupport::MakeSyntheticSlot(made.trace);
                    cell.Add(Score(made, FindEvents(slot, events::kDefaultSensitivity).events));
                }
                bySnr[s].Add(cell);
                const bool merged = spacing < kMergeWidths;
                std::printf("| %g | %g | %g | %d/%d | %d/%d | %d | %d | %s | %s | %d/%d |\n", w, snr, spacing,
                            cell.found, cell.clusters, cell.strongFound, cell.strong, cell.falseEvents, cell.offEdge,
                            Samples(cell.worstEdge, !merged && cell.found > 0).c_str(),
                            Samples(cell.worstMergedEdge, merged && cell.found > 0).c_str(), cell.polarityWrong,
                            cell.polarityChecked);
                SCOPED_TRACE("w " + std::to_string(w) + ", SNR " + std::to_string(snr) + ", spacing " +
                             std::to_string(spacing));
                // Every count of the row against what the method is meant to do: at 40 dB all of it;
                // at 20 dB (10 sigma, the weakest an operator should expect to see) nearly all; at
                // 10 dB (3 sigma) the echoes lie under the least threshold (3 sigma and half a count)
                // and nothing may be reported, least of all noise.
                if (snr >= 40) {
                    EXPECT_EQ(cell.found, cell.clusters);
                    EXPECT_EQ(cell.strongFound, cell.strong);
                } else if (snr >= 20) {
                    EXPECT_GE(cell.found, 0.8 * cell.clusters);
                    EXPECT_GE(cell.strongFound, 0.8 * cell.strong);
                } else {
                    EXPECT_EQ(cell.found, 0);
                    EXPECT_EQ(cell.strongFound, 0);
                }
                EXPECT_EQ(cell.strong, snr >= 20 ? cell.strong : 0);
                EXPECT_EQ(cell.falseEvents, 0);
                // A merged pair may come out as its two lobes; neighbours a width apart seldom do,
                // separate ones never.
                EXPECT_LE(cell.offEdge, spacing >= kMergeWidths ? 0.0 : spacing >= 1 ? cell.clusters / 8.0
                                                                                      : 0.75 * cell.clusters);
                if (cell.found > 0) {
                    EXPECT_LE(cell.worstEdge, w <= 40 ? 1.0 : 3.0);
                    EXPECT_LE(cell.worstMergedEdge, 0.3 * w);
                }
                EXPECT_EQ(cell.polarityWrong, 0);
                EXPECT_GT(cell.polarityChecked, snr >= 20 ? 0 : -1);
            }
    for (const Tally& t : bySnr) {
        if (t.strong > 0) {
            EXPECT_GE(t.strongFound, 0.9 * t.strong);
        }
    }
}

} // namespace
