#include "panels/graph/FormDrawFixture.h"

#include "panels/report/EventReport.h"
#include "panels/report/PrintedReport.h"
#include "panels/report/LetterPage.h"
#include "support/SyntheticTraces.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The page's text as a reader extracts it; empty without pdftotext.
QString PdfText(const std::string& pdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return {};
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class EventReportTest : public FormDrawTest {
protected:
    // `count` open ends, 400 samples apart, in slot 0.
    void ShowEchoes(int count)
    {
        testsupport::SyntheticTrace t;
        t.sampleStep = 0.125;
        t.width = 20;
        for (int i = 0; i < count; ++i)
            t.events.push_back({400.0 + 400 * i, (i % 2 ? -1 : 1) * (0.3 + 0.03 * i)}); // growing: no repeats
        TraceSlot& slot = doc->slots[0];
        const platform::Rgb colour = slot.colour;
        slot = testsupport::MakeSyntheticSlot(t);
        slot.colour = colour;
        doc->range = 1000;
    }
};

TEST_F(EventReportTest, PageListsUpToTwelveEventsAboveTheMeasurements)
{
    ShowEchoes(3);
    // Not asked for: nothing on the page.
    EXPECT_TRUE(report::EventLines(*doc).empty());
    doc->eventSearch.active = true;
    events::RefreshEvents(*doc);
    const auto lines = report::EventLines(*doc);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1][1], "П1");
    EXPECT_EQ(lines[1][3], "Неоднородность Z↑");
    EXPECT_EQ(lines[3][3], "Обрыв / конец линии");
    EXPECT_EQ(lines[1][2], events::DistanceText(events::EventRows(*doc)[1]) + " м");

    ShowEchoes(18);
    events::RefreshEvents(*doc);
    EXPECT_EQ(report::EventLines(*doc).size(), static_cast<std::size_t>(report::kMaxPrintedEvents));

    // A round trip of the first echo (at twice its distance, smaller) is no fault: left off unless
    // asked for.
    {
        testsupport::SyntheticTrace t;
        t.sampleStep = 0.125;
        t.width = 20;
        t.events = {{1000, 0.8}, {1996, 0.3}};
        TraceSlot& slot = doc->slots[0];
        const platform::Rgb colour = slot.colour;
        slot = testsupport::MakeSyntheticSlot(t);
        slot.colour = colour;
        events::RefreshEvents(*doc);
        ASSERT_EQ(events::EventRows(*doc).size(), 3u);
        EXPECT_EQ(report::EventLines(*doc).size(), 2u);
        doc->eventSearch.showRepeats = true;
        ASSERT_EQ(report::EventLines(*doc).size(), 3u);
        EXPECT_EQ(report::EventLines(*doc)[2][3], "Повторное отражение");
        doc->eventSearch.showRepeats = false;
    }
    ShowEchoes(18);
    events::RefreshEvents(*doc);

    Start();
    Refresh();
    const std::string pdf = dir.File("report.pdf");
    QString error;
    ASSERT_TRUE(WriteReportPdf(*doc, pdf, DefaultContactLines()).Ok());
    const QString text = PdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    for (const char* expected : {"Неоднородности", "Зондирующий импульс", "Короткое замыкание", "К1", "Лупа"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The list stands between the plot and the measurement block.
    EXPECT_LT(text.indexOf(QStringLiteral("Неоднородности")), text.indexOf(QStringLiteral("Лупа")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b12\\s+П1"))));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b13\\s+П1"))));
}

// The printed plot carries the numbers the printed list refers to, in the trace's colour, one
// mark per event; hidden markers print none, as on screen.
TEST_F(EventReportTest, PrintedPlotNumbersTheEvents)
{
    ShowEchoes(3);
    doc->eventSearch.active = true;
    Start();
    Refresh();
    events::RefreshEvents(*doc);
    const auto page = [&](bool markers) {
        doc->showMarkers = markers;
        return DrawnLetterPage(*doc, *panel);
    };
    const QImage with = page(true);
    const QImage without = page(false);
    doc->showMarkers = true;
    // The columns where the two plots differ (the frame's rows on this 100 dpi page; the table above
    // loses its marker columns), grouped into marks.
    std::vector<int> columns;
    int reddish = 0, changed = 0;
    for (int x = 0; x < with.width(); ++x)
        for (int y = 240; y < 640; ++y)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++changed;
                const QColor c = with.pixelColor(x, y);
                reddish += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
                if (columns.empty() || columns.back() != x)
                    columns.push_back(x);
            }
    int groups = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        groups += i == 0 || columns[i] - columns[i - 1] > 6;
    ASSERT_GT(changed, 0) << "no event numbers on the printed plot";
    EXPECT_GT(reddish * 2, changed); // П1's colour
    EXPECT_EQ(groups, static_cast<int>(events::EventRows(*doc).size()));
}

} // namespace
