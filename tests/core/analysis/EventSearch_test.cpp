#include "core/document/DocEvents.h"
#include "core/analysis/EventSearch.h"
#include "core/document/Hints.h"
#include "core/document/DocFixture.h"
#include "core/units/DisplayFormats.h"
#include "support/SyntheticTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using events::EventKind;
using events::FindEvents;
using events::TraceEvent;
using testsupport::EchoShape;
using testsupport::SyntheticEvent;
using testsupport::SyntheticTrace;

namespace {

// The echoes a search reported: neither the launch's end nor a dead-zone hint.
std::vector<TraceEvent> Echoes(const events::EventSearchResult& r)
{
    std::vector<TraceEvent> out;
    for (const TraceEvent& e : r.events)
        if (e.kind != EventKind::LaunchEnd && !e.inDeadZone)
            out.push_back(e);
    return out;
}

events::EventSearchResult Search(const SyntheticTrace& t, double sensitivity = events::kDefaultSensitivity)
{
    return FindEvents(testsupport::MakeSyntheticSlot(t), sensitivity);
}

} // namespace

TEST(EventSearch, KindFollowsTheLaunchsSignAndTheSize)
{
    struct Case {
        double launch, reflection;
        double end; // a far end at 6500 after the echo, 0 for none
        EventKind kind;
        int polarity;
    };
    // A falling probe turns every sign around: kinds are judged against the launch, not zero. The
    // last echo of the launch's sign that stands out among the echoes is the far end, however small
    // against the (clipped) launch; one before a larger end is a change of impedance.
    const Case cases[] = {
        {160, +0.9, 0, EventKind::Open, 1},       {160, +0.15, 0, EventKind::Open, 1},
        {160, +0.15, 0.9, EventKind::HigherZ, 1}, {160, +0.9, 0.9, EventKind::HigherZ, 1},
        {160, -0.9, 0, EventKind::Short, -1},     {160, -0.15, 0, EventKind::LowerZ, -1},
        {-160, +0.9, 0, EventKind::Open, 1},      {-160, -0.15, 0, EventKind::LowerZ, -1},
        {-160, +0.15, 0.6, EventKind::HigherZ, 1},
    };
    for (const Case& c : cases) {
        SyntheticTrace t;
        t.launchAmplitude = c.launch;
        t.events = {{3000, c.reflection}};
        if (c.end != 0)
            t.events.push_back({6500, c.end});
        const auto r = Search(t);
        const auto echoes = Echoes(r);
        SCOPED_TRACE("launch " + std::to_string(c.launch) + ", reflection " + std::to_string(c.reflection) +
                     ", end " + std::to_string(c.end));
        ASSERT_EQ(echoes.size(), t.events.size());
        EXPECT_EQ(echoes[0].kind, c.kind);
        EXPECT_EQ(echoes[0].polarity, c.polarity);
        EXPECT_NEAR(echoes[0].sample, 3000, 1.0);
        // Amplitude in % of the launch as it stands clipped at 127.
        EXPECT_NEAR(echoes[0].amplitude, 100 * testsupport::EchoHeight(t, t.events[0]) / 127, 3.0);
        if (c.end != 0) {
            EXPECT_EQ(echoes[1].kind, EventKind::Open);
        }
    }
}

TEST(EventSearch, LaunchRowSitsOnTheLaunchAndTheDeadZoneHidesButNamesAnEcho)
{
    SyntheticTrace t;
    t.width = 40;
    t.launchAt = 30;
    // Starts 1.4 widths after the launch: after the launch has ended, before it has settled for a width.
    t.events = {{t.launchAt + 1.4 * t.width, -0.5}, {2000, 0.3}};
    const auto r = Search(t);
    ASSERT_TRUE(r.launchFound);
    ASSERT_EQ(r.events.size(), 3u);
    // Nothing before the launch: its row comes first, on its leading edge.
    const TraceEvent& launch = r.events[0];
    EXPECT_EQ(launch.kind, EventKind::LaunchEnd);
    EXPECT_NEAR(launch.sample, t.launchAt, 0.5);
    EXPECT_DOUBLE_EQ(launch.sample, r.launchEdge);
    EXPECT_GE(r.deadZoneEnd, r.launchEdge + 2 * t.width);
    EXPECT_EQ(events::EventKindText(launch.kind), "Зондирующий импульс");
    EXPECT_EQ(events::EventRemark(launch, 0), "конец мертвой зоны");
    const TraceEvent& hidden = r.events[1];
    EXPECT_TRUE(hidden.inDeadZone);
    EXPECT_NEAR(hidden.sample, t.events[0].at, 2.0);
    EXPECT_LT(hidden.sample, r.deadZoneEnd);
    EXPECT_EQ(hidden.polarity, -1);
    EXPECT_EQ(events::EventRemark(hidden, 0), "возможна неоднородность в мертвой зоне — уменьшите импульс");
    EXPECT_NEAR(r.events[2].sample, 2000, 1.0);

    // Without it the dead zone is the launch and two widths: no hint.
    t.events.erase(t.events.begin());
    const auto clean = Search(t);
    ASSERT_EQ(clean.events.size(), 2u);
    EXPECT_EQ(clean.events[0].kind, EventKind::LaunchEnd);
    EXPECT_NEAR(clean.deadZoneEnd, clean.launchEdge + 2 * t.width, 3.0);
}

TEST(EventSearch, EchoesAtWholeMultiplesOfAStrongOneAreRepeats)
{
    SyntheticTrace t;
    const double d = 1500;
    // The open end's second and third round trips, smaller than the first and of any size; a weak
    // echo at twice a weak one's distance is no repeat.
    t.events = {{t.launchAt + 400, 0.12}, {t.launchAt + d, 0.9}, {t.launchAt + 800, -0.12},
                {t.launchAt + 2 * d + 15, 0.25}, {t.launchAt + 3 * d - 20, 0.12}};
    const auto r = Search(t);
    const auto& list = r.events;
    ASSERT_EQ(Echoes(r).size(), 5u);
    std::vector<int> repeatOf, order;
    std::vector<EventKind> kinds;
    for (const TraceEvent& e : list) {
        repeatOf.push_back(e.repeatOf);
        order.push_back(e.repeatOrder);
        kinds.push_back(e.kind);
    }
    // launch, 400, 800, 1500, 3000, 4500
    EXPECT_EQ(repeatOf, (std::vector<int>{-1, -1, -1, -1, 3, 3}));
    EXPECT_EQ(order, (std::vector<int>{0, 0, 0, 0, 2, 3}));
    EXPECT_EQ(kinds, (std::vector<EventKind>{EventKind::LaunchEnd, EventKind::HigherZ, EventKind::LowerZ,
                                             EventKind::Open, EventKind::Repeat, EventKind::Repeat}));
    EXPECT_EQ(events::EventRemark(list[4], 4), "от №4, ×2");
    EXPECT_EQ(events::EventKindText(list[5].kind), "Повторное отражение");
    EXPECT_FALSE(events::IsFault(list[5]));
}

// Faults seen on recordings from the field, each rebuilt on a generated trace.
TEST(EventSearch, RingingInstrumentsSideLobesAreNoEvents)
{
    // Every pulse, the launch's too, rings back with the other sign before and after it: the launch's
    // own lobes showed as a short inside the dead zone, listed before the launch's row, and the
    // echoes' lobes as joints and shorts beside them.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SyntheticTrace t;
        t.seed = seed;
        t.width = 20;
        t.ringing = 0.3;
        t.launchAt = 60;
        t.events = {{2500, -0.2}, {5000, 0.8}};
        const auto r = Search(t);
        SCOPED_TRACE(seed);
        EXPECT_NEAR(r.ringShare, 0.3 * 160 / 127, 0.08);
        ASSERT_EQ(r.events.size(), 3u);
        EXPECT_EQ(r.events[0].kind, EventKind::LaunchEnd);
        EXPECT_NEAR(r.events[0].sample, t.launchAt, 0.5);
        EXPECT_NEAR(r.events[1].sample, 2500, 1.0);
        EXPECT_EQ(r.events[1].kind, EventKind::LowerZ);
        EXPECT_NEAR(r.events[2].sample, 5000, 1.0);
        EXPECT_EQ(r.events[2].kind, EventKind::Open);
    }
    // An instrument that does not ring keeps a real echo of the other sign right beside a strong one.
    SyntheticTrace quiet;
    quiet.width = 20;
    quiet.launchAt = 60;
    quiet.events = {{5000, 0.8}, {5000 + 2.2 * quiet.width, -0.25}};
    EXPECT_EQ(Echoes(Search(quiet)).size(), 2u);
}

TEST(EventSearch, EveryRoundTripOfAShortIsARepeat)
{
    // A short at d bounces between itself and the instrument: 2d, 3d, 4d, each smaller, signs
    // alternating. An echo at 2d larger than the one at d is no round trip of it.
    SyntheticTrace t;
    t.width = 20;
    const double d = 1200;
    t.events = {{t.launchAt + d, -0.8}, {t.launchAt + 2 * d, 0.45}, {t.launchAt + 3 * d, -0.25},
                {t.launchAt + 4 * d, 0.14}};
    const auto r = Search(t);
    const auto echoes = Echoes(r);
    ASSERT_EQ(echoes.size(), 4u);
    EXPECT_EQ(echoes[0].kind, EventKind::Short);
    for (int k = 2; k <= 4; ++k) {
        const TraceEvent& e = echoes[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(e.kind, EventKind::Repeat) << k;
        EXPECT_EQ(e.repeatOrder, k);
        EXPECT_EQ(r.events[static_cast<std::size_t>(e.repeatOf)].kind, EventKind::Short) << k;
        EXPECT_EQ(events::EventRemark(e, 2), "от №2, ×" + std::to_string(k));
    }
    t.events = {{t.launchAt + d, -0.4}, {t.launchAt + 2 * d, 0.8}};
    const auto larger = Echoes(Search(t));
    ASSERT_EQ(larger.size(), 2u);
    EXPECT_EQ(larger[1].kind, EventKind::Open);
    EXPECT_EQ(larger[1].repeatOf, -1);
}

TEST(EventSearch, MagnitudeTracesGivePeaksOfUnknownSign)
{
    struct Case {
        bool launch;
        std::vector<SyntheticEvent> echoes;
        double launchAt, endAt;
    };
    // With a launch; without one in the first 5 % (the cable's near end is the first peak).
    const Case cases[] = {
        {true, {{3000, 0.5}}, 20, 3000},
        {false, {{800, 0.9}, {3000, -0.5}}, 800, 3000},
    };
    for (const Case& c : cases)
        for (const double snr : {40.0, 30.0}) {
            SyntheticTrace t;
            t.width = 20;
            t.magnitude = true;
            t.snrDb = snr;
            t.launch = c.launch;
            t.launchAt = 20;
            t.events = c.echoes;
            const auto r = Search(t);
            SCOPED_TRACE(std::to_string(c.launchAt) + ", SNR " + std::to_string(snr));
            EXPECT_TRUE(r.magnitude);
            ASSERT_EQ(r.events.size(), 2u);
            EXPECT_EQ(r.events[0].kind, EventKind::LaunchEnd);
            EXPECT_NEAR(r.events[0].sample, c.launchAt, 1.0);
            EXPECT_EQ(r.events[1].kind, EventKind::Peak);
            EXPECT_EQ(r.events[1].polarity, 0);
            EXPECT_NEAR(r.events[1].sample, c.endAt, 1.0);
            EXPECT_EQ(events::EventKindText(r.events[1].kind), "Неоднородность");
            EXPECT_EQ(events::PolarityText(r.events[1].polarity), "?");
        }
    // A signed trace is never taken for one.
    SyntheticTrace signedTrace;
    signedTrace.events = {{3000, 0.5}};
    EXPECT_FALSE(Search(signedTrace).magnitude);
    EXPECT_EQ(events::PolarityText(1), "+");
    EXPECT_EQ(events::PolarityText(-1), "-");
}

TEST(EventSearch, NoiseAloneGivesNoEvents)
{
    for (const double w : {10.0, 40.0, 200.0})
        for (const double snr : {40.0, 20.0, 10.0})
            for (std::uint32_t seed = 1; seed <= 8; ++seed) {
                SyntheticTrace t;
                t.width = w;
                t.snrDb = snr;
                t.seed = seed;
                SCOPED_TRACE("w " + std::to_string(w) + ", SNR " + std::to_string(snr) + ", seed " +
                             std::to_string(seed));
                const auto withLaunch = Search(t);
                EXPECT_TRUE(Echoes(withLaunch).empty());
                for (const TraceEvent& e : withLaunch.events)
                    EXPECT_FALSE(e.inDeadZone);
                // Without a launch nothing stands out: no launch, no events at all.
                t.launch = false;
                const auto bare = Search(t);
                EXPECT_FALSE(bare.launchFound);
                EXPECT_TRUE(bare.events.empty());
            }
}

TEST(EventSearch, AnEventNearTheEndOfTheRangeIsFound)
{
    for (const double w : {10.0, 40.0, 200.0}) {
        SyntheticTrace t;
        t.width = w;
        t.events = {{kTraceSamples - 0.6 * w, -0.7}};
        const auto echoes = Echoes(Search(t));
        ASSERT_EQ(echoes.size(), 1u) << w;
        EXPECT_NEAR(echoes[0].sample, t.events[0].at, w <= 40 ? 1.0 : 2.0) << w;
        EXPECT_EQ(echoes[0].kind, EventKind::Short) << w;
    }
}

TEST(EventSearch, SensitivityTradesSmallEchoesForNoise)
{
    SyntheticTrace t;
    t.snrDb = 36;
    t.events = {{2500, 0.08}, {5000, 0.6}};
    EXPECT_EQ(Echoes(Search(t, 3)).size(), 2u);
    EXPECT_EQ(Echoes(Search(t, 20)).size(), 1u);
    // Out of range or not a number: the nearest end, or the default.
    EXPECT_EQ(Search(t, 1).threshold, Search(t, 3).threshold);
    EXPECT_EQ(Search(t, std::numeric_limits<double>::quiet_NaN()).threshold, Search(t, 6).threshold);
}

TEST(EventSearch, PulseWidthFromTheHeaderOrFromTheLaunch)
{
    SyntheticTrace t;
    t.width = 40;
    t.events = {{3000, 0.5}};
    TraceSlot slot = testsupport::MakeSyntheticSlot(t);
    EXPECT_DOUBLE_EQ(FindEvents(slot, 6).pulseWidth, 40);
    // A header pulse of 0, or one that the launch contradicts, gives way to the launch's own width.
    for (const double pulse : {0.0, -400.0, 4e9, 40.0, std::numeric_limits<double>::infinity()}) {
        slot.pulse = pulse;
        const auto r = FindEvents(slot, 6);
        EXPECT_NEAR(r.pulseWidth, 40, 2.0) << pulse;
        ASSERT_EQ(Echoes(r).size(), 1u) << pulse;
        EXPECT_NEAR(Echoes(r)[0].sample, 3000, 1.0) << pulse;
    }
}

TEST(EventSearch, UnusableTracesGiveNoEvents)
{
    SyntheticTrace t;
    t.events = {{3000, 0.5}};
    TraceSlot slot = testsupport::MakeSyntheticSlot(t);
    for (const double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
        slot.sampleStep = step;
        EXPECT_TRUE(FindEvents(slot, 6).events.empty()) << step;
    }
    // Flat, or clipped all along: no launch stands out.
    for (const std::int8_t level : {std::int8_t{0}, std::int8_t{127}, std::int8_t{-128}}) {
        TraceSamples flat;
        flat.fill(level);
        const auto r = FindEvents(flat, 500, 1, 6);
        EXPECT_FALSE(r.launchFound) << int{level};
        EXPECT_TRUE(r.events.empty()) << int{level};
    }
}

TEST(EventSearch, AnyBytesGiveOrderedEventsOnTheTrace)
{
    // Whatever a file holds: clipped blocks, spikes, noise of any size, headers of any value.
    std::mt19937 random(5);
    const double pulses[] = {0, 1, 50, 2000, 1e12, -50, std::numeric_limits<double>::quiet_NaN()};
    const double steps[] = {1e-9, 0.125, 1, 16, 1e300};
    for (int n = 0; n < 300; ++n) {
        TraceSamples s{};
        const int spread = static_cast<int>(random() % 256);
        for (auto& v : s)
            v = static_cast<std::int8_t>(static_cast<int>(random() % (spread + 1)) - spread / 2);
        for (int block = static_cast<int>(random() % 20); block > 0; --block) {
            const int at = static_cast<int>(random() % kTraceSamples);
            const int length = static_cast<int>(random() % 600);
            const auto level = static_cast<std::int8_t>(static_cast<int>(random() % 256) - 128);
            for (int k = at; k < std::min(kTraceSamples, at + length); ++k)
                s[static_cast<std::size_t>(k)] = level;
        }
        const auto r = FindEvents(s, pulses[n % 7], steps[n % 5], 3 + n % 18);
        SCOPED_TRACE(n);
        for (std::size_t i = 0; i < r.events.size(); ++i) {
            const TraceEvent& e = r.events[i];
            ASSERT_TRUE(e.sample >= 0 && e.sample < kTraceSamples) << e.sample;
            ASSERT_TRUE(std::isfinite(e.amplitude));
            ASSERT_TRUE(e.repeatOf < static_cast<int>(i));
            if (i > 0) {
                ASSERT_LE(r.events[i - 1].sample, e.sample);
            }
        }
    }
}

TEST(EventSearch, ShippedSamplesShowTheirFaults)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, EventKind>> echoes; // metres (the file's KU), kind
    };
    // The sample generator blurs each echo evenly about its place, which lowers the peak of short
    // pulses: the half-height edge then lies up to a metre before the nominal place.
    const Case cases[] = {
        {"line_A_open_1km", {{310, EventKind::LowerZ}, {720, EventKind::Open}}},
        {"line_B_short_250m", {{164, EventKind::Short}}},
        {"feeder_C_wet_2km", {{640, EventKind::LowerZ}, {1530, EventKind::Open}}},
        {"drop_E_open_500m", {{131, EventKind::LowerZ}, {372, EventKind::Open}}},
        {"trunk_D_short_8km", {{2650, EventKind::LowerZ}, {5200, EventKind::Short}}},
    };
    for (const Case& c : cases) {
        TraceSlot slot;
        ASSERT_TRUE(LoadTraceFile(slot, ONDRIX_SAMPLES_DIR, c.name));
        const auto r = FindEvents(slot, events::kDefaultSensitivity);
        ASSERT_FALSE(r.events.empty());
        EXPECT_EQ(r.events[0].kind, EventKind::LaunchEnd) << c.name;
        // The samples' launches start at their first sample.
        EXPECT_LT(events::EventPosition(r.events[0], slot.sampleStep), 0.5) << c.name;
        const auto echoes = Echoes(r);
        ASSERT_EQ(echoes.size(), c.echoes.size()) << c.name;
        for (std::size_t i = 0; i < echoes.size(); ++i) {
            const double metres = events::EventPosition(echoes[i], slot.sampleStep) / slot.ku * 1.5;
            EXPECT_NEAR(metres, c.echoes[i].first, 1.2) << c.name << " #" << i;
            EXPECT_EQ(echoes[i].kind, c.echoes[i].second) << c.name << " #" << i;
        }
    }
}

// ---- what the document keeps and shows ----

class DocEventsTest : public DocTest {
protected:
    void Show(int k, const SyntheticTrace& t)
    {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        const platform::Rgb colour = slot.colour;
        slot = testsupport::MakeSyntheticSlot(t);
        slot.colour = colour;
    }
};

TEST_F(DocEventsTest, NothingIsSearchedUntilAskedThenOncePerTraceAndSensitivity)
{
    SyntheticTrace t;
    t.sampleStep = 0.125;
    t.events = {{3000, 0.5}};
    Show(0, t);
    EXPECT_FALSE(events::RefreshEvents(*doc));
    EXPECT_TRUE(events::EventRows(*doc).empty());

    doc->eventSearch.active = true;
    EXPECT_TRUE(events::RefreshEvents(*doc));
    EXPECT_FALSE(events::RefreshEvents(*doc));
    doc->eventSearch.sensitivity = 10;
    EXPECT_TRUE(events::RefreshEvents(*doc));
    // Another trace in the slot is searched again; a slot switched off keeps its result.
    t.events[0].at = 5000;
    Show(0, t);
    EXPECT_TRUE(events::RefreshEvents(*doc));
    ASSERT_EQ(events::EventRows(*doc).size(), 2u);
    EXPECT_NEAR(events::EventRows(*doc)[1].position, 5000 * 0.125, 0.2);
    doc->slots[0].shown = false;
    EXPECT_FALSE(events::RefreshEvents(*doc));
    EXPECT_TRUE(events::EventRows(*doc).empty());
}

TEST_F(DocEventsTest, RowsAreNumberedAcrossSlotsAndDistancesFollowKuAndGrid)
{
    SyntheticTrace t;
    t.sampleStep = 0.125;
    t.events = {{2000, 0.9}, {4000 + 4, 0.3}};
    Show(1, t);
    SyntheticTrace other = t;
    other.events = {{6000, -0.5}};
    Show(2, other);
    doc->eventSearch.active = true;
    events::RefreshEvents(*doc);

    auto rows = events::EventRows(*doc);
    ASSERT_EQ(rows.size(), 5u);
    std::vector<int> numbers, slotsOf;
    for (const auto& row : rows) {
        numbers.push_back(row.number);
        slotsOf.push_back(row.slot);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(slotsOf, (std::vector<int>{1, 1, 1, 2, 2}));
    // The repeat names the row its source has in the list.
    EXPECT_EQ(rows[2].remark, "от №2, ×2");
    EXPECT_EQ(rows[0].remark, "конец мертвой зоны " + FormatFiniteValue("%.3f", doc->PositionToDistance(
                                                          doc->eventSearch.slots[1].result.deadZoneEnd * 0.125)) + " м");
    EXPECT_NEAR(rows[1].metres, 2000 * 0.125, 0.15);
    EXPECT_EQ(events::DistanceText(rows[1]).find('.'), 3u);

    doc->SetKu(2.0);
    rows = events::EventRows(*doc);
    EXPECT_NEAR(rows[1].metres, 2000 * 0.125 / 2.0 * 1.5, 0.15);

    // A grid: 100 position units at KU 1.5, then KU 3.
    doc->sites = {{1.5, 10000, 0, 10000}, {3.0, 100000, 10000, 110000}};
    doc->gridLoaded = doc->gridInUse = true;
    rows = events::EventRows(*doc);
    EXPECT_NEAR(rows[1].metres, 100 + (250 - 100) / 3.0 * 1.5, 0.15);
    EXPECT_DOUBLE_EQ(rows[1].metres, doc->PositionToDistance(rows[1].position));
}

TEST_F(DocEventsTest, CursorGoesOnTheEventAndTheWindowFollows)
{
    doc->range = 1000;
    doc->mouseMode = mousemode::Cursor2;
    EXPECT_EQ(&events::ActiveEventCursor(*doc), &doc->cursor2);
    EXPECT_EQ(events::PutCursorOnEvent(*doc, 720.4), hint::General);
    EXPECT_DOUBLE_EQ(doc->cursor2.position, 720.4);

    // The magnifier at 1/16 around 100: the window moves to the event.
    doc->mouseMode = mousemode::Zoom;
    doc->activeCursor = CursorId::K1;
    doc->cursor1.position = 100;
    doc->SetZoomLevel(4);
    events::PutCursorOnEvent(*doc, 600);
    EXPECT_DOUBLE_EQ(doc->cursor1.position, 600);
    const WindowSpan w = doc->VisibleWindow();
    EXPECT_LE(w.left, 600);
    EXPECT_GE(w.right, 600);
    // Inside the window it stays where it is.
    const double centre = doc->zoomCentre;
    events::PutCursorOnEvent(*doc, 605);
    EXPECT_EQ(doc->zoomCentre, centre);

    // Beyond the range shown: the range that holds it.
    EXPECT_EQ(events::PutCursorOnEvent(*doc, 1500), hint::Range);
    EXPECT_EQ(doc->range, 2000);
    EXPECT_GE(doc->VisibleWindow().right, 1500);
    // A position that cannot be one moves nothing.
    // Positions that cannot be one move nothing: not a number, or beyond every range (a damaged
    // header's sample step multiplies into such a position).
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), 3.8e141}) {
        events::PutCursorOnEvent(*doc, bad);
        EXPECT_EQ(doc->cursor1.position, 1500);
        EXPECT_EQ(doc->range, 2000);
    }
}

TEST(DocEvents, NeighbourRowsWithinTheSlot)
{
    std::vector<events::EventRow> rows(5);
    const double positions[] = {10, 50, 90, 20, 70};
    const int slotOf[] = {0, 0, 0, 1, 1};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].position = positions[i];
        rows[i].slot = slotOf[i];
    }
    EXPECT_EQ(events::NeighbourRow(rows, 0, 50, true), 2u);
    EXPECT_EQ(events::NeighbourRow(rows, 0, 50, false), 0u);
    EXPECT_EQ(events::NeighbourRow(rows, 0, 30, true), 1u);
    EXPECT_EQ(events::NeighbourRow(rows, 1, 0, true), 3u);
    EXPECT_FALSE(events::NeighbourRow(rows, 0, 90, true).has_value());
    EXPECT_FALSE(events::NeighbourRow(rows, 0, 10, false).has_value());
    EXPECT_FALSE(events::NeighbourRow(rows, 2, 0, true).has_value());
}
