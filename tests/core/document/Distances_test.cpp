#include "core/document/DocFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Sites as the library hands them over: lengths in position units, kept in hundredths.
std::vector<GridSite> Sites(std::initializer_list<std::pair<double, double>> lengthAndKu)
{
    std::vector<GridSite> out;
    double pos = 0;
    for (const auto& [length, ku] : lengthAndKu) {
        out.push_back({ku, length * 100, pos, pos + length * 100});
        pos += length * 100;
    }
    return out;
}

class Distances : public DocTest {
protected:
    void ApplyGrid(std::vector<GridSite> sites)
    {
        doc->sites = std::move(sites);
        doc->gridLoaded = true;
        doc->gridInUse = true;
    }
    void Window(double range, int level, double centre)
    {
        doc->range = range;
        doc->zoomLevel = level;
        doc->zoomCentre = centre;
    }
};

} // namespace

TEST_F(Distances, VisibleWindowIsClampedToTheRange)
{
    const struct {
        double range;
        int level;
        double centre, left, right;
    } cases[] = {
        {1000, 2, 50, 0, 250},   {1000, 2, 990, 750, 1000}, {1000, 2, 500, 375, 625},
        {1000, 0, 300, 0, 1000}, {125, 3, 60, 52.1875, 67.8125},
        {1000, -3, 300, 0, 1000}, // a level below 0 is the whole range
        {1000, 2, kNan, 0, 250},  // an unusable centre counts as 0
    };
    for (const auto& c : cases) {
        Window(c.range, c.level, c.centre);
        const WindowSpan w = doc->VisibleWindow();
        EXPECT_EQ(w.left, c.left) << c.range << " " << c.level << " " << c.centre;
        EXPECT_EQ(w.right, c.right) << c.range << " " << c.level << " " << c.centre;
        EXPECT_EQ(w.width, w.right - w.left);
    }
}

TEST_F(Distances, SingleKuConvertsBothWays)
{
    const struct {
        double ku, position, metres;
    } cases[] = {{1.5, 100, 100}, {2.0, 100, 75}, {3.0, 0, 0}, {1.5, 1000, 1000}};
    for (const auto& c : cases) {
        ASSERT_TRUE(doc->SetKu(c.ku));
        EXPECT_DOUBLE_EQ(doc->PositionToDistance(c.position), c.metres);
        EXPECT_DOUBLE_EQ(doc->DistanceToPosition(c.metres), c.position);
        EXPECT_EQ(doc->KuAt(c.position), c.ku);
    }
    // A grid that is selected but not applied, applied but not selected, or empty does not count.
    doc->SetKu(2.0);
    const std::tuple<bool, bool, bool> inactive[] = {
        {true, false, true}, {false, true, true}, {true, true, false}};
    for (auto [loaded, inUse, withSites] : inactive) {
        doc->gridLoaded = loaded;
        doc->gridInUse = inUse;
        doc->sites = withSites ? Sites({{100, 1.5}}) : std::vector<GridSite>{};
        EXPECT_FALSE(doc->GridActive());
        EXPECT_DOUBLE_EQ(doc->PositionToDistance(100), 75);
    }
}

TEST_F(Distances, GridConvertsSiteBySite)
{
    doc->SetKu(2.2); // not used while the grid is active
    ApplyGrid(Sites({{100, 1.5}, {100, 3.0}}));
    const struct {
        double position, metres, ku;
    } cases[] = {
        {0, 0, 1.5},       {50, 50, 1.5},
        {100, 100, 3.0},   // a boundary belongs to the later site
        {150, 125, 3.0},   {200, 150, 3.0},
        {250, 175, 3.0},   // beyond the last site its KU goes on
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(doc->PositionToDistance(c.position), c.metres) << c.position;
        EXPECT_DOUBLE_EQ(doc->DistanceToPosition(c.metres), c.position) << c.metres;
        EXPECT_EQ(doc->KuAt(c.position), c.ku) << c.position;
    }
    EXPECT_EQ(doc->KuAt(99.99), 1.5);
    EXPECT_EQ(doc->DistanceToPosition(-5), 0);
    for (double x = 0; x < 400; x += 7.25)
        EXPECT_NEAR(doc->DistanceToPosition(doc->PositionToDistance(x)), x, 1e-9) << x;
}

TEST_F(Distances, UnusableSiteKuCountsAsDefault)
{
    for (double bad : {0.0, -2.0, kNan, kInf}) {
        ApplyGrid(Sites({{100, bad}, {100, 3.0}}));
        EXPECT_EQ(doc->KuAt(50), 1.5) << bad;
        EXPECT_DOUBLE_EQ(doc->PositionToDistance(150), 125) << bad;
        EXPECT_DOUBLE_EQ(doc->DistanceToPosition(50), 50) << bad;
        Window(1000, 0, 0);
        doc->SetCursorAtPoint(doc->cursor1, 10); // position 20, in the bad site
        EXPECT_EQ(doc->ku, 1.5) << bad;
    }
    // A KU the document cannot use is refused.
    EXPECT_TRUE(doc->SetKu(1.87));
    for (double bad : {0.0, -1.0, kNan, kInf})
        EXPECT_FALSE(doc->SetKu(bad));
    EXPECT_EQ(doc->ku, 1.87);
}

TEST_F(Distances, CursorReadoutAndWindowBounds)
{
    Window(1000, 0, 0);
    doc->cursor1.position = 100;
    doc->cursor2.position = 300;
    doc->SetKu(1.5);
    CursorReadout r = doc->CursorDistances();
    EXPECT_DOUBLE_EQ(r.distance1, 100);
    EXPECT_DOUBLE_EQ(r.distance2, 300);
    EXPECT_DOUBLE_EQ(r.resolution1, 2);
    EXPECT_DOUBLE_EQ(r.resolution2, 2);

    ApplyGrid(Sites({{200, 1.5}, {100, 3.0}}));
    doc->cursor2.position = 250;
    r = doc->CursorDistances();
    EXPECT_DOUBLE_EQ(r.distance2, 225);
    EXPECT_DOUBLE_EQ(r.resolution1, 2);
    EXPECT_DOUBLE_EQ(r.resolution2, 1);

    // The first site is longer than the window: the left edge is still 0 m.
    ApplyGrid(Sites({{400, 2.0}}));
    Window(1000, 2, 0);
    const MetreBounds b = doc->WindowBounds();
    EXPECT_EQ(b.leftMetres, 0);
    EXPECT_DOUBLE_EQ(b.rightMetres, 187.5);
}

TEST_F(Distances, TypedDistanceSnapsToADisplayPointAndKuFollows)
{
    Window(1000, 0, 0); // 2 positions per point
    EXPECT_EQ(doc->SnapToPoint(3.1), 4);
    EXPECT_EQ(doc->SnapToPoint(2.9), 2);
    EXPECT_EQ(doc->SnapToPoint(0.99), 0);

    ApplyGrid(Sites({{100, 1.5}, {100, 3.0}}));
    doc->SetCursorAtDistance(doc->cursor2, 125.3); // position 150.6
    EXPECT_EQ(doc->cursor2.position, 150);
    EXPECT_EQ(doc->ku, 3.0);
}

TEST_F(Distances, TypedDistanceWithoutAFinitePositionIsRefused)
{
    Window(1000, 0, 0);
    doc->SetCursorAtDistance(doc->cursor1, 300);
    const double inf = std::numeric_limits<double>::infinity();
    for (double metres : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        doc->SetCursorAtDistance(doc->cursor1, metres);
        EXPECT_EQ(doc->cursor1.position, 300) << metres;
        EXPECT_EQ(doc->ku, 1.5) << metres;
    }
}

// A typed distance inside the range is honoured wherever the window is: the window moves there as a
// click in the overview moves it, then the cursor snaps to a display point. Outside the range nothing
// changes and the range is reported.
TEST_F(Distances, TypedDistanceOutsideTheWindowMovesTheWindow)
{
    struct Case {
        double metres;
        bool placed;
        double position; // where the cursor ends up
        double left;     // the window's left edge then
    } cases[] = {
        {300, true, 300, 237.5},  // centred on the typed point
        {10, true, 10, 0},        // the window stops at the start
        {999.9, true, 1000, 875}, // and at the end, whose edge is a display point
        {700.3, true, 700.25, 700},  // already visible: the window stays
        {1000.0000000001, true, 1000, 875},
        {1000.01, false, 700, 700}, {-0.01, false, 700, 700}, {kNan, false, 700, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        Window(1000, 3, 762.5); // 700 … 825, 0.25 per point, KU 1.5: a position is a metre
        doc->cursor1.position = 700;
        doc->ku = 1.5;
        const TypedDistance typed = doc->SetCursorAtDistance(doc->cursor1, c.metres);
        EXPECT_EQ(typed.placed, c.placed);
        EXPECT_EQ(typed.allowed.leftMetres, 0);
        EXPECT_DOUBLE_EQ(typed.allowed.rightMetres, 1000);
        EXPECT_EQ(doc->cursor1.position, c.position);
        EXPECT_EQ(doc->VisibleWindow().left, c.left);
    }

    // With a grid the range is in grid metres, and KU follows the cursor into its site.
    ApplyGrid(Sites({{100, 1.5}, {900, 3.0}})); // 100 m, then 450 m
    Window(1000, 2, 0);
    const TypedDistance typed = doc->SetCursorAtDistance(doc->cursor2, 400); // position 700
    EXPECT_TRUE(typed.placed);
    EXPECT_DOUBLE_EQ(typed.allowed.rightMetres, 550);
    EXPECT_EQ(doc->cursor2.position, 700);
    EXPECT_EQ(doc->zoomCentre, 700);
    EXPECT_EQ(doc->ku, 3.0);
    // A negative distance is outside the range, not the start of the first site.
    EXPECT_FALSE(doc->SetCursorAtDistance(doc->cursor2, -40).placed);
    EXPECT_EQ(doc->cursor2.position, 700);
}

// A reading of its own (a site editor's) sets both the range and the positions.
TEST_F(Distances, TypedDistanceThroughAnotherReading)
{
    Window(1000, 0, 0);
    const DistanceReading fromSite{[](double p) { return 50 + (p - 100) / 3.0 * 1.5; },
                                   [](double m) { return 100 + (m - 50) / 1.5 * 3.0; }, 100};
    const TypedDistance typed = doc->SetCursorAtDistance(doc->cursor1, 60, fromSite);
    EXPECT_TRUE(typed.placed);
    EXPECT_DOUBLE_EQ(typed.allowed.leftMetres, 50);
    EXPECT_DOUBLE_EQ(typed.allowed.rightMetres, 500);
    EXPECT_EQ(doc->cursor1.position, 120);
    EXPECT_FALSE(doc->SetCursorAtDistance(doc->cursor1, 49.9, fromSite).placed);
}

TEST(DistanceOutOfRangeText, NamesBoundsThatMayBeTyped)
{
    EXPECT_EQ(DistanceOutOfRangeText({0, 1536.8187}, 3),
              "Расстояние вне шкалы.\nВведите расстояние от 0.000 до 1536.818 м.");
    EXPECT_EQ(DistanceOutOfRangeText({119.994, 2000}, 2),
              "Расстояние вне шкалы.\nВведите расстояние от 120.00 до 2000.00 м.");
    EXPECT_EQ(DistanceOutOfRangeText({-1e-12, 2000}, 2),
              "Расстояние вне шкалы.\nВведите расстояние от 0.00 до 2000.00 м.");
}

TEST_F(Distances, ClickPutsTheCursorOnADisplayPoint)
{
    Window(1000, 2, 50); // 0 … 250
    const struct {
        int point;
        double position;
    } cases[] = {{0, 0}, {100, 50}, {500, 250}, {-5, 0}, {600, 250}};
    for (const auto& c : cases) {
        doc->SetCursorAtPoint(doc->cursor1, c.point);
        EXPECT_EQ(doc->cursor1.position, c.position) << c.point;
    }
    ApplyGrid(Sites({{100, 1.5}, {100, 3.0}}));
    doc->SetCursorAtPoint(doc->cursor1, 240); // position 120
    EXPECT_EQ(doc->ku, 3.0);
}

TEST_F(Distances, StepCursorMovesOnePointAndStopsAtTheEdges)
{
    const struct {
        double from;
        int delta;
        double to;
        bool moved;
    } cases[] = {
        {100, 120, 102, true},    {100, -120, 98, true},
        {101.5, 120, 102, true},  // an off-point cursor first falls to its point
        {101.5, -120, 98, true},
        {100, -240, 102, true},   // only exactly one notch back goes back
        {1000, 120, 1000, false}, {999, 120, 1000, true},
        {0, -120, 0, false},      {1, -120, 0, false},
        {kNan, 120, 2, true},     // an unusable position restarts at the left edge
    };
    Window(1000, 0, 0);
    for (const auto& c : cases) {
        doc->cursor1.position = c.from;
        EXPECT_EQ(doc->StepCursor(doc->cursor1, c.delta), c.moved) << c.from << " " << c.delta;
        EXPECT_EQ(doc->cursor1.position, c.to) << c.from << " " << c.delta;
    }
    // KU follows the cursor into the next site.
    ApplyGrid(Sites({{100, 1.5}, {900, 2.5}}));
    doc->cursor1.position = 96;
    EXPECT_TRUE(doc->StepCursor(doc->cursor1, 120));
    EXPECT_EQ(doc->ku, 1.5);
    EXPECT_TRUE(doc->StepCursor(doc->cursor1, 120));
    EXPECT_EQ(doc->ku, 2.5);
}

TEST_F(Distances, StepZoomLatchesTheCentreOnTheActiveCursor)
{
    doc->range = 125;
    doc->activeCursor = CursorId::K2;
    doc->cursor2.position = 60;
    for (int level = 1; level <= 3; ++level) {
        EXPECT_TRUE(doc->StepZoom(120));
        EXPECT_EQ(doc->zoomLevel, level);
        doc->cursor2.position = 100; // later moves do not shift the window
    }
    EXPECT_FALSE(doc->StepZoom(120));
    EXPECT_EQ(doc->zoomLevel, 3);
    EXPECT_TRUE(doc->zoomCentreLatched);
    const WindowSpan w = doc->VisibleWindow();
    EXPECT_EQ(w.width, 125.0 / 8);
    EXPECT_EQ(w.left + w.width / 2, 60);

    for (int level = 2; level >= 0; --level)
        EXPECT_TRUE(doc->StepZoom(-120));
    EXPECT_FALSE(doc->zoomCentreLatched);
    EXPECT_FALSE(doc->StepZoom(-120));
    EXPECT_EQ(doc->zoomLevel, 0);

    // The smallest range allows no magnification at all.
    doc->range = 15.625;
    EXPECT_FALSE(doc->StepZoom(120));
    EXPECT_EQ(doc->zoomLevel, 0);
    // A level beyond the range's limit comes back inside it.
    doc->range = 250;
    doc->zoomLevel = 40;
    EXPECT_FALSE(doc->StepZoom(120));
    EXPECT_EQ(doc->zoomLevel, 4);
}

TEST_F(Distances, SetZoomLevelLatchesLikeTheWheel)
{
    doc->range = 1000;
    doc->cursor1.position = 400;
    doc->SetZoomLevel(2);
    EXPECT_TRUE(doc->zoomCentreLatched);
    EXPECT_EQ(doc->zoomCentre, 400);
    doc->SetZoomLevel(9);
    EXPECT_EQ(doc->zoomLevel, 4);
    doc->SetZoomLevel(0);
    EXPECT_FALSE(doc->zoomCentreLatched);
}

TEST_F(Distances, StepOffsetStaysWithin200)
{
    const struct {
        std::int32_t from;
        int delta;
        std::int32_t to;
        bool changed;
    } cases[] = {
        {0, 120, 1, true},       {0, -120, -1, true},     {0, -240, 1, true},
        {199, 120, 200, true},   {200, 120, 200, false},  {-200, -120, -200, false},
        {2147483647, 120, 200, false}, {-2147483647 - 1, -120, -200, false},
    };
    for (const auto& c : cases) {
        std::int32_t offset = c.from;
        EXPECT_EQ(CVelmarDoc::StepOffset(offset, c.delta), c.changed) << c.from << " " << c.delta;
        EXPECT_EQ(offset, c.to) << c.from << " " << c.delta;
    }
}
