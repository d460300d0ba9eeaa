#include "panels/library/GridPage.h"

#include "controls/EditText.h"
#include "controls/HSpin.h"
#include "controls/ReportCtrl.h"
#include "core/document/VelmarDoc.h"
#include "core/files/GridFile.h"
#include "core/units/RangeTable.h"
#include "core/units/Velocity.h"
#include "panels/base/FormView.h"
#include "panels/base/WriteFailure.h"
#include "panels/library/LibraryPages.h"
#include "panels/side/DistanceEntry.h"
#include "platform/CommandUi.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/FsPath.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

constexpr const char* kSection = "Zaltor";
constexpr const char* kFolderKey = "OPEN_PIECE";
constexpr const char* kCreatedKey = "SAVE_PIECE";

constexpr int kGridListId = 173;
constexpr int kSiteListId = 174;
constexpr int kKuEditorId = 175;
constexpr int kEndEditorId = 176;
constexpr int kNameEditorId = 177;

constexpr int kNameColumn = 1;
constexpr int kStartColumn = 2;
constexpr int kEndColumn = 3;
constexpr int kSpeedColumn = 5;

constexpr int kTabRowHeight = 23; // the tab strip along the bottom of the panel

const char* const kGridTitles[] = {" ", "Название файла", "Кол-во", "Масштаб", "Дата", "Время"};
const char* const kSiteTitles[] = {"№", "Название участка", "Начало участка", "Конец участка",
                                   "Длина участка"};

QString SpeedTitle(bool velocityMode)
{
    return QString::fromUtf8(velocityMode ? "V/2 участка" : "КУ участка");
}

// A folder that the rest of the page can append file names to.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Width of a list less its vertical scroll bar when it holds more rows than it shows at once.
int UsableWidth(const CReportCtrl& list, int width)
{
    return list.GetItemCount() > list.GetCountPerPage() ? width - list.GetScrollBarWidth() : width;
}

} // namespace

GridPage::GridPage(LibraryPages& owner) : panel(owner.PagesPanel()) {}

GridPage::~GridPage()
{
    // The lists may outlive the page: they must not call back into it.
    for (CReportCtrl* list : {gridList.data(), siteList.data()})
        if (list)
            list->SetCellColourHook(nullptr);
    // An editor open at the end leaves nothing of its own in the document.
    if (session && (endEditor || kuEditor)) {
        GiveBackDocument(endEditor != nullptr);
        RebuildSites();
    }
}

CVelmarDoc* GridPage::Doc() const
{
    return panel.DocumentAs<CVelmarDoc>();
}

void GridPage::ReadSettings()
{
    const std::string path = CVelmarDoc::SettingsPath();
    gridFolder = WithSlash(platform::ReadProfilePath(kSection, kFolderKey, platform::DefaultFolder(), path));
    lastCreatedGrid = platform::ReadProfilePath(kSection, kCreatedKey, "", path);
    selectedGrid.clear();
    appliedGrid.clear();
}

void GridPage::WriteSettings() const
{
    const std::string path = CVelmarDoc::SettingsPath();
    const platform::WriteResult folder = platform::WriteProfilePath(kSection, kFolderKey, gridFolder, path);
    const platform::WriteResult created = platform::WriteProfilePath(kSection, kCreatedKey, lastCreatedGrid, path);
    if (CVelmarDoc* doc = Doc()) {
        doc->NoteSettingsWrite(folder);
        doc->NoteSettingsWrite(created);
    }
}

void GridPage::CreateControls()
{
    if (gridList)
        return;
    gridList = new CReportCtrl(&panel);
    gridList->CreateReport(&panel, kGridListId);
    gridList->AddColumns(CReportCtrl::CentredColumns(kGridTitles));
    gridList->SetCellColourHook([this](int row, int column, bool selected, CellColours& colours) {
        ColourGridCell(row, column, selected, colours);
    });
    // The list reports a row when it becomes current, before the click selects it, and may report it
    // again for the selection: the grid is taken once the operator's action is over.
    const auto selectWhenDone = [this](int row) {
        pendingGridRow = row;
        if (selectPending)
            return;
        selectPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                selectPending = false;
                SelectGrid(pendingGridRow);
            },
            Qt::QueuedConnection);
    };
    connect(gridList, &CReportCtrl::ItemChanged, this, selectWhenDone);
    // The list reports no row when the operator clears the selection (Ctrl+click, a click below the
    // rows); that deselects the grid.
    connect(gridList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, selectWhenDone] {
        if (gridList->GetFirstSelected() < 0 && !selectPending)
            selectWhenDone(-1);
    });

    siteList = new CReportCtrl(&panel);
    siteList->CreateReport(&panel, kSiteListId);
    std::vector<CReportCtrl::Column> siteColumns = CReportCtrl::CentredColumns(kSiteTitles);
    const CVelmarDoc* doc = Doc();
    siteColumns.push_back({SpeedTitle(doc && doc->velocityMode)});
    siteList->AddColumns(siteColumns);
    // Selected sites stay marked when the list loses the focus.
    siteList->SetCellColourHook([this](int, int, bool selected, CellColours& colours) {
        if (!selected)
            return;
        const QPalette& palette = siteList->palette();
        colours.background = palette.color(QPalette::Active, QPalette::Highlight);
        colours.text = palette.color(QPalette::Active, QPalette::HighlightedText);
    });
    connect(siteList, &CReportCtrl::DoubleClicked, this, &GridPage::BeginSiteEdit);
    connect(siteList, &CReportCtrl::ItemChanged, this, [this](int) { panel.UpdateCommandActions(); });

    folderLine = new PathLine(&panel);
    folderLine->setObjectName(QStringLiteral("gridFolderLine"));
    folderLine->setVisible(pageShown);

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

bool GridPage::EditorOpen() const
{
    return nameEditor || endEditor || kuEditor;
}

void GridPage::ColourGridCell(int row, int column, bool selected, CellColours& colours) const
{
    const CVelmarDoc* doc = Doc();
    if (column == 0 && doc && doc->gridInUse && gridList->GetCellTextUtf8(row, kNameColumn) == appliedGrid) {
        colours.background = QColor(255, 0, 0);
        return;
    }
    const QPalette& palette = gridList->palette();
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
    const int w1 = (W / 12) * 5;
    const int w2 = (W / 12) * 7;
    int b1 = w1;
    if (gridList) {
        gridList->setGeometry(0, h, w1, H - h - kTabRowHeight);
        b1 = UsableWidth(*gridList, w1);
        gridList->SetColumnWidth(0, 15);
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
        // Under the sites: the folder the grids come from and go to.
        if (folderLine) {
            const QRect sites = siteList->geometry();
            const int lineHeight = folderLine->fontMetrics().height() + 4;
            folderLine->setGeometry(sites.left(), sites.bottom() + 4, sites.width(),
                                    std::min(lineHeight, std::max(0, H - kTabRowHeight - sites.bottom() - 4)));
        }
    }
    PlaceEditor();
    return b1;
}

void GridPage::SetShown(bool shown)
{
    pageShown = shown;
    if (gridList)
        gridList->setVisible(shown);
    if (siteList)
        siteList->setVisible(shown);
    if (folderLine)
        folderLine->setVisible(shown);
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

QWidget* GridPage::OpenEditor() const
{
    if (nameEditor)
        return nameEditor;
    if (endEditor)
        return endEditor;
    return kuEditor;
}

void GridPage::SetListsEnabled(bool enabled)
{
    if (gridList)
        gridList->setEnabled(enabled);
    if (siteList)
        siteList->setEnabled(enabled);
}

namespace {

// The editor that takes the panel's Enter and Escape: the speed editor off page 0, then the end
// editor on any page, then the name editor off page 0.
QWidget* KeyTarget(QWidget* kuEditor, QWidget* endEditor, QWidget* nameEditor, int currentPage)
{
    if (kuEditor && currentPage != 0)
        return kuEditor;
    if (endEditor)
        return endEditor;
    if (nameEditor && currentPage != 0)
        return nameEditor;
    return nullptr;
}

} // namespace

bool GridPage::TakeEnter(int currentPage)
{
    QWidget* target = KeyTarget(kuEditor, endEditor, nameEditor, currentPage);
    if (!target)
        return false;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    return true;
}

bool GridPage::TakeEscape(int currentPage)
{
    if (!KeyTarget(kuEditor, endEditor, nameEditor, currentPage))
        return false;
    CancelSiteEdit();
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
    if (hint == hint::Files)
        ReadFilesAgain();
    if (hint == hint::SpeedUnit)
        ListSites();
    if (gridList)
        gridList->viewport()->update(); // the applied grid's mark follows gridInUse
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

template <class Edit> bool GridPage::EditSelectedGrid(Edit edit, bool reportFailure)
{
    if (selectedGrid.empty())
        return false;
    const std::string path = SelectedGridPath();
    GridFile grid;
    platform::WriteResult written;
    const bool loaded = grid.Load(path);
    const GridFile before = grid;
    // A file that is there but cannot be read must not be replaced by our few keys.
    if (!loaded && platform::StatFile(path)) {
        written = platform::WriteResult::Failed(platform::WriteError::Unreadable);
    } else if (!edit(grid)) {
        // The sites on show went with their folder: the edit had nowhere to go.
        std::error_code error;
        if (loaded || std::filesystem::is_directory(platform::FsPath(platform::FolderOf(path)), error))
            return false;
        written = platform::WriteResult::FromErrno(ENOENT);
    } else {
        written = RecordedWrite(EditHistoryOf(Doc()), path, DescribeGridEdit(before, grid),
                                [&] { return grid.Save(path); });
    }
    return reportFailure ? ReportWriteFailure(&panel, path, written) : written.Ok();
}

bool GridPage::ListGrids()
{
    if (!gridList)
        return false;
    gridList->RemoveAllRows();
    if (folderLine)
        folderLine->SetPath(QStringLiteral("Папка сеток:"), gridFolder);
    const std::vector<GridListRow> rows = ListGridFiles(gridFolder);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        const GridListRow& row = rows[i];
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
    CVelmarDoc* doc = Doc();
    if (!doc || !gridList)
        return;
    // The list also reports a row that only became current (the list taking the focus): that
    // selects no grid.
    if (item < 0 || gridList->GetNextSelected(item - 1) != item) {
        // No row selected any more: no grid is selected, and the commands that need one are off.
        if (gridList->GetFirstSelected() >= 0 || !doc->gridLoaded)
            return;
        CancelSiteEdit();
        doc->gridLoaded = false;
        Repaint();
        doc->UpdateAllViews(&panel, hint::General);
        panel.UpdateCommandActions();
        return;
    }
    const std::string name = gridList->GetCellTextUtf8(item, kNameColumn);
    // An editor writes to the file of the grid it was opened on, and to no other.
    if (name != selectedGrid)
        CancelSiteEdit();
    doc->gridLoaded = false;
    selectedGrid = name;
    // A file gone since the listing shows no sites rather than those of the grid selected before.
    if (platform::StatFile(SelectedGridPath()))
        doc->gridLoaded = true;
    ListSites();
    Repaint();
    doc->UpdateAllViews(&panel, hint::General);
    panel.UpdateCommandActions();
}

void GridPage::RebuildSites()
{
    CVelmarDoc* doc = Doc();
    if (!doc)
        return;
    GridFile grid;
    if (!appliedGrid.empty())
        grid.Load(GridPath(gridFolder, appliedGrid));
    doc->sites = grid.Sites();
    doc->gridName = appliedGrid;
}

std::string GridPage::AppliedGridPath() const
{
    if (appliedGrid.empty()) {
        const CVelmarDoc* doc = Doc();
        return doc && doc->GridActive() ? otherAppliedGrid : std::string();
    }
    return GridPath(gridFolder, appliedGrid);
}

void GridPage::ReadFilesAgain()
{
    ListGrids();
    ListSites();
    // A grid applied from elsewhere (a measurement's) is not this page's to read again.
    if (!appliedGrid.empty())
        RebuildSites();
    Repaint();
}

void GridPage::AdoptAppliedGrid(const std::string& path)
{
    const std::string name = platform::FileNameOf(path);
    const bool here = platform::FolderOf(path) == gridFolder && name.size() > 4;
    appliedGrid = here ? name.substr(0, name.size() - 4) : std::string();
    otherAppliedGrid = here ? std::string() : path;
    Repaint();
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
    // An editor writes to the file it was opened on, never to a grid of that name elsewhere.
    CancelSiteEdit();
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
    const int index = doc ? rangetable::IndexOf(doc->range) : 0;
    ReportWriteFailure(&panel, lastCreatedGrid,
                       RecordedWrite(EditHistoryOf(Doc()), lastCreatedGrid,
                                     "создание сетки «" + platform::FileNameOf(lastCreatedGrid) + "»",
                                     [&] { return CreateGridFile(lastCreatedGrid, index < 0 ? 0 : index); }));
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
    // The operator's KU, not one that an open speed editor shows.
    const double ku = doc->kuBeforeSiteEdit.value_or(doc->ku);
    EditSelectedGrid([ku](GridFile& grid) {
        grid.AddSite(ku);
        return true;
    });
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
    EditSelectedGrid([s](GridFile& grid) { return grid.DeleteSite(s + 1); });
    ListGrids();
    ListSites();
    // The sites after the deleted one move: distances follow at once, as after every site change.
    RebuildSites();
    Repaint();
    Notify();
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
    editRow = row;
    editColumn = column;
    if (column != kNameColumn && column != kEndColumn && column != kSpeedColumn)
        return;
    const QRect rect = EditedCellRect();
    const QString text = siteList->GetCellText(row, column);
    SetListsEnabled(false);
    session.emplace();

    if (column == kNameColumn) {
        nameEditor = new CEditText(&panel, kNameEditorId);
        nameEditor->setFont(siteList->font());
        nameEditor->setFrame(true);
        nameEditor->setAlignment(Qt::AlignCenter);
        nameEditor->setText(text);
        nameEditor->setGeometry(rect);
        nameEditor->setVisible(pageShown);
        CEditText* editor = nameEditor;
        connect(editor, &CEditText::EnterPressed, this, [this, editor] { OnEditorEnter(editor); });
        nameEditor->setFocus();
        panel.UpdateCommandActions();
        return;
    }

    // Both editors start at the site's own values, so opening and entering changes nothing.
    GridFile grid;
    if (!selectedGrid.empty())
        grid.Load(SelectedGridPath());
    EditSession& s = *session;
    s.ku = doc->ku;
    s.cursor1 = doc->cursor1.position;
    s.zoomCentre = doc->zoomCentre;
    s.span = grid.Span(row + 1);
    s.endPosition = s.span.endPosition;
    s.siteKu = s.span.ku;
    s.appliedGrid = appliedGrid;
    doc->kuBeforeSiteEdit = doc->ku;

    // The end and speed editors work on the document, which takes this grid's sites first.
    doc->gridLoaded = true;
    appliedGrid = selectedGrid;
    RebuildSites();
    auto* spin = new CHSpin(&panel, column == kEndColumn ? kEndEditorId : kKuEditorId, rect);
    spin->setFont(siteList->font());
    spin->setAlignment(Qt::AlignCenter);
    spin->ShowSpin(pageShown);
    connect(spin, &CHSpin::EnterPressed, this, [this, spin] { OnEditorEnter(spin); });
    if (column == kEndColumn) {
        endEditor = spin;
        PassTypedDistances(*spin);
        connect(spin, &CHSpin::TextUpdated, this, &GridPage::EndEdited);
        // K1 goes to the site's end, and the window with it, where the range reaches that far.
        if (s.endPosition <= doc->range) {
            doc->cursor1.position = s.endPosition;
            doc->ShowPosition(s.endPosition);
        }
        s.followedK1 = doc->cursor1.position;
    } else {
        kuEditor = spin;
        connect(spin, &CHSpin::TextUpdated, this, &GridPage::SpeedEdited);
    }
    Notify();
    SetUpEditor(); // also when the panel is not passing hints on yet
    spin->setFocus();
    panel.UpdateCommandActions();
}

DistanceReading GridPage::EndReading() const
{
    // Metres as the list reads them once the site ends there: from the site's start with the
    // site's own KU, whatever grid is applied and whatever the document's KU.
    const SiteSpan span = session ? session->span : SiteSpan{};
    return {[span](double position) { return span.startMetres + (position - span.startPosition) / span.ku * 1.5; },
            [span](double metres) { return span.startPosition + (metres - span.startMetres) / 1.5 * span.ku; },
            span.startPosition};
}

void GridPage::FollowK1()
{
    const CVelmarDoc* doc = Doc();
    if (!doc || !session || !endEditor || doc->cursor1.position == session->followedK1)
        return;
    session->followedK1 = doc->cursor1.position;
    session->endPosition = session->followedK1;
}

void GridPage::SetUpEditor()
{
    const CVelmarDoc* doc = Doc();
    if (!doc || !session)
        return;
    if (endEditor) {
        FollowK1();
        const DistanceReading reading = EndReading();
        const WindowSpan w = doc->VisibleWindow();
        endEditor->Configure(reading.toMetres(w.left), reading.toMetres(w.right),
                             reading.toMetres(session->endPosition), doc->PointStep() / session->span.ku * 1.5,
                             2, QString::fromUtf8("м"));
    }
    if (kuEditor) {
        const SpeedEntry entry = SpeedEntryFor(doc->velocityMode);
        kuEditor->Configure(entry.minimum, entry.maximum, SpeedFromKu(session->siteKu, doc->velocityMode),
                            entry.step, entry.decimals);
    }
}

void GridPage::EndEdited()
{
    CVelmarDoc* doc = Doc();
    if (!doc || !endEditor || !session)
        return;
    const TypedDistance typed = doc->SetCursorAtDistance(doc->cursor1, endEditor->GetValue(), EndReading());
    if (!typed.placed) {
        session->entryRefused = true; // the editor stays open for another value
        SetUpEditor();
        RefuseDistance(&panel, typed.allowed, 2);
        return;
    }
    session->followedK1 = session->endPosition = doc->cursor1.position;
    Notify();
    SetUpEditor();
}

void GridPage::SpeedEdited()
{
    CVelmarDoc* doc = Doc();
    if (!doc || !kuEditor || !session)
        return;
    // A speed of 0 or below would give an infinite or negative KU: such a value is not taken.
    const double ku = KuFromSpeed(kuEditor->GetValue(), doc->velocityMode);
    if (!IsValidKu(ku) || Thousandths(ku) <= 0)
        return;
    session->siteKu = ku;
    const int n = editRow + 1;
    // Said once, when the editor commits the same KU, not at every step. Shown at once once
    // written (the graphs show what the file holds); the operator's own KU comes back when the
    // editor closes.
    if (EditSelectedGrid([n, ku](GridFile& grid) { return grid.SetKu(n, ku); }, false)) {
        session->speedWritten = true;
        doc->ku = ku;
    }
    RebuildSites();
    Notify();
    SetUpEditor();
}

void GridPage::OnEditorEnter(const QObject* editor)
{
    // A late Enter of an editor already closed, or of a typed end that was refused, commits nothing.
    if (!session || editor != OpenEditor())
        return;
    if (std::exchange(session->entryRefused, false))
        return;
    CommitSiteEdit();
}

void GridPage::CloseEditor()
{
    // Hidden now, deleted once the event that brought us here has finished with it.
    if (QWidget* editor = OpenEditor()) {
        if (CHSpin* spin = qobject_cast<CHSpin*>(editor))
            spin->ShowSpin(false);
        editor->hide();
        editor->deleteLater();
    }
    nameEditor = nullptr;
    endEditor = nullptr;
    kuEditor = nullptr;
    session.reset();
    SetListsEnabled(true);
}

void GridPage::GiveBackDocument(bool restoreCursor)
{
    CVelmarDoc* doc = Doc();
    if (!doc || !session)
        return;
    doc->ku = session->ku;
    doc->kuBeforeSiteEdit.reset();
    // The sites are rebuilt from it by the caller.
    appliedGrid = session->appliedGrid;
    if (restoreCursor) {
        // The range may have changed while the editor was open: what comes back stays inside it.
        doc->cursor1.position = std::clamp(session->cursor1, 0.0, doc->range);
        doc->zoomCentre = std::clamp(session->zoomCentre, 0.0, doc->range);
    }
}

void GridPage::CommitSiteEdit()
{
    if (!EditorOpen() || !session)
        return;
    CVelmarDoc* doc = Doc();
    const int n = editRow + 1;
    if (nameEditor) {
        const std::string name = nameEditor->text().toStdString();
        CloseEditor();
        EditSelectedGrid([n, &name](GridFile& grid) { return grid.SetName(n, name); });
    } else if (endEditor) {
        FollowK1();
        // Digits typed and not yet entered ("Редактировать") count as Enter would take them.
        if (endEditor->IsTyping() && doc) {
            const TypedDistance typed =
                doc->SetCursorAtDistance(doc->cursor1, TypedNumber(endEditor->GetTypedText()), EndReading());
            if (!typed.placed) {
                RefuseDistance(&panel, typed.allowed, 2);
                return;
            }
            session->followedK1 = session->endPosition = doc->cursor1.position;
        }
        // The end shown is the end written; one before the site's start is refused.
        const double length = session->endPosition - session->span.startPosition;
        GiveBackDocument(false);
        CloseEditor();
        EditSelectedGrid([n, length](GridFile& grid) { return grid.SetLengthPositions(n, length); });
    } else {
        double ku = session->siteKu;
        if (kuEditor->IsTyping() && doc) {
            // Typed and not entered: taken as typed when the field's range holds it, else nothing is
            // written (no number, 0 or a negative speed gives no usable KU).
            const double typed = TypedNumber(kuEditor->GetTypedText());
            const SpeedEntry entry = SpeedEntryFor(doc->velocityMode);
            ku = typed >= entry.minimum && typed <= entry.maximum ? KuFromSpeed(typed, doc->velocityMode) : 0;
        }
        GiveBackDocument(false);
        CloseEditor();
        // A failure is told with the fields already showing the document given back.
        RebuildSites();
        Notify();
        EditSelectedGrid([n, ku](GridFile& grid) { return grid.SetKu(n, ku); });
    }
    ListGrids();
    ListSites();
    RebuildSites();
    Repaint();
    Notify();
    panel.UpdateCommandActions();
}

void GridPage::CancelSiteEdit()
{
    if (!EditorOpen() || !session)
        return;
    const bool spin = endEditor || kuEditor;
    const bool takeBackSpeed = kuEditor && session->speedWritten;
    const double siteKu = session->span.ku;
    const int n = editRow + 1;
    if (spin)
        GiveBackDocument(endEditor != nullptr);
    CloseEditor();
    if (takeBackSpeed)
        EditSelectedGrid([n, siteKu](GridFile& grid) { return grid.SetKu(n, siteKu); });
    if (spin) {
        ListGrids();
        ListSites();
        RebuildSites();
        Notify();
    }
    Repaint();
    panel.UpdateCommandActions();
}
