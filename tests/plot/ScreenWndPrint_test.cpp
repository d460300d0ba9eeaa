#include "plot/ScreenWnd.h"

#include "PlotTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using platform::Point;
using platform::Rect;
using platform::Rgb;
using platform::Surface;
using namespace plottest;

namespace {

const QRgb kInk = qRgb(0, 0, 0);

// A page of 8.5 x 11 inches at 100 dpi (216 mm wide), with the plot placed as the report places it.
class PrintedPlot : public ::testing::Test {
protected:
    PrintedPlot()
    {
        Configure(plot);
        plot.SetPlacement(Rect{0, 0, 600, 300});
        paper.setDotsPerMeterX(3937);
        paper.setDotsPerMeterY(3937);
        paper.fill(Qt::white);
    }

    // Series k is a horizontal line at sample value y from x = 0 to 400.
    void Line(int k, int y, unsigned style = SERIES_VISIBLE)
    {
        while (plot.SeriesCount() <= k)
            plot.AddSeries(Rgb{200, 0, 0}, 2, "П" + std::to_string(plot.SeriesCount()))->SetStyle(0);
        plot.GetSeries(k)->SetPoint(0, 0, y);
        plot.GetSeries(k)->SetPoint(1, 400, y);
        plot.GetSeries(k)->SetStyle(style);
    }

    void Print()
    {
        Surface printer(&paper, Surface::Mode::Printer);
        printer.SetWindowOrigin(Point{-90, 240});
        area = plot.CalcPlotArea(&printer, Rect{0, 0, 4 * printer.PageWidthMm() - 120, 400});
        plot.DrawPrinted(printer);
    }

    // Device position of a plot point: page = (x + 90, 240 - y), the plot's own y negated.
    int DeviceX(int x) const { return plot::MapX(x, plot.DataWindow(), area) + 90; }
    int DeviceY(int y) const { return plot::MapY(y, plot.DataWindow(), area) + 240; }

    std::string Run(int y, int x0, int x1) const
    {
        std::string s;
        for (int x = x0; x < x1; ++x)
            s += paper.pixel(x, y) == kInk ? '#' : '.';
        return s;
    }

    Owner owner;
    CScreenWnd& plot = owner.plot;
    QImage paper{850, 1100, QImage::Format_RGB32};
    Rect area;
};

} // namespace

TEST_F(PrintedPlot, FrameGridAndUpwardY)
{
    Line(2, 100);
    Line(5, -100);
    Print();
    ASSERT_EQ(paper.widthMM(), 216);
    // Frame (0, 0) .. (4 x 216 - 120, -400): 744 by 400 hundredths hanging below the origin.
    EXPECT_EQ(Run(240, 90, 834), std::string(744, '#'));
    EXPECT_EQ(Run(639, 91, 833), std::string(742, '.'));
    EXPECT_EQ(Run(640, 90, 834), std::string(744, '#'));
    EXPECT_EQ(paper.pixel(90, 400), kInk);
    EXPECT_EQ(paper.pixel(834, 400), kInk);
    EXPECT_EQ(paper.pixel(89, 400), qRgb(255, 255, 255));

    // Higher samples are higher on the page, as on screen.
    EXPECT_LT(DeviceY(100), DeviceY(-100));
    EXPECT_EQ(paper.pixel(DeviceX(200), DeviceY(100)), kInk);
    EXPECT_EQ(paper.pixel(DeviceX(200), DeviceY(-100)), kInk);
    EXPECT_EQ(paper.pixel(DeviceX(200), DeviceY(100) + 2), qRgb(255, 255, 255));

    // Grid lines with the printer's pen at the same positions as the screen's arithmetic gives.
    for (const auto& line : plot::HorizontalGrid(area, -128.0, 127.0))
        EXPECT_EQ(paper.pixel(area.left + 90 + 3, line.position + 240), kInk) << line.position;
    // Labels in black left of the area and under it.
    int labelInk = 0;
    for (int y = 240; y < 640; ++y)
        for (int x = 91; x < area.left + 90; ++x)
            labelInk += qGray(paper.pixel(x, y)) < 128;
    EXPECT_GT(labelInk, 100);
}

// Without colour the series differ by pen: 2 thinnest solid, 3 dotted, 4 dashed, past the table the last pen.
TEST_F(PrintedPlot, PaperPensByIndex)
{
    Line(0, 110);
    Line(1, 80);
    Line(2, 50);
    Line(3, 20);
    Line(4, -10);
    Line(11, -40);
    Print();
    const int x0 = DeviceX(10), x1 = DeviceX(390);
    for (int k : {0, 1, 2, 11}) {
        const int y = k == 11 ? -40 : 110 - 30 * k;
        EXPECT_EQ(Run(DeviceY(y), x0, x1).find('.'), std::string::npos) << k;
    }
    const std::string dotted = Run(DeviceY(20), x0, x1);
    const std::string dashed = Run(DeviceY(-10), x0, x1);
    EXPECT_NE(dotted.find('.'), std::string::npos);
    EXPECT_EQ(dotted.find("#####"), std::string::npos) << dotted;
    EXPECT_NE(dashed.find("##########"), std::string::npos) << dashed;
    EXPECT_NE(dashed.find("...."), std::string::npos) << dashed;
}

// A tag on paper is white on dark grey and reads as on screen: the same picture, not mirrored.
TEST_F(PrintedPlot, TagStandsUpright)
{
    Line(2, 100, SERIES_VISIBLE | SERIES_TAG);
    plot.GetSeries(2)->name = "П1";
    Print();
    const auto size = plot.CompositionLayer()->TextExtent("П1");
    const int left = DeviceX(400) - size.cx / 2;
    const int top = DeviceY(100) - size.cy / 3;
    auto reference = Surface::CreateLayer(size.cx, size.cy);
    reference->SetBkColour(Rgb{50, 50, 50});
    reference->SetTextColour(Rgb{255, 255, 255});
    reference->TextOut(0, 0, "П1");
    EXPECT_EQ(paper.copy(left, top, size.cx, size.cy), reference->Image()->convertToFormat(paper.format()));
    EXPECT_NE(paper.pixel(left, top - 1), qRgb(50, 50, 50));
}

TEST_F(PrintedPlot, NothingWithoutRoom)
{
    Line(2, 100);
    QImage narrow(20, 1100, QImage::Format_RGB32); // 5 mm wide: a frame of 20 - 120 units
    narrow.setDotsPerMeterX(3937);
    narrow.setDotsPerMeterY(3937);
    narrow.fill(Qt::white);
    {
        Surface printer(&narrow, Surface::Mode::Printer);
        plot.DrawPrinted(printer);
    }
    QImage white(20, 1100, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(narrow, white);

    // Without the grid flag there is no frame either, only the series.
    plot.SetStyle(0);
    Print();
    EXPECT_EQ(paper.pixel(400, 240), qRgb(255, 255, 255));
    EXPECT_EQ(paper.pixel(DeviceX(200), DeviceY(100)), kInk);
}

// At 300 dpi the frame pen (a hundredth of an inch) is three dots; grid lines take the page's thin pen.
TEST_F(PrintedPlot, GridThinnerThanFrame)
{
    QImage fine(2550, 3300, QImage::Format_RGB32);
    fine.setDotsPerMeterX(11811);
    fine.setDotsPerMeterY(11811);
    fine.fill(Qt::white);
    Rect frameArea;
    {
        Surface printer(&fine, Surface::Mode::Printer);
        printer.SetWindowOrigin(Point{-90, 240});
        frameArea = plot.CalcPlotArea(&printer, Rect{0, 0, 4 * printer.PageWidthMm() - 120, 400});
        plot.DrawPrinted(printer);
    }
    const auto thickness = [&](int x, int fromY) {
        int y = fromY;
        while (y < fine.height() && fine.pixel(x, y) != kInk)
            ++y;
        int n = 0;
        while (y < fine.height() && fine.pixel(x, y) == kInk)
            ++y, ++n;
        return n;
    };
    const int x = (frameArea.left + 10 + 90) * 3; // away from vertical lines and labels
    EXPECT_EQ(thickness(x, 0), 3);                // the frame's top edge
    EXPECT_EQ(thickness(x, 240 * 3 + 2), 1);      // the first horizontal grid line below it
}
