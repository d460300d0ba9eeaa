#include "controls/ReportCtrl.h"

#include "platform/qt/Surface.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace {

constexpr int kTitleLimit = 255; // header titles are read back into a buffer of 256
// The height at which PrintTable starts; it counts down from here until the columns fit the page.
constexpr int kPrintFontHeight = 12;
// Shared by screen and print: a text gets this much room on both sides, so a printed column is its
// widest text plus 6.
constexpr int kTextMargin = 3;

// The text as a cell of `room` pixels shows it: whole, or cut and ended by "…", never cut to
// something that reads as another value.
QString ElidedCellText(const QString& text, const QFontMetrics& metrics, int room)
{
    // A cell narrower than its two margins arrives here with a negative room, which gives an empty
    // text.
    return room > 0 ? metrics.elidedText(text, Qt::ElideRight, room) : QString();
}

// A tooltip with a long line (a remark of a paragraph) wraps at the tooltip's width instead of
// running off the screen; its own line breaks stay.
QString WrappedToolTip(const QString& tip)
{
    // One line above this length turns the whole tip into rich text, because the toolkit wraps
    // only rich text tips. Escaping keeps characters such as '<' literal, and pre-wrap keeps the
    // tip's own line breaks.
    constexpr qsizetype kLongLine = 100;
    for (const QStringView line : QStringView(tip).split(QLatin1Char('\n')))
        if (line.size() > kLongLine)
            return QStringLiteral("<p style='white-space:pre-wrap'>") + tip.toHtmlEscaped() +
                   QStringLiteral("</p>");
    return tip;
}

// Code 0 is left, 1 is right, and every other number centres the text.
Qt::Alignment AlignmentFromCode(int code)
{
    switch (code) {
    case 0:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    }
}

} // namespace

// Answers the list's text requests from the control's row store; the row count is only what
// UpdateItemCount last announced.
class ReportModel : public QAbstractTableModel {
public:
    explicit ReportModel(CReportCtrl* owner) : QAbstractTableModel(owner), ctrl(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A table has no child rows, so a valid parent has none. The answer is the announced count
        // and not GetRowCount, because the view must not see rows appear outside a begin/end pair.
        return parent.isValid() ? 0 : ctrl->shownCount;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(titles.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole) {
            // Counts the texts asked for through the model; calls made straight to GetCellText are
            // not counted.
            ++textRequests;
            return ctrl->GetCellText(index.row(), index.column());
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(AlignmentFromCode(AlignmentCode(index.column())));
        // No colours or fonts are answered here, since the delegate settles those while painting.
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(titles.size()))
            return {};
        if (role == Qt::DisplayRole)
            return titles[static_cast<size_t>(section)];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        // A title its column cuts shows whole as the tooltip.
        if (role == Qt::ToolTipRole && ctrl->TitleCut(section))
            return titles[static_cast<size_t>(section)];
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
    }

    // All in one insertion: the view measures its header once, not once per column.
    int AppendColumns(const std::vector<CReportCtrl::Column>& columns)
    {
        // The index of the first new column is also the return value: with 3 columns present,
        // adding 2 returns 3 and they become 3 and 4. An empty list returns the index the next
        // column would get.
        const int first = static_cast<int>(titles.size());
        if (columns.empty())
            return first;
        beginInsertColumns(QModelIndex(), first, first + static_cast<int>(columns.size()) - 1);
        for (const CReportCtrl::Column& column : columns) {
            // Both vectors grow together, so one column index serves titles and alignments alike.
            titles.push_back(column.title);
            alignments.push_back(column.alignment);
        }
        endInsertColumns();
        return first;
    }

    QString Title(int column) const
    {
        return column >= 0 && column < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(column)]
                                                                       : QString();
    }

    void SetTitle(int column, const QString& title)
    {
        if (column < 0 || column >= static_cast<int>(titles.size()))
            return;
        titles[static_cast<size_t>(column)] = title;
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }

    int AlignmentCode(int column) const
    {
        // A column out of range gets code 0, left aligned.
        return column >= 0 && column < static_cast<int>(alignments.size())
                   ? alignments[static_cast<size_t>(column)]
                   : 0;
    }

    // Moves the shown count to `count` keeping the selection of the rows that stay.
    void SetShownCount(int count)
    {
        // The count must change between the begin and end calls, as the view and the selection
        // adjust themselves there. Row bounds are inclusive: going from 3 to 5 inserts rows 3 to
        // 4, going from 5 to 3 removes rows 3 to 4. Rows are added or taken at the end only, so
        // selected rows below both counts keep their numbers.
        const int old = ctrl->shownCount;
        if (count > old) {
            beginInsertRows(QModelIndex(), old, count - 1);
            ctrl->shownCount = count;
            endInsertRows();
        } else if (count < old) {
            beginRemoveRows(QModelIndex(), count, old - 1);
            ctrl->shownCount = count;
            endRemoveRows();
        }
        // The texts of rows that stay may have changed: repaint the ones in view.
        const int kept = std::min(old, count);
        // Without columns there is no valid index to announce, and with no kept rows there is
        // nothing to repaint.
        if (kept > 0 && !titles.empty())
            Q_EMIT dataChanged(index(0, 0), index(kept - 1, static_cast<int>(titles.size()) - 1),
                               {Qt::DisplayRole});
    }

    void CellChanged(int row, int column)
    {
        Q_EMIT dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
    }

    void RowChanged(int row)
    {
        Q_EMIT dataChanged(index(row, 0), index(row, static_cast<int>(titles.size()) - 1), {Qt::DisplayRole});
    }

    // Names the exact row that goes, so the selection moves with its rows: with row 4 selected,
    // removing row 2 leaves row 3 selected. Lowering the count through SetShownCount would drop
    // the last row instead.
    void RemoveShownRow(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        --ctrl->shownCount;
        endRemoveRows();
    }

    // Mutable because data() is const yet has to count.
    mutable std::uint64_t textRequests = 0;

private:
    CReportCtrl* ctrl;
    std::vector<QString> titles;
    std::vector<int> alignments;
};

// Paints a cell in the colours the owner's hook chose; asks the model only for this cell's text.
class ReportDelegate : public QStyledItemDelegate {
public:
    explicit ReportDelegate(CReportCtrl* owner) : QStyledItemDelegate(owner), ctrl(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Goes through the model and not straight to the control, so each painted cell shows up in
        // the request count.
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette::ColorGroup group =
            option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
        CellColours colours;
        // Without focus a selected row looks like any other: owners that want it marked say so.
        if (selected && ctrl->hasFocus()) {
            colours.background = option.palette.color(group, QPalette::Highlight);
            colours.text = option.palette.color(group, QPalette::HighlightedText);
        } else {
            colours.background = option.palette.color(group, QPalette::Base);
            colours.text = option.palette.color(group, QPalette::Text);
        }
        // The hook runs after the defaults are set and may change either colour. It is told the
        // real selection state even without focus, so an owner can mark selected rows then.
        if (ctrl->colourHook)
            ctrl->colourHook(index.row(), index.column(), selected, colours);

        // The painter is shared by all cells of a repaint; font and pen set here must not leak
        // into the next one.
        painter->save();
        painter->fillRect(option.rect, colours.background);
        // The same rectangle and cutting function serve ShownText, so the tooltip's judgement
        // agrees with the painting.
        const QRect textRect = ctrl->CellTextRect(option.rect);
        if (textRect.width() > 0 && !text.isEmpty()) {
            painter->setFont(option.font);
            painter->setPen(colours.text);
            painter->drawText(textRect, AlignmentFromCode(ctrl->reportModel->AlignmentCode(index.column())),
                              ElidedCellText(text, option.fontMetrics, textRect.width()));
        }
        painter->restore();
    }

    // A cell whose text is cut shows the whole text as its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Only tooltip requests are handled here; other help events keep the toolkit's behaviour.
        if (event == nullptr || event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // An empty tip must hide a tip still open from a neighbouring cell. The cell rectangle
        // passed when showing one lets it disappear once the pointer leaves the cell.
        const QString tip = ctrl->CellToolTip(index.row(), index.column());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), WrappedToolTip(tip), view->viewport(), option.rect);
        return true;
    }

private:
    CReportCtrl* ctrl;
};

// Column titles: a title wider than its section, or than the part of it in view at the list's edge,
// ends in "…" there (the header draws the section as far as it shows).
class ReportHeader : public QHeaderView {
public:
    explicit ReportHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The title as the section paints it: whole, or cut and ended by "…"; empty out of view.
    QString ShownTitle(int logicalIndex) const
    {
        // Intersecting with the viewport leaves the visible part of the section. A column scrolled
        // out gives an empty rectangle and so an empty title.
        const QRect inView = SectionRect(logicalIndex) & viewport()->rect();
        return inView.isEmpty() || model() == nullptr ? QString() : SectionOption(logicalIndex, inView).text;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        const QRect inView = rect & viewport()->rect();
        // Painting falls back to the full section when none of it is in view, so the style still
        // gets a usable rectangle.
        const QStyleOptionHeaderV2 option = SectionOption(logicalIndex, inView.isEmpty() ? rect : inView);
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }

    // A title's room in the header's own font. The toolkit measures titles in bold, for a sorted
    // column's look that this list never shows, and so loads a bold font for every list; the header's
    // height comes out the same, as bold and regular lines are equally high.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (model() == nullptr)
            return {};
        // Measuring may happen before the widget is first shown; polishing first makes sure the
        // final font and style are used.
        ensurePolished();
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }

private:
    QRect SectionRect(int logicalIndex) const
    {
        return QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), viewport()->height());
    }

    // The style's own title elision varies between versions and styles: the text comes cut already.
    QStyleOptionHeaderV2 SectionOption(int logicalIndex, const QRect& rect) const
    {
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        // Takes the title from the model, so it must come before the text is shortened below.
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        // The style decides how much of the section is left for the label, so the rectangle has to
        // be set before asking. The mnemonic flag measures an '&' the way the header draws it.
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        option.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, label.width(), Qt::TextShowMnemonic);
        option.textElideMode = Qt::ElideNone;
        return option;
    }
};

CReportCtrl::CReportCtrl(QWidget* parent) : QTableView(parent)
{
    // The header is replaced first, because the header settings further down apply to whichever
    // header is installed at that time.
    setHorizontalHeader(new ReportHeader(this));
    reportModel = new ReportModel(this);
    reportDelegate = new ReportDelegate(this);
    // Setting the model creates the selection model that the connections at the end attach to.
    // Setting another model later would create a new one without those connections.
    setModel(reportModel);
    setItemDelegate(reportDelegate);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setDragEnabled(false);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rowsHeader = verticalHeader();
    rowsHeader->hide();
    // Fixed rows all take the default section size, so ApplyRowHeight sets the height of the whole
    // list with one call and no row is measured.
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setMinimumSectionSize(1);

    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Lets a column be as narrow as SetColumnWidth asks; a larger minimum would silently widen it.
    header->setMinimumSectionSize(0);

    ApplyRowHeight();

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CReportCtrl::OnSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CReportCtrl::OnCurrentChanged);
}

CReportCtrl::~CReportCtrl() = default;

// Works once: a second call, or one without a parent, returns false and changes nothing.
bool CReportCtrl::CreateReport(QWidget* parent, int id, const QRect& rect, unsigned style)
{
    if (created || parent == nullptr)
        return false;
    created = true;
    controlId = id;
    if (parentWidget() != parent)
        setParent(parent);
    setGeometry(rect);
    setEnabled((style & StyleDisabled) == 0);
    // Comes after setParent, because changing the parent hides a widget.
    setVisible(true);
    return true;
}

void CReportCtrl::ApplyRowHeight()
{
    // Two pixels above and below the text line: a font 16 high gives rows of 20.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void CReportCtrl::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Row height follows the font only through this call, since fixed rows do not adapt by
    // themselves.
    if (event->type() == QEvent::FontChange)
        ApplyRowHeight();
}

int CReportCtrl::AddColumn(const QString& title, int alignment)
{
    return reportModel->AppendColumns({Column{title, alignment}});
}

int CReportCtrl::AddColumns(const std::vector<Column>& columns)
{
    return reportModel->AppendColumns(columns);
}

int CReportCtrl::GetColumnCount() const
{
    return reportModel->columnCount();
}

QString CReportCtrl::GetColumnTitle(int column) const
{
    return reportModel->Title(column);
}

void CReportCtrl::SetColumnTitle(int column, const QString& title)
{
    reportModel->SetTitle(column, title);
}

// A width of zero or less hides the column, and a positive one shows it again at that width.
// Hidden columns keep their index, so cell and title numbering does not shift.
void CReportCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    QHeaderView* header = horizontalHeader();
    if (width <= 0) {
        header->setSectionHidden(column, true);
        return;
    }
    header->setSectionHidden(column, false);
    header->resizeSection(column, width);
}

int CReportCtrl::GetColumnWidth(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    const QHeaderView* header = horizontalHeader();
    return header->isSectionHidden(column) ? 0 : header->sectionSize(column);
}

// Cells must arrive in order. Column 0 opens a new row and any other column appends to the last
// row, whatever its number: calls with columns 0, 1, 2, 0 make a row of three cells and start a
// second. The row argument is ignored, and nothing appears until UpdateItemCount.
void CReportCtrl::AddCell(int /*row*/, int column, const QString& text)
{
    if (cellSource)
        return; // the owner keeps the rows
    if (column == 0)
        rows.emplace_back().reserve(static_cast<std::size_t>(std::max(1, GetColumnCount())));
    else if (rows.empty())
        return; // a cell with no row to continue has nowhere to go
    rows.back().push_back(text);
}

void CReportCtrl::AddCell(int row, int column, std::string_view utf8)
{
    AddCell(row, column, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void CReportCtrl::AddCell(int row, int column, const char* utf8)
{
    // A null pointer still adds an empty cell, so the cells after it stay in their columns.
    AddCell(row, column, QString::fromUtf8(utf8 != nullptr ? utf8 : ""));
}

// Publishes the current row count to the view. Call it after filling, clearing or changing the
// source count; rows that stay are repainted even if the count is the same.
void CReportCtrl::UpdateItemCount()
{
    // Our own count change is not the operator's selection.
    const QScopedValueRollback quiet(quietSelection, true);
    reportModel->SetShownCount(GetRowCount());
}

int CReportCtrl::GetRowCount() const
{
    return cellSource ? sourceRows : static_cast<int>(rows.size());
}

// Switches between the two kinds of storage: own rows are dropped, and an empty source returns the
// control to its own store with no rows. The source is stored before the count, because
// SetSourceRowCount forces the count to 0 without one.
void CReportCtrl::SetCellSource(CellSource source, int rowCount)
{
    rows.clear();
    cellSource = std::move(source);
    SetSourceRowCount(rowCount);
}

void CReportCtrl::SetSourceRowCount(int rowCount)
{
    sourceRows = cellSource ? std::max(0, rowCount) : 0;
}

// For rows whose texts changed behind the source. Rows not yet announced are skipped, as the view
// has no index for them.
void CReportCtrl::SourceCellsChanged(int row)
{
    if (row >= 0 && row < shownCount && GetColumnCount() > 0)
        reportModel->RowChanged(row);
}

void CReportCtrl::SetCellText(int row, int column, std::string_view utf8)
{
    if (cellSource || row < 0 || row >= static_cast<int>(rows.size()) || column < 0 ||
        column >= static_cast<int>(rows[static_cast<std::size_t>(row)].size()))
        return;
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString& cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    // An unchanged text causes no repaint, so owners may write the same values repeatedly at
    // little cost.
    if (cell == text)
        return;
    cell = std::move(text);
    // A row stored but not yet announced only changes in the store; UpdateItemCount will show it.
    if (row < shownCount)
        reportModel->CellChanged(row, column);
}

// Empties the store only. The view keeps its old row count until UpdateItemCount, and a repaint in
// between reads empty texts because GetCellText checks the stored count. Refilling with as many
// rows before that call keeps the selection by row number.
void CReportCtrl::RemoveAllRows()
{
    rows.clear();
}

void CReportCtrl::DeleteRow(int index)
{
    if (cellSource || index < 0 || index >= static_cast<int>(rows.size()))
        return;
    // The store shrinks first, then the view loses the same row, and the final update brings both
    // counts together. With 5 rows stored and shown, deleting row 2 leaves 4 in both, so the
    // update only repaints. A row beyond the shown count needs no removal in the view.
    rows.erase(rows.begin() + index);
    if (index < shownCount) {
        const QScopedValueRollback quiet(quietSelection, true);
        reportModel->RemoveShownRow(index);
    }
    UpdateItemCount();
}

QString CReportCtrl::GetCellText(int row, int column) const
{
    // The bound is the stored or source count, not the announced one, so texts are readable before
    // UpdateItemCount.
    if (row < 0 || column < 0 || row >= GetRowCount())
        return QString();
    if (cellSource)
        return column < GetColumnCount() ? cellSource(row, column) : QString();
    const std::vector<QString>& cells = rows[static_cast<size_t>(row)];
    // Rows may hold fewer cells than there are columns; the rest read as empty.
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : QString();
}

std::string CReportCtrl::GetCellTextUtf8(int row, int column) const
{
    return GetCellText(row, column).toStdString();
}

int CReportCtrl::GetFirstSelected() const
{
    return GetNextSelected(-1);
}

// Selection ranges come in no particular order, so this looks for the lowest selected row after
// the given one. With ranges 7-9 and 2-3 and `after` 2, the search starts at 3, the candidates are
// 7 and 3, and 3 wins. Returns -1 when none is left.
int CReportCtrl::GetNextSelected(int after) const
{
    int best = -1;
    const int from = std::max(after, -1) + 1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.bottom() < from)
            continue;
        const int candidate = std::max(range.top(), from);
        if (candidate < shownCount && (best < 0 || candidate < best))
            best = candidate;
    }
    return best;
}

int CReportCtrl::GetSelectedCount() const
{
    return static_cast<int>(GetSelectedRows().size());
}

// Stepping by the lowest next row gives ascending numbers without duplicates, even where ranges
// overlap.
std::vector<int> CReportCtrl::GetSelectedRows() const
{
    std::vector<int> result;
    for (int row = GetFirstSelected(); row >= 0; row = GetNextSelected(row))
        result.push_back(row);
    return result;
}

// Unlike SetSelectedRows this is not silenced: selecting a row that was not selected reaches
// ItemChanged, while deselecting one reports nothing.
void CReportCtrl::SetRowSelected(int row, bool selected)
{
    if (row < 0 || row >= shownCount || GetColumnCount() == 0)
        return;
    selectionModel()->select(reportModel->index(row, 0),
                             (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

// Replaces the whole selection and the focus row without telling the owner. Rows out of range are
// skipped, an empty list clears the selection, and a `current` out of range leaves no focus row.
void CReportCtrl::SetSelectedRows(const std::vector<int>& selectedRows, int current)
{
    const QScopedValueRollback quiet(quietSelection, true);
    QItemSelection selection;
    const int lastColumn = GetColumnCount() - 1;
    if (lastColumn >= 0)
        for (const int row : selectedRows)
            if (row >= 0 && row < shownCount)
                selection.select(reportModel->index(row, 0), reportModel->index(row, lastColumn));
    const QModelIndex currentIndex =
        current >= 0 && current < shownCount && lastColumn >= 0 ? reportModel->index(current, 0) : QModelIndex();
    // NoUpdate moves the focus alone; the selection is then set in one step.
    selectionModel()->setCurrentIndex(currentIndex, QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CReportCtrl::ReportItemChanged(int row)
{
    // Changes made by the control itself are dropped here, the one place where selection and focus
    // signals meet.
    if (quietSelection)
        return;
    // One operator action reports a row once, though Qt moves focus and selection separately.
    if (inAction) {
        // Clicking row 4 moves the focus and the selection to it. Whichever signal comes first
        // records 4 and reports it; the second finds the same row and is dropped. Outside an
        // action each signal is reported.
        if (row == actionRow)
            return;
        actionRow = row;
    }
    Q_EMIT ItemChanged(row);
}

void CReportCtrl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& /*deselected*/)
{
    // A range selection reports only its current row, as the list did for owner-data items.
    if (selected.size() == 1 && selected.first().top() == selected.first().bottom())
        ReportItemChanged(selected.first().top());
}

void CReportCtrl::OnCurrentChanged(const QModelIndex& current, const QModelIndex& /*previous*/)
{
    // The focus is invalid when the list loses its current row, and then there is no row to
    // report.
    if (current.isValid())
        ReportItemChanged(current.row());
}

template <typename Handler> void CReportCtrl::AsOneAction(Handler handler)
{
    // Both values return to what they were when the handler ends, so an action started inside
    // another keeps its own record and does not disturb the outer one. Starting at -1 lets the
    // first row be reported whatever came before.
    const QScopedValueRollback action(inAction, true);
    const QScopedValueRollback row(actionRow, -1);
    handler();
}

void CReportCtrl::mousePressEvent(QMouseEvent* event)
{
    AsOneAction([&] { QTableView::mousePressEvent(event); });
}

void CReportCtrl::mouseMoveEvent(QMouseEvent* event)
{
    AsOneAction([&] { QTableView::mouseMoveEvent(event); });
}

void CReportCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    AsOneAction([&] { QTableView::mouseReleaseEvent(event); });
}

void CReportCtrl::keyPressEvent(QKeyEvent* event)
{
    AsOneAction([&] { QTableView::keyPressEvent(event); });
}

int CReportCtrl::GetRowHeight() const
{
    return shownCount > 0 ? rowHeight(0) : 0;
}

// Counts whole rows only: a viewport 205 high with rows of 20 gives 10. It uses the default
// height, so it also answers for an empty list.
int CReportCtrl::GetCountPerPage() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return height > 0 ? viewport()->height() / height : 0;
}

int CReportCtrl::GetScrollBarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QRect CReportCtrl::GetCellRect(int row, int column) const
{
    if (row < 0 || row >= shownCount || column < 0 || column >= GetColumnCount())
        return QRect();
    if (GetColumnWidth(column) == 0)
        return QRect();
    // The whole cell, grid line included, as the list's bounding rectangles were.
    const QRect cell(columnViewportPosition(column), rowViewportPosition(row), columnWidth(column),
                     rowHeight(row));
    // The view works in viewport coordinates; the result is in the control's own, which count the
    // frame and the column header too. HitTestCell converts the other way.
    return cell.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

bool CReportCtrl::HitTestCell(const QPoint& pos, int& row, int& column) const
{
    // Both outputs are cleared first, so a miss leaves -1 in them. Points on the header, the frame
    // or a scroll bar lie outside the viewport and count as misses.
    row = column = -1;
    const QPoint inViewport = viewport()->mapFrom(this, pos);
    if (!viewport()->rect().contains(inViewport))
        return false;
    const QModelIndex index = indexAt(inViewport);
    if (!index.isValid())
        return false;
    row = index.row();
    column = index.column();
    return true;
}

QRect CReportCtrl::CellTextRect(const QRect& cell) const
{
    // Only the part of the cell in view across counts: a cell cut by the list's side ends in "…"
    // too. Up and down the whole cell: a row cut by the top or bottom edge has its text where it
    // stands when whole, so rows moved by a scroll match the ones painted afresh.
    const QRect visible = cell & viewport()->rect();
    if (visible.isEmpty())
        return QRect();
    return QRect(visible.left(), cell.top(), visible.width(), cell.height()).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString CReportCtrl::ShownText(int row, int column) const
{
    if (row < 0 || row >= shownCount || column < 0 || column >= GetColumnCount() || GetColumnWidth(column) == 0)
        return QString();
    const QRect textRect = CellTextRect(visualRect(reportModel->index(row, column)));
    return ElidedCellText(GetCellText(row, column), fontMetrics(), textRect.width());
}

QString CReportCtrl::CellToolTip(int row, int column) const
{
    const QString text = GetCellText(row, column);
    // A text shown in full leaves this empty. The hook receives it either way and its answer
    // replaces the default tip, so a hook can add tips to uncut cells.
    const QString cut = ShownText(row, column) == text ? QString() : text;
    return toolTipHook && row >= 0 && row < shownCount && column >= 0 && column < GetColumnCount()
               ? toolTipHook(row, column, cut)
               : cut;
}

QString CReportCtrl::ShownTitle(int column) const
{
    if (column < 0 || column >= GetColumnCount() || horizontalHeader()->isSectionHidden(column))
        return QString();
    // ReportHeader declares no Q_OBJECT, so qobject_cast cannot find it. Any other header falls
    // back to the full title.
    const auto* header = dynamic_cast<const ReportHeader*>(horizontalHeader());
    return header != nullptr ? header->ShownTitle(column) : GetColumnTitle(column);
}

bool CReportCtrl::TitleCut(int column) const
{
    const QHeaderView* header = horizontalHeader();
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column), 1);
    // A title entirely out of view does not count as cut. Only the horizontal overlap matters,
    // which is why the section above is one pixel high.
    if (column < 0 || column >= GetColumnCount() || (section & header->viewport()->rect()).isEmpty())
        return false;
    return ShownTitle(column) != GetColumnTitle(column);
}

void CReportCtrl::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Cells cut by the edge are elided to what shows: moved pixels would carry an old cut.
    if (dx != 0) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

void CReportCtrl::SetCellColourHook(CellColourHook hook)
{
    colourHook = std::move(hook);
    // Visible cells are repainted at once, as the new hook may colour them differently. The
    // tooltip hook needs no such step, being asked only when a tip is due.
    viewport()->update();
}

void CReportCtrl::SetToolTipHook(ToolTipHook hook)
{
    toolTipHook = std::move(hook);
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // The position is converted to the control's coordinates, the ones HitTestCell expects.
    Q_EMIT DoubleClicked(viewport()->mapTo(this, event->position().toPoint()));
}

void CReportCtrl::keyboardSearch(const QString& /*search*/)
{
    // No incremental search by typed letters: it would read every stored row.
}

std::uint64_t CReportCtrl::TextRequestCount() const
{
    return reportModel->textRequests;
}

namespace {

// The longest prefix whose width (by `width`) is within the limit, followed by "...".
template <typename Width> void FitTo(int widthLimit, QString& text, Width width)
{
    // A text that fits stays untouched, without dots.
    if (width(text) <= widthLimit)
        return;
    QString copy = text;
    while (!copy.isEmpty()) {
        // Drop whole characters: a surrogate pair goes in one step.
        qsizetype cut = copy.size() - 1;
        if (cut > 0 && copy.at(cut).isLowSurrogate() && copy.at(cut - 1).isHighSurrogate())
            --cut;
        copy.truncate(cut);
        text = copy + QStringLiteral("...");
        // The limit is compared with the prefix alone; the dots come on top of it. If not even one
        // character fits, the text becomes just the dots.
        if (width(copy) <= widthLimit)
            break;
    }
}

} // namespace

void CReportCtrl::FitText(int widthLimit, QString& text) const
{
    const QFontMetrics metrics = fontMetrics();
    FitTo(widthLimit, text, [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
}

namespace {

constexpr int kSmallestPrintHeight = 9; // hundredths of an inch: the first whole height not below 6 pt

// Breaks a text into two lines of at most `limit`: the first as long as fits, ended after a blank,
// '_', '-' or '.' where one lies in its second half; the second shortened with "..." if need be.
std::pair<QString, QString> TwoLines(const QString& text, int limit, const std::function<int(const QString&)>& width)
{
    qsizetype cut = 0;
    // Counts how many leading characters fit by measuring ever longer prefixes.
    while (cut < text.size() && width(text.left(cut + 1)) <= limit)
        ++cut;
    if (cut < text.size() && cut > 0 && text.at(cut).isLowSurrogate())
        --cut; // never between the halves of a pair
    // Searches backwards for a break, but not into the first half, which would leave the first
    // line too short. If 9 characters of "pump_station" fit, the search runs from 9 down to 5,
    // finds '_' and gives "pump_" and "station". Without a break the text is cut where the room
    // ends.
    for (qsizetype at = cut; at > cut / 2 && cut < text.size(); --at) {
        const QChar c = text.at(at - 1);
        if (c.isSpace() || c == u'_' || c == u'-' || c == u'.') {
            cut = at;
            break;
        }
    }
    if (cut == 0)
        cut = std::min<qsizetype>(1, text.size());
    QString second = text.mid(cut).trimmed();
    FitTo(limit, second, width);
    return {text.left(cut), second};
}

} // namespace

// Draws the table with the top left corner at the origin and returns its height, 0 if there is no
// column to print. It prints all stored or source rows, announced or not, and works in three
// passes: column widths with a common font, then the stretching cells, then the drawing.
int CReportCtrl::PrintTable(platform::Surface& dc, const TablePrintLayout& layout) const
{
    std::vector<int> columns;
    for (int column : layout.columns)
        if (column >= 0 && column < GetColumnCount())
            columns.push_back(column);
    // An empty list means every column; a list with only invalid entries prints nothing.
    if (layout.columns.empty())
        for (int column = 0; column < GetColumnCount(); ++column)
            columns.push_back(column);
    if (columns.empty())
        return 0; // no header, nothing to rule
    // The stretching column is a position within the printed columns, not a column number; -1
    // means none stretches.
    const auto stretchAt = std::find(columns.begin(), columns.end(), layout.stretchColumn);
    const std::ptrdiff_t stretch = stretchAt == columns.end() ? -1 : stretchAt - columns.begin();
    const std::size_t count = columns.size();
    const int rowCount = GetRowCount();

    // A page wider than 100 m is not paper; the bound keeps the arithmetic in range.
    const int pageMm = std::clamp(dc.PageWidthMm(), 0, 100000);
    // About four units to the millimetre, less 120: a page 210 mm wide leaves 720. A very narrow
    // page goes negative, and then the smallest font is used with no spare room.
    const int total = pageMm * 4 - 120;
    const auto title = [this](int column) { return GetColumnTitle(column).left(kTitleLimit); };
    const auto measure = [&dc](const QString& text, const platform::FontSpec& font) {
        return dc.TextExtent(text.toStdString(), font).cx;
    };

    // The largest font at which every column but the stretching one shows all its texts and the
    // stretching one its title.
    platform::FontSpec font{"Arial", kPrintFontHeight, false};
    std::vector<int> widths(count, 0);
    for (;; --font.height) {
        long long sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            int widest = measure(title(columns[i]), font);
            // The stretching column counts with its title alone, since its long cells are fitted
            // separately and must not shrink the font of the whole table.
            if (static_cast<std::ptrdiff_t>(i) != stretch)
                for (int r = 0; r < rowCount; ++r)
                    widest = std::max(widest, measure(GetCellText(r, columns[i]), font));
            widths[i] = widest + 2 * kTextMargin;
            sum += widths[i];
        }
        // At most four heights are tried, 12 down to 9. At the last one the table is accepted even
        // if wider than the page, and the spare room is then 0 rather than negative.
        if (sum <= total || font.height <= kSmallestPrintHeight) {
            const int room = static_cast<int>(std::max<long long>(0, total - sum));
            if (stretch >= 0)
                widths[static_cast<std::size_t>(stretch)] += room;
            else
                for (int& w : widths)
                    w += room / static_cast<int>(count);
            break;
        }
    }
    const int h = font.height + 2;

    // A stretching cell too long for its column: its font shrinks, then it takes two lines.
    struct Fitted {
        platform::FontSpec font;
        QString first, second;
    };
    std::vector<Fitted> fitted(static_cast<std::size_t>(rowCount));
    std::vector<int> heights(static_cast<std::size_t>(rowCount), h);
    if (stretch >= 0) {
        const int limit = widths[static_cast<std::size_t>(stretch)] - 2 * kTextMargin;
        for (int r = 0; r < rowCount; ++r) {
            Fitted& cell = fitted[static_cast<std::size_t>(r)];
            cell.first = GetCellText(r, columns[static_cast<std::size_t>(stretch)]);
            cell.font = font;
            // Each cell shrinks on its own, starting from the table's font, so one long text does
            // not make its neighbours small.
            while (cell.font.height > kSmallestPrintHeight && measure(cell.first, cell.font) > limit)
                --cell.font.height;
            if (measure(cell.first, cell.font) > limit) {
                std::tie(cell.first, cell.second) = TwoLines(
                    cell.first, limit, [&](const QString& t) { return measure(t, cell.font); });
                // Two lines are reached only at the smallest height, so such a row is 2 * 9 + 2 =
                // 20 high, against 14 for a plain row in the 12 font.
                heights[static_cast<std::size_t>(r)] = std::max(h, 2 * cell.font.height + 2);
            }
        }
    }

    // The surface's previous font is kept so the caller gets it back at the end.
    const platform::FontSpec previous = dc.SelectFont(font);
    const auto centred = [&](int left, int width, int top, const QString& text, const platform::FontSpec& f) {
        const std::string utf8 = text.toStdString();
        dc.SelectFont(f);
        // Tops are counted downwards from the table's upper edge, while y on the surface decreases
        // downwards, hence the minus sign here and in the rectangles. The font is selected on each
        // call because stretching cells may use a smaller one.
        dc.TextOut(left + width / 2 - measure(text, f) / 2, -top, utf8);
    };
    int left = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int w = widths[i];
        dc.Rectangle(platform::Rect{left, 0, left + w, -h});
        centred(left, w, 1, title(columns[i]), font);
        // Drawing goes column by column, so every column restarts below the header and adds the
        // same row heights; this keeps the cells of a row level.
        int top = h;
        for (int r = 0; r < rowCount; ++r) {
            const int rowHeight = heights[static_cast<std::size_t>(r)];
            dc.Rectangle(platform::Rect{left, -top, left + w, -(top + rowHeight)});
            if (static_cast<std::ptrdiff_t>(i) == stretch) {
                const Fitted& cell = fitted[static_cast<std::size_t>(r)];
                const int lines = cell.second.isEmpty() ? 1 : 2;
                const int inset = (rowHeight - lines * cell.font.height) / 2;
                centred(left, w, top + inset, cell.first, cell.font);
                if (lines == 2)
                    centred(left, w, top + inset + cell.font.height, cell.second, cell.font);
            } else {
                centred(left, w, top + (rowHeight - font.height) / 2, GetCellText(r, columns[i]), font);
            }
            top += rowHeight;
        }
        left += w;
    }
    dc.SelectFont(previous);
    // The header plus all row heights; a table without rows returns the header height alone.
    int height = h;
    for (const int rowHeight : heights)
        height += rowHeight;
    return height;
}
