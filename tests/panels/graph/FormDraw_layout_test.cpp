#include "panels/graph/FormDrawFixture.h"

#include "resources/Commands.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <numeric>

using platform::Rect;

namespace {

std::vector<int> Widths(CReportCtrl& table)
{
    std::vector<int> widths;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        widths.push_back(table.isColumnHidden(c) ? 0 : table.GetColumnWidth(c));
    return widths;
}

} // namespace

TEST_F(FormDrawTest, TableStripGrowsWithTheRowsAndTheCommandHidesIt)
{
    Start(1200, 700);
    CReportCtrl& table = panel->Table();
    // No rows: the strip is two rows of 8.
    EXPECT_EQ(panel->Plot().Placement(), (Rect{0, 0, 1200, 684}));
    EXPECT_EQ(table.geometry(), QRect(0, 684, 1200, 700));

    Show(0, Constant(10));
    Show(2, Constant(20));
    Refresh(hint::Traces);
    const int h = table.GetRowHeight();
    ASSERT_GT(h, 8);
    EXPECT_EQ(panel->Plot().Placement(), (Rect{0, 0, 1200, 700 - 4 * h}));
    EXPECT_EQ(table.geometry(), QRect(0, 700 - 4 * h, 1200, 700));

    platform::CommandUi ui;
    ASSERT_TRUE(panel->OnUpdateCommandUi(cmd::ChannelParams, ui));
    EXPECT_TRUE(ui.checked);
    hints.hints.clear();
    EXPECT_TRUE(panel->RouteCommand(cmd::ChannelParams));
    EXPECT_EQ(hints.hints, (std::vector<long>{hint::Traces}));
    EXPECT_FALSE(panel->TableShown());
    EXPECT_EQ(panel->Plot().Placement(), (Rect{0, 0, 1200, 700}));
    EXPECT_EQ(table.geometry(), QRect(0, 0, 0, 0));
    ui = {};
    panel->OnUpdateCommandUi(cmd::ChannelParams, ui);
    EXPECT_FALSE(ui.checked);

    // Hidden, a resize gives the plot everything; shown again, the strip comes back.
    panel->resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(panel->Plot().Placement(), (Rect{0, 0, 900, 500}));
    panel->RouteCommand(cmd::ChannelParams);
    EXPECT_EQ(panel->Plot().Placement(), (Rect{0, 0, 900, 500 - 4 * h}));
    EXPECT_EQ(table.geometry(), QRect(0, 500 - 4 * h, 900, 500));
    // The columns fit the width the panel got while the table was hidden.
    const std::vector<int> widths = Widths(table);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 900);
}

// The titles read like an enabled list's and fit their fixed columns.
TEST_F(FormDrawTest, TitlesAreLegibleAndFitTheirColumns)
{
    Start(1200, 600);
    QHeaderView* titles = panel->Table().horizontalHeader();
    const QImage image = titles->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    EXPECT_LE(darkest, qGray(titles->palette().color(QPalette::Active, QPalette::ButtonText).rgb()) + 40);

    const int margin = titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    const QFontMetrics metrics(titles->font());
    for (int column = 2; column <= 9; ++column)
        EXPECT_LE(metrics.horizontalAdvance(panel->Table().GetColumnTitle(column)), 75 - 2 * margin)
            << panel->Table().GetColumnTitle(column).toStdString();
}

TEST_F(FormDrawTest, ColumnWidthsFillThePanelWidth)
{
    struct Case {
        bool returnLoss, markers;
        int width;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {false, false, 1000, {25, 450, 75, 75, 75, 75, 75, 75, 75, 0, 0, 0, 0, 0}},
        {true, false, 1000, {25, 375, 75, 75, 75, 75, 75, 75, 75, 75, 0, 0, 0, 0}},
        {false, true, 1000, {25, 250, 75, 75, 75, 75, 75, 75, 75, 0, 100, 100, 0, 0}},
        {true, true, 1200, {25, 375, 75, 75, 75, 75, 75, 75, 75, 75, 100, 100, 0, 0}},
        // Narrower than the fixed columns: the file name keeps room for its title (-1 here).
        {true, true, 600, {25, -1, 75, 75, 75, 75, 75, 75, 75, 75, 100, 100, 0, 0}},
        {false, false, 500, {25, -1, 75, 75, 75, 75, 75, 75, 75, 0, 0, 0, 0, 0}},
    };
    Start(1000, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        doc->returnLossMode = c.returnLoss;
        doc->showMarkers = c.markers;
        panel->resize(c.width, 700);
        QApplication::processEvents();
        Refresh(hint::ReturnLoss);
        std::vector<int> widths = Widths(panel->Table());
        if (c.widths[1] == -1) {
            const QHeaderView* titles = panel->Table().horizontalHeader();
            EXPECT_GT(widths[1],
                      QFontMetrics(titles->font()).horizontalAdvance(QStringLiteral("Название файла")));
            widths[1] = -1;
        }
        EXPECT_EQ(widths, c.widths);
    }
}

TEST_F(FormDrawTest, RendersTracesOnBlackAndRowsInTheirTraceColours)
{
    doc->range = 1000;
    Show(0, Constant(60));
    Show(1, Constant(-60));
    Start(1000, 600);
    Refresh(hint::Traces);
    const QImage image = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int stripTop = panel->Table().geometry().top();

    const auto count = [&](QRgb colour, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(qRgb(200, 0, 0), 0, stripTop), 400);   // P1 across the plot
    EXPECT_GT(count(qRgb(255, 153, 0), 0, stripTop), 400); // P2
    EXPECT_EQ(count(qRgb(200, 0, 200), 0, stripTop), 0);   // P3 is off
    EXPECT_EQ(image.pixel(image.width() / 2, 2), qRgb(0, 0, 0));

    // Row text in the trace's colour on black.
    const QRect row0 = panel->Table().GetCellRect(0, 1).translated(panel->Table().geometry().topLeft());
    const QRect row1 = panel->Table().GetCellRect(1, 1).translated(panel->Table().geometry().topLeft());
    ASSERT_FALSE(row0.isEmpty());
    const auto countIn = [&](QRgb colour, const QRect& box) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    // Ink of `colour` on black, smoothed edges too (a rasteriser may leave no pixel at full colour).
    const auto inkedIn = [&](QRgb colour, const QRect& box) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                const double alpha = static_cast<double>(qRed(p)) / qRed(colour);
                n += alpha >= 0.4 && alpha <= 1.0 && std::abs(qGreen(p) - alpha * qGreen(colour)) <= 16 &&
                     std::abs(qBlue(p) - alpha * qBlue(colour)) <= 16;
            }
        return n;
    };
    EXPECT_GT(inkedIn(qRgb(200, 0, 0), row0), 0);
    EXPECT_EQ(inkedIn(qRgb(255, 153, 0), row0), 0);
    EXPECT_GT(inkedIn(qRgb(255, 153, 0), row1), 0);
    EXPECT_GT(countIn(qRgb(0, 0, 0), row0), row0.width() * row0.height() / 2);
}

// Columns wider than the panel: the strip ends at the panel's bottom with a scroll bar the operator
// can reach, and the plot stops where the strip begins.
TEST_F(FormDrawTest, NarrowPanelScrollsTheTableSideways)
{
    Show(0, Constant(10));
    Start(640, 400);
    Refresh(hint::Traces);
    CReportCtrl& table = panel->Table();
    const QRect strip = table.geometry();
    EXPECT_EQ(strip.top() + strip.height(), 400);
    EXPECT_EQ(panel->Plot().Placement(), (Rect{0, 0, 640, strip.top()}));
    QScrollBar* sideways = table.horizontalScrollBar();
    ASSERT_TRUE(sideways->isVisible());
    EXPECT_GT(sideways->maximum(), 0);
    EXPECT_TRUE(sideways->isEnabled());
    // The row stays in view above the scroll bar.
    const QRect row = table.GetCellRect(0, 0);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_LE(table.viewport()->mapTo(&table, row.bottomLeft()).y(),
              sideways->mapTo(&table, QPoint(0, 0)).y());

    // Wide enough again: the formula's widths, the strip reaching below the panel as before.
    panel->resize(1400, 400);
    QApplication::processEvents();
    EXPECT_EQ(table.geometry().bottom(), 399 + table.geometry().top());
}
