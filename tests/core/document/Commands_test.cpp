/*
 * Commands, wheel turns and clicks are sent to the document, and the tests compare its fields, the
 * reported state of the commands and the hints its view receives. Hints are compared as whole
 * lists, so an extra notification fails as surely as a missing one. The tests share the document
 * and view of DocTest, and several depend on the order of their steps, since each step starts from
 * the state the last one left. The final test needs no document and checks the command texts.
 */
#include "core/document/DocFixture.h"

#include "core/units/RangeTable.h"
#include "resources/Commands.h"

#include <gtest/gtest.h>

namespace {

using Hints = std::vector<long>;

// Adds two helpers to the document fixture: Ui asks for a command's state, Run carries it out.
// Both record a failure when the document does not take the id, so refused commands have to be
// sent to doc directly.
class Commands : public DocTest {
protected:
    platform::CommandUi Ui(int id)
    {
        platform::CommandUi ui;
        ui.enabled = !ui.enabled; // so a handler that forgets a field shows
        ui.checked = !ui.checked;
        EXPECT_TRUE(doc->OnUpdateCommandUi(id, ui)) << id;
        return ui;
    }
    // Runs a command and returns the hints the views received.
    Hints Run(int id)
    {
        // Cleared first, so the list returned holds the hints of this command alone. It is
        // returned by value and does not change with later commands.
        view.hints.clear();
        EXPECT_TRUE(doc->OnCommand(id)) << id;
        return view.hints;
    }
};

// The modes exclude one another; going through this list after each switch shows that exactly one
// is ticked.
constexpr int kModeCommands[] = {cmd::ModeZoom, cmd::ModeCursor1, cmd::ModeCursor2,
                                 cmd::ModeMemory1, cmd::ModeMemory2, cmd::ModeMemory3};

} // namespace

TEST_F(Commands, RangeCommandResetsTheMagnifierAndTicksOnlyItself)
{
    doc->range = 125;
    doc->cursor1.position = 60;
    for (int i = 0; i < 3; ++i)
        doc->StepZoom(120);
    // The magnifier must really be raised, or the reset to 0 checked below would prove nothing.
    // Only the first range command starts from level 3; the later ones start from 0.
    ASSERT_EQ(doc->zoomLevel, 3);

    // RangeCommands and kRanges run in parallel: the command at index i must set the range at
    // index i.
    for (int i = 0; i < rangetable::kCount; ++i) {
        const int id = cmd::RangeCommands[static_cast<std::size_t>(i)];
        EXPECT_EQ(Run(id), Hints{hint::Range});
        EXPECT_EQ(doc->range, rangetable::kRanges[static_cast<std::size_t>(i)]);
        EXPECT_EQ(doc->zoomLevel, 0);
        EXPECT_FALSE(doc->zoomCentreLatched);
        for (int other : cmd::RangeCommands) {
            const platform::CommandUi ui = Ui(other);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.checked, other == id) << id << " " << other;
        }
    }
}

TEST_F(Commands, ShorterRangeBringsTheCursorsToItsEnd)
{
    doc->range = 1000;
    doc->cursor1.position = 900;
    doc->cursor2.position = 10;
    // K1 at 900 lies past the new end and is pulled back to 62.5, while K2 at 10 lies within it
    // and stays.
    Run(cmd::Range62);
    EXPECT_EQ(doc->cursor1.position, 62.5);
    EXPECT_EQ(doc->cursor2.position, 10);
    Run(cmd::Range1k); // a longer range leaves them where they are
    EXPECT_EQ(doc->cursor1.position, 62.5);
}

TEST_F(Commands, TogglesFlipTheirSwitchAndSendTheirHint)
{
    // Member pointers let one loop drive three different switches of the document.
    const struct {
        int id;
        bool CVelmarDoc::*field;
        long hint;
    } cases[] = {
        {cmd::VelocityMode, &CVelmarDoc::velocityMode, hint::SpeedUnit},
        {cmd::ReturnLoss, &CVelmarDoc::returnLossMode, hint::ReturnLoss},
        {cmd::Approximation, &CVelmarDoc::approximation, hint::General},
    };
    for (const auto& c : cases) {
        // The starting value is read, not assumed, so the test holds whichever way a switch is set
        // at first.
        const bool before = (*doc).*c.field;
        EXPECT_EQ(Ui(c.id).checked, before);
        EXPECT_EQ(Run(c.id), Hints{c.hint});
        EXPECT_EQ((*doc).*c.field, !before);
        EXPECT_EQ(Ui(c.id).checked, !before);
        EXPECT_TRUE(Ui(c.id).enabled);
    }
}

TEST_F(Commands, MouseModesSetTheModeAndOnlyCursorModesNotify)
{
    // The stored modes are not consecutive: the cursors take 1 and 2, the memories 5 to 7. With
    // ModeZoom last, the mode has to come back from 7 to 0.
    const struct {
        int id;
        std::int32_t mode;
        Hints hints;
    } cases[] = {
        {cmd::ModeCursor1, 1, {hint::General}}, {cmd::ModeCursor2, 2, {hint::General}},
        {cmd::ModeMemory1, 5, {}}, {cmd::ModeMemory2, 6, {}}, {cmd::ModeMemory3, 7, {}},
        {cmd::ModeZoom, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.id), c.hints) << c.id;
        EXPECT_EQ(doc->mouseMode, c.mode);
        // Only the tick is compared. The memory traces are not shown here, so their commands are
        // disabled, yet the command itself still sets the mode.
        for (int other : kModeCommands)
            EXPECT_EQ(Ui(other).checked, other == c.id) << c.id << " " << other;
    }
}

TEST_F(Commands, CursorModeTakesTheKuOfItsSite)
{
    // K1 at 50 lies in the first site and K2 at 150 in the second, so the two cursor modes must
    // set different KUs.
    doc->sites = {{1.5, 10000, 0, 10000}, {2.5, 10000, 10000, 20000}};
    doc->gridLoaded = doc->gridInUse = true;
    doc->cursor1.position = 50;
    doc->cursor2.position = 150;
    // K2 goes first, so the later 1.5 for K1 is a change from 2.5 and not a value left over from
    // the start.
    Run(cmd::ModeCursor2);
    EXPECT_EQ(doc->ku, 2.5);
    Run(cmd::ModeCursor1);
    EXPECT_EQ(doc->ku, 1.5);
}

TEST_F(Commands, MemoryModesAreEnabledOnlyForShownTraces)
{
    // Slots count from 0 and the commands from 1: slots[1] enables ModeMemory2.
    doc->slots[1].shown = true;
    EXPECT_FALSE(Ui(cmd::ModeMemory1).enabled);
    EXPECT_TRUE(Ui(cmd::ModeMemory2).enabled);
    EXPECT_FALSE(Ui(cmd::ModeMemory3).enabled);
    for (int id : {cmd::ModeZoom, cmd::ModeCursor1, cmd::ModeCursor2})
        EXPECT_TRUE(Ui(id).enabled);
}

TEST_F(Commands, ActiveCursorCannotChangeWhileMagnified)
{
    // The switch takes effect without any hint to the views.
    EXPECT_EQ(Run(cmd::SecondCursor), Hints{});
    EXPECT_EQ(doc->activeCursor, CursorId::K2);
    EXPECT_EQ(Run(cmd::FirstCursor), Hints{});
    EXPECT_EQ(doc->activeCursor, CursorId::K1);

    // At a range of 15.625 the magnifier cannot be raised, as the wheel test shows, so a range
    // with room for it is set first.
    doc->range = 1000;
    doc->StepZoom(120);
    platform::CommandUi first = Ui(cmd::FirstCursor);
    platform::CommandUi second = Ui(cmd::SecondCursor);
    EXPECT_TRUE(first.enabled);
    EXPECT_TRUE(first.checked);
    EXPECT_FALSE(second.enabled);
    EXPECT_FALSE(second.checked);
    // Back at level 0 the other cursor can be chosen again.
    doc->StepZoom(-120);
    EXPECT_TRUE(Ui(cmd::SecondCursor).enabled);
}

TEST_F(Commands, GridCommandStateIsReportedButTheCommandIsNotTaken)
{
    // The state is read straight from the two flags: loaded enables the command, in use ticks it.
    for (auto [loaded, inUse] : {std::pair{false, false}, {true, false}, {true, true}}) {
        doc->gridLoaded = loaded;
        doc->gridInUse = inUse;
        const platform::CommandUi ui = Ui(cmd::UseGrid);
        EXPECT_EQ(ui.enabled, loaded);
        EXPECT_EQ(ui.checked, inUse);
    }
    // Called on doc directly, because Run expects the command to be taken. UseGrid differs from
    // Print in that its state is still answered.
    EXPECT_FALSE(doc->OnCommand(cmd::UseGrid));
    platform::CommandUi ui;
    EXPECT_FALSE(doc->OnCommand(cmd::Print));
    EXPECT_FALSE(doc->OnUpdateCommandUi(cmd::Print, ui));
    EXPECT_TRUE(view.hints.empty());
}

TEST_F(Commands, WheelInGraphFollowsTheMouseModeAndNotifiesOnlyOnChange)
{
    doc->range = 1000;
    doc->cursor1.position = 100;
    doc->cursor2.position = 300;
    // The magnifier row must stay first: it halves the window from 1000 to 500, and the cursor
    // steps checked below, 100 to 101 and 300 to 299, depend on that.
    const struct {
        std::int32_t mode;
        int delta;
        bool changed;
    } cases[] = {
        {0, 120, true},    // magnifier up one level
        {1, 120, true},    // K1 forward
        {2, -120, true},   // K2 back
        {6, 120, true},    // P2's offset even though P2 is not shown
        {3, 120, false},   // no such mode
        {-1, 120, false},
    };
    for (const auto& c : cases) {
        doc->mouseMode = c.mode;
        view.hints.clear();
        // The return value and the hint go together: General is sent when something changed, and
        // nothing otherwise.
        EXPECT_EQ(doc->WheelInGraph(c.delta), c.changed) << c.mode;
        EXPECT_EQ(view.hints, c.changed ? Hints{hint::General} : Hints{}) << c.mode;
    }
    EXPECT_EQ(doc->zoomLevel, 1);
    // One point of the magnified window 0 … 500.
    EXPECT_EQ(doc->cursor1.position, 101);
    EXPECT_EQ(doc->cursor2.position, 299);
    EXPECT_EQ(doc->slots[1].offsetY, 1);

    // Nothing changes, nothing is sent.
    doc->mouseMode = mousemode::Memory3;
    // 200 is the upper limit of the offset, so a further turn up changes nothing.
    doc->slots[2].offsetY = 200;
    view.hints.clear();
    EXPECT_FALSE(doc->WheelInGraph(120));
    doc->mouseMode = mousemode::Zoom;
    // The loop left the magnifier at level 1. Here it starts from 0, and at this range it cannot
    // go up.
    doc->range = 15.625;
    doc->zoomLevel = 0;
    EXPECT_FALSE(doc->WheelInGraph(120));
    EXPECT_TRUE(view.hints.empty());
}

TEST_F(Commands, ClickInGraphMovesWhatTheModeSaysAndAlwaysNotifies)
{
    doc->range = 1000;
    // With K2 active, the clicks in modes 0 and 1 land in different cursors, so both results can
    // still be read at the end.
    doc->activeCursor = CursorId::K2;
    const struct {
        std::int32_t mode;
        int x, y;
    } clicks[] = {{0, 50, 0}, {1, 100, 0}, {5, 0, -30}, {7, 0, 1000}, {4, 400, 77}};
    // At range 1000 a pixel is worth 2: x 50 gives 100 and x 100 gives 200. Memory modes take y as
    // the offset instead. Mode 4 does not exist and moves nothing, but the hint is still sent.
    for (const auto& c : clicks) {
        doc->mouseMode = c.mode;
        view.hints.clear();
        doc->ClickInGraph(c.x, c.y);
        EXPECT_EQ(view.hints, Hints{hint::General}) << c.mode;
    }
    EXPECT_EQ(doc->cursor2.position, 100); // the active cursor in magnifier mode
    EXPECT_EQ(doc->cursor1.position, 200);
    EXPECT_EQ(doc->slots[0].offsetY, -30);
    EXPECT_EQ(doc->slots[2].offsetY, 200); // kept within the offset limits
    EXPECT_EQ(doc->slots[1].offsetY, 0);
}

TEST(CommandTexts, EveryCommandHasItsPromptAndTooltip)
{
    // The list is kept by hand, so a new command is covered only once its id is added here. Range
    // commands have their own loop below.
    const int ids[] = {cmd::FirstCursor, cmd::SecondCursor, cmd::VelocityMode, cmd::ReturnLoss,
                       cmd::Approximation, cmd::UseGrid, cmd::ModeZoom, cmd::ModeCursor1, cmd::ModeCursor2,
                       cmd::ModeMemory1, cmd::ModeMemory2, cmd::ModeMemory3, cmd::TwoScreen,
                       cmd::ChannelSettings, cmd::Memory, cmd::ChannelParams, cmd::Print, cmd::Difference,
                       cmd::HelpContents, cmd::WebSite, cmd::WriteUs, cmd::About, cmd::OpenTraceFolder,
                       cmd::SlotP1, cmd::SlotP2, cmd::SlotP3, cmd::Preview, cmd::ExportTexts,
                       cmd::OpenGridFolder, cmd::CreateGrid, cmd::AddSite, cmd::CommitSite, cmd::DeleteSite,
                       cmd::OpenKu, cmd::ApplyKu, cmd::AddKu, cmd::DeleteKu, cmd::SaveReportPdf, cmd::SaveCsv,
                       cmd::ReportDetails, cmd::KuFromLength};
    for (int id : ids) {
        EXPECT_FALSE(resources::CommandMenuText(id).empty()) << id;
        EXPECT_FALSE(resources::CommandTooltip(id).empty()) << id;
        // The combined string is the prompt, a line break and the tooltip.
        EXPECT_EQ(resources::CommandString(id),
                  std::string(resources::CommandPrompt(id)) + "\n" + std::string(resources::CommandTooltip(id)));
    }
    // For ranges the prompt doubles as the tooltip, and it ends with the menu text, such as 15,625
    // м for Range15.
    for (int id : cmd::RangeCommands) {
        const std::string prompt = "Установка диапазона по дальности равным " + std::string(resources::CommandMenuText(id));
        EXPECT_EQ(resources::CommandString(id), prompt + "\n" + prompt);
    }
    // Menu texts use a decimal comma, and the long range is given in kilometres.
    EXPECT_EQ(resources::CommandMenuText(cmd::Range15), "15,625 м");
    EXPECT_EQ(resources::CommandMenuText(cmd::Range128k), "128 км");
    // Curly quotes, an en dash and two trailing blanks, as the operator has always seen them.
    EXPECT_EQ(resources::CommandPrompt(cmd::ModeZoom),
              "Скроллер “мыши” управляет лупой, левая кнопка – смещением активного курсора  ");
    // Straight quotes here, unlike the curly ones above; the comparison is exact, so the two must
    // not be unified.
    EXPECT_EQ(resources::CommandPrompt(cmd::FirstCursor), "Режим \"ЛУПА\" работает относительно первого курсора");
    EXPECT_EQ(resources::CommandString(cmd::OpenKu), "Открыть файл со скоростью распространения сигнала\n"
                                                     "Открыть новый файл со скоростью распространения сигнала");
}
