/*
 * Deletes a site from a grid file or a row from a velocity table, then undoes and redoes the step
 * and compares the file byte for byte. The lists on screen and the menu texts must follow the
 * file. Each test starts with a fresh copy of the grid and a running frame, and scripted dialogs
 * supply the answers to the questions asked on the way. An answer is queued before the command
 * that needs it.
 */
#include "app/FrameFixture.h"

#include "controls/ReportCtrl.h"
#include "core/files/VelocityTable.h"
#include "panels/library/FormMemory.h"
#include "panels/library/GridPage.h"
#include "panels/velocity/FormKU.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QTest>
#include <filesystem>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
// Undo is checked against these exact bytes, line ends included. AMOUNT has to match the number of
// SITE sections.
const char kGrid[] = "[PIECE]\r\nAMOUNT=3\r\nSCALE=6\r\n"
                     "[SITE1]\r\nNAME1=a\r\nLENGTH1=100000\r\nVFACTOR1=1500\r\n"
                     "[SITE2]\r\nNAME2=b\r\nLENGTH2=200000\r\nVFACTOR2=1500\r\n"
                     "[SITE3]\r\nNAME3=c\r\nLENGTH3=300000\r\nVFACTOR3=2000\r\n";
}

class UndoTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        std::filesystem::create_directories(save);
        WriteBytes(save + "g.pie", kGrid);
        MakeFrame(1200, 900);
    }

    GridPage& Page() { return frame->FormMemory()->Grid(); }
    // Takes a row counted from 0. A failed ASSERT in here leaves only this helper, and the calling
    // test goes on.
    void DeleteSite(int row)
    {
        GridPage& page = Page();
        frame->FormMemory()->SwitchPage(1);
        page.ListGrids();
        for (int r = 0; r < page.GridList()->GetItemCount(); ++r)
            if (page.GridList()->GetCellTextUtf8(r, 1) == "g") {
                page.GridList()->SetSelectedRows({r}, r);
                page.SelectGrid(r);
            }
        ASSERT_EQ(page.SiteList()->GetItemCount(), 3);
        page.SiteList()->SetSelectedRows({row}, row);
        ASSERT_TRUE(page.OnCommand(cmd::DeleteSite));
    }
    QString Text(int id)
    {
        // The text is brought up to date by this call; without it the action could still show the
        // previous step.
        frame->UpdateCommandUi();
        return frame->Action(id)->text();
    }
    // Sends real keys to the window instead of triggering the action, so the shortcuts themselves
    // are tested too.
    void Key(QKeySequence keys)
    {
        QTest::keySequence(frame.get(), keys);
        QApplication::processEvents();
    }

    // Built from dir, a member of the base class and so already constructed at this point.
    std::string save = dir.Path() + "Save/";
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
};

// A site deleted, undone with Ctrl+Z and done again with Ctrl+Y: the file's exact bytes each time,
// the menu naming the step, the site list following.
TEST_F(UndoTest, GridEditUndoneAndRedone)
{
    EXPECT_FALSE(frame->Action(cmd::Undo)->isEnabled());
    DeleteSite(2);
    const std::string deleted = ReadBytes(save + "g.pie");
    // If the deletion had left the file alone, the comparisons below would prove nothing.
    ASSERT_NE(deleted, kGrid);
    // Row 2 of the list is site 3 in the menu, which counts from 1.
    EXPECT_EQ(Text(cmd::Undo), QStringLiteral("Отменить: удаление участка 3"));

    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(ReadBytes(save + "g.pie"), kGrid);
    EXPECT_EQ(Page().SiteList()->GetItemCount(), 3);
    EXPECT_EQ(Text(cmd::Redo), QStringLiteral("Повторить: удаление участка 3"));
    // The only step has been undone, so the text is back to the bare word.
    EXPECT_EQ(Text(cmd::Undo), QStringLiteral("Отменить"));

    Key(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(ReadBytes(save + "g.pie"), deleted);
    EXPECT_EQ(Page().SiteList()->GetItemCount(), 2);
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The second redo shortcut; the Ctrl+Z before it gives it something to redo.
    Key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(ReadBytes(save + "g.pie"), deleted);
    // The file held what the last step had left each time, so no question was asked.
    EXPECT_TRUE(dialogs.messages.empty());
}

// After the file changed on disk the undo asks first: "No" keeps the other writer's bytes, "Yes"
// puts the earlier ones back.
TEST_F(UndoTest, ChangedOnDiskAsksFirst)
{
    DeleteSite(0);
    WriteBytes(save + "g.pie", "changed elsewhere");
    dialogs.AnswerMessage(platform::MsgResult::No);
    frame->UpdateCommandUi();
    Trigger(cmd::Undo);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_NE(dialogs.messages[0].text.find("g.pie"), std::string::npos);
    EXPECT_EQ(ReadBytes(save + "g.pie"), "changed elsewhere");

    // The refusal did not use up the step: the same undo is still there to be accepted.
    dialogs.AnswerMessage(platform::MsgResult::Yes);
    Trigger(cmd::Undo);
    EXPECT_EQ(ReadBytes(save + "g.pie"), kGrid);
}

// A velocity table's deleted row comes back the same way.
TEST_F(UndoTest, VelocityRowComesBack)
{
    const std::string table = save + "t.tku";
    ASSERT_TRUE(WriteVelocityTable(table, {{"ТПП", "1.500"}, {"КСПП", "1.420"}}));
    const std::string before = ReadBytes(table);
    // The frame from SetUp started without this table, so a new one is made once OPEN_KU names it.
    frame.reset();
    doc.reset();
    WriteBytes(dir.Path() + "param.ini", "[Zaltor]\nOPEN_KU=" + table + "\n");
    MakeFrame(1200, 900);
    CFormKU& ku = *frame->FormKU();
    ASSERT_EQ(ku.List().GetItemCount(), 2);
    ku.List().SetSelectedRows({0}, 0);
    // Deleting a velocity row asks for confirmation, unlike deleting a site above.
    dialogs.AnswerMessage(platform::MsgResult::Yes);
    ASSERT_TRUE(ku.OnCommand(cmd::DeleteKu));
    ASSERT_EQ(ku.List().GetItemCount(), 1);
    EXPECT_EQ(Text(cmd::Undo), QStringLiteral("Отменить: удаление строки «ТПП»"));
    Trigger(cmd::Undo);
    EXPECT_EQ(ReadBytes(table), before);
    EXPECT_EQ(ku.List().GetItemCount(), 2);
}
