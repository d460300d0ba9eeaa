#include "panels/library/FormMemoryFixture.h"

#include "core/document/Hints.h"
#include "resources/Commands.h"
#include "support/SyntheticTraces.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr const char* kNotFound =
    "Выбранная рефлектограмма не найдена.\nОткройте новую папку с рефлектограммами.";

TraceHeader WithPulse(int pulse)
{
    TraceHeader h = testsupport::SampleHeader();
    h.pulse = pulse;
    return h;
}

} // namespace

// Each slot command is a switch: on it loads the selected file, off it only hides the slot.
TEST_F(FormMemoryTest, SlotCommandsSwitchSlotsOnAndOff)
{
    Put("a.tdr", WithPulse(11));
    Put("b.tdr", WithPulse(22));
    Start();
    Select("a");
    hints.hints.clear();

    EXPECT_TRUE(panel->RouteCommand(cmd::SlotP1));
    EXPECT_TRUE(Slot(0).shown);
    EXPECT_EQ(Slot(0).name, "a");
    EXPECT_EQ(Slot(0).pulse, 11);
    EXPECT_EQ(hints.hints, (std::vector<long>{hint::Traces}));
    EXPECT_TRUE(State(cmd::SlotP1).checked);
    EXPECT_FALSE(State(cmd::SlotP2).checked);

    // The same file may be in several slots.
    panel->RouteCommand(cmd::SlotP2);
    EXPECT_TRUE(Slot(1).shown);
    EXPECT_EQ(Slot(1).name, "a");

    // Off whatever row is selected; the slot keeps its data.
    Select("b");
    panel->RouteCommand(cmd::SlotP1);
    EXPECT_FALSE(Slot(0).shown);
    EXPECT_EQ(Slot(0).name, "a");
    EXPECT_EQ(Slot(0).pulse, 11);
    // On again: now b.
    panel->RouteCommand(cmd::SlotP1);
    EXPECT_TRUE(Slot(0).shown);
    EXPECT_EQ(Slot(0).pulse, 22);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FormMemoryTest, FailedLoadShowsTheErrorBoxAndLeavesTheSlotOff)
{
    Put("a.tdr", WithPulse(11));
    Put("gone.tdr", WithPulse(33));
    Start();

    // Nothing selected.
    panel->ToggleSlot(2);
    EXPECT_FALSE(Slot(2).shown);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, kNotFound);
    EXPECT_EQ(dialogs.messages[0].caption, "Ошибка");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Error);

    // The selected file was deleted after the listing: the slot takes the name, keeps the old data.
    Select("a");
    panel->ToggleSlot(0);
    Select("gone");
    panel->ToggleSlot(0);
    ASSERT_EQ(std::remove((Folder() + "gone.tdr").c_str()), 0);
    panel->ToggleSlot(0);
    EXPECT_FALSE(Slot(0).shown);
    EXPECT_EQ(Slot(0).name, "gone");
    EXPECT_EQ(Slot(0).pulse, 11);
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

// A file that is there but is no reflectogram says so, naming the file; its row, listed with header
// values no recording has, is grey with "—" for them.
TEST_F(FormMemoryTest, DamagedFileSaysWhatIsWrongAndItsRowIsGrey)
{
    Put("a.tdr");
    std::mt19937 random(3);
    std::string noise(kTraceFileSize, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    TraceHeader impossible = testsupport::SampleHeader();
    impossible.ku = 0;
    std::memcpy(noise.data() + 28, &impossible.ku, sizeof impossible.ku); // a KU no recording has
    testsupport::WriteBytes(Folder() + "noise.tdr", noise);
    Put("shrunk.tdr");
    Start();
    ASSERT_GE(Row("noise"), 0);
    EXPECT_FALSE(panel->RowIsRecording(Row("noise")));
    EXPECT_TRUE(panel->RowIsRecording(Row("a")));
    for (int column = 2; column <= 9; ++column)
        EXPECT_EQ(Cell(Row("noise"), column), "—") << column;
    Select("noise");
    panel->ToggleSlot(0);
    EXPECT_FALSE(Slot(0).shown);
    // Cut to another size after the listing.
    testsupport::WriteBytes(Folder() + "shrunk.tdr", "short");
    Select("shrunk");
    panel->ToggleSlot(1);
    EXPECT_FALSE(Slot(1).shown);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "Файл «" + Folder() +
                                            "noise.tdr» не является рефлектограммой или поврежден: текстовые "
                                            "строки заголовка повреждены.");
    EXPECT_EQ(dialogs.messages[1].text,
              "Файл «" + Folder() + "shrunk.tdr» не является рефлектограммой или поврежден: его размер не 8706 байт.");
    EXPECT_EQ(dialogs.messages[1].caption, "Ошибка");
}

// The first trace switched in shows at the range it was recorded at; later ones leave the range.
TEST_F(FormMemoryTest, FirstTraceSwitchedInBringsItsRecordedRange)
{
    TraceHeader h2000 = testsupport::SampleHeader();
    h2000.range = 2000;
    TraceHeader odd = testsupport::SampleHeader();
    odd.range = 333;
    Put("a.tdr");
    Put("b.tdr", h2000);
    Put("odd.tdr", odd);
    Start();
    doc->range = 15.625;
    doc->zoomLevel = 0;

    Select("b");
    panel->ToggleSlot(0);
    EXPECT_EQ(doc->range, 2000);
    Select("a");
    panel->ToggleSlot(1);
    EXPECT_EQ(doc->range, 2000) << "a second trace keeps the range";

    // All off, then a file whose range is none of the fourteen: the range stays.
    panel->ToggleSlot(0);
    panel->ToggleSlot(1);
    Select("odd");
    panel->ToggleSlot(2);
    EXPECT_TRUE(Slot(2).shown);
    EXPECT_EQ(doc->range, 2000);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The row of a file in a slot starts with the slot's colour (P1 before P2); selected rows stay marked
// without the focus.
TEST_F(FormMemoryTest, FirstCellShowsTheSlotAndSelectedRowsStayMarked)
{
    Put("a.tdr");
    Put("b.tdr");
    Start();
    CReportCtrl& list = panel->FileList();
    Select("a");
    panel->ToggleSlot(0);
    panel->ToggleSlot(1);
    Select("b");
    panel->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list.hasFocus());

    const auto pixel = [&](const std::string& name, int column) {
        const QImage image = list.grab().toImage();
        const QRect cell = list.GetCellRect(Row(name), column);
        // Left of the centred text.
        return QColor(image.pixel(cell.left() + 3, cell.center().y()));
    };
    EXPECT_EQ(pixel("a", 0), QColor(200, 0, 0));
    EXPECT_EQ(pixel("a", 2), list.palette().color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(pixel("b", 0), list.palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(pixel("b", 2), list.palette().color(QPalette::Active, QPalette::Highlight));

    Select("a");
    panel->ToggleSlot(0); // P1 off: P2's colour shows
    EXPECT_EQ(pixel("a", 0), QColor(255, 153, 0));
}

TEST_F(FormMemoryTest, CommandStatesFollowTheSelection)
{
    Put("a.tdr");
    Start();
    for (const int id : {cmd::OpenTraceFolder, cmd::ExportTexts})
        EXPECT_TRUE(State(id).enabled) << id;
    for (const int id : {cmd::SlotP1, cmd::SlotP2, cmd::SlotP3, cmd::Preview})
        EXPECT_FALSE(State(id).enabled) << id;
    Select("a");
    for (const int id : {cmd::SlotP1, cmd::SlotP2, cmd::SlotP3, cmd::Preview}) {
        EXPECT_TRUE(State(id).enabled) << id;
        EXPECT_FALSE(State(id).checked) << id;
    }
    panel->TogglePreview();
    EXPECT_TRUE(State(cmd::Preview).checked);
}

// A new folder is listed and switches all three slots off without emptying them.
TEST_F(FormMemoryTest, OpeningAnotherFolderSwitchesTheSlotsOff)
{
    Put("a.tdr");
    testsupport::TempDir other;
    Put("x.tdr", testsupport::SampleHeader(), testsupport::RampSamples(), other.Path());
    Put("y.TDR", testsupport::SampleHeader(), testsupport::RampSamples(), other.Path());
    Start();
    Select("a");
    panel->ToggleSlot(0);
    panel->ToggleSlot(2);

    // Cancelled: nothing changes.
    panel->RouteCommand(cmd::OpenTraceFolder);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    const platform::FileDialogRequest& request = dialogs.fileDialogs[0].request;
    EXPECT_FALSE(dialogs.fileDialogs[0].save);
    EXPECT_EQ(request.title, "Выбрать рефлектограммы");
    EXPECT_EQ(request.filters, (std::vector<platform::FileFilter>{{"Рефлектограммы (*.tdr)", "*.tdr"}}));
    EXPECT_EQ(request.initialFolder, Folder());
    EXPECT_EQ(request.initialName, "");
    EXPECT_TRUE(Slot(0).shown);
    EXPECT_EQ(panel->ReflectogramFolder(), Folder());

    hints.hints.clear();
    dialogs.AnswerFile(other.Path() + "y.TDR");
    panel->RouteCommand(cmd::OpenTraceFolder);
    EXPECT_EQ(panel->ReflectogramFolder(), other.Path());
    EXPECT_EQ(panel->FileList().GetItemCount(), 2);
    EXPECT_GE(Row("y"), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(Slot(k).shown) << k;
    EXPECT_EQ(Slot(0).name, "a");
    EXPECT_EQ(hints.hints, (std::vector<long>{hint::Traces}));

    // Nothing chosen in the new folder yet: the old row index must not pick one of its files.
    EXPECT_EQ(panel->FileList().GetFirstSelected(), -1);
    EXPECT_FALSE(panel->FileList().currentIndex().isValid());
    panel->ToggleSlot(1);
    EXPECT_FALSE(Slot(1).shown);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, kNotFound);

    // The upper-case extension loads as well.
    Select("y");
    panel->ToggleSlot(1);
    EXPECT_TRUE(Slot(1).shown);
}

TEST_F(FormMemoryTest, FolderKeyIsReadAtConstructionAndWrittenAtDestruction)
{
    testsupport::TempDir other;
    Put("x.tdr", testsupport::SampleHeader(), testsupport::RampSamples(), other.Path());
    testsupport::WriteBytes(CVelmarDoc::SettingsPath(), "[Zaltor]\r\nOPEN=" + other.Path() + "\r\n");
    Start();
    EXPECT_EQ(panel->ReflectogramFolder(), other.Path());
    EXPECT_GE(Row("x"), 0);

    dialogs.AnswerFile(Folder() + "whatever.tdr");
    panel->OpenReflectogramFolder();
    panel.reset();
    EXPECT_NE(testsupport::ReadBytes(CVelmarDoc::SettingsPath()).find("OPEN=" + Folder()), std::string::npos);
}

// A new trace in the difference's pair finds the shift again; a typed shift lasts only while both
// traces of the pair stay, and a trace loaded outside the pair leaves it.
TEST_F(FormMemoryTest, ANewTraceInTheDifferencePairFindsTheShiftAgain)
{
    testsupport::SyntheticTrace t;
    t.sampleStep = 0.125;
    t.events = {{400 / 0.125, 0.5}};
    Put("early.tdr", testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
    t.launchAt = 9; // launch 5 samples later
    Put("late.tdr", testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
    Start();
    ASSERT_TRUE(panel->ShowInSlot(0, "early"));
    ASSERT_TRUE(panel->ShowInSlot(1, "late"));
    doc->OnCommand(cmd::Difference);
    ASSERT_TRUE(doc->difference.on);
    const int lateShift = doc->difference.shift;
    ASSERT_NE(lateShift, 0);

    doc->difference.shift = 17; // typed
    ASSERT_TRUE(panel->ShowInSlot(2, "late"));
    EXPECT_EQ(doc->difference.shift, 17);

    ASSERT_TRUE(panel->ShowInSlot(1, "early"));
    EXPECT_EQ(doc->difference.shift, 0); // what "Авто" finds for the same launch

    // Through the slot command as well.
    doc->difference.shift = 17;
    Select("late");
    panel->RouteCommand(cmd::SlotP2);
    panel->RouteCommand(cmd::SlotP2);
    ASSERT_TRUE(Slot(1).shown);
    EXPECT_EQ(doc->difference.shift, lateShift);
}
