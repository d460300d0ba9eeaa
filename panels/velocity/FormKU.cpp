/*
 * Keeps a table of named KU values, shows it as KU or V/2, and applies a chosen row to the
 * document. The rows live in entries, always as KU text, and the list on screen mirrors them row
 * for row. Adding and deleting change both and then call SaveTable, which writes the file or, if
 * the write fails, reloads what the file holds. The table's path is read from the settings in the
 * constructor and written back in the destructor. The commands arrive through OnCommand, and their
 * enabled state depends on the list's selection.
 */
#include "panels/velocity/FormKU.h"

#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "panels/base/WriteFailure.h"
#include "panels/velocity/KuIcons.h"
#include "panels/velocity/TableKU.h"
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/FsPath.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QToolBar>
#include <algorithm>
#include <optional>
#include <filesystem>

namespace {

constexpr const char* kSection = "Zaltor";
constexpr const char* kPathKey = "OPEN_KU";
constexpr int kToolBarExtra = 100;

constexpr const char* kChooseValue = "Выберите в списке необходимое значение";
constexpr const char* kAskDelete = "Вы хотите удалить из списка выделенные значения?";
constexpr const char* kUnusableKu =
    "Выбранное значение не может быть использовано в расчетах: КУ должен быть положительным числом.";

constexpr const char* kUnusableEntry =
    "Значение не добавлено в таблицу: КУ должен быть положительным числом.";

// The toolbar in button order; 0 is a separator.
constexpr int kToolBarItems[] = {cmd::OpenKu, 0, cmd::ApplyKu, 0, cmd::AddKu, cmd::DeleteKu};

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// The error_code form does not throw for a path that is missing or cannot be reached; the answer
// is then false.
bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(platform::FsPath(path), ec);
}

} // namespace

CFormKU::CFormKU(QWidget* parent) : FormView(parent)
{
    // With no stored path the default folder stands in, which NamesTableFile does not count as a
    // table.
    tablePath =
        platform::ReadProfilePath(kSection, kPathKey, platform::DefaultFolder(), CVelmarDoc::SettingsPath());

    list.CreateReport(this, kListId);
    // Without a document yet the titles say KU; the initial update sets the document's unit.
    list.AddColumns({{QStringLiteral("Название КУ")}, {QStringLiteral("КУ")}});
    // Selected rows stay marked while the focus is elsewhere (on the toolbar, in another panel).
    list.SetCellColourHook([this](int /*row*/, int /*column*/, bool selected, CellColours& colours) {
        if (!selected)
            return;
        colours.background = list.palette().color(QPalette::Active, QPalette::Highlight);
        colours.text = list.palette().color(QPalette::Active, QPalette::HighlightedText);
    });
    // Apply and Delete are enabled by selection, so their state has to be worked out again each
    // time it changes.
    connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateCommandActions(); });

    for (int id : kToolBarItems)
        if (id != 0)
            CommandAction(id)->setIcon(kuicons::CommandIcon(id));
    // Comes last because it fills the list, which needs its columns. The initialised flag is still
    // false, so no column widths are set yet.
    LoadTable();
}

CFormKU::~CFormKU()
{
    // The path is written even when there is no document; the document is needed just to note the
    // result.
    const platform::WriteResult written =
        platform::WriteProfilePath(kSection, kPathKey, tablePath, CVelmarDoc::SettingsPath());
    if (CVelmarDoc* doc = Doc())
        doc->NoteSettingsWrite(written);
}

CVelmarDoc* CFormKU::Doc() const
{
    return DocumentAs<CVelmarDoc>();
}

// Without a document the answer is false, so the panel falls back to KU.
bool CFormKU::VelocityMode() const
{
    const CVelmarDoc* doc = Doc();
    return doc != nullptr && doc->velocityMode;
}

void CFormKU::OnInitialUpdate()
{
    FormView::OnInitialUpdate();
    // The toolbar is built once; a second initial update reuses it.
    if (toolBar == nullptr) {
        toolBar = new QToolBar(this);
        toolBar->setIconSize(QSize(20, 20));
        toolBar->setMovable(false);
        toolBar->setFloatable(false);
        for (int id : kToolBarItems) {
            if (id == 0)
                toolBar->addSeparator();
            else
                toolBar->addAction(CommandAction(id));
        }
        const QSize fixed = toolBar->sizeHint();
        toolBar->setGeometry(0, 0, fixed.width() + kToolBarExtra, fixed.height());
        toolBar->show();
    }
    RelabelColumns();
    // Runs before initialised is set, so FillList leaves the column widths to LayoutList, which
    // first gives the list its size.
    FillList();
    initialised = true;
    LayoutList();
    UpdateCommandActions();
}

// Answers two hints: a change of unit, which alters titles and figures, and a change of files.
// Both read the table again from disk.
void CFormKU::OnUpdate(platform::View* /*sender*/, long hint)
{
    if (!initialised || (hint != hint::SpeedUnit && hint != hint::Files))
        return;
    RelabelColumns();
    LoadTable();
    update();
}

void CFormKU::resizeEvent(QResizeEvent* event)
{
    FormView::resizeEvent(event);
    if (initialised)
        LayoutList();
}

// Stacks the toolbar, the line with the table's path and the list. The list takes the height that
// is left, or 0 if there is none.
void CFormKU::LayoutList()
{
    int top = toolBar != nullptr ? toolBar->height() : 0;
    const int lineHeight = tableLine.fontMetrics().height() + 4;
    tableLine.setGeometry(4, top, std::max(0, width() - 8), lineHeight);
    top += lineHeight;
    list.setGeometry(0, top, width(), std::max(0, height() - top));
    SetColumnWidths();
}

void CFormKU::SetColumnWidths()
{
    // The list's own client width, so the two columns fill it without a horizontal scroll bar.
    int w = list.width() - 2 * list.frameWidth();
    // When the rows do not fit on one page, room is kept for the vertical scroll bar. Both the
    // list's size and its row count must therefore be up to date before this is called.
    if (list.GetItemCount() > list.GetCountPerPage())
        w -= list.GetScrollBarWidth();
    w = std::max(w, 0);
    // Two thirds for the name and one for the value: 300 gives 200 and 100. Integer division can
    // leave a pixel or two free but never exceeds the width.
    list.SetColumnWidth(0, (w / 3) * 2);
    list.SetColumnWidth(1, w / 3);
}

void CFormKU::RelabelColumns()
{
    const bool v2 = VelocityMode();
    list.SetColumnTitle(0, v2 ? QStringLiteral("Название V/2") : QStringLiteral("Название КУ"));
    list.SetColumnTitle(1, v2 ? QStringLiteral("V/2") : QStringLiteral("КУ"));
}

// Reads into a separate vector, so a failed read leaves the present rows untouched. The path line
// is updated either way and may name a file that does not exist yet.
void CFormKU::LoadTable()
{
    std::vector<VelocityEntry> read;
    // Without a file the rows stay; they are still shown in the current unit.
    if (ReadVelocityTable(tablePath, read))
        entries = std::move(read);
    tableLine.SetPath(QStringLiteral("Таблица:"), NamesTableFile() ? tablePath : std::string(),
                      QStringLiteral("Таблица не выбрана"));
    FillList();
}

// Rows are added in the order of entries. ApplySelected and DeleteSelected use a row number as an
// index into entries, so the list must not be sorted by itself.
void CFormKU::FillList()
{
    const bool v2 = VelocityMode();
    list.RemoveAllRows();
    for (const VelocityEntry& entry : entries) {
        list.AddCell(0, 0, Utf8(entry.name));
        list.AddCell(0, 1, Utf8(VelocityDisplayText(entry.ku, v2)));
    }
    list.UpdateItemCount();
    list.viewport()->update();
    if (initialised)
        SetColumnWidths();
}

// True also for a file that does not exist yet, which lets the first save create it. The trailing
// slash is tested separately because a folder that is missing would not pass IsFolder.
bool CFormKU::NamesTableFile() const
{
    return !tablePath.empty() && tablePath.back() != '/' && !IsFolder(tablePath);
}

bool CFormKU::SaveTable()
{
    // Without a table file (the default folder) the rows are the operator's scratch list.
    if (!NamesTableFile())
        return false;
    platform::WriteResult written;
    // Holds the table as it is on disk. It serves the readability test and also lets the edit
    // history describe the difference from the new rows; for a new file it stays empty.
    std::vector<VelocityEntry> held;
    // A table that is there but cannot be read must not be replaced by the rows on show.
    if (platform::StatFile(tablePath) && !ReadVelocityTable(tablePath, held))
        written = platform::WriteResult::Failed(platform::WriteError::Unreadable);
    else
        written = RecordedWrite(EditHistoryOf(Doc()), tablePath, DescribeTableEdit(held, entries),
                                [&] { return WriteVelocityTable(tablePath, entries); });
    // A true result here means there was no failure to report, so the rows and the file agree.
    if (ReportWriteFailure(window(), tablePath, written))
        return true;
    // The list shows what the file holds, not a change that was never saved.
    ReadVelocityTable(tablePath, entries);
    FillList();
    return false;
}

// Returns true for the four commands of this panel and false for any other, so the caller can tell
// that it was not handled here.
bool CFormKU::OnCommand(int id)
{
    switch (id) {
    case cmd::OpenKu:
        ChooseTable(window());
        return true;
    case cmd::ApplyKu:
        ApplySelected();
        return true;
    case cmd::AddKu:
        AddValue();
        return true;
    case cmd::DeleteKu:
        DeleteSelected();
        return true;
    default:
        return false;
    }
}

bool CFormKU::OnUpdateCommandUi(int id, platform::CommandUi& ui)
{
    switch (id) {
    case cmd::OpenKu:
    case cmd::AddKu:
        ui.enabled = true;
        return true;
    case cmd::ApplyKu:
    case cmd::DeleteKu:
        ui.enabled = list.GetFirstSelected() >= 0;
        return true;
    default:
        return false;
    }
}

// Cancelling changes nothing. A name that does not exist yet is accepted: LoadTable then keeps the
// present rows, and the next addition or deletion writes them all to the new file.
bool CFormKU::ChooseTable(QWidget* parent)
{
    platform::FileDialogRequest request;
    request.title = "Выбрать таблицу скорости распространения сигнала";
    request.filters = {{VelocityMode() ? "Таблица V/2 (*.tku)" : "Таблица КУ (*.tku)", "*.tku"}};
    // If the path is a file, the dialog starts in the folder that holds it.
    request.initialFolder = IsFolder(tablePath) ? tablePath : platform::FolderOf(tablePath);
    request.fileMustExist = false;
    const std::optional<std::string> chosen = platform::CurrentDialogs().GetOpenFileName(parent, request);
    if (!chosen)
        return false;
    tablePath = *chosen;
    LoadTable();
    return true;
}

void CFormKU::ApplySelected()
{
    const int row = list.GetFirstSelected();
    // The upper check protects the index into entries; a row outside it is treated like no
    // selection.
    if (row < 0 || row >= static_cast<int>(entries.size())) {
        platform::CurrentDialogs().MessageBox(window(), kChooseValue, " ", platform::MsgIcon::Information,
                                              platform::MsgButtons::Ok);
        return;
    }
    // The stored KU, not the rounded V/2 on show; a value that is no usable KU would break every distance.
    const double ku = platform::ParseDouble(entries[static_cast<std::size_t>(row)].ku);
    if (!IsValidKu(ku)) {
        platform::CurrentDialogs().MessageBox(window(), kUnusableKu, " ", platform::MsgIcon::Warning,
                                              platform::MsgButtons::Ok);
        return;
    }
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    // Assigned directly and not through SetKu, so the IsValidKu test above must stay in front of
    // it.
    doc->ku = ku;
    doc->UpdateAllViews(this, hint::General);
}

void CFormKU::AddValue()
{
    const bool v2 = VelocityMode();
    CTableKU dialog(v2, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Converts the entry from the unit on show into KU text; an entry that gives no usable KU
    // returns nothing, and the table stays as it was.
    const std::optional<std::string> ku = KuTextFromEntered(dialog.Value().toStdString(), v2);
    if (!ku) {
        platform::CurrentDialogs().MessageBox(window(), kUnusableEntry, " ", platform::MsgIcon::Warning,
                                              platform::MsgButtons::Ok);
        return;
    }
    // The row shows the name as the file will hold it.
    const std::string name = platform::OneLineText(dialog.Name().toStdString());
    // The vector and the list each gain one row at the end, which keeps their indices equal. The
    // vector gets the KU text while the list shows the value as entered, until FillList next
    // formats it.
    entries.push_back({name, *ku});
    list.AddCell(0, 0, Utf8(name));
    list.AddCell(0, 1, dialog.Value());
    list.UpdateItemCount();
    list.viewport()->update();
    SetColumnWidths();
    // With no table file the new row simply stays in memory. If a write fails, SaveTable fills the
    // list again from the file.
    SaveTable();
}

void CFormKU::DeleteSelected()
{
    if (list.GetFirstSelected() < 0) {
        platform::CurrentDialogs().MessageBox(window(), kChooseValue, " ", platform::MsgIcon::Information,
                                              platform::MsgButtons::Ok);
        return;
    }
    if (platform::CurrentDialogs().MessageBox(window(), kAskDelete, "", platform::MsgIcon::Question,
                                              platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
        return;
    // Looks for the first selected row anew after each deletion, because the rows below move up.
    // With rows 1 and 3 selected, row 1 goes first, the old row 3 becomes row 2 and is found
    // there. The loop ends when nothing is selected.
    for (int row = list.GetFirstSelected(); row >= 0 && row < list.GetRowCount();
         row = list.GetFirstSelected()) {
        // Erased at the same index as the list row, before that row goes, so the two stay in step.
        if (row < static_cast<int>(entries.size()))
            entries.erase(entries.begin() + row);
        list.DeleteRow(row);
    }
    list.viewport()->update();
    SetColumnWidths();
    // One save for the whole deletion, after the loop, so the file is not written once per row.
    SaveTable();
}
