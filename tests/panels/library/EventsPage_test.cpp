#include "controls/ButtonSpin.h"
#include "controls/HSpin.h"
#include "controls/ReportCtrl.h"
#include "core/document/Hints.h"
#include "panels/graph/FormDrawFixture.h"
#include "panels/library/FormMemoryFixture.h"
#include "panels/graph/EventMarks.h"
#include "panels/library/EventsPage.h"
#include "resources/Commands.h"
#include "support/SyntheticTraces.h"

#include <QCheckBox>

#include <QImage>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using testsupport::SyntheticTrace;

// A 1000-unit recording (0.125 per sample): a wet joint at 310 and the open end at 720, whose
// second round trip lands at 1440 beyond the range.
SyntheticTrace LineA()
{
    SyntheticTrace t;
    t.sampleStep = 0.125;
    t.width = 40;
    t.events = {{310 / 0.125, -0.2}, {720 / 0.125, 0.9}};
    return t;
}

// A short at 400 on the same scale.
SyntheticTrace LineB()
{
    SyntheticTrace t = LineA();
    t.events = {{400 / 0.125, -0.9}};
    t.seed = 7;
    return t;
}

// A short at 300 and its round trip between the short and the instrument at 600.
SyntheticTrace ShortWithRoundTrip()
{
    SyntheticTrace t = LineA();
    t.events = {{300 / 0.125, -0.8}, {(600 - 0.5) / 0.125, 0.4}};
    return t;
}

class EventsPageTest : public FormMemoryTest {
protected:
    void PutTrace(const std::string& name, const SyntheticTrace& t)
    {
        Put(name + ".tdr", testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
    }

    void StartWithTraces()
    {
        PutTrace("lineA", LineA());
        PutTrace("lineB", LineB());
        doc->range = 1000;
        Start();
        ASSERT_TRUE(panel->ShowInSlot(0, "lineA"));
        ASSERT_TRUE(panel->ShowInSlot(2, "lineB"));
    }

    EventsPage& Page() { return panel->Events(); }
    CReportCtrl& List() { return *Page().List(); }
    std::string Cell(int row, int column) { return List().GetCellTextUtf8(row, column); }

    void ClickRow(int row)
    {
        const QRect cell = List().GetCellRect(row, EventsPage::ColumnKind);
        ASSERT_FALSE(cell.isEmpty()) << row;
        // The cell is given in the list's own coordinates; the click goes to its viewport.
        const QPoint at = cell.center() - List().viewport()->mapTo(&List(), QPoint(0, 0));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
};

TEST_F(EventsPageTest, FindListsTheShownTracesEventsOnTheThirdTab)
{
    StartWithTraces();
    ASSERT_EQ(panel->Tabs()->count(), 3);
    EXPECT_EQ(panel->Tabs()->tabText(2), QStringLiteral("Неоднородности"));
    // The page makes its list when it is first needed: the panel starts without it.
    EXPECT_EQ(Page().List(), nullptr);

    platform::CommandUi ui;
    ASSERT_TRUE(panel->OnUpdateCommandUi(cmd::FindEvents, ui));
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(panel->OnCommand(cmd::FindEvents));
    EXPECT_EQ(panel->CurrentPage(), CFormMemory::kEventsPage);
    EXPECT_TRUE(List().isVisible());
    EXPECT_FALSE(panel->FileList().isVisible());
    // The other views hear of it, so the main graph shows the marks.
    EXPECT_FALSE(hints.hints.empty());

    // П1: launch end, wet joint, open end; П3: launch end, short.
    ASSERT_EQ(List().GetItemCount(), 5);
    const std::vector<std::string> numbers = {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0), Cell(4, 0)};
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Cell(0, EventsPage::ColumnSlot), "П1");
    EXPECT_EQ(Cell(3, EventsPage::ColumnSlot), "П3");
    EXPECT_EQ(Cell(0, EventsPage::ColumnKind), "Зондирующий импульс");
    EXPECT_EQ(Cell(1, EventsPage::ColumnKind), "Неоднородность Z↓");
    EXPECT_EQ(Cell(2, EventsPage::ColumnKind), "Обрыв / конец линии");
    EXPECT_EQ(Cell(4, EventsPage::ColumnKind), "Короткое замыкание");
    // The launch's row is its leading edge; the dead zone's end is its remark.
    EXPECT_EQ(Cell(0, EventsPage::ColumnRemark).rfind("конец мертвой зоны ", 0), 0u);
    EXPECT_NEAR(doc->eventSearch.slots[0].result.events[0].sample, doc->eventSearch.slots[0].result.launchEdge, 1e-9);
    // KU 1.5: a position unit is a metre.
    EXPECT_NEAR(std::stod(Cell(2, EventsPage::ColumnDistance)), 720, 0.2);
    EXPECT_NEAR(std::stod(Cell(4, EventsPage::ColumnDistance)), 400, 0.2);
    EXPECT_GT(std::stod(Cell(2, EventsPage::ColumnAmplitude)), 30);

    // A slot switched off leaves the list; the rows are numbered again.
    panel->ToggleSlot(0);
    ASSERT_FALSE(doc->slots[0].shown);
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(Cell(0, EventsPage::ColumnSlot), "П3");
    EXPECT_EQ(Cell(0, 0), "1");
}

TEST_F(EventsPageTest, OpeningTheTabSearchesToo)
{
    StartWithTraces();
    QTest::mouseClick(panel->Tabs(), Qt::LeftButton, {}, panel->Tabs()->tabRect(2).center());
    QApplication::processEvents();
    EXPECT_EQ(panel->CurrentPage(), CFormMemory::kEventsPage);
    EXPECT_TRUE(doc->eventSearch.active);
    EXPECT_EQ(List().GetItemCount(), 5);
}

TEST_F(EventsPageTest, DistancesFollowKuAndGrid)
{
    StartWithTraces();
    panel->OnCommand(cmd::FindEvents);
    doc->SetKu(2.0);
    doc->UpdateAllViews(nullptr, hint::General);
    EXPECT_NEAR(std::stod(Cell(2, EventsPage::ColumnDistance)), 720 / 2.0 * 1.5, 0.2);
    doc->velocityMode = true;
    doc->UpdateAllViews(nullptr, hint::SpeedUnit);
    EXPECT_NEAR(std::stod(Cell(2, EventsPage::ColumnDistance)), 540, 0.2);

    // A grid: the first 500 units at KU 1.5, the rest at KU 3.
    doc->sites = {{1.5, 50000, 0, 50000}, {3.0, 100000, 50000, 150000}};
    doc->gridLoaded = doc->gridInUse = true;
    doc->UpdateAllViews(nullptr, hint::General);
    EXPECT_NEAR(std::stod(Cell(2, EventsPage::ColumnDistance)), 500 + 220 / 3.0 * 1.5, 0.2);
    EXPECT_NEAR(std::stod(Cell(1, EventsPage::ColumnDistance)), 310, 0.2);
}

TEST_F(EventsPageTest, ClickingARowPutsTheActiveCursorOnTheLeadingEdge)
{
    StartWithTraces();
    panel->OnCommand(cmd::FindEvents);
    const auto& rows = Page().Rows();
    ASSERT_EQ(rows.size(), 5u);

    // Magnifier at 1/16 around 100 with K1 active: K1 goes to the open end, the window with it.
    doc->mouseMode = mousemode::Zoom;
    doc->cursor1.position = 100;
    doc->SetZoomLevel(4);
    hints.hints.clear();
    ClickRow(2);
    EXPECT_DOUBLE_EQ(doc->cursor1.position, rows[2].position);
    EXPECT_NEAR(doc->cursor1.position, 720, 0.2);
    const WindowSpan w = doc->VisibleWindow();
    EXPECT_LE(w.left, doc->cursor1.position);
    EXPECT_GE(w.right, doc->cursor1.position);
    EXPECT_FALSE(hints.hints.empty());

    // In mode "Курсор 2" the click moves K2; K1 stays.
    doc->mouseMode = mousemode::Cursor2;
    ClickRow(4);
    EXPECT_DOUBLE_EQ(doc->cursor2.position, rows[4].position);
    EXPECT_NEAR(doc->cursor1.position, 720, 0.2);

    // Clicking the chosen row again after K2 moved away puts it back.
    doc->cursor2.position = 10;
    ClickRow(4);
    EXPECT_DOUBLE_EQ(doc->cursor2.position, rows[4].position);
}

TEST_F(EventsPageTest, NextAndPreviousStepAlongTheActiveTrace)
{
    StartWithTraces();
    panel->OnCommand(cmd::FindEvents);
    const auto rows = Page().Rows();
    doc->mouseMode = mousemode::Cursor1;
    doc->cursor1.position = 0;
    // No row chosen: the first shown trace.
    EXPECT_EQ(Page().ActiveSlot(), 0);
    EXPECT_TRUE(panel->OnCommand(cmd::NextEvent));
    EXPECT_DOUBLE_EQ(doc->cursor1.position, rows[0].position);
    panel->OnCommand(cmd::NextEvent);
    panel->OnCommand(cmd::NextEvent);
    EXPECT_DOUBLE_EQ(doc->cursor1.position, rows[2].position);
    EXPECT_EQ(List().GetFirstSelected(), 2);
    // At the last event of П1 the cursor stays; П3's events are not П1's.
    EXPECT_FALSE(Page().StepEvent(true));
    EXPECT_DOUBLE_EQ(doc->cursor1.position, rows[2].position);
    panel->OnCommand(cmd::PrevEvent);
    EXPECT_DOUBLE_EQ(doc->cursor1.position, rows[1].position);

    // A row of П3 chosen: the steps go along П3.
    ClickRow(3);
    EXPECT_EQ(Page().ActiveSlot(), 2);
    panel->OnCommand(cmd::NextEvent);
    EXPECT_DOUBLE_EQ(doc->cursor1.position, rows[4].position);
}

TEST_F(EventsPageTest, RepeatsAreSteppedOnlyWhenTicked)
{
    PutTrace("short", ShortWithRoundTrip());
    doc->range = 1000;
    Start();
    ASSERT_TRUE(panel->ShowInSlot(0, "short"));
    panel->OnCommand(cmd::FindEvents);
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(Cell(2, EventsPage::ColumnKind), "Повторное отражение");
    EXPECT_EQ(Cell(2, EventsPage::ColumnRemark), "от №2, ×2");
    doc->mouseMode = mousemode::Cursor1;
    doc->cursor1.position = 100;
    ASSERT_TRUE(Page().StepEvent(true));
    EXPECT_DOUBLE_EQ(doc->cursor1.position, Page().Rows()[1].position);
    // The round trip is no fault: the step passes it by.
    EXPECT_FALSE(Page().StepEvent(true));

    QCheckBox& box = *Page().RepeatsBox();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.text(), "Показывать повторные отражения");
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
    EXPECT_TRUE(doc->eventSearch.showRepeats);
    ASSERT_TRUE(Page().StepEvent(true));
    EXPECT_DOUBLE_EQ(doc->cursor1.position, Page().Rows()[2].position);
    // Kept by the document: the box follows it.
    doc->eventSearch.showRepeats = false;
    doc->UpdateAllViews(nullptr, hint::General);
    EXPECT_FALSE(box.isChecked());
}

TEST_F(EventsPageTest, SensitivityReRunsTheSearch)
{
    // A faint splice that only a sensitive search reports.
    SyntheticTrace t = LineA();
    t.events.push_back({500 / 0.125, 0.06});
    PutTrace("faint", t);
    doc->range = 1000;
    Start();
    ASSERT_TRUE(panel->ShowInSlot(0, "faint"));
    panel->OnCommand(cmd::FindEvents);
    const int atDefault = List().GetItemCount();
    CHSpin& field = *Page().Sensitivity();
    EXPECT_EQ(field.GetValue(), 6);
    // Three button steps down, as the operator clicks them.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(field.GetButton(1), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(doc->eventSearch.sensitivity, 3);
    EXPECT_EQ(List().GetItemCount(), atDefault + 1);
    // The field stops at its limits.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(field.GetButton(1), Qt::LeftButton);
    EXPECT_EQ(doc->eventSearch.sensitivity, 3);
}

// ---- marks on the main graph ----

class EventMarksTest : public FormDrawTest {
protected:
    void ShowSynthetic(int k, const SyntheticTrace& t)
    {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        const platform::Rgb colour = slot.colour;
        slot = testsupport::MakeSyntheticSlot(t);
        slot.colour = colour;
    }

    QImage Picture()
    {
        QApplication::processEvents();
        return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Pixels of `colour` in a small box just above (or below) a mark's point.
    static int PixelsNear(const QImage& image, platform::Point at, platform::Rgb colour)
    {
        int n = 0;
        for (int y = at.y - 20; y <= at.y + 20; ++y)
            for (int x = at.x - 4; x <= at.x + 4; ++x)
                if (image.valid(x, y) && image.pixel(x, y) == qRgb(colour.r, colour.g, colour.b))
                    ++n;
        return n;
    }
};

TEST_F(EventMarksTest, NumberedMarksInTheSlotsColourWhileMarkersAreShown)
{
    doc->range = 1000;
    SyntheticTrace t = LineA();
    ShowSynthetic(1, t);
    Start();
    // Not asked for: no marks.
    EXPECT_TRUE(EventMarks(*doc, panel->Plot()).empty());

    doc->eventSearch.active = true;
    doc->UpdateAllViews(nullptr, hint::General);
    const std::vector<EventMark> marks = EventMarks(*doc, panel->Plot());
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[2].number, 3);
    EXPECT_EQ(marks[2].slot, 1);
    // The open end's mark stands where a cursor put on it is drawn.
    const platform::Rect area = panel->Plot().CalcPlotArea();
    EXPECT_NEAR(marks[2].at.x, area.left + 720.0 / 1000 * area.Width(), 2.0);
    const QImage shown = Picture();
    const platform::Rgb orange = doc->slots[1].colour;
    EXPECT_GT(PixelsNear(shown, marks[2].at, orange), 10);

    // "Отображать метки" off: the marks go with the markers.
    doc->showMarkers = false;
    doc->UpdateAllViews(nullptr, hint::Markers);
    EXPECT_TRUE(EventMarks(*doc, panel->Plot()).empty());
    const QImage hidden = Picture();
    // Only the trace itself is left of the colour there.
    EXPECT_LT(PixelsNear(hidden, marks[2].at, orange), PixelsNear(shown, marks[2].at, orange));

    // In the magnifier the marks outside the window are left out.
    doc->showMarkers = true;
    doc->cursor1.position = 300;
    doc->SetZoomLevel(4);
    doc->UpdateAllViews(nullptr, hint::General);
    const auto zoomed = EventMarks(*doc, panel->Plot());
    ASSERT_EQ(zoomed.size(), 1u);
    EXPECT_EQ(zoomed[0].number, 2);
}

TEST_F(EventMarksTest, RepeatsAreDrawnInGrey)
{
    doc->range = 1000;
    ShowSynthetic(1, ShortWithRoundTrip());
    Start();
    doc->eventSearch.active = true;
    doc->UpdateAllViews(nullptr, hint::General);
    const std::vector<EventMark> marks = EventMarks(*doc, panel->Plot());
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_FALSE(marks[1].repeat);
    EXPECT_TRUE(marks[2].repeat);
    const QImage shown = Picture();
    const platform::Rgb grey{128, 128, 128};
    EXPECT_GT(PixelsNear(shown, marks[2].at, grey), 10);
    EXPECT_EQ(PixelsNear(shown, marks[1].at, grey), 0);
    EXPECT_GT(PixelsNear(shown, marks[1].at, doc->slots[1].colour), 10);
}

} // namespace
