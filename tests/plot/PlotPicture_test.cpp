/*
 * Fills a plot with made-up traces, cursors and markers, draws it through the screen path and the
 * printer path, and saves the results as PNG files. Both tests start from the same filled scene,
 * and the second moves markers and trace ends in it before drawing. Series are reached by the
 * order they were added, so the fill and the later changes have to agree on the indices.
 */
#include "plot/ScreenWnd.h"

#include "PlotTestSupport.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using platform::Rect;
using platform::Rgb;
using platform::Surface;
using namespace plottest;

namespace {

// Pictures for a person go to ONDRIX_PICTURES (a folder); without it they are written to a
// temporary folder and removed, so a run leaves nothing behind.
class PictureFolder {
public:
    QString File(const char* name) const
    {
        // A variable that is unset and one set to nothing both read as empty, so either selects
        // the temporary folder.
        const QByteArray chosen = qgetenv("ONDRIX_PICTURES");
        const QString folder = chosen.isEmpty() ? QString::fromStdString(scratch.Path()) : QString::fromLocal8Bit(chosen);
        return QDir(folder).filePath(QString::fromUtf8(name));
    }

private:
    testsupport::TempDir scratch;
};

// All five differ from each other and from black and white, so each can be counted by exact
// colour.
constexpr Rgb kP1{200, 0, 0}, kP2{255, 153, 0}, kP3{200, 0, 200}, kK1{200, 200, 255}, kK2{200, 200, 0};

// The main graph's layout: two cursors, three traces, a marker; the other markers hidden.
void FillLikeTheMainGraph(CScreenWnd& plot)
{
    Configure(plot, 250.0);
    plot.SetStraightLines(true);
    const struct {
        Rgb colour;
        int count;
        const char* name;
    } layout[] = {{kK1, 2, "1"},    {kK2, 2, "2"},  {kP1, 500, "П1"}, {kP2, 500, "П2"},
                  {kP3, 500, "П3"}, {kP1, 2, "M1"}, {kP1, 2, "M2"},   {kP2, 2, "M1"},
                  {kP2, 2, "M2"},   {kP3, 2, "M1"}, {kP3, 2, "M2"}};
    // The order fixes the indices used below: 0 and 1 cursors, 2 to 4 traces, 5 to 10 two markers
    // per trace. Style 0 hides each until it has its points.
    for (const auto& s : layout)
        plot.AddSeries(s.colour, s.count, s.name)->SetStyle(0);
    for (int i = 0; i < 500; ++i) {
        const double t = i / 500.0;
        // Flat at 110 for 20 points, then a decay from 90: at i = 60 it is 90/e, rounded to 33.
        const int pulse = i < 20 ? 110 : static_cast<int>(std::lround(90 * std::exp(-(i - 20) / 40.0)));
        // A bump of 60 centred on point 300; there the first trace dips to 0 - 60 + 10 = -50.
        const int echo = static_cast<int>(std::lround(60 * std::exp(-std::pow((i - 300) / 12.0, 2))));
        plot.GetSeries(2)->SetPoint(i, i, plot.ClampValue(pulse - echo + 10));
        plot.GetSeries(3)->SetPoint(i, i,
                                    plot.ClampValue(static_cast<int>(std::lround(50 * std::sin(t * 18)))));
        // Integer division makes stairs of 25 points, rising 0, 15, 30, 45 and starting again
        // every 100.
        plot.GetSeries(4)->SetPoint(i, i, plot.ClampValue(-60 + (i / 25) % 4 * 15 + echo / 2));
    }
    for (int k : {2, 3, 4})
        plot.GetSeries(k)->SetStyle(SERIES_VISIBLE | SERIES_TAG);
    // Two points with the same x, at the lowest and highest sample value, make a full-height
    // vertical line.
    for (auto [index, x] : {std::pair{0, 120}, {1, 340}, {5, 300}}) {
        plot.GetSeries(index)->SetPoint(0, x, plot.GetDataMinY());
        plot.GetSeries(index)->SetPoint(1, x, plot.GetDataMaxY());
        plot.GetSeries(index)->SetStyle(SERIES_VISIBLE | SERIES_TAG);
    }
}

} // namespace

// Writes the screen and the paper picture for a person to look at; checks only that they were drawn.
TEST(PlotPicture, ScreenAndPaperToPng)
{
    Owner owner;
    FillLikeTheMainGraph(owner.plot);
    owner.plot.SetPlacement(Rect{0, 0, 700, 360});
    const QImage screen = Render(owner.plot);
    for (Rgb c : {kP1, kP2, kP3, kK1, kK2})
        EXPECT_GT(Count(screen, Q(c), screen.rect()), 20);

    // 3937 dots per metre is 100 dpi, so the page is 8.5 x 11 inches.
    QImage paper(850, 1100, QImage::Format_RGB32);
    paper.setDotsPerMeterX(3937);
    paper.setDotsPerMeterY(3937);
    paper.fill(Qt::white);
    {
        // The inner block ends the printer surface before the page's pixels are read.
        Surface printer(&paper, Surface::Mode::Printer);
        printer.SetWindowOrigin(platform::Point{-90, 240});
        owner.plot.DrawPrinted(printer);
    }
    EXPECT_GT(Count(paper, qRgb(0, 0, 0), paper.rect()), 2000);

    auto sharp = Surface::CreateLayer(700, 360, 2.0);
    owner.plot.DrawScreen(*sharp);

    const PictureFolder pictures;
    const QString screenPath = pictures.File("ondrix_plot_screen.png");
    const QString sharpPath = pictures.File("ondrix_plot_screen_x2.png");
    const QString paperPath = pictures.File("ondrix_plot_paper.png");
    ASSERT_TRUE(screen.save(screenPath));
    ASSERT_TRUE(sharp->Image()->save(sharpPath));
    ASSERT_TRUE(paper.save(paperPath));
    std::printf("plot pictures: %s %s %s\n", qPrintable(screenPath), qPrintable(sharpPath),
                qPrintable(paperPath));
}

// Every marker of the three traces at one spot, a cursor beside them, traces ending close together:
// the tags stack instead of covering each other. Written for a person to look at.
TEST(PlotPicture, CrowdedTagsToPng)
{
    Owner owner;
    FillLikeTheMainGraph(owner.plot);
    CScreenWnd& plot = owner.plot;
    // Series 5 already stands at 300; this brings the five hidden markers there too.
    for (int index = 5; index <= 10; ++index) {
        plot.GetSeries(index)->SetPoint(0, 300, plot.GetDataMinY());
        plot.GetSeries(index)->SetPoint(1, 300, plot.GetDataMaxY());
        plot.GetSeries(index)->SetStyle(SERIES_VISIBLE | SERIES_TAG);
    }
    // Four data points from the markers is under 6 pixels on a plot 700 wide, closer than the tags
    // are wide.
    plot.GetSeries(1)->SetPoint(0, 304, plot.GetDataMinY());
    plot.GetSeries(1)->SetPoint(1, 304, plot.GetDataMaxY());
    // Only the last point of each trace changes, to 7, 8 and 9.
    for (int k : {2, 3, 4})
        plot.GetSeries(k)->SetPoint(499, 499, 5 + k);
    plot.SetPlacement(Rect{0, 0, 700, 360});
    const QImage screen = Render(plot);

    QImage paper(850, 1100, QImage::Format_RGB32);
    paper.setDotsPerMeterX(3937);
    paper.setDotsPerMeterY(3937);
    paper.fill(Qt::white);
    {
        Surface printer(&paper, Surface::Mode::Printer);
        printer.SetWindowOrigin(platform::Point{-90, 240});
        plot.DrawPrinted(printer);
    }
    const PictureFolder pictures;
    const QString screenPath = pictures.File("ondrix_plot_tags_screen.png");
    const QString paperPath = pictures.File("ondrix_plot_tags_paper.png");
    ASSERT_TRUE(screen.save(screenPath));
    ASSERT_TRUE(paper.save(paperPath));
    std::printf("plot pictures: %s %s\n", qPrintable(screenPath), qPrintable(paperPath));
}
