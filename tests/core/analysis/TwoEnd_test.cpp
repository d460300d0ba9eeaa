// The two-end measurement on generated pairs: the same line recorded from both ends, read with a KU
// 5 % wrong.
#include "core/analysis/TwoEnd.h"
#include "support/SyntheticTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using testsupport::SyntheticEvent;
using testsupport::SyntheticTrace;
using twoend::MatchTwoEnds;
using twoend::PairKind;
using twoend::Status;

namespace {

constexpr double kTrueKu = 1.6;
constexpr double kWrongKu = kTrueKu * 1.05;

struct Fault {
    double at; // positions from A's launch
    double reflection;
    bool seenFromB = true;
};

struct Line {
    double length = 5000;   // P, positions
    double stepA = 1, stepB = 1;
    std::vector<Fault> faults;
    bool farEnd = true;
};

SyntheticTrace End(const Line& line, bool fromA, std::uint32_t seed)
{
    SyntheticTrace t;
    t.width = 20;
    t.seed = seed;
    t.sampleStep = fromA ? line.stepA : line.stepB;
    const auto at = [&](double position) { return t.launchAt + position / t.sampleStep; };
    for (const Fault& f : line.faults)
        if (fromA || f.seenFromB)
            t.events.push_back({at(fromA ? f.at : line.length - f.at), f.reflection});
    if (line.farEnd)
        t.events.push_back({at(line.length), 0.8});
    return t;
}

twoend::TwoEndResult Match(const Line& line, std::optional<double> guess = std::nullopt)
{
    const SyntheticTrace a = End(line, true, 11), b = End(line, false, 12);
    return MatchTwoEnds(events::FindEvents(testsupport::MakeSyntheticSlot(a), events::kDefaultSensitivity), a.sampleStep,
                        events::FindEvents(testsupport::MakeSyntheticSlot(b), events::kDefaultSensitivity), b.sampleStep,
                        guess);
}

double Metres(double position) { return position * 1.5 / kWrongKu; }

std::vector<twoend::TwoEndRow> RowsOf(const twoend::TwoEndResult& r, std::optional<double> length)
{
    return twoend::MakeRows(r, Metres, length);
}

} // namespace

// With L typed the place from A is the truth within one sample whatever the KU, on equal and on
// different sample steps; the KU found is the line's.
TEST(TwoEnd, LocatesFaultsFromBothEndsFreeOfTheKu)
{
    for (const double stepB : {1.0, 0.8}) {
        SCOPED_TRACE(stepB);
        Line line;
        line.stepB = stepB;
        line.faults = {{1400, -0.2}, {3300, 0.2}};
        const double L = line.length * 1.5 / kTrueKu; // metres
        const twoend::TwoEndResult r = Match(line);
        ASSERT_EQ(r.status, Status::Ok);
        const std::vector<twoend::TwoEndRow> rows = RowsOf(r, L);
        ASSERT_EQ(rows.size(), 3u);
        const double sampleMetres = L / line.length;
        for (std::size_t i = 0; i < 2; ++i) {
            const double truth = line.faults[i].at * L / line.length;
            EXPECT_EQ(rows[i].kind, PairKind::Fault);
            EXPECT_NEAR(rows[i].place, truth, sampleMetres) << i;
            // One end alone is 5 % off; both agree within the method's tolerance.
            EXPECT_NEAR(rows[i].fromA, truth / 1.05, 2 * sampleMetres) << i;
            EXPECT_LT(std::abs(rows[i].mismatch), Metres(r.tolerance)) << i;
            EXPECT_NEAR(rows[i].ku, kTrueKu, 0.005) << i;
        }
        EXPECT_EQ(rows[0].type, "Неоднородность Z↓");
        EXPECT_EQ(rows[1].type, "Неоднородность Z↑");
        EXPECT_EQ(rows[2].kind, PairKind::End);
        EXPECT_EQ(rows[2].type, "Конец линии");
        EXPECT_DOUBLE_EQ(rows[2].place, L);
        const std::optional<double> ku = twoend::FoundKu(r, L);
        ASSERT_TRUE(ku);
        EXPECT_NEAR(*ku, kTrueKu, 0.003);
        // Without L the places follow the operator's KU, scaled to agree at both ends.
        const std::vector<twoend::TwoEndRow> noLength = RowsOf(r, std::nullopt);
        EXPECT_NEAR(noLength[0].place, Metres(1400), 2 * Metres(1));
        EXPECT_TRUE(std::isnan(noLength[0].ku));
        EXPECT_FALSE(twoend::FoundKu(r, std::nullopt));
    }
}

// A fault seen from one end only stays in the list, marked, and pairs nothing else.
TEST(TwoEnd, FaultSeenFromOneEndOnlyIsUnpaired)
{
    Line line;
    line.faults = {{1400, -0.2}, {2600, -0.2, false}};
    const twoend::TwoEndResult r = Match(line);
    ASSERT_EQ(r.status, Status::Ok);
    const std::vector<twoend::TwoEndRow> rows = RowsOf(r, std::nullopt);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, PairKind::Fault);
    EXPECT_EQ(rows[1].kind, PairKind::OnlyA);
    EXPECT_EQ(rows[1].type, "Неоднородность Z↓ (только от А)");
    EXPECT_NEAR(rows[1].fromA, Metres(2600), 2 * Metres(1));
    EXPECT_TRUE(std::isnan(rows[1].fromB));
    EXPECT_EQ(twoend::MetresText(rows[1].fromB), "—");
    EXPECT_EQ(rows[2].kind, PairKind::End);
}

// Each refusal names its reason; a typed length stands in for a missing far end.
TEST(TwoEnd, BadInputIsRefusedWithItsReason)
{
    Line noEnd;
    noEnd.faults = {{1400, -0.2}, {3300, -0.3}}; // nothing of the launch's sign: no far end
    noEnd.farEnd = false;
    EXPECT_EQ(Match(noEnd).status, Status::NoFarEnd);
    // The guess through a KU 5 % wrong still finds the sum both faults share.
    const twoend::TwoEndResult guessed = Match(noEnd, noEnd.length * 1.05);
    ASSERT_EQ(guessed.status, Status::Ok);
    EXPECT_NEAR(guessed.lineLength, noEnd.length, guessed.tolerance);
    EXPECT_EQ(guessed.pairs.size(), 2u);

    Line shortB;
    shortB.stepB = 0.5; // B's 8000 samples reach 4000 positions of a 5000 line
    shortB.faults = {{1400, -0.2}};
    EXPECT_EQ(Match(shortB).status, Status::ShortB);

    Line apart;
    apart.faults = {{1400, -0.2, false}};
    apart.farEnd = false;
    EXPECT_EQ(Match(apart, apart.length).status, Status::NoPair);

    SyntheticTrace flat;
    flat.launch = false;
    const events::EventSearchResult none = events::FindEvents(testsupport::MakeSyntheticSlot(flat), 6);
    const SyntheticTrace a = End(Line{}, true, 3);
    const events::EventSearchResult some = events::FindEvents(testsupport::MakeSyntheticSlot(a), 6);
    EXPECT_EQ(MatchTwoEnds(some, 1, none, 1, std::nullopt).status, Status::NoLaunchB);
    EXPECT_EQ(MatchTwoEnds(none, 1, some, 1, std::nullopt).status, Status::NoLaunchA);
    EXPECT_EQ(MatchTwoEnds(some, std::nan(""), some, 1, std::nullopt).status, Status::NoLaunchA);
    for (const Status s : {Status::NoLaunchA, Status::NoLaunchB, Status::NoFarEnd, Status::ShortA, Status::ShortB,
                           Status::NoPair})
        EXPECT_FALSE(twoend::StatusText(s).empty());
}
