#include "core/document/DocFixture.h"
#include "core/document/WindowTable.h"

#include <gtest/gtest.h>

namespace {

std::int8_t Pattern(int k, int slot)
{
    return static_cast<std::int8_t>((k * (slot + 1)) % 256 - 128);
}

// Range 1000 at KU 1.5 (metres = positions); slots get a recognisable pattern of samples.
class WindowTableTest : public DocTest {
protected:
    WindowTableTest()
    {
        doc->range = 1000;
        doc->zoomLevel = 0;
        doc->ku = 1.5;
        doc->gridInUse = false;
    }
    void Show(int k, const char* name, double sampleStep)
    {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        slot.name = name;
        slot.sampleStep = sampleStep;
        slot.shown = true;
        slot.offsetY = 40; // never applied to the table
        for (int i = 0; i < kTraceSamples; ++i)
            slot.samples[static_cast<std::size_t>(i)] = Pattern(i, k);
    }
};

} // namespace

TEST_F(WindowTableTest, DisplayPointsAreTheSamplesTheGraphTakes)
{
    Show(0, "линия_А", 0.125);
    Show(2, "короткая", 0.0625); // its 8000 samples end at position 500
    const CsvTable t = WindowTable(*doc, WindowRows::DisplayPoints);
    ASSERT_EQ(t.distances.size(), 500u);
    EXPECT_DOUBLE_EQ(t.distances.front(), 0);
    EXPECT_DOUBLE_EQ(t.distances.back(), 998); // 500 points of 2 positions
    ASSERT_EQ(t.columns.size(), 2u);
    EXPECT_EQ(t.columns[0].name, CsvTraceColumnName(0, "линия_А"));
    EXPECT_EQ(t.columns[1].name, CsvTraceColumnName(2, "короткая"));
    EXPECT_EQ(t.columns[0].values[100], Pattern(1600, 0));
    EXPECT_EQ(t.columns[1].values[100], Pattern(3200, 2));
    EXPECT_EQ(t.columns[1].values[250], std::nullopt); // beyond its data: empty, not 0
    EXPECT_EQ(t.columns[1].values[249], Pattern(7968, 2));

    // The same points as the screen shows them.
    DisplayPoints screen{};
    CVelmarDoc::ResamplePoints(doc->slots[0], 0, 2, screen);
    for (int s = 0; s < kDisplayPoints; ++s)
        ASSERT_EQ(t.columns[0].values[static_cast<std::size_t>(s)], screen[static_cast<std::size_t>(s)]) << s;
}

TEST_F(WindowTableTest, AllSamplesOfAMagnifiedWindow)
{
    Show(0, "a", 0.125);
    Show(1, "b", 0.25); // coarser: each of its samples stands on two rows
    doc->zoomLevel = 2;
    doc->zoomCentre = 500; // window 375 … 625
    const CsvTable t = WindowTable(*doc, WindowRows::AllSamples);
    ASSERT_EQ(t.distances.size(), 2001u); // samples 3000 … 5000, both edges included
    EXPECT_DOUBLE_EQ(t.distances.front(), 375);
    EXPECT_DOUBLE_EQ(t.distances.back(), 625);
    EXPECT_EQ(t.columns[0].values.front(), Pattern(3000, 0));
    EXPECT_EQ(t.columns[0].values[7], Pattern(3007, 0));
    EXPECT_EQ(t.columns[1].values[7], Pattern(1503, 1));
    EXPECT_EQ(t.columns[1].values[8], Pattern(1504, 1));
    EXPECT_EQ(t.columns[0].values[100], -100); // signed counts: sample 3100
    EXPECT_EQ(Pattern(3100, 0), -100);
}

TEST_F(WindowTableTest, GridDistancesInTheFirstColumn)
{
    Show(0, "a", 0.125);
    // 400 positions at KU 1.5, then 600 at KU 3: the second site's metres are half its positions.
    doc->sites = {{1.5, 40000, 0, 40000}, {3.0, 60000, 40000, 100000}};
    doc->gridLoaded = doc->gridInUse = true;
    for (WindowRows rows : {WindowRows::DisplayPoints, WindowRows::AllSamples}) {
        const CsvTable t = WindowTable(*doc, rows);
        ASSERT_FALSE(t.distances.empty());
        for (std::size_t r = 0; r < t.distances.size(); ++r)
            ASSERT_NEAR(t.distances[r], doc->PositionToDistance(r * (rows == WindowRows::AllSamples ? 0.125 : 2)), 1e-9);
        EXPECT_NEAR(t.distances[200], rows == WindowRows::AllSamples ? 25 : 400, 1e-9);
        EXPECT_NEAR(t.distances.back(), rows == WindowRows::AllSamples ? 699.9375 : 699, 1e-9);
    }
}

TEST_F(WindowTableTest, NothingShownOrNoUsableStep)
{
    EXPECT_TRUE(WindowTable(*doc, WindowRows::DisplayPoints).distances.empty());
    Show(1, "b", 0);
    const CsvTable t = WindowTable(*doc, WindowRows::AllSamples);
    EXPECT_EQ(t.columns.size(), 1u);
    EXPECT_TRUE(t.distances.empty());
    const CsvTable points = WindowTable(*doc, WindowRows::DisplayPoints);
    ASSERT_EQ(points.distances.size(), 500u);
    EXPECT_EQ(points.columns[0].values[0], std::nullopt);
}

// A trace of a shorter range ends early: the rows go on over the window at the samples of the traces
// that still hold data, the ended trace's cells empty.
TEST_F(WindowTableTest, AllSamplesCoverTheWindowBeyondTheFinestTrace)
{
    Show(0, "a", 0.125);      // 8000 samples over the whole window 0 … 1000
    Show(2, "b", 0.03125);    // 8000 samples end at position 250
    const CsvTable t = WindowTable(*doc, WindowRows::AllSamples);
    ASSERT_EQ(t.distances.size(), 8000u + 6000u); // b's samples, then a's beyond 250
    EXPECT_DOUBLE_EQ(t.distances[7999], 249.96875);
    EXPECT_DOUBLE_EQ(t.distances[8000], 250);
    EXPECT_DOUBLE_EQ(t.distances.back(), 999.875);
    EXPECT_EQ(t.columns[0].values[100], Pattern(25, 0));
    EXPECT_EQ(t.columns[1].values[100], Pattern(100, 2));
    EXPECT_EQ(t.columns[0].values[8000], Pattern(2000, 0));
    EXPECT_EQ(t.columns[1].values[8000], std::nullopt);
    EXPECT_EQ(t.columns[0].values.back(), Pattern(7999, 0));
    for (std::size_t r = 1; r < t.distances.size(); ++r)
        ASSERT_LT(t.distances[r - 1], t.distances[r]) << r;
}
