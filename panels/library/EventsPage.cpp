/*
 * Shows the events found on the traces as a list and keeps list, active cursor and document in
 * step. The search settings live in the document's eventSearch; a refresh brings the events up to
 * date there, and Refill() then copies them into rows, which the list, the painting and the
 * stepping all index by row number. Choosing a row moves the document's cursor and tells the other
 * views. CreateControls() has to run before the list can be filled, and until the first search
 * sets eventSearch.active a document update only copies the settings into the controls.
 */
#include "panels/library/EventsPage.h"

#include "controls/HSpin.h"
#include "controls/ReportCtrl.h"
#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"
#include "panels/base/FormView.h"
#include "panels/library/LibraryPages.h"
#include "platform/CommandUi.h"
#include "platform/Format.h"
#include "resources/Commands.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

constexpr int kRowHeight = 24; // the sensitivity row above the list
constexpr int kFieldWidth = 150;
// Indexed by the Column enum, as kTitles is, so the three change together. The widths add up to
// 480 pixels, and the remark column takes what is left of the panel.
constexpr int kFixedColumns[] = {40, 40, 110, 190, 100}; // №, П, distance, kind, amplitude
constexpr int kRemarkMinimum = 160;

const char* const kTitles[] = {"№", "П", "Расстояние, м", "Тип", "Амплитуда, %", "Примечание"};

} // namespace

EventsPage::EventsPage(LibraryPages& owner) : pages(owner), panel(owner.PagesPanel()) {}

EventsPage::~EventsPage() = default;

CReportCtrl* EventsPage::List() const
{
    return list;
}

CHSpin* EventsPage::Sensitivity() const
{
    return sensitivity;
}

QCheckBox* EventsPage::RepeatsBox() const
{
    return repeatsBox;
}

bool EventsPage::IsSensitivityField(const QObject* object) const
{
    // The null test matters: before the controls are made, or after the panel has deleted them,
    // the pointer held here is null too and would match a null object.
    return object != nullptr && object == sensitivity.data();
}

CVelmarDoc* EventsPage::Doc() const
{
    return panel.DocumentAs<CVelmarDoc>();
}

void EventsPage::CreateControls()
{
    if (list)
        return;
    list = new CReportCtrl;
    list->CreateReport(&panel, kListId);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Remarks read from their start; the rest is centred like the library's other lists.
    std::vector<CReportCtrl::Column> columns;
    for (int column = 0; column <= ColumnRemark; ++column)
        columns.push_back({QString::fromUtf8(kTitles[column]), column == ColumnRemark ? 0 : 2});
    list->AddColumns(columns);
    list->SetCellColourHook(
        [this](int row, int column, bool selected, CellColours& colours) { PaintCell(row, column, selected, colours); });
    // A row chosen with the mouse or the arrow keys; a click on the row already chosen puts the
    // cursor back on its event.
    connect(list, &CReportCtrl::ItemChanged, this, [this](int row) {
        if (!selecting)
            ChooseRow(row);
    });
    connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { ChooseRow(index.row()); });

    label = new QLabel(QStringLiteral("Чувствительность"), &panel);
    sensitivity = new CHSpin(&panel, kSensitivityId);
    sensitivity->Configure(events::kMinSensitivity, events::kMaxSensitivity, events::kDefaultSensitivity, 1, 0);
    sensitivity->setToolTip(QStringLiteral("Порог поиска в долях шума: меньше — находятся и слабые отражения"));
    connect(sensitivity, &CHSpin::TextUpdated, this, [this](int) { SensitivityEdited(); });

    repeatsBox = new QCheckBox(QStringLiteral("Показывать повторные отражения"), &panel);
    repeatsBox->setToolTip(QStringLiteral("Повторные отражения — в отчете и при переходе Ctrl+→ / Ctrl+←"));
    // clicked comes only from the user, unlike toggled, so the setChecked() in OnUpdate() does not
    // come back here as a new choice.
    connect(repeatsBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (CVelmarDoc* doc = Doc()) {
            doc->eventSearch.showRepeats = checked;
            Notify(hint::General);
        }
    });
}

void EventsPage::Layout(int W, int H, int tabHeight)
{
    if (!list)
        return;
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(5, 0, labelWidth, kRowHeight);
    sensitivity->PlaceAt(QRect(labelWidth + 11, 1, kFieldWidth, kRowHeight - 2));
    const int boxLeft = labelWidth + 11 + kFieldWidth + 16;
    // The box gets its own width or what the panel has left, and never a negative one. With a
    // label of 120 pixels it starts at 297, so a panel 400 wide leaves it 103.
    repeatsBox->setGeometry(boxLeft, 0, std::max(0, std::min(repeatsBox->sizeHint().width(), W - boxLeft)), kRowHeight);
    const int listHeight = std::max(0, H - kRowHeight - tabHeight);
    list->setGeometry(0, kRowHeight, W, listHeight);
    int fixed = 0;
    for (int column = 0; column < ColumnRemark; ++column) {
        list->SetColumnWidth(column, kFixedColumns[column]);
        fixed += kFixedColumns[column];
    }
    // At least 1, as it divides below.
    const int rowHeight = std::max(1, list->verticalHeader()->defaultSectionSize());
    const int titleHeight = list->horizontalHeader()->sizeHint().height();
    // A panel 800 wide leaves the remark 320 pixels, less the scroll bar when there are more rows
    // than fit whole. At 600 only 120 would be left, so the minimum of 160 holds and the columns
    // run wider than the list.
    int room = W - fixed;
    if (list->GetItemCount() > std::max(0, listHeight - titleHeight) / rowHeight)
        room -= list->GetScrollBarWidth();
    list->SetColumnWidth(ColumnRemark, std::max(kRemarkMinimum, room));
}

void EventsPage::SetShown(bool shown)
{
    if (!list)
        return;
    list->setVisible(shown);
    label->setVisible(shown);
    sensitivity->ShowSpin(shown);
    repeatsBox->setVisible(shown);
}

void EventsPage::OnUpdate(long /*hint*/)
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || !list)
        return;
    // The document may have been changed elsewhere, so its settings are copied into the controls
    // even while no search is active.
    if (sensitivity->GetValue() != doc->eventSearch.sensitivity)
        sensitivity->SetValue(doc->eventSearch.sensitivity);
    if (repeatsBox->isChecked() != doc->eventSearch.showRepeats)
        repeatsBox->setChecked(doc->eventSearch.showRepeats);
    if (!doc->eventSearch.active)
        return;
    events::RefreshEvents(*doc);
    Refill();
}

void EventsPage::Refill()
{
    const CVelmarDoc* doc = Doc();
    if (doc == nullptr || !list)
        return;
    const std::size_t before = rows.size();
    rows = events::EventRows(*doc);
    std::vector<std::array<std::string, 6>> texts;
    for (const events::EventRow& row : rows)
        texts.push_back({platform::Format("%d", row.number), events::SlotText(row.slot), events::DistanceText(row),
                         std::string(events::EventKindText(row.event.kind)),
                         events::AmplitudeText(row), row.remark});
    // The same rows (a new KU, a cursor step): only the texts that changed repaint.
    if (rows.size() == before && list->GetRowCount() == static_cast<int>(rows.size())) {
        // Only the row counts were compared, so these may be other events than before; every cell
        // is therefore handed over again, not just the distances.
        for (std::size_t r = 0; r < texts.size(); ++r)
            for (int column = 0; column <= ColumnRemark; ++column)
                list->SetCellText(static_cast<int>(r), column, texts[r][static_cast<std::size_t>(column)]);
        return;
    }
    list->RemoveAllRows();
    for (const auto& cells : texts)
        for (int column = 0; column <= ColumnRemark; ++column)
            list->AddCell(0, column, std::string_view(cells[static_cast<std::size_t>(column)]));
    list->UpdateItemCount();
    // The scroll bar may have come or gone with the new row count.
    if (pages.CurrentPage() == LibraryPages::kEventsPage)
        pages.LayoutPage(panel.width(), panel.height());
}

// Runs from the menu command and also from the panel's SwitchPage(), which calls it after opening
// this page. Started from another page it is therefore entered a second time from inside its own
// SwitchPage() call; that inner call ends there, because the page is by then the current one.
void EventsPage::FindEvents()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    // Makes the controls if the page was never opened; without a list Refill() would return with
    // rows still empty.
    pages.PreparePage(LibraryPages::kEventsPage);
    // Read before the flag is set. The nested call already finds the search active, so it is this
    // outer value that makes the first search reach the other views.
    const bool first = !doc->eventSearch.active;
    doc->eventSearch.active = true;
    const bool changed = events::RefreshEvents(*doc);
    Refill();
    pages.SwitchPage(LibraryPages::kEventsPage);
    // The marks on the main graph appear with the first search and change with a new one.
    if (first || changed)
        Notify(hint::General);
}

void EventsPage::SensitivityEdited()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    doc->eventSearch.sensitivity = sensitivity->GetValue();
    // Editing the field starts the search by itself, even if the find command was never used.
    doc->eventSearch.active = true;
    events::RefreshEvents(*doc);
    Refill();
    Notify(hint::General);
}

int EventsPage::ActiveSlot() const
{
    const CVelmarDoc* doc = Doc();
    if (doc == nullptr || rows.empty())
        return -1;
    const int selected = list ? list->GetFirstSelected() : -1;
    if (selected >= 0 && selected < static_cast<int>(rows.size()))
        return rows[static_cast<std::size_t>(selected)].slot;
    // A memory mode counts only if its slot has rows: mode Memory1 means slot 0, and when slot 0
    // has no events the first row's slot is taken instead.
    const auto has = [&](int slot) {
        return std::any_of(rows.begin(), rows.end(), [slot](const events::EventRow& r) { return r.slot == slot; });
    };
    if (doc->mouseMode >= mousemode::Memory1 && doc->mouseMode <= mousemode::Memory3 &&
        has(doc->mouseMode - mousemode::Memory1))
        return doc->mouseMode - mousemode::Memory1;
    return rows.front().slot;
}

bool EventsPage::StepEvent(bool forward)
{
    CVelmarDoc* doc = Doc();
    const int slot = ActiveSlot();
    if (doc == nullptr || slot < 0)
        return false;
    // The step starts from where the cursor stands, not from the selected row, so after the cursor
    // has been moved by hand it goes to that position's neighbour.
    const double from = events::ActiveEventCursor(*doc).position;
    const std::optional<std::size_t> next =
        events::NeighbourRow(rows, slot, from, forward, doc->eventSearch.showRepeats);
    if (!next)
        return false;
    SelectRow(static_cast<int>(*next));
    // SelectRow() keeps the list's change signal from choosing the row, and a row already selected
    // might send none, so the cursor is moved explicitly here.
    ChooseRow(static_cast<int>(*next));
    return true;
}

void EventsPage::ChooseRow(int row)
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // Copied before the cursor is moved, as are range, centre and KU: showing the event may shift
    // the window too, and a change in any of the four is worth telling the views.
    const Cursor before = events::ActiveEventCursor(*doc);
    const double range = doc->range, centre = doc->zoomCentre, ku = doc->ku;
    const long sent = events::PutCursorOnEvent(*doc, rows[static_cast<std::size_t>(row)].position);
    const Cursor& after = events::ActiveEventCursor(*doc);
    // The same row chosen twice (a click that also selects it) moves nothing the second time.
    if (after.position == before.position && doc->range == range && doc->zoomCentre == centre && doc->ku == ku)
        return;
    Notify(sent);
}

void EventsPage::SelectRow(int row)
{
    if (!list || row < 0 || row >= list->GetItemCount())
        return;
    // The flag makes the ItemChanged handler ignore this selection. The earlier value is put back
    // instead of false, so a call made inside another one does not end the outer one's protection.
    const bool was = selecting;
    selecting = true;
    const QModelIndex index = list->model()->index(row, 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
    selecting = was;
}

void EventsPage::Notify(long hint)
{
    // The panel is named as the sender; FindEvents() and SensitivityEdited() refill their own list
    // before they call this.
    if (CVelmarDoc* doc = Doc())
        doc->UpdateAllViews(&panel, hint);
}

bool EventsPage::OnCommand(int id)
{
    switch (id) {
    case cmd::FindEvents:
        FindEvents();
        return true;
    case cmd::NextEvent:
        // The result is dropped: at the last event the command does nothing but still counts as
        // handled.
        StepEvent(true);
        return true;
    case cmd::PrevEvent:
        StepEvent(false);
        return true;
    default:
        return false;
    }
}

bool EventsPage::OnUpdateCommandUi(int id, platform::CommandUi& ui)
{
    const CVelmarDoc* doc = Doc();
    switch (id) {
    case cmd::FindEvents:
        ui.enabled = doc != nullptr && std::any_of(doc->slots.begin(), doc->slots.end(),
                                                   [](const TraceSlot& s) { return s.shown; });
        ui.checked = false;
        return true;
    case cmd::NextEvent:
    case cmd::PrevEvent:
        // ActiveSlot() is -1 while there are no rows, so a search that found nothing leaves both
        // steps disabled.
        ui.enabled = doc != nullptr && doc->eventSearch.active && ActiveSlot() >= 0;
        ui.checked = false;
        return true;
    default:
        return false;
    }
}

void EventsPage::PaintCell(int row, int column, bool selected, CellColours& colours) const
{
    const QPalette& palette = list->palette();
    // The Active colour group is asked for by name, so the selected row looks the same when the
    // list has no focus.
    colours.background = palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
    colours.text = palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    const CVelmarDoc* doc = Doc();
    if (doc == nullptr || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // Re-reflections read as the marks draw them: in grey.
    if (!selected && rows[static_cast<std::size_t>(row)].event.kind == events::EventKind::Repeat)
        colours.text = palette.color(QPalette::Disabled, QPalette::Text);
    if (column != ColumnSlot)
        return;
    // The slot cell takes its trace's colour even in a selected row, where the other cells show
    // the highlight. The difference has a colour of its own and must be tested first, as its slot
    // number is not used to index doc->slots.
    const int slot = rows[static_cast<std::size_t>(row)].slot;
    const platform::Rgb c =
        slot == events::kDifferenceSlot ? kDifferenceColour : doc->slots[static_cast<std::size_t>(slot)].colour;
    colours.background = QColor(c.r, c.g, c.b);
    colours.text = Qt::black;
}
