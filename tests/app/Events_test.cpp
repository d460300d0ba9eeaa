#include "FrameFixture.h"

#include "controls/ReportCtrl.h"
#include "panels/graph/FormDraw.h"
#include "panels/library/EventsPage.h"
#include "panels/library/FormMemory.h"
#include "resources/Commands.h"
#include "support/SyntheticTraces.h"
#include "support/TraceFixtures.h"

#include <QTest>
#include <filesystem>

// The operator's road with the keyboard: Ctrl+F opens the library on its events page, Ctrl+→ and
// Ctrl+← walk the active cursor along the events of the trace, wherever the focus is.
TEST_F(FrameTest, KeysFindTheEventsAndWalkTheCursorAlongThem)
{
    testsupport::SyntheticTrace t;
    t.sampleStep = 0.125;
    t.events = {{2480, -0.2}, {5760, 0.9}};
    std::filesystem::create_directory(dir.Path() + "Save");
    testsupport::WriteTdr(dir.Path() + "Save/line.tdr", testsupport::SyntheticHeader(t),
                          testsupport::MakeSyntheticSamples(t));
    MakeFrame(1000, 800);
    doc->range = 1000;
    CFormMemory* library = frame->FormMemory();
    ASSERT_TRUE(library->ShowInSlot(0, "line"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    // With the library closed, the search opens it.
    Trigger(cmd::Memory);
    ASSERT_FALSE(frame->LibraryShown());
    frame->UpdateCommandUi();
    EXPECT_EQ(frame->Action(cmd::FindEvents)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(frame->LibraryShown());
    EXPECT_EQ(library->CurrentPage(), CFormMemory::kEventsPage);
    const auto rows = library->Events().Rows();
    ASSERT_EQ(rows.size(), 3u);

    doc->mouseMode = mousemode::Cursor2;
    doc->cursor2.position = 0;
    frame->SetActiveView(frame->FormDraw());
    frame->UpdateCommandUi();
    for (const std::size_t expected : {0u, 1u, 2u}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(doc->cursor2.position, rows[expected].position) << expected;
    }
    // The last event: the cursor stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(doc->cursor2.position, rows[2].position);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(doc->cursor2.position, rows[1].position);
    EXPECT_NEAR(doc->cursor2.position, 310, 0.2);
    EXPECT_EQ(library->Events().List()->GetFirstSelected(), 1);
}
