/*
 * Checks the library panel's geometry, tab pages, toolbars and text export against literal pixel
 * widths, command ids and Russian texts. Tests fill the Save folder first and then call Start(),
 * because the panel lists the folder when it is made ready; files added later need an explicit
 * relisting. The resize test alone skips Start() and builds the panel by hand, to see it before
 * its initial update. State changed directly on the document reaches the panel through
 * UpdateAllViews with a hint. The export tests read the outcome from three places: the summary
 * text, the scripted dialogs' messages and the files on disk.
 */
#include "panels/library/FormMemoryFixture.h"

#include "core/document/Hints.h"
#include "panels/library/GridPage.h"
#include "resources/Commands.h"

#include "core/files/TraceTexts.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <numeric>
#include <sys/stat.h>
#include "support/WinShims.h"

namespace {

// Reads the widths in column order; a column hidden by the layout counts as 0, so the vector keeps
// one entry per column and its sum is the width in use.
std::vector<int> Widths(CReportCtrl& list)
{
    std::vector<int> widths;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        widths.push_back(list.GetColumnWidth(c));
    return widths;
}

int Sum(const std::vector<int>& v)
{
    return std::accumulate(v.begin(), v.end(), 0);
}

} // namespace

TEST_F(FormMemoryTest, FileColumnsFollowTheWidthTheMarkersAndTheScrollBar)
{
    Put("a.tdr");
    Start(1200, 500);
    CReportCtrl& list = panel->FileList();
    // The widths fill the panel exactly: 20 + 220 + 6×75 + 2×100 + 2×75 + 160 = 1200.
    EXPECT_EQ(Widths(list), (std::vector<int>{20, 220, 75, 75, 75, 75, 75, 75, 100, 100, 75, 75, 160}));

    doc->showMarkers = false;
    doc->UpdateAllViews(nullptr, hint::Markers);
    // Columns 8 and 9 collapse to 0 and the name column takes up their 200, going from 220 to 420,
    // so the sum stays 1200.
    EXPECT_EQ(Widths(list), (std::vector<int>{20, 420, 75, 75, 75, 75, 75, 75, 0, 0, 75, 75, 160}));
    doc->showMarkers = true;
    doc->UpdateAllViews(nullptr, hint::Markers);
    EXPECT_EQ(list.GetColumnWidth(8), 100);

    // More rows than fit: the columns leave the scroll bar its room.
    for (int i = 0; i < 40; ++i)
        Put("many" + std::to_string(i) + ".tdr");
    // The files were written after Start(), so the list has to be read again before its 41 rows
    // bring up the scroll bar.
    panel->ListReflectograms();
    EXPECT_EQ(Sum(Widths(list)), 1200 - list.GetScrollBarWidth());

    // A small window keeps a readable name column and lets the list scroll sideways.
    panel->resize(640, 480);
    QApplication::processEvents();
    const int name = list.GetColumnWidth(1);
    // The name column may shrink no further than its own title, measured in the header's font; the
    // total then exceeds the 640 of the panel.
    EXPECT_GE(name, list.horizontalHeader()->fontMetrics().horizontalAdvance(list.GetColumnTitle(1)));
    EXPECT_GT(Sum(Widths(list)), 640);
}

TEST_F(FormMemoryTest, ResizeBeforeTheInitialUpdateChangesNothing)
{
    panel = std::make_unique<CFormMemory>();
    doc->AddView(panel.get());
    // Taken before the resize and without OnInitialUpdate(), so an unchanged geometry shows that
    // the size handling waits for the initial update.
    const QRect before = panel->FileList().geometry();
    panel->resize(900, 400);
    QApplication::processEvents();
    EXPECT_EQ(panel->FileList().geometry(), before);
}

TEST_F(FormMemoryTest, TabsSwitchBetweenThePages)
{
    Put("a.tdr");
    Start(1200, 500);
    QTabBar* tabs = panel->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Рефлектограммы");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Сетка масштабов");
    EXPECT_EQ(tabs->tabText(2).toStdString(), "Неоднородности");
    // The tab strip is 23 high and sits at the bottom edge: its top is at 500 - 23 = 477.
    EXPECT_EQ(tabs->geometry(), QRect(0, 500 - 23, 1200, 23));
    // Turns the preview on, so that its empty rectangle on the grid page and its return at height
    // 250 both come from switching pages.
    panel->TogglePreview();

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(panel->CurrentPage(), 1);
    EXPECT_FALSE(panel->FileList().isVisible());
    EXPECT_FALSE(panel->FilesToolbar()->isVisible());
    EXPECT_TRUE(panel->GridToolbar()->isVisible());
    EXPECT_TRUE(panel->SitesToolbar()->isVisible());
    EXPECT_TRUE(panel->Grid().GridList()->isVisible());
    EXPECT_TRUE(panel->Grid().SiteList()->isVisible());
    // The preview has no place on the grid page, even after a markers hint.
    doc->UpdateAllViews(nullptr, hint::Markers);
    EXPECT_EQ(panel->Preview().Placement(), (platform::Rect{0, 0, 0, 0}));
    EXPECT_EQ(panel->GridToolbar()->pos(), QPoint(0, 0));
    // The second toolbar starts 5 pixels to the right of the grid list, in line with the site
    // list's side of the page.
    EXPECT_EQ(panel->SitesToolbar()->x(), panel->Grid().GridList()->width() + 5);

    // The tab already shown: nothing happens.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(panel->CurrentPage(), 1);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(panel->CurrentPage(), 0);
    EXPECT_TRUE(panel->FileList().isVisible());
    EXPECT_FALSE(panel->GridToolbar()->isVisible());
    EXPECT_EQ(panel->Preview().Placement().Height(), 250);
}

TEST_F(FormMemoryTest, ToolbarsCarryTheCommandsWithTheirTexts)
{
    Start();
    // Gives a toolbar's command ids in order, with 0 for a separator, so one comparison covers
    // both the commands and their grouping.
    const auto ids = [](QToolBar* bar) {
        std::vector<int> result;
        for (QAction* action : bar->actions())
            result.push_back(action->isSeparator() ? 0 : action->data().toInt());
        return result;
    };
    EXPECT_EQ(ids(panel->FilesToolbar()), (std::vector<int>{32959, 0, 32960, 32962, 32964, 0, 32975, 33027, 0, 33044, cmd::ReportFolder}));
    EXPECT_EQ(ids(panel->GridToolbar()), (std::vector<int>{33010, 0, 33012, 0, 33011}));
    EXPECT_EQ(ids(panel->SitesToolbar()), (std::vector<int>{33016, 33017, 33018}));

    QAction* open = panel->FindCommandAction(cmd::OpenTraceFolder);
    EXPECT_EQ(open->toolTip().toStdString(), "Открыть новую папку с рефлектограммами");
    EXPECT_EQ(open->statusTip().toStdString(), "Открыть новую папку с рефлектограммами");
    EXPECT_EQ(panel->FindCommandAction(cmd::SlotP2)->toolTip().toStdString(),
              "Включить просмотр выбранной рефлектограммы на канале П2");
    EXPECT_EQ(panel->FindCommandAction(cmd::UseGrid)->text().toStdString(), "Установить");
    for (QAction* action : panel->FilesToolbar()->actions())
        EXPECT_TRUE(action->isSeparator() || !action->icon().isNull());
}

// The export tells its outcome in the status bar, never in a box, and gives the cursor back.
TEST_F(FormMemoryTest, ExportSaysInTheStatusBarWhatWasWrittenAndSkipped)
{
    Put("a.tdr");
    Put("b.tdr");
    // A file of 9000 zero bytes is listed among the recordings but is skipped for its size, which
    // gives the summary its "другой размер: 1".
    testsupport::WriteBytes(Folder() + "c.tdr", std::string(9000, '\0'));
    QMainWindow window;
    Start();
    // The window takes ownership of its central widget, so the fixture must release the panel or
    // it would be deleted twice. From here on panel is null and the test goes through library.
    window.setCentralWidget(panel.release());
    CFormMemory* library = static_cast<CFormMemory*>(window.centralWidget());
    // QMainWindow creates its status bar on the first call, so this gives the export a place to
    // write to.
    window.statusBar();
    window.show();
    QApplication::processEvents();

    library->RouteCommand(cmd::ExportTexts);
    EXPECT_EQ(library->ExportSummary().toStdString(),
              "Создано файлов с отчетами: 2, пропущено: 1 (другой размер: 1)");
    const QList<QLabel*> labels = window.statusBar()->findChildren<QLabel*>();
    bool shown = false;
    for (const QLabel* label : labels)
        shown = shown || (label->isVisible() && label->text() == library->ExportSummary());
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(testsupport::ReadBytes(Folder() + "a.txt"), TraceText(testsupport::RampSamples()));
    // The local window destroys the panel when the body ends, while the document lives on until
    // the fixture's destructor; the view is therefore taken off the document first.
    doc->RemoveView(library);
}

// Reports that cannot be written: one box names the first file and the reason, the status bar counts
// them with the reason, and the files stay as they were.
TEST_F(FormMemoryTest, ExportThatCannotWriteSaysWhyInOneBox)
{
    Put("a.tdr");
    Put("b.tdr");
    testsupport::WriteBytes(Folder() + "a.txt", "kept");
    // Two different obstacles: a.txt is a read-only file and b.txt is a directory in the report's
    // place. The summary counts both under the one read-only reason.
    ASSERT_EQ(chmod((Folder() + "a.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((Folder() + "b.txt").c_str(), 0755), 0);
    Start();

    panel->RouteCommand(cmd::ExportTexts);
    EXPECT_EQ(panel->ExportSummary().toStdString(),
              "Создано файлов с отчетами: 0, пропущено: 2 (не удалось записать: 2 — файл только для чтения)");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Не удалось записать файл «" + Folder() +
                                            "a.txt»: файл только для чтения.\nНе записано файлов с отчетами: 2.");
    EXPECT_EQ(dialogs.messages[0].caption, "Ошибка");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(testsupport::ReadBytes(Folder() + "a.txt"), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(Folder() + "b.txt"));
}
