#include "core/document/DocFixture.h"

#include "core/document/DocDifference.h"
#include "core/document/Hints.h"
#include "core/document/WindowTable.h"
#include "resources/Commands.h"

#include <algorithm>

namespace {

constexpr int kFault = 3000; // sample where the faulty recording's level drops

// A recording of one line: launch at 30, a joint at 2000, the end at 7000 over a noisy -5; its
// features `delay` samples later; `fault` drops the level by 30 from sample 3000 on.
TraceSamples Line(int delay, unsigned seed, bool fault = false)
{
    TraceSamples s{};
    unsigned state = seed * 2654435761u + 1;
    for (int k = 0; k < kTraceSamples; ++k) {
        const int x = k - delay;
        int v = -5;
        if (x >= 30 && x < 40)
            v = 120;
        else if (x >= 40 && x < 60)
            v = -40;
        else if (x >= 2000 && x < 2012)
            v = 20;
        else if (x >= 7000 && x < 7020)
            v = 60;
        if (fault && x >= kFault)
            v -= 30;
        state = state * 1103515245u + 12345u;
        v += static_cast<int>((state >> 16) % 5) - 2;
        s[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(std::clamp(v, -128, 127));
    }
    return s;
}

class DocDifferenceTest : public DocTest {
protected:
    void Show(int k, const TraceSamples& samples)
    {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        slot.shown = true;
        slot.samples = samples;
        slot.sampleStep = 0.25;
        slot.pulse = 25; // 10 samples
        slot.name = "t" + std::to_string(k + 1);
    }
    platform::CommandUi Ui(int id)
    {
        platform::CommandUi ui;
        EXPECT_TRUE(doc->OnUpdateCommandUi(id, ui)) << id;
        return ui;
    }
};

} // namespace

// The mode waits for two traces, finds the shift when turned on, follows the chosen pair and order,
// and hides D (greyed out, unticked) once a trace it needs is gone.
TEST_F(DocDifferenceTest, MenuEnablingPairsAndOrder)
{
    Show(0, Line(0, 1));
    EXPECT_FALSE(Ui(cmd::Difference).enabled);
    doc->OnCommand(cmd::Difference); // refused: one trace
    EXPECT_FALSE(doc->difference.on);

    Show(1, Line(3, 2)); // recorded 3 samples later
    EXPECT_TRUE(Ui(cmd::Difference).enabled);
    EXPECT_FALSE(Ui(cmd::Difference).checked);
    EXPECT_TRUE(Ui(cmd::DifferenceP1P2).enabled);
    EXPECT_TRUE(Ui(cmd::DifferenceP1P2).checked);
    EXPECT_FALSE(Ui(cmd::DifferenceP1P3).enabled);
    EXPECT_FALSE(Ui(cmd::DifferenceP2P3).enabled);

    view.hints.clear();
    ASSERT_TRUE(doc->OnCommand(cmd::Difference));
    EXPECT_TRUE(Ui(cmd::Difference).checked);
    EXPECT_EQ(view.hints, std::vector<long>{hint::Traces});
    EXPECT_EQ(doc->difference.shift, -3);
    ASSERT_TRUE(difference::Current(*doc));
    EXPECT_EQ(difference::Tag(doc->difference), "П1\u2212П2");
    // D follows its inputs wherever they change, also between two asks of the same window.
    const DifferenceTrace before = *difference::Current(*doc);
    doc->slots[0].samples[500] = static_cast<std::int8_t>(doc->slots[0].samples[500] + 7);
    EXPECT_EQ(difference::Current(*doc)->values[500], before.values[500] + 7);
    doc->slots[0].samples[500] = static_cast<std::int8_t>(doc->slots[0].samples[500] - 7);
    doc->difference.shift = -2;
    EXPECT_EQ(difference::Current(*doc)->shift, -2);
    doc->slots[1].sampleStep *= 2;
    EXPECT_NE(difference::Current(*doc)->values, ComputeDifference(doc->slots[0], doc->slots[1], -3).values);
    EXPECT_EQ(difference::Current(*doc)->values, ComputeDifference(doc->slots[0], doc->slots[1], -2).values);
    doc->slots[1].sampleStep /= 2;
    doc->difference.shift = -3;
    EXPECT_EQ(difference::Current(*doc)->values, before.values);

    ASSERT_TRUE(doc->OnCommand(cmd::DifferenceReversed));
    EXPECT_TRUE(Ui(cmd::DifferenceReversed).checked);
    EXPECT_EQ(difference::Tag(doc->difference), "П2\u2212П1");
    EXPECT_EQ(doc->difference.shift, 3);
    ASSERT_TRUE(doc->OnCommand(cmd::DifferenceReversed));

    // A pair whose trace is not shown is not taken.
    ASSERT_TRUE(doc->OnCommand(cmd::DifferenceP2P3));
    EXPECT_EQ(doc->difference.pair, 0);
    Show(2, Line(0, 3));
    ASSERT_TRUE(doc->OnCommand(cmd::DifferenceP2P3));
    EXPECT_EQ(doc->difference.pair, 2);
    EXPECT_TRUE(Ui(cmd::DifferenceP2P3).checked);
    EXPECT_FALSE(Ui(cmd::DifferenceP1P2).checked);
    EXPECT_EQ(doc->difference.shift, 3); // П3 lies 3 samples before П2

    doc->slots[2].shown = false;
    EXPECT_FALSE(difference::Visible(*doc));
    EXPECT_FALSE(difference::Current(*doc));
    EXPECT_TRUE(Ui(cmd::Difference).enabled);
    EXPECT_FALSE(Ui(cmd::Difference).checked);
    // Chosen again, it shows the pair still on screen rather than turning off.
    ASSERT_TRUE(doc->OnCommand(cmd::Difference));
    EXPECT_EQ(doc->difference.pair, 0);
    EXPECT_TRUE(Ui(cmd::Difference).checked);
    ASSERT_TRUE(doc->OnCommand(cmd::Difference));
    EXPECT_FALSE(doc->difference.on);
    doc->difference.on = true;
    doc->difference.pair = 2;
    doc->slots[0].shown = false;
    EXPECT_FALSE(Ui(cmd::Difference).enabled);
    EXPECT_FALSE(Ui(cmd::Difference).checked);

    // Turned on again with П1 and П3 on screen, it takes that pair rather than showing nothing.
    doc->difference = DifferenceState{};
    doc->slots[1].shown = false;
    doc->slots[0].shown = doc->slots[2].shown = true;
    ASSERT_TRUE(doc->OnCommand(cmd::Difference));
    EXPECT_EQ(doc->difference.pair, 1);
    EXPECT_TRUE(difference::Visible(*doc));
}

// The CSV table gets D as its last column: A − B as stored, empty where the shift leaves B without data.
TEST_F(DocDifferenceTest, CsvTableHasTheDifferenceColumn)
{
    Show(0, Line(0, 1));
    Show(1, Line(0, 2, true));
    doc->range = 2000; // all 8000 samples in the window
    CsvTable table = WindowTable(*doc, WindowRows::AllSamples);
    ASSERT_EQ(table.columns.size(), 2u); // off: no column

    doc->OnCommand(cmd::Difference);
    doc->difference.shift = 5;
    doc->difference.gain = 8; // what the graphs magnify, not what the table holds
    table = WindowTable(*doc, WindowRows::AllSamples);
    ASSERT_EQ(table.columns.size(), 3u);
    const CsvColumn& d = table.columns[2];
    EXPECT_EQ(d.name, "Разность П1\u2212П2");
    ASSERT_EQ(d.values.size(), static_cast<std::size_t>(kTraceSamples));
    EXPECT_FALSE(d.values[4]);
    for (const int i : {5, 100, kFault + 7, kTraceSamples - 1}) {
        ASSERT_TRUE(d.values[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(*d.values[static_cast<std::size_t>(i)],
                  doc->slots[0].samples[static_cast<std::size_t>(i)] -
                      doc->slots[1].samples[static_cast<std::size_t>(i - 5)])
            << i;
    }

    const CsvTable points = WindowTable(*doc, WindowRows::DisplayPoints);
    ASSERT_EQ(points.columns.size(), 3u);
    EXPECT_FALSE(points.columns[2].values[0]); // sample 0: before B's data
    EXPECT_TRUE(points.columns[2].values[1]);  // sample 16

    doc->slots[1].shown = false;
    EXPECT_EQ(WindowTable(*doc, WindowRows::AllSamples).columns.size(), 1u);
}

// The event search lists D's events as "Р" after the traces' own: the fault, and nothing on D of
// two equal recordings.
TEST_F(DocDifferenceTest, EventSearchRunsOnTheDifference)
{
    Show(0, Line(0, 1));
    Show(1, Line(2, 2, true));
    doc->eventSearch.active = true;
    doc->OnCommand(cmd::Difference);
    events::RefreshEvents(*doc);
    std::vector<events::EventRow> rows = events::EventRows(*doc);
    std::vector<events::EventRow> onD;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(onD),
                 [](const events::EventRow& r) { return r.slot == events::kDifferenceSlot; });
    ASSERT_EQ(onD.size(), 1u);
    EXPECT_EQ(events::SlotText(onD[0].slot), "Р");
    EXPECT_NEAR(onD[0].event.sample, kFault + 2, 3);
    EXPECT_EQ(onD[0].number, static_cast<int>(rows.size()));
    EXPECT_EQ(onD[0].event.polarity, 1); // B dropped: D rises, as the launch does
    // A change between the recordings, told in the slots' terms whichever order D takes.
    EXPECT_EQ(events::EventKindText(onD[0].event.kind), "Различие");
    EXPECT_EQ(onD[0].remark, "П2 ниже П1");
    doc->difference.reversed = true;
    events::RefreshEvents(*doc);
    rows = events::EventRows(*doc);
    ASSERT_EQ(rows.back().slot, events::kDifferenceSlot);
    EXPECT_EQ(rows.back().event.polarity, -1);
    EXPECT_EQ(rows.back().remark, "П2 ниже П1");
    doc->difference.reversed = false;
    events::RefreshEvents(*doc);

    // A new shift is a new D: searched again before it is listed.
    doc->difference.shift = 0;
    rows = events::EventRows(*doc);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(),
                             [](const events::EventRow& r) { return r.slot == events::kDifferenceSlot; }));

    Show(1, Line(0, 2));
    doc->difference.shift = 0;
    events::RefreshEvents(*doc);
    rows = events::EventRows(*doc);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(),
                             [](const events::EventRow& r) { return r.slot == events::kDifferenceSlot; }));
}
