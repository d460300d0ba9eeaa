#include "FrameFixture.h"

#include "controls/ReportCtrl.h"
#include "panels/graph/FormDraw.h"
#include "panels/library/EventsPage.h"
#include "panels/library/FormMemory.h"
#include "panels/library/TwoEndDlg.h"
#include "plot/ScreenWnd.h"
#include "resources/Commands.h"
#include "support/SyntheticTraces.h"
#include "support/TraceFixtures.h"
#include "support/gui/Modal.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

namespace {

constexpr double kStep = 0.125;
constexpr double kLine = 960;               // positions: 900 m at KU 1.6
constexpr double kFault = 340 * 1.6 / 1.5; // positions from A

// The line recorded from end A or end B: lowered at 340 m from A, open at its end.
void WriteEnd(const std::string& path, bool fromA)
{
    testsupport::SyntheticTrace t;
    t.sampleStep = kStep;
    t.seed = fromA ? 21 : 22;
    t.events = {{t.launchAt + (fromA ? kFault : kLine - kFault) / kStep, -0.2}, {t.launchAt + kLine / kStep, 0.8}};
    testsupport::WriteTdr(path, testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
}

// Whether some pixel of `colour` lies in the columns x0 … x1 and the rows y0 … y1.
bool Painted(const QImage& image, QRgb colour, int x0, int x1, int y0, int y1)
{
    for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
        for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

// The new user's road: a KU 5 % wrong, the dialog with the length typed, the fault at its true place
// from A, and "Применить КУ" makes both ends agree; B is drawn from the far end; a row puts the
// cursor on the fault.
TEST_F(FrameTest, TwoEndMeasurementFromTheMenu)
{
    std::filesystem::create_directory(dir.Path() + "Save");
    WriteEnd(dir.Path() + "Save/a.tdr", true);
    WriteEnd(dir.Path() + "Save/b.tdr", false);
    MakeFrame(1000, 800);
    doc->range = 1000;
    CFormMemory* library = frame->FormMemory();
    ASSERT_TRUE(library->ShowInSlot(0, "a"));
    ASSERT_TRUE(library->ShowInSlot(1, "b"));
    ASSERT_TRUE(doc->SetKu(1.68));
    frame->UpdateCommandUi();

    QString message;
    testsupport::WhenModalShows<CTwoEndDlg>([&](CTwoEndDlg* d) {
        EXPECT_EQ(d->EndA()->currentText(), QStringLiteral("П1"));
        EXPECT_EQ(d->EndB()->currentText(), QStringLiteral("П2"));
        // A length that is no positive number is refused in the dialog.
        QTest::keyClicks(d->LengthEdit(), QStringLiteral("-5"));
        EXPECT_FALSE(d->ShowButton()->isEnabled());
        EXPECT_FALSE(d->ApplyKuButton()->isEnabled());
        d->LengthEdit()->clear();
        QTest::keyClicks(d->LengthEdit(), QStringLiteral("900"));
        message = d->MessageLabel()->text();
        QTest::mouseClick(d->ApplyKuButton(), Qt::LeftButton);
    });
    Trigger(cmd::TwoEnd);
    EXPECT_TRUE(message.contains(QStringLiteral("КУ по парам"))) << message.toStdString();
    ASSERT_TRUE(doc->twoEnd.on);
    EXPECT_EQ(doc->twoEnd.length, 900.0);
    EXPECT_NEAR(doc->ku, 1.6, 0.002);
    EXPECT_TRUE(frame->LibraryShown());
    EXPECT_EQ(library->CurrentPage(), CFormMemory::kEventsPage);

    TwoEndTable& table = library->Events().TwoEnd();
    ASSERT_NE(table.List(), nullptr);
    EXPECT_TRUE(table.List()->isVisible());
    const std::vector<twoend::TwoEndRow> rows = table.Rows();
    ASSERT_EQ(rows.size(), 2u);
    const double sample = kStep * 1.5 / 1.6;
    EXPECT_NEAR(rows[0].place, 340, sample);
    // The KU found: each end alone now reads the fault where the other does.
    EXPECT_NEAR(rows[0].fromA, 340, 2 * sample);
    EXPECT_NEAR(rows[0].fromB, 560, 2 * sample);
    EXPECT_LT(std::abs(rows[0].mismatch), 2 * sample);
    EXPECT_EQ(table.List()->GetCellText(1, TwoEndTable::ColumnKind), QStringLiteral("Конец линии"));

    doc->mouseMode = mousemode::Cursor1;
    const QRect cell = table.List()->visualRect(table.List()->model()->index(0, 0));
    QTest::mouseClick(table.List()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_DOUBLE_EQ(doc->cursor1.position, rows[0].positionA);

    // Mirrored: B's launch stands at A's far end, high up in B's colour; at A's launch only A is high.
    CFormDraw* graph = frame->FormDraw();
    QApplication::processEvents();
    const QImage image = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const platform::Rect area = graph->Plot().CalcPlotArea();
    const WindowSpan w = doc->VisibleWindow();
    const auto column = [&](double position) {
        return area.left + static_cast<int>((position - w.left) / w.width * area.Width());
    };
    const QRgb orange = qRgb(255, 153, 0), red = qRgb(200, 0, 0);
    const int top = area.top + area.Height() / 10;
    EXPECT_TRUE(Painted(image, orange, column(kLine - 4), column(kLine + 1), area.top, top));
    EXPECT_FALSE(Painted(image, orange, column(1), column(4), area.top, top));
    EXPECT_TRUE(Painted(image, red, column(1), column(4), area.top, top));
    EXPECT_EQ(graph->Plot().GetSeries(CFormDraw::kFirstTraceSeries + 1)->name, "П2 (Б)");

    // Off again: B is drawn as recorded and the table leaves the page.
    testsupport::WhenModalShows<CTwoEndDlg>([](CTwoEndDlg* d) { QTest::mouseClick(d->OffButton(), Qt::LeftButton); });
    Trigger(cmd::TwoEnd);
    EXPECT_FALSE(doc->twoEnd.on);
    EXPECT_FALSE(table.List()->isVisible());
    EXPECT_EQ(graph->Plot().GetSeries(CFormDraw::kFirstTraceSeries + 1)->name, "П2");
    EXPECT_EQ(graph->Plot().GetSeries(CFormDraw::kFirstTraceSeries + 1)->points.size(),
              static_cast<std::size_t>(kDisplayPoints));
}
