#include "FrameFixture.h"

#include "panels/graph/FormDraw.h"
#include "panels/library/FormMemory.h"
#include "resources/Commands.h"
#include "support/TraceFixtures.h"

#include <QLabel>
#include <QStatusBar>
#include <filesystem>

// The operator's road: a file switched into P1 from the library shows in the main graph; the
// preview makes the library row 250 pixels taller.
TEST_F(FrameTest, LibraryFeedsTheMainGraphAndGrowsForItsPreview)
{
    std::filesystem::create_directory(dir.Path() + "Save");
    testsupport::WriteTdr(dir.Path() + "Save/line.tdr", testsupport::SampleHeader(),
                          testsupport::RampSamples());
    MakeFrame(1000, 800);
    CFormMemory* library = frame->FormMemory();
    ASSERT_EQ(library->FileList().GetItemCount(), 1);
    library->FileList().SetRowSelected(0, true);
    frame->UpdateCommandUi();
    QAction* p1 = library->FindCommandAction(cmd::SlotP1);
    ASSERT_NE(p1, nullptr);
    ASSERT_TRUE(p1->isEnabled());

    p1->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(p1->isChecked());
    EXPECT_TRUE(frame->FormDraw()->Plot().GetSeries(CFormDraw::kFirstTraceSeries)->IsVisible());
    EXPECT_EQ(frame->FormDraw()->Table().GetCellTextUtf8(0, 1), "line");

    const int height = library->height();
    library->FindCommandAction(cmd::Preview)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(library->height(), height + 250);
    EXPECT_EQ(library->Preview().Placement().Height(), 250);
}

// Files of another size are not listed, but the status bar says how many were left out and why.
TEST_F(FrameTest, StatusBarCountsTheFilesTheLibraryLeavesOut)
{
    std::filesystem::create_directory(dir.Path() + "Save");
    testsupport::WriteTdr(dir.Path() + "Save/line.tdr", testsupport::SampleHeader(), testsupport::RampSamples());
    testsupport::WriteBytes(dir.Path() + "Save/cut.tdr", std::string(9000, 'x'));
    testsupport::WriteBytes(dir.Path() + "Save/empty.TDR", "");
    MakeFrame(1000, 800);
    const QString note = QStringLiteral("Не показаны файлы .tdr: 2 (другой размер: 2)");
    EXPECT_EQ(frame->FormMemory()->LeftOutNote(), note);
    bool shown = false;
    for (const QLabel* label : frame->statusBar()->findChildren<QLabel*>())
        shown = shown || (label->isVisible() && label->text() == note);
    EXPECT_TRUE(shown);

    // A folder without such files says nothing.
    std::filesystem::remove(dir.Path() + "Save/cut.tdr");
    std::filesystem::remove(dir.Path() + "Save/empty.TDR");
    frame->FormMemory()->OpenFolder(dir.Path() + "Save/");
    EXPECT_TRUE(frame->FormMemory()->LeftOutNote().isEmpty());
    for (const QLabel* label : frame->statusBar()->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text() == note);
}
