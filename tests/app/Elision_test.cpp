// No table cell on screen reads as another value: a text that does not fit the part of its cell in
// view ends in "…", and such a cell shows its whole text as a tooltip.
#include "FrameFixture.h"

#include "controls/ReportCtrl.h"
#include "core/files/VelocityTable.h"
#include "panels/graph/FormDraw.h"
#include "panels/library/FormMemory.h"
#include "platform/Profile.h"
#include "resources/Commands.h"
#include "support/TraceFixtures.h"

#include <QHelpEvent>
#include <QHeaderView>
#include <QToolTip>
#include <filesystem>

namespace {

const QString kEllipsis = QStringLiteral("…");

struct CutCell {
    CReportCtrl* list;
    int row;
    int column;
};

// Checks every title and cell of every shown list of the frame; returns the cells that show cut and
// counts the titles.
std::vector<CutCell> CheckCells(QWidget& frame, const std::string& size, int& titlesCut)
{
    std::vector<CutCell> cut;
    for (CReportCtrl* list : frame.findChildren<CReportCtrl*>()) {
        if (!list->isVisible() || list->width() == 0 || list->height() == 0)
            continue;
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            // A title cut by its column or by the list's edge ends in "…" and shows whole as the tooltip.
            const QString full = list->GetColumnTitle(column);
            const QString shown = list->ShownTitle(column);
            const std::string where = size + " list " + std::to_string(list->GetId()) + " title \"" +
                                      full.toStdString() + "\" shows \"" + shown.toStdString() + "\"";
            const QVariant tip = list->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole);
            if (shown.isEmpty())
                continue; // hidden, out of view, or no room even for "…"
            if (shown == full) {
                EXPECT_FALSE(tip.isValid()) << where;
                continue;
            }
            EXPECT_TRUE(shown.endsWith(kEllipsis) && full.startsWith(shown.chopped(1))) << where;
            EXPECT_EQ(tip.toString(), full) << where;
            ++titlesCut;
        }
        for (int row = 0; row < list->GetItemCount(); ++row)
            for (int column = 0; column < list->GetColumnCount(); ++column) {
                const QString full = list->GetCellText(row, column);
                const QString shown = list->ShownText(row, column);
                const std::string where = size + " list " + std::to_string(list->GetId()) + " cell " +
                                          std::to_string(row) + "," + std::to_string(column) + " \"" +
                                          full.toStdString() + "\" shows \"" + shown.toStdString() + "\"";
                if (shown == full || shown.isEmpty()) {
                    EXPECT_TRUE(list->CellToolTip(row, column).isEmpty() || shown.isEmpty()) << where;
                    continue;
                }
                EXPECT_TRUE(shown.endsWith(kEllipsis) && full.startsWith(shown.chopped(1))) << where;
                EXPECT_EQ(list->CellToolTip(row, column), full) << where;
                cut.push_back({list, row, column});
            }
    }
    return cut;
}

// The tooltip that a pause of the mouse over the cell brings up.
QString ToolTipOver(const CutCell& cell)
{
    const QRect rect = cell.list->visualRect(cell.list->model()->index(cell.row, cell.column)) &
                       cell.list->viewport()->rect();
    const QPoint at = rect.center();
    QHelpEvent event(QEvent::ToolTip, at, cell.list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(cell.list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

TEST_F(FrameTest, CutCellsEndInAnEllipsisAndShowTheirTextAsTooltip)
{
    const std::string save = dir.Path() + "Save/";
    std::filesystem::create_directory(save);
    const double markers[3][2] = {{100, 600}, {250.25, 1589.5}, {75, 386.1}};
    for (int k = 0; k < 3; ++k) {
        TraceHeader header = testsupport::SampleHeader();
        header.marker1 = markers[k][0];
        header.marker2 = markers[k][1];
        testsupport::WriteTdr(save + "трасса кабельной линии " + std::to_string(k + 1) + ".tdr", header,
                              testsupport::RampSamples());
    }
    ASSERT_TRUE(WriteVelocityTable(save + "cables.tku", {{"Коаксиальный кабель РК 75-4-11", "1.520"},
                                                          {"ТПП 10x2x0.4", "1.480"}}));
    ASSERT_TRUE(platform::WriteProfileString("Zaltor", "OPEN_KU", save + "cables.tku", dir.File("param.ini")));

    MakeFrame(1280, 1000);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(frame->FormMemory()->ShowInSlot(k, "трасса кабельной линии " + std::to_string(k + 1)));
    QApplication::processEvents();
    ASSERT_EQ(frame->FormDraw()->Table().GetCellTextUtf8(1, 11), "1589.500");

    int cutSeen = 0, titlesCut = 0;
    for (const QSize size : {QSize(1280, 1000), QSize(1024, 768), QSize(640, 480)}) {
        ResizeClient(size.width(), size.height());
        QApplication::processEvents();
        // Both pages of the library, with the library open (a small window shows one area at a time).
        if (!frame->LibraryShown())
            Trigger(cmd::Memory);
        for (const int page : {0, 1}) {
            frame->FormMemory()->SwitchPage(page);
            QApplication::processEvents();
            const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                     " page " + std::to_string(page);
            const std::vector<CutCell> cut = CheckCells(*frame, name, titlesCut);
            cutSeen += static_cast<int>(cut.size());
            if (!cut.empty()) {
                EXPECT_EQ(ToolTipOver(cut.front()),
                          cut.front().list->GetCellText(cut.front().row, cut.front().column))
                    << name;
            }
        }
    }
    // The narrow windows cut something, or the test would prove nothing.
    EXPECT_GT(cutSeen, 0);
    EXPECT_GT(titlesCut, 0);
}
