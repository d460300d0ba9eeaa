#include "FrameFixture.h"

#include "app/StaticSplitter.h"
#include "panels/side/Form.h"
#include "panels/graph/FormDraw.h"
#include "panels/velocity/FormKU.h"
#include "panels/library/FormMemory.h"
#include "panels/side/FormParams.h"
#include "panels/side/FormSet.h"
#include "platform/Profile.h"
#include "resources/Commands.h"

namespace {

constexpr int kBar = CStaticSplitter::kBarSize;

TEST(StaticSplitter, DistributesIdealSizesAndGivesTheRestToTheLast)
{
    struct Case {
        std::vector<int> ideals;
        int total;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {{24, 500, 0}, 800, {24, 500, 800 - 24 - 500 - 2 * kBar}},
        {{0, 0}, 300, {0, 300}},                        // an ideal of 0 closes the pane, no bar for it
        {{24, 2000, 0}, 800, {24, 800 - 24 - kBar, 0}}, // oversized: the neighbour is closed
        {{24, 0, 0}, 800, {24, 0, 800 - 24 - kBar}},
        {{100, 0}, 100 + kBar, {100 + kBar, 0}}, // no room beyond the bar: the pane keeps it
        {{100, 0}, 50, {50, 0}},
        {{100, 0}, -5, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStaticSplitter::Distribute(c.ideals, c.total, kBar), c.sizes) << c.total;
}

TEST_F(FrameTest, NormalLayoutGivesEveryPaneItsSize)
{
    MakeFrame(1000, 800);
    ASSERT_FALSE(frame->CompactLayout());
    const int outerWidth = frame->OuterSplitter()->width();
    EXPECT_EQ(frame->FormSet()->height(), 24);
    EXPECT_FALSE(Open(frame->Form())); // TWOSCREEN absent
    EXPECT_EQ(frame->FormDraw()->y(), 0);
    EXPECT_EQ(frame->FormDraw()->width(), outerWidth - 186);
    EXPECT_EQ(frame->FormParams()->width(), 186 - kBar);
    EXPECT_EQ(frame->FormParams()->height(), 195);
    EXPECT_TRUE(Open(frame->FormKU()));
    // The middle row is the client height less 250; the library takes what is left.
    EXPECT_EQ(frame->FormDraw()->height(), 800 - 250);
    EXPECT_EQ(frame->FormMemory()->height(), frame->OuterSplitter()->height() - 24 - (800 - 250) - 2 * kBar);
    EXPECT_TRUE(Open(frame->FormMemory()));

    Trigger(cmd::TwoScreen);
    EXPECT_EQ(frame->Form()->height(), 120);
    EXPECT_EQ(frame->FormDraw()->height(), 800 - 250 - 120 - kBar);
}

TEST_F(FrameTest, CompactLayoutThresholds)
{
    struct Case {
        int w, h;
        bool compact;
    };
    for (const Case c : {Case{750, 700, true}, Case{1000, 550, true}, Case{751, 551, false}}) {
        MakeFrame(1000, 800);
        ResizeClient(c.w, c.h);
        EXPECT_EQ(frame->CompactLayout(), c.compact) << c.w << "x" << c.h;
        // Entering compact layout with the areas open closes all of them.
        EXPECT_EQ(Open(frame->FormMemory()), !c.compact);
        EXPECT_EQ(Open(frame->FormParams()), !c.compact);
        EXPECT_EQ(frame->LibraryShown(), !c.compact);
        EXPECT_EQ(frame->SidePanelsShown(), !c.compact);
        EXPECT_TRUE(Open(frame->FormDraw()));
        frame.reset();
        doc.reset();
    }
}

TEST_F(FrameTest, CompactLayoutShowsOneAreaAtATime)
{
    MakeFrame(1000, 800);
    Trigger(cmd::TwoScreen);
    ResizeClient(700, 500);
    ASSERT_TRUE(frame->CompactLayout());
    EXPECT_FALSE(Open(frame->Form()));
    EXPECT_EQ(frame->FormDraw()->width(), frame->OuterSplitter()->width());

    Trigger(cmd::Memory);
    EXPECT_TRUE(Open(frame->FormMemory()));
    EXPECT_FALSE(Open(frame->Form()));
    EXPECT_FALSE(Open(frame->FormParams()));
    frame->UpdateCommandUi();
    EXPECT_TRUE(frame->Action(cmd::Memory)->isChecked());
    EXPECT_FALSE(frame->Action(cmd::TwoScreen)->isChecked());

    Trigger(cmd::ChannelSettings);
    EXPECT_FALSE(Open(frame->FormMemory()));
    EXPECT_TRUE(Open(frame->FormParams()));
    EXPECT_EQ(frame->FormParams()->width(), 186 - kBar);

    // The area stays through a resize within compact layout.
    ResizeClient(720, 520);
    EXPECT_TRUE(Open(frame->FormParams()));
    EXPECT_EQ(frame->LastToggledArea(), CMainFrame::AreaSidePanels);

    // Leaving compact layout restores what was open at that moment.
    ResizeClient(1000, 800);
    EXPECT_FALSE(frame->CompactLayout());
    EXPECT_TRUE(Open(frame->FormParams()));
    EXPECT_FALSE(Open(frame->FormMemory()));
    EXPECT_FALSE(Open(frame->Form()));
}

TEST_F(FrameTest, AreaCommandsToggleAndTick)
{
    MakeFrame(1000, 800);
    struct Case {
        int id;
        const QWidget* pane;
    };
    const Case cases[] = {{cmd::TwoScreen, frame->Form()},
                          {cmd::ChannelSettings, frame->FormKU()},
                          {cmd::Memory, frame->FormMemory()}};
    for (const Case& c : cases) {
        const bool before = Open(c.pane);
        frame->UpdateCommandUi();
        EXPECT_EQ(frame->Action(c.id)->isChecked(), before) << c.id;
        Trigger(c.id);
        frame->UpdateCommandUi();
        EXPECT_EQ(Open(c.pane), !before) << c.id;
        EXPECT_EQ(frame->Action(c.id)->isChecked(), !before) << c.id;
    }
    // With the side column closed the graph takes the whole width.
    EXPECT_EQ(frame->FormDraw()->width(), frame->OuterSplitter()->width());
    // The library closed: the middle row reaches the bottom.
    EXPECT_EQ(frame->FormDraw()->height() + 120 + kBar, frame->OuterSplitter()->height() - 24 - kBar);
}

TEST_F(FrameTest, TwoScreenSettingOpensTheOverviewAndIsWrittenBack)
{
    const std::string ini = dir.File("param.ini");
    ASSERT_TRUE(platform::WriteProfileString("Zaltor", "TWOSCREEN", "1", ini));
    MakeFrame(1000, 800);
    EXPECT_TRUE(frame->TwoScreen());
    EXPECT_EQ(frame->Form()->height(), 120);

    Trigger(cmd::TwoScreen);
    frame.reset();
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "TWOSCREEN", "", 10, ini), "0");
}

// The offscreen screen is 800 × 600: the frame starts compact, and the overview's tick shows
// only while it was the last area command.
TEST_F(FrameTest, SmallScreenStartsCompact)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen.width() > 800 && screen.height() > 600)
        GTEST_SKIP() << "screen larger than 800 x 600";
    ASSERT_TRUE(platform::WriteProfileString("Zaltor", "TWOSCREEN", "1", dir.File("param.ini")));
    doc = std::make_unique<CVelmarDoc>();
    frame = std::make_unique<CMainFrame>(*doc);
    EXPECT_TRUE(frame->CompactLayout());
    frame->InitialUpdateFrame();
    frame->resize(700, 500);
    frame->show();
    QApplication::processEvents();
    ResizeClient(700, 500);
    EXPECT_FALSE(Open(frame->Form()));
    EXPECT_FALSE(Open(frame->FormMemory()));

    Trigger(cmd::TwoScreen);
    frame->UpdateCommandUi();
    EXPECT_TRUE(Open(frame->Form()));
    EXPECT_TRUE(frame->Action(cmd::TwoScreen)->isChecked());
    Trigger(cmd::Memory);
    frame->UpdateCommandUi();
    EXPECT_FALSE(Open(frame->Form()));
    EXPECT_FALSE(frame->Action(cmd::TwoScreen)->isChecked());
    EXPECT_TRUE(frame->Action(cmd::Memory)->isChecked());
}

// One run on a small screen hides the overview for that run; the saved choice stays, and only the
// operator's own toggle changes it.
TEST_F(FrameTest, CompactLayoutKeepsTheSavedOverviewChoice)
{
    const std::string ini = dir.File("param.ini");
    ASSERT_TRUE(platform::WriteProfileString("Zaltor", "TWOSCREEN", "1", ini));
    MakeFrame(700, 500);
    ASSERT_TRUE(frame->CompactLayout());
    EXPECT_FALSE(Open(frame->Form()));
    frame.reset();
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "TWOSCREEN", "", 10, ini), "1");

    // The library opened in compact layout hides the overview: still the operator's choice is kept.
    MakeFrame(700, 500);
    Trigger(cmd::Memory);
    frame.reset();
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "TWOSCREEN", "", 10, ini), "1");

    // The overview shown and then switched off by its own command: that is a choice.
    MakeFrame(700, 500);
    Trigger(cmd::TwoScreen);
    EXPECT_TRUE(Open(frame->Form()));
    Trigger(cmd::TwoScreen);
    frame.reset();
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "TWOSCREEN", "", 10, ini), "0");
}

} // namespace
