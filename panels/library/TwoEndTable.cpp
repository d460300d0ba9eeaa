/*
 * Lists the pairs of the two-end measurement under a heading on a form, and moves the document's
 * cursor when a row is picked. CreateControls makes the two widgets once and ties the list's
 * signals to ChooseRow; Layout, SetShown and OnUpdate leave the widgets alone before that.
 * OnUpdate copies the pairs from the document into `rows` and fills the list in the same order, so
 * a list row's index is also its index in `rows`, which ChooseRow relies on.
 */
#include "panels/library/TwoEndTable.h"

#include "controls/ReportCtrl.h"
#include "core/document/DocEvents.h"
#include "core/document/VelmarDoc.h"
#include "panels/base/FormView.h"
#include "platform/Format.h"

#include <QLabel>
#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kTitleHeight = 22;
constexpr int kColumnWidths[] = {40, 90, 90, 110, 110, 70}; // the kind takes the rest
constexpr int kKindMinimum = 180;
// In the order of the Column enum and of the cells OnUpdate builds for a row; a change to one
// needs the other two.
const char* const kTitles[] = {"№", "От А, м", "От Б, м", "Расхождение, м", "Место от А, м", "КУ", "Тип"};
constexpr int kColumns = static_cast<int>(std::size(kTitles));

} // namespace

TwoEndTable::TwoEndTable(FormView& owner) : panel(owner) {}

TwoEndTable::~TwoEndTable() = default;

CReportCtrl* TwoEndTable::List() const { return list; }

QLabel* TwoEndTable::Title() const { return title; }

CVelmarDoc* TwoEndTable::Doc() const { return panel.DocumentAs<CVelmarDoc>(); }

bool TwoEndTable::Wanted() const
{
    const CVelmarDoc* doc = Doc();
    return doc != nullptr && twoend::Visible(*doc);
}

void TwoEndTable::CreateControls()
{
    if (list)
        return;
    title = new QLabel(&panel);
    list = new CReportCtrl;
    list->CreateReport(&panel, kListId);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    std::vector<CReportCtrl::Column> columns;
    for (int column = 0; column < kColumns; ++column)
        columns.push_back({QString::fromUtf8(kTitles[column]), column == ColumnKind ? 0 : 2});
    list->AddColumns(columns);
    connect(list, &CReportCtrl::ItemChanged, this, [this](int row) { ChooseRow(row); });
    // A click also arrives for the row already chosen, so clicking it again brings the cursor back
    // after it was moved elsewhere.
    connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { ChooseRow(index.row()); });
    title->hide();
    list->hide();
}

void TwoEndTable::Layout(const QRect& area)
{
    if (!list)
        return;
    title->setGeometry(area.left() + 5, area.top(), std::max(0, area.width() - 10), kTitleHeight);
    list->setGeometry(area.left(), area.top() + kTitleHeight, area.width(), std::max(0, area.height() - kTitleHeight));
    int fixed = 0;
    for (int column = 0; column < ColumnKind; ++column) {
        list->SetColumnWidth(column, kColumnWidths[column]);
        fixed += kColumnWidths[column];
    }
    // The six fixed columns take 510: an area 800 wide with a scroll bar of 16 leaves 274 for the
    // kind, while one 600 wide would leave 74 and gets the minimum of 180.
    list->SetColumnWidth(ColumnKind, std::max(kKindMinimum, area.width() - fixed - list->GetScrollBarWidth()));
}

void TwoEndTable::SetShown(bool show)
{
    // Kept even before the controls exist and while the mode is off: OnUpdate passes it back in,
    // so the table appears once the mode comes on.
    shown = show;
    if (!list)
        return;
    const bool visible = show && Wanted();
    list->setVisible(visible);
    title->setVisible(visible);
}

void TwoEndTable::OnUpdate()
{
    const CVelmarDoc* doc = Doc();
    if (doc == nullptr || !list)
        return;
    SetShown(shown);
    rows = twoend::Rows(*doc);
    // The title says which slots are the ends, or why nothing is listed.
    std::string heading = "Встречное измерение";
    if (const twoend::TwoEndResult* result = twoend::Current(*doc)) {
        // Slots count from 0 in the document and from 1 on screen: slotA 0 reads П1.
        heading += platform::Format(": А — П%d, Б — П%d", doc->twoEnd.slotA + 1, doc->twoEnd.slotB + 1);
        if (!result->Usable())
            heading += ". " + twoend::StatusText(result->status);
    }
    title->setText(QString::fromStdString(heading));
    std::vector<std::array<std::string, kColumns>> texts;
    for (const twoend::TwoEndRow& row : rows)
        texts.push_back({platform::Format("%d", row.number), twoend::MetresText(row.fromA),
                         twoend::MetresText(row.fromB), twoend::MetresText(row.mismatch),
                         twoend::MetresText(row.place), twoend::KuText(row.ku), row.type});
    // With the count unchanged the cells are overwritten in place and no row is removed; otherwise
    // the list is rebuilt.
    if (list->GetRowCount() == static_cast<int>(rows.size()) && list->GetItemCount() == static_cast<int>(rows.size())) {
        for (std::size_t r = 0; r < texts.size(); ++r)
            for (int column = 0; column < kColumns; ++column)
                list->SetCellText(static_cast<int>(r), column, texts[r][static_cast<std::size_t>(column)]);
        return;
    }
    list->RemoveAllRows();
    for (const auto& cells : texts)
        for (int column = 0; column < kColumns; ++column)
            list->AddCell(0, column, std::string_view(cells[static_cast<std::size_t>(column)]));
    list->UpdateItemCount();
}

void TwoEndTable::ChooseRow(int row)
{
    // An index with no row, such as the -1 of an invalid QModelIndex, ends here.
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    if (const std::optional<long> sent = events::MoveCursorToEvent(*doc, rows[static_cast<std::size_t>(row)].positionA))
        doc->UpdateAllViews(&panel, *sent);
}
