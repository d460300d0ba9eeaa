/*
 * Runs a page with a list of .pie grid files beside a list of the selected grid's sites, and
 * in-place editors over the site cells. The row picked on the left becomes selectedGrid, the file
 * that site commands load, change and save; appliedGrid names the file whose sites are copied into
 * the document. Adding, deleting or committing a site refills both lists from disk. While an
 * editor is open both lists are disabled, and CommitSiteEdit closes it.
 */
#include "panels/GridPage.h"

#include "controls/EditText.h"
#include "controls/HSpin.h"
#include "controls/ReportCtrl.h"
#include "core/GridFile.h"
#include "core/RangeTable.h"
#include "core/VelmarDoc.h"
#include "core/Velocity.h"
#include "panels/FormMemory.h"
#include "platform/CommandUi.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

namespace {

constexpr const char* kSection = "Zaltor";
// WriteSettings stores under these two keys what ReadSettings looks up; a renamed key loses the
// value already stored.
constexpr const char* kFolderKey = "OPEN_PIECE";
constexpr const char* kCreatedKey = "SAVE_PIECE";
constexpr std::size_t kMaxPathChars = 260;

constexpr int kGridListId = 173;
constexpr int kSiteListId = 174;
constexpr int kKuEditorId = 175;
constexpr int kEndEditorId = 176;
constexpr int kNameEditorId = 177;

// Positions in kSiteTitles, with the speed column appended after those as number 5. The grid list
// uses kNameColumn too, since its file names also stand in column 1.
constexpr int kNameColumn = 1;
constexpr int kStartColumn = 2;
constexpr int kEndColumn = 3;
constexpr int kSpeedColumn = 5;

constexpr int kTabRowHeight = 23; // the tab strip along the bottom of the panel

// The order must match the column numbers ListGrids fills.
const char* const kGridTitles[] = {" ", "Название файла", "Кол-во", "Масштаб", "Дата", "Время"};
const char* const kSiteTitles[] = {"№", "Название участка", "Начало участка", "Конец участка",
                                   "Длинна участка"};

QString SpeedTitle(bool velocityMode)
{
    return QString::fromUtf8(velocityMode ? "V/2 участка" : "КУ участка");
}

// A folder that the rest of the page can append file names to.
std::string WithSlash(std::string folder)
{
    // An empty folder stays empty: a slash alone would turn the names appended to it into paths
    // from the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Width of a list less its vertical scroll bar when it holds more rows than it shows at once.
int UsableWidth(const CReportCtrl& list, int width)
{
    // With 30 rows where 20 fit, a width of 500 and a 16-pixel bar leave 484.
    return list.GetItemCount() > list.GetCountPerPage() ? width - list.GetScrollBarWidth() : width;
}

} // namespace

GridPage::GridPage(CFormMemory& owner) : panel(owner) {}

GridPage::~GridPage()
{
    // The lists may outlive the page: they must not call back into it.
    for (CReportCtrl* list : {gridList.data(), siteList.data()})
        if (list)
            list->SetCellColourHook(nullptr);
}

// The result can be null, so callers check it before use.
CVelmarDoc* GridPage::Doc() const
{
    return panel.DocumentAs<CVelmarDoc>();
}

void GridPage::ReadSettings()
{
    const std::string path = CVelmarDoc::SettingsPath();
    gridFolder = WithSlash(platform::ReadProfileString(
        kSection, kFolderKey, platform::DefaultFolder(), kMaxPathChars, path));
    lastCreatedGrid = platform::ReadProfileString(kSection, kCreatedKey, "", kMaxPathChars, path);
    // The selected and applied names are not stored, so after reading the settings no grid is
    // selected or applied.
    selectedGrid.clear();
    appliedGrid.clear();
}

void GridPage::WriteSettings() const
{
    const std::string path = CVelmarDoc::SettingsPath();
    // Both values are written before the document is looked up, so they are stored without one
    // too; a document only takes note of the results.
    const platform::WriteResult folder = platform::WriteProfileString(kSection, kFolderKey, gridFolder, path);
    const platform::WriteResult created = platform::WriteProfileString(kSection, kCreatedKey, lastCreatedGrid, path);
    if (CVelmarDoc* doc = Doc()) {
        doc->NoteSettingsWrite(folder);
        doc->NoteSettingsWrite(created);
    }
}

void GridPage::CreateControls()
{
    // An existing grid list means the controls were already made; a second call must not create
    // them again.
    if (gridList)
        return;
    gridList = new CReportCtrl(&panel);
    gridList->CreateReport(&panel, kGridListId);
    for (const char* title : kGridTitles)
        gridList->AddColumn(QString::fromUtf8(title), 2);
    gridList->SetCellColourHook([this](int row, int column, bool selected, CellColours& colours) {
        ColourGridCell(row, column, selected, colours);
    });
    // The list reports a row when it becomes current, before the click selects it, and may report it
    // again for the selection: the grid is taken once the operator's action is over.
    connect(gridList, &CReportCtrl::ItemChanged, this, [this](int row) {
        // Stored before the early return, so the last report wins: rows 2 and then 3 reported in
        // one action lead to a single SelectGrid(3).
        pendingGridRow = row;
        if (selectPending)
            return;
        selectPending = true;
        // The queued call runs from the event loop. With this page as its context object, Qt drops
        // it if the page is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared first, so a row reported while SelectGrid runs queues a call of its own.
                selectPending = false;
                SelectGrid(pendingGridRow);
            },
            Qt::QueuedConnection);
    });

    siteList = new CReportCtrl(&panel);
    siteList->CreateReport(&panel, kSiteListId);
    for (const char* title : kSiteTitles)
        siteList->AddColumn(QString::fromUtf8(title), 2);
    const CVelmarDoc* doc = Doc();
    // Added apart from the fixed titles because its text depends on the unit; RelabelSpeedColumn
    // changes it later.
    siteList->AddColumn(SpeedTitle(doc && doc->velocityMode), 2);
    // Selected sites stay marked when the list loses the focus.
    siteList->SetCellColourHook([this](int, int, bool selected, CellColours& colours) {
        if (!selected)
            return;
        const QPalette& palette = siteList->palette();
        colours.background = palette.color(QPalette::Active, QPalette::Highlight);
        colours.text = palette.color(QPalette::Active, QPalette::HighlightedText);
    });
    connect(siteList, &CReportCtrl::DoubleClicked, this, &GridPage::BeginSiteEdit);
    // Whether DeleteSite is enabled depends on the selected site, so the actions are refreshed
    // with it.
    connect(siteList, &CReportCtrl::ItemChanged, this, [this](int) { panel.UpdateCommandActions(); });

    ListGrids();
}

CReportCtrl* GridPage::GridList() const
{
    return gridList;
}

CReportCtrl* GridPage::SiteList() const
{
    return siteList;
}

// Null unless a name cell is being edited; the two accessors below behave alike for the end and
// speed cells.
CEditText* GridPage::NameEditor() const
{
    return nameEditor;
}

CHSpin* GridPage::EndEditor() const
{
    return endEditor;
}

CHSpin* GridPage::KuEditor() const
{
    return kuEditor;
}

// At most one of the three is set: BeginSiteEdit does not start while one is open, and
// CommitSiteEdit clears them all.
bool GridPage::EditorOpen() const
{
    return nameEditor || endEditor || kuEditor;
}

void GridPage::ColourGridCell(int row, int column, bool selected, CellColours& colours) const
{
    const CVelmarDoc* doc = Doc();
    // Column 0 holds just a blank, so the red background is the whole mark of the applied grid.
    // The early return keeps it red on a selected row as well.
    if (column == 0 && doc && doc->gridInUse && gridList->GetCellTextUtf8(row, kNameColumn) == appliedGrid) {
        colours.background = QColor(255, 0, 0);
        return;
    }
    const QPalette& palette = gridList->palette();
    // While an editor keeps the list disabled, ordinary rows use the disabled colours, yet the
    // selected row below keeps the active highlight, so the grid being edited stays visible.
    const QPalette::ColorGroup group = gridList->isEnabled() ? QPalette::Active : QPalette::Disabled;
    colours.background = palette.color(group, QPalette::Base);
    colours.text = palette.color(group, QPalette::Text);
    if (selected) {
        colours.background = palette.color(QPalette::Active, QPalette::Highlight);
        colours.text = palette.color(QPalette::Active, QPalette::HighlightedText);
    }
}

// ---- layout and page ----

int GridPage::Layout(int W, int H, int h)
{
    // W / 12 is rounded down before it is multiplied: W = 1000 gives 83, so w1 = 415 and w2 = 581.
    // The site list then starts at 420 and is min(581, 580) = 580 wide.
    const int w1 = (W / 12) * 5;
    const int w2 = (W / 12) * 7;
    int b1 = w1;
    if (gridList) {
        // For H = 623 and h = 23 the height is 577, which leaves the last 23 pixels to the tab
        // strip.
        gridList->setGeometry(0, h, w1, H - h - kTabRowHeight);
        b1 = UsableWidth(*gridList, w1);
        gridList->SetColumnWidth(0, 15);
        // Column 0's 15 pixels are taken from the name column: b1 = 415 gives 34 * 5 - 15 = 155.
        gridList->SetColumnWidth(1, (b1 / 12) * 5 - 15);
        gridList->SetColumnWidth(2, b1 / 10);
        gridList->SetColumnWidth(3, b1 / 6);
        gridList->SetColumnWidth(4, b1 / 6);
        gridList->SetColumnWidth(5, b1 / 8);
    }
    if (siteList) {
        // Kept inside the panel: twelve twelfths and the gap are 5 pixels more than it has.
        siteList->setGeometry(w1 + 5, h, std::min(w2, W - w1 - 5), (H - h) / 3 * 2);
        const int b2 = UsableWidth(*siteList, w2 + 5);
        siteList->SetColumnWidth(0, 30);
        siteList->SetColumnWidth(1, (b2 / 10) * 3 - 30);
        for (int column = 2; column <= 5; ++column)
            siteList->SetColumnWidth(column, b2 / 6);
    }
    // Comes after the column widths, because the edited cell's rectangle depends on them.
    PlaceEditor();
    // The grid list's width without its scroll bar, or w1 while the list does not exist.
    return b1;
}

void GridPage::SetShown(bool shown)
{
    // Remembered for editors opened later: BeginSiteEdit shows a new one only if the page is
    // shown.
    pageShown = shown;
    if (gridList)
        gridList->setVisible(shown);
    if (siteList)
        siteList->setVisible(shown);
    if (nameEditor)
        nameEditor->setVisible(shown);
    if (endEditor)
        endEditor->ShowSpin(shown);
    if (kuEditor)
        kuEditor->ShowSpin(shown);
}

QRect GridPage::EditedCellRect() const
{
    if (!siteList)
        return {};
    const QRect cell = siteList->GetCellRect(editRow, editColumn);
    // The editors are children of the panel, not of the list, so the cell's corner is mapped into
    // panel coordinates.
    return QRect(siteList->mapTo(&panel, cell.topLeft()), cell.size());
}

void GridPage::PlaceEditor()
{
    if (!EditorOpen())
        return;
    const QRect rect = EditedCellRect();
    if (nameEditor)
        nameEditor->setGeometry(rect);
    if (endEditor)
        endEditor->PlaceAt(rect);
    if (kuEditor)
        kuEditor->PlaceAt(rect);
}

// Null when no editor is open.
QWidget* GridPage::OpenEditor() const
{
    if (nameEditor)
        return nameEditor;
    if (endEditor)
        return endEditor;
    return kuEditor;
}

// Called with false while an editor is open, so the operator cannot pick another grid or site
// under it.
void GridPage::SetListsEnabled(bool enabled)
{
    if (gridList)
        gridList->setEnabled(enabled);
    if (siteList)
        siteList->setEnabled(enabled);
}

bool GridPage::TakeEnter(int currentPage)
{
    // On page 0 only the end editor takes the key; an open name or speed editor is passed over
    // there, and false tells the caller that Enter was not used.
    QWidget* target = nullptr;
    if (kuEditor && currentPage != 0)
        target = kuEditor;
    else if (endEditor)
        target = endEditor;
    else if (nameEditor && currentPage != 0)
        target = nameEditor;
    if (!target)
        return false;
    // sendEvent delivers before it returns, so the event may live on the stack. The editor's
    // EnterPressed signal then leads to CommitSiteEdit.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    return true;
}

void GridPage::Repaint()
{
    panel.update();
    if (gridList)
        gridList->viewport()->update();
    if (siteList)
        siteList->viewport()->update();
}

void GridPage::Notify()
{
    if (CVelmarDoc* doc = Doc())
        doc->UpdateAllViews(nullptr, hint::General);
}

void GridPage::OnUpdate(long hint)
{
    // Both the speed cells and their column title depend on the unit, so the rows are built again.
    if (hint == hint::SpeedUnit)
        ListSites();
    if (gridList)
        gridList->viewport()->update(); // the applied grid's mark follows gridInUse
    // Keeps an open spin editor's limits and value in step with a document changed elsewhere.
    if (endEditor || kuEditor)
        SetUpEditor();
}

void GridPage::RelabelSpeedColumn(bool velocityMode)
{
    if (siteList && siteList->GetColumnTitle(kSpeedColumn) != SpeedTitle(velocityMode))
        siteList->SetColumnTitle(kSpeedColumn, SpeedTitle(velocityMode));
}

// ---- commands ----

bool GridPage::OnCommand(int id)
{
    platform::CommandUi ui;
    // The state query also decides whether the id belongs to this page: false leaves the command
    // to the caller, while a disabled command still counts as handled.
    if (!OnUpdateCommandUi(id, ui))
        return false;
    if (!ui.enabled)
        return true; // a disabled command does nothing, whatever way it arrived
    switch (id) {
    case cmd::OpenGridFolder:
        OpenGridFolder();
        break;
    case cmd::CreateGrid:
        CreateGrid();
        break;
    case cmd::UseGrid:
        ToggleGrid();
        break;
    case cmd::AddSite:
        AddSite();
        break;
    case cmd::CommitSite:
        CommitSiteEdit();
        break;
    case cmd::DeleteSite:
        DeleteSite();
        break;
    default:
        return false;
    }
    // A command can change what the others allow: CommitSite closes the editor, which disables
    // CommitSite itself and lets DeleteSite be enabled again.
    panel.UpdateCommandActions();
    return true;
}

bool GridPage::OnUpdateCommandUi(int id, platform::CommandUi& ui)
{
    ui.checked = false;
    switch (id) {
    case cmd::OpenGridFolder:
    case cmd::CreateGrid:
        ui.enabled = true;
        return true;
    case cmd::UseGrid: {
        // The same state the document gives the main menu's item.
        const CVelmarDoc* doc = Doc();
        ui.enabled = doc && doc->gridLoaded;
        ui.checked = doc && doc->gridInUse;
        return true;
    }
    case cmd::AddSite:
        ui.enabled = gridList && gridList->GetFirstSelected() >= 0;
        return true;
    case cmd::CommitSite:
        ui.enabled = EditorOpen();
        return true;
    case cmd::DeleteSite:
        // Deleting renumbers the sites under an open editor, which would then write to another site.
        ui.enabled = siteList && siteList->GetFirstSelected() >= 0 && !EditorOpen();
        return true;
    default:
        return false;
    }
}

// ---- grids ----

std::string GridPage::SelectedGridPath() const
{
    return GridPath(gridFolder, selectedGrid);
}

// Loads the selected grid's file, applies `edit` and saves. `edit` returns whether there is a
// change to save; on false the file is not written. The result is false as well when no grid is
// selected, the file cannot be read or the save fails.
template <class Edit> bool GridPage::EditSelectedGrid(Edit edit)
{
    if (selectedGrid.empty())
        return false;
    const std::string path = SelectedGridPath();
    // A missing file does not stop the edit: StatFile finds nothing, so the change is applied and
    // Save is still tried.
    GridFile grid;
    // A file that is there but cannot be read must not be replaced by our few keys.
    if (!grid.Load(path) && platform::StatFile(path))
        return false;
    if (!edit(grid))
        return false;
    return grid.Save(path);
}

// False when the folder holds no grids or the list does not exist yet.
bool GridPage::ListGrids()
{
    if (!gridList)
        return false;
    gridList->RemoveAllRows();
    const std::vector<GridListRow> rows = ListGridFiles(gridFolder);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        const GridListRow& row = rows[i];
        // A blank for the mark column, which ColourGridCell paints red for the applied grid.
        gridList->AddCell(r, 0, " ");
        gridList->AddCell(r, 1, row.name);
        gridList->AddCell(r, 2, row.amount);
        gridList->AddCell(r, 3, row.scale);
        gridList->AddCell(r, 4, row.date);
        gridList->AddCell(r, 5, row.time);
    }
    gridList->UpdateItemCount();
    KeepSelectedRow();
    return !rows.empty();
}

void GridPage::KeepSelectedRow()
{
    // Rows are kept selected by position: a grid added or removed before the selected one would
    // leave another grid marked than the one the site commands work on.
    const std::vector<int> selected = gridList->GetSelectedRows();
    if (selected.empty())
        return;
    // If selectedGrid was in row 1 and a new file is now listed before it, row 1 is still marked
    // but the name is found in row 2, so the mark moves there.
    int row = -1;
    for (int r = 0; r < gridList->GetItemCount() && row < 0; ++r)
        if (gridList->GetCellTextUtf8(r, kNameColumn) == selectedGrid)
            row = r;
    if (selected.size() == 1 && selected.front() == row)
        return;
    // Not the operator's choice: no selection notice.
    const QSignalBlocker quiet(gridList->selectionModel());
    gridList->selectionModel()->clearSelection();
    gridList->SetRowSelected(row, true);
    // The view normally repaints on the selection model's signals; these are blocked here, so it
    // is asked directly.
    gridList->viewport()->update();
}

void GridPage::ListSites()
{
    if (!siteList)
        return;
    const CVelmarDoc* doc = Doc();
    const bool velocityMode = doc && doc->velocityMode;
    RelabelSpeedColumn(velocityMode);
    siteList->RemoveAllRows();
    // Without a selected grid this fresh object supplies the rows and the disk is not read.
    GridFile grid;
    if (!selectedGrid.empty())
        grid.Load(SelectedGridPath());
    const std::vector<SiteRow> rows = grid.Rows(velocityMode);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        const SiteRow& row = rows[i];
        siteList->AddCell(r, 0, row.number);
        siteList->AddCell(r, 1, row.name);
        siteList->AddCell(r, 2, row.start);
        siteList->AddCell(r, 3, row.end);
        siteList->AddCell(r, 4, row.length);
        siteList->AddCell(r, 5, row.speed);
    }
    siteList->UpdateItemCount();
}

void GridPage::SelectGrid(int item)
{
    // For item 4 the search for a selected row goes on after row 3, so it returns 4 just when that
    // row is itself selected.
    CVelmarDoc* doc = Doc();
    // The list also reports a row that only became current (the list taking the focus): that
    // selects no grid.
    if (!doc || !gridList || gridList->GetNextSelected(item - 1) != item)
        return;
    doc->gridLoaded = false;
    // appliedGrid is left alone: the grid in use stays in use while the operator looks through
    // others.
    selectedGrid = gridList->GetCellTextUtf8(item, kNameColumn);
    // A file gone since the listing shows no sites rather than those of the grid selected before.
    if (platform::StatFile(SelectedGridPath()))
        doc->gridLoaded = true;
    ListSites();
    Repaint();
    // The panel is given as the sender, since this page has just refreshed itself.
    doc->UpdateAllViews(&panel, hint::General);
    panel.UpdateCommandActions();
}

void GridPage::RebuildSites()
{
    CVelmarDoc* doc = Doc();
    if (!doc)
        return;
    // Sites come from the applied grid's file, not from the list. With no grid applied, the
    // document takes those of a fresh GridFile.
    GridFile grid;
    if (!appliedGrid.empty())
        grid.Load(GridPath(gridFolder, appliedGrid));
    doc->sites = grid.Sites();
}

void GridPage::ToggleGrid()
{
    CVelmarDoc* doc = Doc();
    if (!doc)
        return;
    if (doc->gridInUse) {
        doc->gridInUse = false;
        appliedGrid.clear();
    } else {
        doc->gridInUse = true;
        // Set before RebuildSites, which loads the file this name gives.
        appliedGrid = selectedGrid;
        RebuildSites();
    }
    Repaint();
    Notify();
}

void GridPage::OpenGridFolder()
{
    platform::FileDialogRequest request;
    request.title = "Выбрать папку с участками";
    request.filters = {{"Участки (*.pie)", "*.pie"}};
    request.initialFolder = gridFolder;
    const std::optional<std::string> chosen = platform::CurrentDialogs().GetOpenFileName(&panel, request);
    if (!chosen)
        return;
    // Just the folder of the chosen file is used; the file itself does not become the selected
    // grid. A cancelled dialog has already returned and changes nothing.
    gridFolder = platform::FolderOf(*chosen);
    if (ListGrids())
        ListSites();
    Repaint();
}

void GridPage::CreateGrid()
{
    platform::FileDialogRequest request;
    request.title = "Введите имя сохраняемого файла";
    request.filters = {{"Участок (*.pie)", "*.pie"}};
    request.initialFolder = gridFolder;
    request.defaultExtension = "pie";
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = platform::CurrentDialogs().GetSaveFileName(&panel, request);
    if (!chosen)
        return;
    lastCreatedGrid = *chosen;
    const CVelmarDoc* doc = Doc();
    // A range of 250 has index 4. One outside the table gives -1, and the file is then created
    // with index 0, as it is without a document.
    const int index = doc ? rangetable::IndexOf(doc->range) : 0;
    CreateGridFile(lastCreatedGrid, index < 0 ? 0 : index);
    ListGrids();
    ListSites();
    Repaint();
}

// ---- sites ----

void GridPage::AddSite()
{
    CVelmarDoc* doc = Doc();
    if (!doc)
        return;
    doc->gridLoaded = true;
    appliedGrid = selectedGrid;
    RebuildSites();
    // A new site starts with the document's current KU.
    const double ku = doc->ku;
    EditSelectedGrid([ku](GridFile& grid) {
        grid.AddSite(ku);
        return true;
    });
    // The grid list shows each file's amount, date and time, which a save can change, so it is
    // refilled along with the sites.
    ListGrids();
    ListSites();
    Repaint();
    Notify();
}

void GridPage::DeleteSite()
{
    if (!siteList)
        return;
    const int s = siteList->GetFirstSelected();
    if (s < 0)
        return;
    // Rows count from 0 and sites from 1: row 2 is site 3.
    EditSelectedGrid([s](GridFile& grid) { return grid.DeleteSite(s + 1); });
    ListGrids();
    ListSites();
    Repaint();
}

void GridPage::BeginSiteEdit(const QPoint& posInSiteList)
{
    CVelmarDoc* doc = Doc();
    if (!doc || !siteList || EditorOpen())
        return;
    int row = -1;
    int column = -1;
    if (!siteList->HitTestCell(posInSiteList, row, column))
        return;
    // Must be set before EditedCellRect, which reads both; CommitSiteEdit later uses them to find
    // the site and the field to write.
    editRow = row;
    editColumn = column;
    // The number, start and length cells cannot be edited.
    if (column != kNameColumn && column != kEndColumn && column != kSpeedColumn)
        return;
    const QRect rect = EditedCellRect();
    const QString text = siteList->GetCellText(row, column);
    SetListsEnabled(false);

    if (column == kNameColumn) {
        nameEditor = new CEditText(&panel, kNameEditorId);
        nameEditor->setFont(siteList->font());
        nameEditor->setFrame(true);
        nameEditor->setAlignment(Qt::AlignCenter);
        nameEditor->setText(text);
        nameEditor->setGeometry(rect);
        nameEditor->setVisible(pageShown);
        connect(nameEditor, &CEditText::EnterPressed, this, &GridPage::CommitSiteEdit);
        nameEditor->setFocus();
        panel.UpdateCommandActions();
        // A name has no effect on the document, so this path applies no grid and follows no
        // changes while typing; the text is written on commit.
        return;
    }

    // The end and speed editors work on the document, which takes this grid's sites first.
    doc->gridLoaded = true;
    appliedGrid = selectedGrid;
    RebuildSites();
    auto* spin = new CHSpin(&panel, column == kEndColumn ? kEndEditorId : kKuEditorId, rect);
    spin->setFont(siteList->font());
    spin->setAlignment(Qt::AlignCenter);
    spin->ShowSpin(pageShown);
    connect(spin, &CHSpin::EnterPressed, this, &GridPage::CommitSiteEdit);
    if (column == kEndColumn) {
        // The member is set before Notify and SetUpEditor run, as they find the open editor
        // through it.
        endEditor = spin;
        connect(spin, &CHSpin::TextUpdated, this, &GridPage::EndEdited);
    } else {
        kuEditor = spin;
        connect(spin, &CHSpin::TextUpdated, this, &GridPage::SpeedEdited);
    }
    Notify();
    SetUpEditor(); // also when the panel is not passing hints on yet
    spin->setFocus();
    panel.UpdateCommandActions();
}

void GridPage::SetUpEditor()
{
    const CVelmarDoc* doc = Doc();
    if (!doc)
        return;
    // The limits come from the document's window and the value from its first cursor, so both are
    // read again after each change.
    if (endEditor) {
        const MetreBounds bounds = doc->WindowBounds();
        const CursorReadout readout = doc->CursorDistances();
        endEditor->Configure(bounds.leftMetres, bounds.rightMetres, readout.distance1, readout.resolution1, 2,
                             QString::fromUtf8("м"));
    }
    if (kuEditor) {
        const SpeedEntry entry = SpeedEntryFor(doc->velocityMode);
        // UsableKu keeps the division finite: a KU of 0 is shown as 1.5, or as 150 / 1.5 = 100 in
        // V/2 mode.
        kuEditor->Configure(entry.minimum, entry.maximum, SpeedFromKu(UsableKu(doc->ku), doc->velocityMode),
                            entry.step, entry.decimals);
    }
}

void GridPage::EndEdited()
{
    CVelmarDoc* doc = Doc();
    if (!doc || !endEditor)
        return;
    // Distances depend on KU, so the one at the cursor's present place is taken before the entered
    // metres become a position.
    doc->ku = doc->KuAt(doc->cursor1.position);
    doc->cursor1.position = doc->SnapToPoint(doc->DistanceToPosition(endEditor->GetValue()));
    Notify();
    // Snapping can move the cursor off the entered distance; the editor is set again to show where
    // it went.
    SetUpEditor();
}

void GridPage::SpeedEdited()
{
    CVelmarDoc* doc = Doc();
    if (!doc || !kuEditor)
        return;
    // A speed of 0 or below would give an infinite or negative KU: such a value is not taken.
    const double ku = KuFromSpeed(kuEditor->GetValue(), doc->velocityMode);
    // The second test also refuses a positive KU that Thousandths brings down to 0.
    if (!IsValidKu(ku) || Thousandths(ku) <= 0)
        return;
    // In V/2 mode an entered 100 arrives here as 300 / (2 * 100) = 1.5.
    doc->ku = ku;
    const int n = editRow + 1;
    // Each accepted change goes to the file at once, and RebuildSites then reads the sites back
    // from the applied grid's file.
    EditSelectedGrid([n, ku](GridFile& grid) { return grid.SetKu(n, ku); });
    RebuildSites();
    Notify();
    SetUpEditor();
}

void GridPage::CommitSiteEdit()
{
    if (!EditorOpen())
        return;
    QWidget* editor = OpenEditor();
    // Each editor is used as a QLineEdit here, and its text is taken before the pointers are
    // cleared.
    const QString text = qobject_cast<QLineEdit*>(editor)->text();
    // Hidden now, deleted once the event that brought us here has finished with it.
    if (CHSpin* spin = qobject_cast<CHSpin*>(editor))
        spin->ShowSpin(false);
    editor->hide();
    editor->deleteLater();
    // deleteLater leaves the widget alive for now, so the pointers are cleared before the refresh
    // below. Otherwise EditorOpen would still be true, and OnUpdate would set up an editor that is
    // finished.
    nameEditor = nullptr;
    endEditor = nullptr;
    kuEditor = nullptr;
    SetListsEnabled(true);

    CVelmarDoc* doc = Doc();
    const int n = editRow + 1;
    const std::string value = text.toStdString();
    switch (editColumn) {
    case kNameColumn:
        EditSelectedGrid([n, &value](GridFile& grid) { return grid.SetName(n, value); });
        break;
    case kEndColumn: {
        if (!doc)
            break;
        // The entry is in metres but the file takes a length in positions, so both ends are
        // converted and then subtracted.
        const double end = doc->DistanceToPosition(platform::ParseDouble(value));
        // The start is read from the site's own row, which still stands at editRow because the
        // lists are refilled only further down.
        const double start =
            doc->DistanceToPosition(platform::ParseDouble(siteList->GetCellTextUtf8(editRow, kStartColumn)));
        // An end before the site's start is refused: the site keeps its length.
        EditSelectedGrid(
            [n, length = end - start](GridFile& grid) { return grid.SetLengthPositions(n, length); });
        break;
    }
    case kSpeedColumn: {
        if (!doc)
            break;
        // No number, 0 or a negative speed gives no usable KU: nothing is written.
        const double ku = KuFromSpeed(platform::ParseDouble(value), doc->velocityMode);
        EditSelectedGrid([n, ku](GridFile& grid) { return grid.SetKu(n, ku); });
        break;
    }
    default:
        panel.UpdateCommandActions();
        return;
    }
    ListGrids();
    ListSites();
    // Runs after the save and before Notify, so the views are told once the document holds the
    // sites as the file now has them.
    RebuildSites();
    Repaint();
    Notify();
    panel.UpdateCommandActions();
}
