/*
 * Saves a measurement through the menu, destroys the frame and the document, builds both anew and
 * checks that opening the file restores the trace slot, cursors, zoom, KU and applied grid.
 * Scripted dialogs answer in the operator's place: a file answer is queued before the save, and
 * the messages they collect show what was reported. The command state is refreshed before the
 * steps that rely on a menu item. The start-up path check works without a frame, and one test
 * follows a cursor through a key step and back.
 */
#include "app/CommandLine.h"
#include "app/FrameFixture.h"

#include "core/document/Hints.h"
#include "panels/graph/FormDraw.h"
#include "controls/ReportCtrl.h"
#include "panels/library/FormMemory.h"
#include "panels/library/GridPage.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"
#include "support/TraceFixtures.h"

#include <QTest>
#include <filesystem>

class MeasurementFrameTest : public FrameTest {
protected:
    platform::ScriptedDialogs dialogs;
    // Constructed from dialogs, so it must stay declared after it; members are destroyed in
    // reverse order, so this one goes first.
    platform::ScopedDialogs scoped{dialogs};
};

// A job measured, saved, the program closed, and the measurement opened again as it was, from
// "Недавние измерения".
TEST_F(MeasurementFrameTest, SavedClosedAndOpenedAgain)
{
    const std::string save = dir.Path() + "Save/";
    std::filesystem::create_directories(save);
    testsupport::WriteTdr(save + "a.tdr", testsupport::SampleHeader(), testsupport::RampSamples());
    MakeFrame(1200, 900);
    frame->FormMemory()->OpenFolder(save);
    ASSERT_TRUE(frame->FormMemory()->ShowInSlot(0, "a"));
    // The values set here all differ, so one restored into the wrong field fails a check below.
    doc->cursor1.position = 123;
    doc->cursor2.position = 456;
    doc->zoomLevel = 1;
    doc->zoomCentre = 400;
    doc->ku = 1.7;
    const std::string job = dir.Path() + "job.ondm";
    // The answer must be waiting before the command is triggered, since nobody is there to choose
    // a file.
    dialogs.AnswerFile(job);
    frame->UpdateCommandUi();
    Trigger(cmd::SaveMeasurement);
    ASSERT_TRUE(std::filesystem::exists(job));

    // The frame is built on the document and goes first; the other order would leave it referring
    // to a destroyed object.
    frame.reset();
    doc.reset();
    MakeFrame(1200, 900);
    EXPECT_FALSE(doc->slots[0].shown); // a start still shows nothing
    frame->UpdateCommandUi();
    // The new frame knows the path without being told, so the recent entry outlives both objects.
    EXPECT_EQ(frame->Action(cmd::RecentMeasurement)->text().toStdString(), job);
    Trigger(cmd::RecentMeasurement);
    EXPECT_TRUE(doc->slots[0].shown);
    EXPECT_EQ(doc->slots[0].name, "a");
    EXPECT_EQ(doc->cursor1.position, 123);
    EXPECT_EQ(doc->cursor2.position, 456);
    EXPECT_EQ(doc->zoomLevel, 1);
    EXPECT_EQ(doc->zoomCentre, 400);
    // An exact comparison: 1.7 has no finite binary form, so the saved text must lead back to the
    // same double.
    EXPECT_EQ(doc->ku, 1.7);
    EXPECT_TRUE(dialogs.messages.empty());

    // The trace gone: one message names it, the rest is restored.
    std::filesystem::remove(save + "a.tdr");
    // Cleared so that 123 below can only come from the file, not from the earlier opening.
    doc->cursor1.position = 0;
    // Opening still returns true with the trace missing; the loss shows only in the message and
    // the empty slot.
    ASSERT_TRUE(frame->OpenMeasurementFile(job));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("a.tdr"), std::string::npos);
    EXPECT_FALSE(doc->slots[0].shown);
    EXPECT_EQ(doc->cursor1.position, 123);
}

// `ondrix job.ondm` opens the measurement; one that is not there is said.
TEST(MeasurementCommandLine, OneMeasurementFileOpensIt)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.File("job.ondm"), "[MEASUREMENT]\nVERSION=1\n");
    const StartupOpen open = CheckStartupPaths({dir.File("job.ondm")});
    EXPECT_EQ(open.measurement, dir.File("job.ondm"));
    EXPECT_FALSE(open.Empty());
    EXPECT_TRUE(open.problems.empty());
    const StartupOpen missing = CheckStartupPaths({dir.File("none.ondm")});
    EXPECT_TRUE(missing.measurement.empty());
    EXPECT_EQ(missing.problems.size(), 1u);
}

// Alt+← ("Правка" → "Назад") puts the cursor back where the key steps found it.
TEST_F(MeasurementFrameTest, AltLeftGoesBack)
{
    MakeFrame(1200, 900);
    doc->SetRange(1000);
    doc->cursor1.position = 200;
    doc->UpdateAllViews(nullptr, hint::General);
    frame->FormDraw()->Plot().setFocus();
    // End takes the cursor to the range set above, from 200 to 1000, which is the step to go back
    // over.
    QTest::keyClick(&frame->FormDraw()->Plot(), Qt::Key_End);
    EXPECT_EQ(doc->cursor1.position, 1000);
    // Qt ignores the shortcut of a disabled action, so the state is refreshed before the keys are
    // sent.
    frame->UpdateCommandUi();
    QTest::keySequence(frame.get(), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(doc->cursor1.position, 200);
}

// The applied grid goes into the measurement and comes back applied, its row marked.
TEST_F(MeasurementFrameTest, AppliedGridComesBack)
{
    const std::string save = dir.Path() + "Save/";
    std::filesystem::create_directories(save);
    testsupport::WriteBytes(save + "g.pie", "[PIECE]\r\nAMOUNT=1\r\nSCALE=6\r\n"
                                            "[SITE1]\r\nNAME1=a\r\nLENGTH1=100000\r\nVFACTOR1=2000\r\n");
    MakeFrame(1200, 900);
    // Belongs to this frame and dangles once it is reset, which is why the checks at the end fetch
    // the page again.
    GridPage& page = frame->FormMemory()->Grid();
    frame->FormMemory()->SwitchPage(1);
    page.ListGrids();
    ASSERT_EQ(page.GridList()->GetItemCount(), 1);
    page.GridList()->SetSelectedRows({0}, 0);
    page.SelectGrid(0);
    page.ToggleGrid();
    ASSERT_TRUE(doc->GridActive());
    const std::string job = save + "job.ondm";
    dialogs.AnswerFile(job);
    frame->UpdateCommandUi();
    Trigger(cmd::SaveMeasurement);
    // The grid lies in the job's own folder and is written without a path; opening must still
    // yield the full one.
    EXPECT_NE(testsupport::ReadBytes(job).find("GRID=g.pie"), std::string::npos);

    frame.reset();
    doc.reset();
    MakeFrame(1200, 900);
    EXPECT_FALSE(doc->GridActive());
    ASSERT_TRUE(frame->OpenMeasurementFile(job));
    EXPECT_TRUE(doc->GridActive());
    EXPECT_EQ(doc->gridName, "g");
    EXPECT_EQ(frame->FormMemory()->Grid().AppliedGrid(), "g");
    EXPECT_EQ(frame->FormMemory()->Grid().AppliedGridPath(), save + "g.pie");
    EXPECT_TRUE(dialogs.messages.empty());
}
