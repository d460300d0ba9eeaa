#include "panels/library/FormMemory.h"

#include "core/document/Hints.h"
#include "core/units/RangeTable.h"
#include "core/files/ReflectogramFolder.h"
#include "core/files/TraceTexts.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "panels/library/EventsPage.h"
#include "panels/library/GridPage.h"
#include "panels/library/LibraryIcons.h"
#include "panels/library/TraceNoteDlg.h"
#include "panels/base/WriteFailure.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/AppStyle.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr const char* kSection = "Zaltor";
constexpr const char* kOpenKey = "OPEN";
constexpr int kTooltipChars = 79;

constexpr platform::Rgb kPreviewColour{0, 200, 255};
constexpr unsigned kShownTagged = SERIES_VISIBLE | SERIES_TAG;

// Page 0 toolbar, then the two toolbars of page 1; 0 is a separator.
const std::initializer_list<int> kFilesButtons = {cmd::OpenTraceFolder, 0, cmd::SlotP1,  cmd::SlotP2,
                                                  cmd::SlotP3,          0, cmd::Preview, cmd::ExportTexts,
                                                  0,                    cmd::EditNote, cmd::ReportFolder};
const std::initializer_list<int> kGridButtons = {cmd::OpenGridFolder, 0, cmd::UseGrid, 0, cmd::CreateGrid};
const std::initializer_list<int> kSitesButtons = {cmd::AddSite, cmd::CommitSite, cmd::DeleteSite};

constexpr int kSlotCommands[CFormMemory::kSlotCount] = {cmd::SlotP1, cmd::SlotP2, cmd::SlotP3};

// Fixed columns of the file list: 0, then 2 … 7, 8 and 9 (markers), 10 and 11.
constexpr int kMarkColumnWidth = 20, kValueColumnWidth = 75, kMarkerColumnWidth = 100;
constexpr int kFixedColumnsWidth = 620, kMarkerColumnsWidth = 200;
// The remark column after the folder's columns.
constexpr int kNoteColumnWidth = 160;
// The search field at the right end of the toolbar's row, never over its buttons.
constexpr int kSearchBoxWidth = 260, kSearchBoxGap = 10;

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The tooltip part of a command's string, as long as the old tooltip buffer allowed.
QString TooltipText(int id)
{
    return Utf8(resources::CommandTooltip(id)).left(kTooltipChars);
}

// The fixed 75-pixel columns were sized for a small dialog font: shrink the list's font until the
// widest title and a four-digit-year date fit them instead of being cut off.
void FitListFont(CReportCtrl& list, int columnWidth)
{
    QFont font = list.font();
    if (font.pointSizeF() <= 0)
        return;
    const QHeaderView* titles = list.horizontalHeader();
    const int titleRoom =
        columnWidth - 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles) - 1;
    const int cellRoom = columnWidth - 8; // the cell's text margins and grid line
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(QStringLiteral("Осреднение")) <= titleRoom &&
               metrics.horizontalAdvance(QStringLiteral("00.00.0000")) <= cellRoom;
    };
    while (font.pointSizeF() > 6.0 && !fits())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    list.setFont(font);
}

// Busy cursor for the life of the object.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

CFormMemory::CFormMemory(QWidget* parent) : FormView(parent)
{
    reflectogramFolder =
        platform::ReadProfilePath(kSection, kOpenKey, platform::DefaultFolder(), CVelmarDoc::SettingsPath());
    // Every path is built as folder + name.
    reflectogramFolder = WithSeparator(reflectogramFolder);
    previewSlot.colour = kPreviewColour;
    previewSlot.shown = true;

    gridPage = std::make_unique<GridPage>(*this);
    gridPage->ReadSettings();

    fileList.CreateReport(this, kFileListId);
    // Frameless, so columns that add up to the panel's width fill the list without a sideways bar.
    fileList.setFrameShape(QFrame::NoFrame);
    // The font first: the titles are measured once, in the font they are shown in.
    FitListFont(fileList, kValueColumnWidth);
    std::vector<CReportCtrl::Column> columns = CReportCtrl::CentredColumns(FolderColumnTitles(false));
    columns.push_back({Utf8(NoteFieldTitles()[kNoteFields - 1])});
    fileList.AddColumns(columns);
    fileList.SetCellColourHook([this](int row, int column, bool selected, CellColours& colours) {
        PaintFileCell(row, column, selected, colours);
    });
    // The list asks the folder's rows for the texts it paints: a listing copies no cell.
    fileList.SetCellSource([this](int row, int column) { return FileCellText(row, column); }, 0);
    fileList.SetToolTipHook([this](int row, int column, const QString& cutText) {
        return column == kNoteColumn ? NoteToolTip(row, cutText) : cutText;
    });
    connect(&fileList, &CReportCtrl::ItemChanged, this, &CFormMemory::PreviewRow);
    connect(&fileList, &CReportCtrl::DoubleClicked, this, [this](const QPoint& pos) {
        int row = -1, column = -1;
        if (fileList.HitTestCell(pos, row, column) && column == kNoteColumn)
            EditNote(row);
    });

    preview.Create(this, kPreviewId);
    preview.SetStyle(PLOT_GRID | PLOT_LABELS_Y | PLOT_LABELS_X);
    preview.SetDataRangeY(-128, 127, 255);
    preview.SetDataRangeX(0, kDisplayPoints, kDisplayPoints);
    preview.SetAxisRangeY(-128.0, 127.0);
    preview.SetAxisRangeX(0.0, 62.5);
    preview.AddSeries(kPreviewColour, 2, "1")->SetStyle(SERIES_VISIBLE);
    preview.AddSeries(kPreviewColour, 2, "2")->SetStyle(SERIES_VISIBLE);
    preview.AddSeries(kPreviewColour, kDisplayPoints, "")->SetStyle(SERIES_VISIBLE);
    // Shown or hidden with the document's markers at the initial update.
    preview.AddSeries(kPreviewColour, 2, "М1")->SetStyle(kShownTagged);
    preview.AddSeries(kPreviewColour, 2, "М2")->SetStyle(kShownTagged);
    preview.SetPlacement(0, 0, 0, 0, false);

    // The panel opens on the reflectogram page; the other pages make their controls when first needed.
    gridPage->SetShown(false);
    eventsPage = std::make_unique<EventsPage>(*this);

    filesToolbar = MakeToolbar(kFilesButtons);
    // The menu calls the grid "Сетка масштабов с разными КУ"; on the library's toolbar it is the apply
    // button.
    CommandAction(cmd::UseGrid)->setText(QStringLiteral("Установить"));

    tabs = new QTabBar(this);
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->addTab(QStringLiteral("Рефлектограммы"));
    tabs->addTab(QStringLiteral("Сетка масштабов"));
    tabs->addTab(QStringLiteral("Неоднородности"));
    connect(tabs, &QTabBar::currentChanged, this, &CFormMemory::SwitchPage);

    searchBox = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(4, 1, 4, 1);
    searchLayout->setSpacing(4);
    searchLayout->addWidget(new QLabel(QStringLiteral("Поиск"), searchBox));
    searchField = new QLineEdit(searchBox);
    searchField->setClearButtonEnabled(true);
    searchField->setToolTip(
        QStringLiteral("Рефлектограммы, в названии или примечании которых есть этот текст"));
    searchLayout->addWidget(searchField);
    connect(searchField, &QLineEdit::textChanged, this, &CFormMemory::SetSearchText);
    searchBox->hide();

    // Enter is handed to an open in-place editor before the widget with the focus sees it.
    qApp->installEventFilter(this);
}

CFormMemory::~CFormMemory()
{
    qApp->removeEventFilter(this);
    delete exportLabel.data();
    delete leftOutLabel.data();
    const platform::WriteResult written =
        platform::WriteProfilePath(kSection, kOpenKey, reflectogramFolder, CVelmarDoc::SettingsPath());
    if (CVelmarDoc* doc = Doc())
        doc->NoteSettingsWrite(written);
    gridPage->WriteSettings();
}

CVelmarDoc* CFormMemory::Doc() const
{
    return DocumentAs<CVelmarDoc>();
}

QToolBar* CFormMemory::MakeToolbar(std::initializer_list<int> ids)
{
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 15));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setFocusPolicy(Qt::NoFocus);
    // No frame, a line along the bottom.
    platform::MarkFlatToolBar(bar);
    for (const int id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = CommandAction(id);
        action->setIcon(libraryicons::CommandIcon(id));
        action->setToolTip(TooltipText(id));
        bar->addAction(action);
    }
    return bar;
}

QToolBar* CFormMemory::GridToolbar()
{
    MakePageToolbars();
    return gridToolbar;
}

QToolBar* CFormMemory::SitesToolbar()
{
    MakePageToolbars();
    return sitesToolbar;
}

void CFormMemory::MakePageToolbars()
{
    if (gridToolbar != nullptr)
        return;
    gridToolbar = MakeToolbar(kGridButtons);
    sitesToolbar = MakeToolbar(kSitesButtons);
    gridToolbar->hide();
    sitesToolbar->hide();
    // New commands start enabled: they take the state the panel gives them before they are seen.
    UpdateCommandActions();
}

int CFormMemory::ScreenWidth() const
{
    const QScreen* s = screen();
    return s != nullptr ? s->availableGeometry().width() : width();
}

int CFormMemory::ToolbarHeight(const QToolBar* bar) const
{
    return bar->sizeHint().height();
}

void CFormMemory::PlaceToolbar(QToolBar* bar, int x) const
{
    // As wide as the screen's usable area: the panel clips what does not fit.
    bar->setGeometry(x, 0, std::max(ScreenWidth(), width()), ToolbarHeight(bar));
}

// ---- view ----

void CFormMemory::OnInitialUpdate()
{
    FormView::OnInitialUpdate();
    const CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    RelabelSpeedColumns();
    ListReflectograms();
    const unsigned markers = doc->showMarkers ? kShownTagged : 0;
    preview.GetSeries(kPreviewMarker1Series)->SetStyle(markers);
    preview.GetSeries(kPreviewMarker2Series)->SetStyle(markers);
    preview.SetStraightLines(doc->approximation);
    initialised = true;
    filesToolbar->show();
    searchBox->show();
    LayoutPage(width(), height());
    update();
}

void CFormMemory::OnUpdate(platform::View* /*sender*/, long hint)
{
    const CVelmarDoc* doc = Doc();
    if (!initialised || doc == nullptr)
        return;
    const bool restyled = preview.StraightLines() != doc->approximation;
    preview.SetStraightLines(doc->approximation);
    if (hint == hint::SpeedUnit || hint == hint::Files) {
        RelabelSpeedColumns();
        ListReflectograms();
        update();
    }
    if (hint == hint::Markers)
        LayoutFilesPage();
    gridPage->OnUpdate(hint);
    eventsPage->OnUpdate(hint);
    // A step of the cursors or the magnifier leaves the preview's file as it was; the list below it
    // repaints itself when its rows change.
    if (previewShown && (restyled || (hint != hint::General && hint != hint::Range)))
        update(preview.geometry());
}

void CFormMemory::OnDraw(platform::Surface& surface)
{
    if (previewShown && currentPage == 0)
        preview.DrawScreen(surface);
}

void CFormMemory::RelabelSpeedColumns()
{
    const CVelmarDoc* doc = Doc();
    const bool velocityMode = doc != nullptr && doc->velocityMode;
    fileList.SetColumnTitle(kFolderSpeedColumn, Utf8(SpeedColumnTitle(velocityMode)));
    gridPage->RelabelSpeedColumn(velocityMode);
}

// ---- commands ----

bool CFormMemory::OnCommand(int id)
{
    switch (id) {
    case cmd::OpenTraceFolder:
        OpenReflectogramFolder();
        return true;
    case cmd::SlotP1:
        ToggleSlot(0);
        return true;
    case cmd::SlotP2:
        ToggleSlot(1);
        return true;
    case cmd::SlotP3:
        ToggleSlot(2);
        return true;
    case cmd::Preview:
        TogglePreview();
        return true;
    case cmd::ExportTexts:
        ExportTraceTexts();
        return true;
    case cmd::EditNote:
        EditNote(fileList.GetFirstSelected());
        return true;
    case cmd::OpenGridFolder:
    case cmd::CreateGrid:
    case cmd::UseGrid:
    case cmd::AddSite:
    case cmd::CommitSite:
    case cmd::DeleteSite:
        return gridPage->OnCommand(id);
    case cmd::FindEvents:
    case cmd::NextEvent:
    case cmd::PrevEvent:
        return eventsPage->OnCommand(id);
    default:
        return false;
    }
}

bool CFormMemory::OnUpdateCommandUi(int id, platform::CommandUi& ui)
{
    const CVelmarDoc* doc = Doc();
    switch (id) {
    case cmd::OpenTraceFolder:
    case cmd::ExportTexts:
        ui.enabled = true;
        ui.checked = false;
        return true;
    case cmd::SlotP1:
    case cmd::SlotP2:
    case cmd::SlotP3: {
        const int k = id == cmd::SlotP1 ? 0 : id == cmd::SlotP2 ? 1 : 2;
        ui.enabled = fileList.GetFirstSelected() >= 0;
        ui.checked = doc != nullptr && doc->slots[static_cast<std::size_t>(k)].shown;
        return true;
    }
    case cmd::Preview:
        ui.enabled = fileList.GetFirstSelected() >= 0;
        ui.checked = previewShown;
        return true;
    case cmd::EditNote:
        ui.enabled = fileList.GetFirstSelected() >= 0;
        ui.checked = false;
        return true;
    case cmd::OpenGridFolder:
    case cmd::CreateGrid:
    case cmd::UseGrid:
    case cmd::AddSite:
    case cmd::CommitSite:
    case cmd::DeleteSite:
        return gridPage->OnUpdateCommandUi(id, ui);
    case cmd::FindEvents:
    case cmd::NextEvent:
    case cmd::PrevEvent:
        return eventsPage->OnUpdateCommandUi(id, ui);
    default:
        return false;
    }
}

// ---- reflectogram page ----

void CFormMemory::ListReflectograms()
{
    const CVelmarDoc* doc = Doc();
    FolderLeftOut leftOut;
    folderRows = ListReflectogramFolder(reflectogramFolder, doc != nullptr && doc->velocityMode, &leftOut);
    filter.Clear();
    shownRows = MatchingRows();
    fileList.SetSourceRowCount(static_cast<int>(shownRows.size()));
    fileList.UpdateItemCount();
    leftOutNote = Utf8(LeftOutText(leftOut));
    ShowStatusNote(leftOutLabel, leftOutNote);
    // The scroll bar may have come or gone with the new row count.
    if (initialised && currentPage == 0)
        SetFileColumnWidths(width(), fileList.height());
}

const FolderRow* CFormMemory::ShownRow(int row) const
{
    if (row < 0 || row >= static_cast<int>(shownRows.size()))
        return nullptr;
    const auto index = static_cast<std::size_t>(shownRows[static_cast<std::size_t>(row)]);
    return index < folderRows.size() ? &folderRows[index] : nullptr;
}

QString CFormMemory::FileCellText(int row, int column) const
{
    const FolderRow* shown = ShownRow(row);
    if (shown == nullptr || column < 0)
        return QString();
    if (column < kFolderColumns)
        return Utf8(shown->cells[static_cast<std::size_t>(column)]);
    return column == kNoteColumn ? Utf8(NoteOneLine(shown->note.text)) : QString();
}

QString CFormMemory::NoteToolTip(int row, const QString& cutText) const
{
    const FolderRow* shown = ShownRow(row);
    if (shown == nullptr)
        return QString();
    // A remark of several lines reads better as written than as the cell's one line.
    const std::string& text = shown->note.text;
    if (text.find_first_of("\r\n\t") == std::string::npos)
        return cutText;
    return Utf8(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

std::vector<int> CFormMemory::MatchingRows()
{
    if (searchText.isEmpty()) {
        std::vector<int> all(folderRows.size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    // Folded once per listing, at the first search: a listing nobody searches pays nothing for it.
    if (!filter.Built())
        filter.Build(folderRows);
    return filter.Match(searchText);
}

void CFormMemory::SetSearchText(const QString& text)
{
    if (text == searchText)
        return;
    searchText = text;
    if (searchField != nullptr && searchField->text() != text) {
        const QSignalBlocker quiet(searchField);
        searchField->setText(text);
    }
    ApplyFilter();
}

void CFormMemory::ApplyFilter()
{
    // The selection names files, not row numbers: the same files stay selected where they still show.
    const auto folderIndex = [this](int row) {
        return ShownRow(row) != nullptr ? shownRows[static_cast<std::size_t>(row)] : -1;
    };
    std::vector<int> selected;
    for (const int row : fileList.GetSelectedRows())
        selected.push_back(folderIndex(row));
    const int current = folderIndex(fileList.currentIndex().isValid() ? fileList.currentIndex().row() : -1);

    shownRows = MatchingRows();
    fileList.SetSourceRowCount(static_cast<int>(shownRows.size()));
    fileList.UpdateItemCount();

    const auto shownAt = [this](int index) {
        const auto at = std::lower_bound(shownRows.begin(), shownRows.end(), index);
        return index >= 0 && at != shownRows.end() && *at == index ? static_cast<int>(at - shownRows.begin())
                                                                   : -1;
    };
    std::vector<int> reselected;
    for (const int index : selected)
        if (const int row = shownAt(index); row >= 0)
            reselected.push_back(row);
    const int currentRow = shownAt(current);
    fileList.SetSelectedRows(reselected, currentRow);
    const int inView = currentRow >= 0 ? currentRow : reselected.empty() ? -1 : reselected.front();
    if (inView >= 0)
        fileList.scrollTo(fileList.model()->index(inView, 0));
    else
        fileList.scrollToTop();
    fileList.viewport()->update();
    if (initialised && currentPage == 0)
        SetFileColumnWidths(width(), fileList.height());
}

void CFormMemory::ToggleSlot(int k)
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || k < 0 || k >= kSlotCount)
        return;
    const bool tracesWereShown = std::any_of(doc->slots.begin(), doc->slots.end(),
                                             [](const TraceSlot& s) { return s.shown; });
    TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
    slot.shown = !slot.shown;
    if (slot.shown) {
        const int row = fileList.GetFirstSelected();
        const std::string name = row >= 0 ? fileList.GetCellTextUtf8(row, kFolderNameColumn) : std::string();
        TraceProblem problem = TraceProblem::Missing;
        if (row >= 0 && LoadTraceFile(slot, reflectogramFolder, name, &problem)) {
            FollowRecordedRange(tracesWereShown, slot);
            difference::TraceLoaded(*doc, k);
        } else {
            slot.shown = false;
            // A file that is there but is no reflectogram says so; only a missing one is "not found".
            const std::string path = platform::ResolvePath(reflectogramFolder, name + ".tdr");
            platform::CurrentDialogs().MessageBox(this, TraceProblemText(path, problem), "Ошибка",
                                                  platform::MsgIcon::Error, platform::MsgButtons::Ok);
        }
    }
    fileList.viewport()->update();
    TracesChanged();
}

bool CFormMemory::ShowInSlot(int k, const std::string& name)
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || k < 0 || k >= kSlotCount)
        return false;
    const bool tracesWereShown = std::any_of(doc->slots.begin(), doc->slots.end(),
                                             [](const TraceSlot& s) { return s.shown; });
    TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
    slot.shown = LoadTraceFile(slot, reflectogramFolder, name);
    if (slot.shown) {
        FollowRecordedRange(tracesWereShown, slot);
        difference::TraceLoaded(*doc, k);
    }
    fileList.clearSelection();
    for (int row = 0; row < static_cast<int>(shownRows.size()); ++row)
        if (ShownRow(row)->cells[kFolderNameColumn] == name) {
            fileList.SetRowSelected(row, true);
            break;
        }
    fileList.viewport()->update();
    TracesChanged();
    return slot.shown;
}

void CFormMemory::FollowRecordedRange(bool tracesWereShown, const TraceSlot& slot)
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || tracesWereShown || rangetable::IndexOf(slot.range) < 0)
        return;
    // As the range buttons do: the whole range, no magnifier.
    doc->SetRange(slot.range);
    doc->zoomLevel = 0;
    doc->zoomCentreLatched = false;
}

bool CFormMemory::EditNote(int row)
{
    if (row < 0 || row >= fileList.GetRowCount())
        return false;
    const std::string name = fileList.GetCellTextUtf8(row, kFolderNameColumn);
    const std::string path = NotePath(reflectogramFolder, name);
    // Read afresh: the list may be older than the file.
    const TraceNote old = ReadTraceNote(path);
    CTraceNoteDlg dialog(name, old, window());
    bool written = false;
    dialog.SetSave([&](const TraceNote& note) {
        if (note == old)
            return true; // nothing changed, nothing written
        const auto write = [&] { return WriteTraceNote(path, note); };
        written = ReportWriteFailure(&dialog, path,
                                     RecordedWrite(EditHistoryOf(DocumentAs<CVelmarDoc>()), path,
                                                   "изменение примечания «" + platform::FileNameOf(path) + "»", write),
                                     "Примечание не сохранено.");
        return written;
    });
    if (dialog.exec() != QDialog::Accepted || !written)
        return false;
    const TraceNote note = dialog.Note();
    // The row stays in view even if the search text no longer finds it: it is the row just edited.
    const auto index = static_cast<std::size_t>(shownRows[static_cast<std::size_t>(row)]);
    folderRows[index].note = note;
    filter.Clear(); // folded again at the next search
    fileList.SourceCellsChanged(row);
    return true;
}

bool CFormMemory::RowIsRecording(int row) const
{
    const FolderRow* shown = ShownRow(row);
    return shown == nullptr || shown->recording;
}

void CFormMemory::TogglePreview()
{
    previewShown = !previewShown;
    Q_EMIT PreviewSwitched();
    // The frame's new row height relays the panel out; without a frame the size stays, so lay out here.
    if (initialised && currentPage == 0)
        LayoutFiles(width(), height());
    update();
}

void CFormMemory::PreviewRow(int item)
{
    const CVelmarDoc* doc = Doc();
    if (doc == nullptr || item < 0 || item >= fileList.GetRowCount())
        return;
    previewSlot.name = fileList.GetCellTextUtf8(item, kFolderNameColumn);
    const std::optional<TraceFile> file =
        ReadTraceFile(platform::ResolvePath(reflectogramFolder, previewSlot.name + ".tdr"));
    if (!file)
        return;
    ApplyTraceFile(previewSlot, *file);

    // The file's own range and KU, so the axis reads in metres.
    preview.SetAxisRangeX(0.0, previewSlot.range / UsableKu(previewSlot.ku) * 1.5);
    ResamplePreviewPoints(previewSlot, file->header.previewStart, previewSlot.overviewPoints);
    CArrPoints* trace = preview.GetSeries(kPreviewTraceSeries);
    for (int i = 0; i < kDisplayPoints; ++i)
        trace->SetPoint(i, i, preview.ClampValue(previewSlot.overviewPoints[static_cast<std::size_t>(i)]));

    CArrPoints* markers[2] = {preview.GetSeries(kPreviewMarker1Series),
                              preview.GetSeries(kPreviewMarker2Series)};
    if (doc->showMarkers) {
        const double positions[2] = {previewSlot.marker1, previewSlot.marker2};
        const double perPoint = previewSlot.range / kDisplayPoints;
        for (int m = 0; m < 2; ++m) {
            markers[m]->SetStyle(kShownTagged);
            const int x = platform::TruncToInt32(std::floor(positions[m] / perPoint));
            markers[m]->SetPoint(0, x, preview.GetDataMinY());
            markers[m]->SetPoint(1, x, preview.GetDataMaxY());
        }
    } else {
        markers[0]->SetStyle(0);
        markers[1]->SetStyle(0);
    }
    update();
}

void CFormMemory::OpenReflectogramFolder()
{
    platform::FileDialogRequest request;
    request.title = "Выбрать рефлектограммы";
    request.filters = {{"Рефлектограммы (*.tdr)", "*.tdr"}};
    request.initialFolder = reflectogramFolder;
    request.fileMustExist = true;
    const std::optional<std::string> chosen = platform::CurrentDialogs().GetOpenFileName(this, request);
    if (!chosen)
        return;
    OpenFolder(platform::FolderOf(*chosen));
}

void CFormMemory::OpenFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    CVelmarDoc* doc = Doc();
    if (doc != nullptr)
        for (TraceSlot& slot : doc->slots)
            slot.shown = false;
    reflectogramFolder = folder;
    ListReflectograms();
    // The old folder's row index would pick a file here that nobody chose.
    fileList.clearSelection();
    fileList.setCurrentIndex(QModelIndex());
    fileList.scrollToTop();
    fileList.viewport()->update();
    if (doc != nullptr)
        TracesChanged();
}

void CFormMemory::TracesChanged()
{
    if (CVelmarDoc* doc = Doc())
        doc->UpdateAllViews(this, hint::Traces);
    eventsPage->OnUpdate(hint::Traces);
}

QStatusBar* CFormMemory::StatusBar() const
{
    auto* frame = qobject_cast<QMainWindow*>(window());
    return frame != nullptr ? frame->statusBar() : nullptr;
}

void CFormMemory::ExportTraceTexts()
{
    QStatusBar* bar = StatusBar();
    ReportCounts counts;
    {
        const BusyCursor busy;
        QElapsedTimer clock;
        clock.start();
        qint64 shownAt = -1;
        // A short export shows nothing; a long one tells how far it is, a few times a second.
        const auto progress = [&](int done, int total) {
            const qint64 now = clock.elapsed();
            if (bar == nullptr || now < 300 || (shownAt >= 0 && now - shownAt < 150))
                return;
            shownAt = now;
            bar->showMessage(QStringLiteral("Создание файлов с отчетами: %1 из %2").arg(done).arg(total));
            bar->repaint();
        };
        counts = WriteReportFiles(reflectogramFolder, progress);
    }
    QString summary =
        QStringLiteral("Создано файлов с отчетами: %1, пропущено: %2").arg(counts.written).arg(counts.skipped);
    if (counts.skipped > 0)
        summary += QStringLiteral(" (%1)").arg(Utf8(ReportSkipReasons(counts)));
    exportSummary = summary;
    ShowStatusNote(exportLabel, summary);
    // Files of other sizes are the folder's business; a report that could not be written is ours.
    if (counts.unwritten > 0) {
        std::string text = platform::WriteFailureText(counts.firstUnwritten, counts.firstWriteFailure);
        if (counts.unwritten > 1)
            text += "\nНе записано файлов с отчетами: " + std::to_string(counts.unwritten) + ".";
        platform::CurrentDialogs().MessageBox(this, text, "Ошибка", platform::MsgIcon::Error,
                                              platform::MsgButtons::Ok);
    }
}

void CFormMemory::ShowStatusNote(QPointer<QLabel>& label, const QString& text)
{
    QStatusBar* bar = StatusBar();
    if (bar == nullptr)
        return;
    if (text.isEmpty()) {
        if (label != nullptr)
            label->hide();
        return;
    }
    bar->clearMessage();
    if (label == nullptr) {
        label = new QLabel;
        bar->addWidget(label);
    }
    label->setText(text);
    label->show();
}

// ---- layout and pages ----

void CFormMemory::resizeEvent(QResizeEvent* event)
{
    FormView::resizeEvent(event);
    if (initialised)
        LayoutPage(event->size().width(), event->size().height());
}

void CFormMemory::LayoutPage(int W, int H)
{
    if (!initialised)
        return;
    tabs->setGeometry(0, H - kTabHeight, W, kTabHeight);
    if (currentPage == kFilesPage) {
        LayoutFiles(W, H);
        return;
    }
    if (currentPage == kEventsPage) {
        eventsPage->Layout(W, H, kTabHeight);
        return;
    }
    const int h = ToolbarHeight(gridToolbar); // made when the page was first switched to
    const int b1 = gridPage->Layout(W, H, h);
    PlaceToolbar(gridToolbar, 0);
    PlaceToolbar(sitesToolbar, b1 + 5);
}

void CFormMemory::LayoutFilesPage()
{
    if (initialised)
        LayoutFiles(width(), height());
}

void CFormMemory::LayoutFiles(int W, int H)
{
    const int h = ToolbarHeight(filesToolbar);
    PlaceToolbar(filesToolbar, 0);
    PlaceSearchBox(W, h);
    int top = h;
    int listHeight = H - h - kTabHeight;
    // The preview's child window would catch the mouse over page 1: it has no place there.
    if (previewShown && currentPage == 0) {
        preview.SetPlacement(0, h, W, kPreviewHeight);
        top = h + kPreviewHeight;
        listHeight = H - h - kPreviewHeight - kTabHeight;
    } else {
        preview.SetPlacement(0, 0, 0, 0);
    }
    listHeight = std::max(0, listHeight);
    fileList.setGeometry(0, top, W, listHeight);
    SetFileColumnWidths(W, listHeight);
}

void CFormMemory::PlaceSearchBox(int W, int h)
{
    const int buttonsEnd = filesToolbar->sizeHint().width() + kSearchBoxGap;
    searchBox->setGeometry(std::max(buttonsEnd, W - kSearchBoxWidth), 0, kSearchBoxWidth, h);
    searchBox->raise();
}

void CFormMemory::SetFileColumnWidths(int W, int listHeight)
{
    const CVelmarDoc* doc = Doc();
    const bool markers = doc == nullptr || doc->showMarkers;
    // Rows beyond those that fit bring the vertical scroll bar, which the columns leave room for.
    const int rowHeight = std::max(1, fileList.verticalHeader()->defaultSectionSize());
    const int titleHeight = fileList.horizontalHeader()->sizeHint().height();
    const int fit = std::max(0, listHeight - titleHeight) / rowHeight;
    int b = W;
    if (fileList.GetItemCount() > fit)
        b -= fileList.GetScrollBarWidth();
    // A small window leaves the name its title's width; the list then scrolls sideways.
    const QHeaderView* titles = fileList.horizontalHeader();
    const int nameMinimum =
        titles->fontMetrics().horizontalAdvance(fileList.GetColumnTitle(kFolderNameColumn)) +
        2 * kMarkColumnWidth;
    const int name =
        std::max(nameMinimum, b - kFixedColumnsWidth - kNoteColumnWidth - (markers ? kMarkerColumnsWidth : 0));
    fileList.SetColumnWidth(0, kMarkColumnWidth);
    fileList.SetColumnWidth(kFolderNameColumn, name);
    for (int column = 2; column <= 7; ++column)
        fileList.SetColumnWidth(column, kValueColumnWidth);
    fileList.SetColumnWidth(kFolderMarker1Column, markers ? kMarkerColumnWidth : 0);
    fileList.SetColumnWidth(kFolderMarker2Column, markers ? kMarkerColumnWidth : 0);
    fileList.SetColumnWidth(10, kValueColumnWidth);
    fileList.SetColumnWidth(11, kValueColumnWidth);
    fileList.SetColumnWidth(kNoteColumn, kNoteColumnWidth);
}

void CFormMemory::PreparePage(int index)
{
    if (index == kGridPage && gridPage->GridList() == nullptr) {
        gridPage->CreateControls();
        gridPage->SetShown(currentPage == kGridPage);
        // A grid chosen in the list is told to the other views only: the distances of the events follow it.
        connect(gridPage->GridList(), &CReportCtrl::ItemChanged, this,
                [this] { eventsPage->OnUpdate(hint::General); });
    } else if (index == kEventsPage && eventsPage->List() == nullptr) {
        eventsPage->CreateControls();
        eventsPage->SetShown(currentPage == kEventsPage);
        eventsPage->OnUpdate(hint::General);
    }
}

void CFormMemory::SwitchPage(int index)
{
    if (index == currentPage || index < kFilesPage || index > kEventsPage)
        return;
    currentPage = index;
    if (tabs->currentIndex() != index) {
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
    fileList.hide();
    filesToolbar->hide();
    searchBox->hide();
    gridPage->SetShown(false);
    if (gridToolbar != nullptr) {
        gridToolbar->hide();
        sitesToolbar->hide();
    }
    eventsPage->SetShown(false);
    preview.SetPlacement(0, 0, 0, 0);
    if (index == kFilesPage) {
        fileList.show();
        filesToolbar->show();
        searchBox->show();
    } else if (index == kGridPage) {
        PreparePage(kGridPage);
        gridPage->SetShown(true);
        MakePageToolbars();
        gridToolbar->show();
        sitesToolbar->show();
    } else {
        PreparePage(kEventsPage);
        eventsPage->SetShown(true);
    }
    LayoutPage(width(), height());
    update();
    // Opening the page asks for the events, as the menu command does.
    if (index == kEventsPage)
        eventsPage->FindEvents();
}

void CFormMemory::PaintFileCell(int row, int column, bool selected, CellColours& colours) const
{
    const CVelmarDoc* doc = Doc();
    if (column == 0 && doc != nullptr) {
        const QString name = fileList.GetCellText(row, kFolderNameColumn);
        for (const TraceSlot& slot : doc->slots) {
            if (slot.shown && Utf8(slot.name) == name) {
                colours.background = QColor(slot.colour.r, slot.colour.g, slot.colour.b);
                return;
            }
        }
    }
    // Selected rows stay marked when the list has no focus.
    const QPalette& colourSet = fileList.palette();
    colours.background = colourSet.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
    colours.text = colourSet.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    // A file that cannot be a recording stands back from those that can.
    if (!selected && !RowIsRecording(row))
        colours.text = colourSet.color(QPalette::Disabled, QPalette::Text);
}

// ---- keys ----

bool CFormMemory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !forwardingEnter) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        const bool inPanel = widget != nullptr && (widget == this || isAncestorOf(widget));
        // The sensitivity field of the events page commits its own typed value.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && inPanel &&
            !eventsPage->IsSensitivityField(widget)) {
            // The editor that takes the key gets it as its own key press: no second forwarding.
            const QScopedValueRollback guard(forwardingEnter, true);
            if (gridPage->TakeEnter(currentPage))
                return true;
        }
        // Escape leaves an open site editor without writing.
        if (key->key() == Qt::Key_Escape && inPanel && gridPage->TakeEscape(currentPage))
            return true;
        // Escape in the search field shows every row again.
        if (key->key() == Qt::Key_Escape && watched == searchField && !searchField->text().isEmpty()) {
            searchField->clear();
            return true;
        }
    }
    return FormView::eventFilter(watched, event);
}

std::vector<std::string> CFormMemory::ShownNames() const
{
    std::vector<std::string> names;
    names.reserve(shownRows.size());
    for (const int index : shownRows)
        names.push_back(folderRows[static_cast<std::size_t>(index)][kFolderNameColumn]);
    return names;
}
