#include "controls/ReportCtrl.h"

#include "platform/qt/Surface.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// A shown list of `columns` columns, 120 pixels each, on a 400 x 300 host.
struct ListFixture {
    explicit ListFixture(int columns = 3)
    {
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        list = new CReportCtrl;
        EXPECT_TRUE(list->CreateReport(host.get(), 157, QRect(0, 0, 400, 300)));
        for (int c = 0; c < columns; ++c) {
            list->AddColumn(QStringLiteral("C%1").arg(c), 2);
            list->SetColumnWidth(c, 120);
        }
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    void AddRows(int count, int columns = 3)
    {
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < columns; ++c)
                list->AddCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }

    QString Shown(int row, int column) const
    {
        return list->model()->data(list->model()->index(row, column), Qt::DisplayRole).toString();
    }

    std::unique_ptr<QWidget> host;
    CReportCtrl* list = nullptr; // owned by host
};

bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

} // namespace

TEST(ReportCtrl, CellsAppendToTheLastRowWhateverIndicesTheyCarry)
{
    ListFixture f(4);
    f.list->AddCell(5, 0, "a");
    f.list->AddCell(0, 3, QStringLiteral("b"));
    f.list->AddCell(9, 0, std::string("в"));
    ASSERT_EQ(f.list->GetRowCount(), 2);
    EXPECT_EQ(f.list->GetCellText(0, 0), "a");
    EXPECT_EQ(f.list->GetCellText(0, 1), "b"); // column 3 became the second cell
    EXPECT_EQ(f.list->GetCellTextUtf8(1, 0), "в");
    for (auto [row, column] : {std::pair{0, 2}, {1, 1}, {2, 0}, {-1, 0}, {0, -1}})
        EXPECT_TRUE(f.list->GetCellText(row, column).isEmpty()) << row << "," << column;

    // A continuation cell with no row to continue is dropped.
    f.list->RemoveAllRows();
    f.list->AddCell(0, 1, "lost");
    EXPECT_EQ(f.list->GetRowCount(), 0);
}

TEST(ReportCtrl, ShownCountChangesOnlyThroughUpdateItemCount)
{
    ListFixture f;
    f.AddRows(3);
    EXPECT_EQ(f.list->GetItemCount(), 0);
    EXPECT_EQ(f.list->model()->rowCount(), 0);
    f.list->UpdateItemCount();
    EXPECT_EQ(f.list->model()->rowCount(), 3);
    EXPECT_EQ(f.Shown(2, 1), "r2c1");

    // Emptied store: the list still shows three rows, all of them blank.
    f.list->RemoveAllRows();
    EXPECT_EQ(f.list->model()->rowCount(), 3);
    EXPECT_TRUE(f.Shown(0, 0).isEmpty());
    f.list->grab(); // painting rows that are no longer stored is harmless
    f.list->UpdateItemCount();
    EXPECT_EQ(f.list->model()->rowCount(), 0);
}

TEST(ReportCtrl, DeletingTheFirstSelectedRowRepeatedlyRemovesExactlyTheSelection)
{
    ListFixture f;
    f.AddRows(5);
    f.list->UpdateItemCount();
    EXPECT_EQ(f.list->GetFirstSelected(), -1);
    f.list->SetRowSelected(1, true);
    f.list->SetRowSelected(3, true);
    EXPECT_EQ(f.list->GetFirstSelected(), 1);
    EXPECT_EQ(f.list->GetNextSelected(1), 3);
    EXPECT_EQ(f.list->GetNextSelected(3), -1);
    EXPECT_EQ(f.list->GetSelectedCount(), 2);

    f.list->DeleteRow(-1);
    f.list->DeleteRow(5);
    EXPECT_EQ(f.list->GetRowCount(), 5);

    for (int row = f.list->GetFirstSelected(); row >= 0; row = f.list->GetFirstSelected())
        f.list->DeleteRow(row);
    ASSERT_EQ(f.list->GetItemCount(), 3);
    EXPECT_EQ(f.list->GetCellText(0, 0), "r0c0");
    EXPECT_EQ(f.list->GetCellText(1, 0), "r2c0");
    EXPECT_EQ(f.list->GetCellText(2, 0), "r4c0");
}

TEST(ReportCtrl, ColumnsKeepTitlesAndOwnerWidths)
{
    ListFixture f(2);
    EXPECT_EQ(f.list->GetColumnCount(), 2);
    f.list->SetColumnTitle(1, QStringLiteral("V/2"));
    EXPECT_EQ(f.list->GetColumnTitle(1), "V/2");
    EXPECT_EQ(f.list->model()->headerData(1, Qt::Horizontal).toString(), "V/2");
    f.list->SetColumnWidth(0, 0);
    f.list->SetColumnWidth(1, 75);
    EXPECT_EQ(f.list->GetColumnWidth(0), 0);
    EXPECT_EQ(f.list->GetColumnWidth(1), 75);
    f.list->SetColumnWidth(0, 25);
    EXPECT_EQ(f.list->GetColumnWidth(0), 25);
    EXPECT_EQ(f.list->GetColumnWidth(7), 0);
}

// Columns added together come after the ones there, in order, with their alignments, in one insertion.
TEST(ReportCtrl, ColumnsAddedTogetherFollowInOrder)
{
    ListFixture f(1);
    QSignalSpy inserted(f.list->model(), &QAbstractItemModel::columnsInserted);
    EXPECT_EQ(f.list->AddColumns({{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}, {QStringLiteral("C")}}), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(f.list->AddColumns({}), 4);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(f.list->GetColumnCount(), 4);
    const Qt::Alignment want[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                  Qt::AlignCenter};
    const QString titles[] = {QStringLiteral("C0"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    f.AddRows(1, 4);
    f.list->UpdateItemCount();
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(f.list->GetColumnTitle(column), titles[column]);
        const QVariant alignment = f.list->model()->data(f.list->model()->index(0, column), Qt::TextAlignmentRole);
        EXPECT_EQ(alignment.value<Qt::Alignment>(), want[column]) << column;
    }
}

// Titles are measured in the header's own font; the header stands as high as the toolkit makes it
// for bold titles, at each font size the lists use.
TEST(ReportCtrl, HeaderIsAsHighAsForBoldTitles)
{
    for (const double points : {7.5, 9.0, 12.0}) {
        ListFixture f(1);
        QFont font = f.list->font();
        font.setPointSizeF(points);
        f.list->setFont(font);
        f.list->AddColumns({{QStringLiteral("Название КУ")}, {QStringLiteral("Осреднение")}});
        const QHeaderView* header = f.list->horizontalHeader();
        QStyleOptionHeader option;
        option.initFrom(header);
        QFont bold = header->font();
        bold.setBold(true);
        option.fontMetrics = QFontMetrics(bold);
        option.text = QStringLiteral("Название КУ");
        const QSize boldSize = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
        EXPECT_EQ(header->sizeHint().height(), boldSize.height()) << points;
    }
}

TEST(ReportCtrl, FitTextKeepsTheLongestFittingPrefix)
{
    ListFixture f;
    const QFontMetrics metrics = f.list->fontMetrics();
    const QString text = QStringLiteral("Название файла");

    QString whole = text;
    f.list->FitText(metrics.horizontalAdvance(text), whole);
    EXPECT_EQ(whole, text);

    QString tiny = text;
    f.list->FitText(1, tiny);
    EXPECT_EQ(tiny, "...");

    const int limit = metrics.horizontalAdvance(QStringLiteral("Назв")) + 1;
    QString cut = text;
    f.list->FitText(limit, cut);
    ASSERT_TRUE(cut.endsWith("..."));
    const QString prefix = cut.chopped(3);
    EXPECT_TRUE(text.startsWith(prefix));
    EXPECT_LE(metrics.horizontalAdvance(prefix), limit);
    EXPECT_GT(metrics.horizontalAdvance(text.left(prefix.size() + 1)), limit);
}

TEST(ReportCtrl, HundredThousandRowsAskOnlyForVisibleCells)
{
    ListFixture f;
    f.AddRows(100000);
    f.list->UpdateItemCount();
    std::set<int> paintedRows;
    f.list->SetCellColourHook([&](int row, int, bool, CellColours&) { paintedRows.insert(row); });
    const int visibleCells = (f.list->GetCountPerPage() + 2) * 3;
    ASSERT_GT(visibleCells, 6);

    const auto before = f.list->TextRequestCount();
    f.list->grab();
    const auto atTop = f.list->TextRequestCount() - before;
    EXPECT_GT(atTop, 0u);
    EXPECT_LE(atTop, static_cast<std::uint64_t>(visibleCells));
    EXPECT_EQ(*paintedRows.begin(), 0);

    paintedRows.clear();
    f.list->scrollToBottom();
    const auto beforeBottom = f.list->TextRequestCount();
    f.list->grab();
    EXPECT_LE(f.list->TextRequestCount() - beforeBottom, static_cast<std::uint64_t>(visibleCells));
    EXPECT_EQ(*paintedRows.rbegin(), 99999);
}

// A refresh that changes one text repaints that cell alone; the same text, or a cell that is not
// stored, repaints nothing.
TEST(ReportCtrl, SetCellTextRepaintsOnlyTheChangedCell)
{
    ListFixture f;
    f.AddRows(3);
    f.list->UpdateItemCount();
    std::set<std::pair<int, int>> painted;
    f.list->SetCellColourHook([&](int row, int column, bool, CellColours&) { painted.insert({row, column}); });
    f.list->grab();
    QApplication::processEvents();
    painted.clear();

    f.list->SetCellText(1, 2, "новое");
    QApplication::processEvents();
    EXPECT_EQ(f.Shown(1, 2), QStringLiteral("новое"));
    EXPECT_EQ(painted, (std::set<std::pair<int, int>>{{1, 2}}));

    painted.clear();
    f.list->SetCellText(1, 2, "новое");
    f.list->SetCellText(3, 0, "x");
    f.list->SetCellText(0, 3, "x");
    f.list->SetCellText(-1, 0, "x");
    QApplication::processEvents();
    EXPECT_TRUE(painted.empty());
    EXPECT_EQ(f.list->GetRowCount(), 3);
    EXPECT_EQ(f.Shown(0, 0), QStringLiteral("r0c0"));
}

TEST(ReportCtrl, ColourHookPaintsCellsAndSeesSelection)
{
    ListFixture f(2);
    f.list->AddCell(0, 0, QStringLiteral("П1"));
    f.list->AddCell(0, 1, QStringLiteral("WWWW"));
    f.list->AddCell(1, 0, QStringLiteral("П2"));
    f.list->AddCell(1, 1, QStringLiteral("WWWW"));
    f.list->UpdateItemCount();
    f.list->SetRowSelected(1, true);
    std::set<int> selectedRows;
    f.list->SetCellColourHook([&](int row, int, bool selected, CellColours& colours) {
        if (selected)
            selectedRows.insert(row);
        if (f.list->GetCellText(row, 0) == QStringLiteral("П1")) {
            colours.background = Qt::black;
            colours.text = QColor(200, 0, 0);
        }
    });
    const QImage image = f.list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(selectedRows, std::set<int>{1});

    const QRect cell = f.list->GetCellRect(0, 1);
    ASSERT_FALSE(cell.isEmpty());
    const double ratio = image.devicePixelRatio();
    int black = 0, red = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
            const QColor c = image.pixelColor(int(x * ratio), int(y * ratio));
            black += c == Qt::black;
            red += c.red() > 100 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_GT(black, cell.width() * cell.height() / 2);
    EXPECT_GT(red, 5);
}

TEST(ReportCtrl, CellGeometryAndHitTestAgree)
{
    ListFixture f;
    EXPECT_EQ(f.list->GetRowHeight(), 0);
    EXPECT_TRUE(f.list->GetCellRect(0, 0).isEmpty());
    f.AddRows(4);
    f.list->UpdateItemCount();
    const int h = f.list->GetRowHeight();
    EXPECT_GE(h, f.list->fontMetrics().height());

    const QRect cell = f.list->GetCellRect(2, 1);
    EXPECT_EQ(cell.height(), h);
    EXPECT_GT(cell.top(), f.list->horizontalHeader()->height() - 1); // below the header
    int row = 0, column = 0;
    EXPECT_TRUE(f.list->HitTestCell(cell.center(), row, column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(f.list->HitTestCell(QPoint(5, f.list->GetCellRect(3, 0).bottom() + 5), row, column));
    EXPECT_EQ(row, -1);
}

TEST(ReportCtrl, OperatorSelectionAndDoubleClickReachTheOwner)
{
    ListFixture f;
    f.AddRows(10);
    f.list->UpdateItemCount();
    QSignalSpy changed(f.list, &CReportCtrl::ItemChanged);
    QSignalSpy doubled(f.list, &CReportCtrl::DoubleClicked);
    QWidget* viewport = f.list->viewport();
    auto inViewport = [&](int row) {
        return viewport->mapFrom(f.list, f.list->GetCellRect(row, 1).center());
    };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, inViewport(2));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 2);

    // A range reports its current row once.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, inViewport(5));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 5);
    EXPECT_EQ(f.list->GetSelectedRows(), (std::vector<int>{2, 3, 4, 5}));

    // Refilling is the program's doing, not the operator's.
    f.list->RemoveAllRows();
    f.AddRows(3);
    f.list->UpdateItemCount();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(f.list->GetSelectedRows(), (std::vector<int>{2}));

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, inViewport(1));
    ASSERT_EQ(doubled.count(), 1);
    int row = -1, column = -1;
    EXPECT_TRUE(f.list->HitTestCell(doubled.first().at(0).toPoint(), row, column));
    EXPECT_EQ(row, 1);
}

// x of the vertical rules of the header row, which starts at image row 10: the columns dark all the
// way down the row (text never is), each run counted once.
std::vector<int> HeaderRules(const QImage& image)
{
    const auto rule = [&image](int x) {
        for (int y = 11; y < 19; ++y)
            if (!IsDark(image.pixel(x, y)))
                return false;
        return true;
    };
    std::vector<int> rules;
    for (int x = 0; x < image.width(); ++x)
        if (rule(x) && (x == 0 || !rule(x - 1)))
            rules.push_back(x);
    return rules;
}

// The column edges in page units from the table's left (at image column 10): a cell's outline
// leaves out its right end, so the rule between two cells begins one unit left of the edge.
std::vector<int> ColumnEdges(const QImage& image)
{
    std::vector<int> edges;
    for (const int x : HeaderRules(image))
        edges.push_back(edges.empty() ? x - 10 : x + 1 - 10);
    return edges;
}

// 100 dots per inch: one hundredth of an inch is one pixel, and `mm` millimetres of page width.
QImage Paper(int mm, int height = 200)
{
    QImage image(static_cast<int>(mm / 25.4 * 100 + 0.5), height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    return image;
}

int PrintedWidth(const QString& text, int height = 12)
{
    QImage probe = Paper(10, 10);
    platform::Surface dc(&probe, platform::Surface::Mode::Printer);
    return dc.TextExtent(text.toStdString(), platform::FontSpec{"Arial", height, false}).cx;
}

TEST(ReportCtrl, PrintsARuledTableAcrossThePage)
{
    ListFixture f(3);
    f.list->SetColumnTitle(0, QStringLiteral("T"));
    f.list->AddCell(0, 0, "1");
    f.list->AddCell(0, 1, "2");
    f.list->AddCell(0, 2, "3");
    f.list->AddCell(1, 0, "4");
    f.list->AddCell(1, 1, "5");
    f.list->AddCell(1, 2, "6");

    QImage image = Paper(200);
    {
        platform::Surface dc(&image, platform::Surface::Mode::Printer);
        ASSERT_EQ(dc.PageWidthMm(), 200);
        dc.SetWindowOrigin(platform::Point{-10, 10}); // logical (0, 0) lands on pixel (10, 10)
        f.list->PrintTable(dc);
        EXPECT_EQ(dc.CurrentFont(), platform::FontSpec{}); // the caller's font is back
    }
    auto dark = [&](int x, int y) { return IsDark(image.pixel(x, y)); };

    // 800 - 120 = 680 units across: each column as wide as its widest text plus an equal share of the
    // rest, so the table ends at most two units short of the width.
    const std::vector<int> rules = HeaderRules(image);
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0], 10);
    EXPECT_GE(rules[3], 10 + 680 - 3);
    EXPECT_LE(rules[3], 10 + 680);
    const int content[3] = {PrintedWidth(QStringLiteral("T")), PrintedWidth(QStringLiteral("C1")), PrintedWidth(QStringLiteral("C2"))};
    const int share = rules[1] - rules[0] - content[0];
    EXPECT_NEAR(rules[2] - rules[1] - content[1], share, 1);
    EXPECT_NEAR(rules[3] - rules[2] - content[2], share, 1);
    // Header row 14 high, then one row per stored row: lines at 10, 23/24, 37/38, bottom 51.
    for (int y : {10, 23, 24, 37, 38, 51})
        EXPECT_TRUE(dark(100, y)) << y;
    for (int y = 52; y < image.height(); ++y)
        ASSERT_FALSE(dark(100, y)) << y;

    // The header title sits centred in the top row, upright: the bar of the T is its top ink row.
    int top = 1000, bottom = -1, left = 1000, right = -1;
    for (int y = 11; y < 23; ++y)
        for (int x = rules[0] + 2; x < rules[1] - 1; ++x)
            if (dark(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, top + 3);
    EXPECT_NEAR((left + right) / 2.0, (rules[0] + rules[1]) / 2.0, 3.0);
    auto inkInRow = [&](int y) {
        int n = 0;
        for (int x = left; x <= right; ++x)
            n += dark(x, y);
        return n;
    };
    EXPECT_GT(inkInRow(top), 2 * inkInRow(bottom));
    // Cell texts are in the rows below, not in the header.
    bool cellInk = false;
    for (int y = 25; y < 37; ++y)
        for (int x = rules[0] + 2; x < rules[1] - 1; ++x)
            cellInk = cellInk || dark(x, y);
    EXPECT_TRUE(cellInk);
}

// The printed columns are the ones asked for, in that order; every column but the stretching one is
// exactly as wide as its widest text, which is never cut. A long text of the stretching column
// shrinks, then takes two lines in a taller row.
TEST(ReportCtrl, PrintedColumnsFollowTheirTexts)
{
    ListFixture f(4);
    f.list->SetColumnTitle(0, QStringLiteral("№"));
    f.list->SetColumnTitle(1, QStringLiteral("Название"));
    f.list->SetColumnTitle(2, QStringLiteral("Скрыт"));
    f.list->SetColumnTitle(3, QStringLiteral("Число"));
    const QString fits = QStringLiteral("короткое");
    const QString smaller = QString(40, u'x'); // too wide at full size, fits smaller
    const QString twoLines = QStringLiteral("очень_длинное_имя_рефлектограммы_которое_не_помещается");
    const QString numbers[] = {QStringLiteral("1589.500"), QStringLiteral("128000.000"), QStringLiteral("7")};
    const QString names[] = {fits, smaller, twoLines};
    for (int r = 0; r < 3; ++r) {
        f.list->AddCell(r, 0, QStringLiteral("П%1").arg(r + 1));
        f.list->AddCell(r, 1, names[r]);
        f.list->AddCell(r, 2, "hidden");
        f.list->AddCell(r, 3, numbers[r]);
    }

    QImage image = Paper(100); // 400 - 120 = 280 units across
    {
        platform::Surface dc(&image, platform::Surface::Mode::Printer);
        dc.SetWindowOrigin(platform::Point{-10, 10});
        f.list->PrintTable(dc, TablePrintLayout{{0, 1, 3}, 1});
    }
    const std::vector<int> edges = ColumnEdges(image);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0], 0);
    EXPECT_EQ(edges[1], PrintedWidth(QStringLiteral("П1")) + 6);
    EXPECT_EQ(edges[3] - edges[2], PrintedWidth(QStringLiteral("128000.000")) + 6);
    EXPECT_EQ(edges[3], 280);
    ASSERT_GT(PrintedWidth(smaller), edges[2] - edges[1] - 6);
    // Rows: header 14, the short name 14, the smaller one 14, the two-line one 2 × 9 + 2.
    for (int y : {10, 23, 24, 37, 38, 51, 52, 71})
        EXPECT_TRUE(IsDark(image.pixel(13, y))) << y;
    for (int y = 72; y < image.height(); ++y)
        ASSERT_FALSE(IsDark(image.pixel(13, y))) << y;

    // Without a stretching column the room left is shared; a hidden column is simply not asked for.
    image = Paper(100);
    {
        platform::Surface dc(&image, platform::Surface::Mode::Printer);
        dc.SetWindowOrigin(platform::Point{-10, 10});
        f.list->PrintTable(dc, TablePrintLayout{{3, 0}, -1});
    }
    const std::vector<int> two = ColumnEdges(image);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_NEAR((two[1] - two[0]) - (two[2] - two[1]),
                PrintedWidth(QStringLiteral("128000.000")) - PrintedWidth(QStringLiteral("П1")), 1);
}

// Columns whose texts do not fit the width together print smaller, every text still whole.
TEST(ReportCtrl, APrintedTableTooWideForItsTextsGetsSmaller)
{
    ListFixture f(3);
    for (int c = 0; c < 3; ++c)
        f.list->AddCell(0, c, "1234567.890");
    // A page on which the three fit at 10 but not at 12.
    const int at12 = 3 * (PrintedWidth(QStringLiteral("1234567.890")) + 6), at10 = 3 * (PrintedWidth(QStringLiteral("1234567.890"), 10) + 6);
    ASSERT_LT(at10, at12);
    const int mm = static_cast<int>(((at10 + 120) / 4.0 + 1) * 1.0);
    QImage image = Paper(mm);
    int total = 0;
    {
        platform::Surface dc(&image, platform::Surface::Mode::Printer);
        total = dc.PageWidthMm() * 4 - 120;
        ASSERT_LT(total, at12);
        ASSERT_GE(total, at10);
        dc.SetWindowOrigin(platform::Point{-10, 10});
        f.list->PrintTable(dc);
    }
    const std::vector<int> rules = HeaderRules(image);
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_LE(rules[3], 10 + total);
    // The header is less than 14 high: its bottom rule is above y 10 + 13.
    int headerBottom = 11;
    while (headerBottom < 30 && !IsDark(image.pixel(rules[0] + 3, headerBottom)))
        ++headerBottom;
    EXPECT_LT(headerBottom, 10 + 13);
    EXPECT_GE(headerBottom, 10 + 10);
}

TEST(ReportCtrl, PrintingAListWithoutColumnsDrawsNothing)
{
    CReportCtrl list;
    list.AddCell(0, 0, "x");
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        platform::Surface dc(&image, platform::Surface::Mode::Printer);
        list.PrintTable(dc);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(IsDark(image.pixel(x, y)));
}

// Rows the owner keeps: the list asks the source only for the cells it paints and for those asked of
// it, never beyond the source's count; a changed row repaints; the owner can move the selection with
// its rows without it counting as the operator's choice.
TEST(ReportCtrl, OwnerKeptRowsAreAskedOnDemand)
{
    ListFixture f;
    std::vector<std::pair<int, int>> asked;
    QString suffix;
    f.list->SetCellSource(
        [&](int row, int column) {
            asked.emplace_back(row, column);
            return QStringLiteral("s%1c%2").arg(row).arg(column) + suffix;
        },
        100000);
    EXPECT_EQ(f.list->GetRowCount(), 100000);
    EXPECT_EQ(f.list->GetItemCount(), 0) << "shown from the next UpdateItemCount";
    f.list->UpdateItemCount();
    EXPECT_TRUE(asked.empty()) << "nothing is copied";
    f.list->grab();
    EXPECT_LE(asked.size(), static_cast<std::size_t>((f.list->GetCountPerPage() + 2) * 3));
    EXPECT_EQ(f.list->GetCellText(99999, 2), QStringLiteral("s99999c2"));
    asked.clear();
    EXPECT_EQ(f.list->GetCellText(100000, 0), QString());
    EXPECT_EQ(f.list->GetCellText(0, 3), QString());
    EXPECT_TRUE(asked.empty());
    // The store's own operations leave the owner's rows alone.
    f.list->AddCell(0, 0, "x");
    f.list->SetCellText(0, 0, "y");
    f.list->DeleteRow(0);
    EXPECT_EQ(f.list->GetRowCount(), 100000);
    EXPECT_EQ(f.Shown(0, 0), QStringLiteral("s0c0"));

    suffix = QStringLiteral("!");
    f.list->SourceCellsChanged(1);
    EXPECT_EQ(f.Shown(1, 1), QStringLiteral("s1c1!"));

    QSignalSpy changed(f.list, &CReportCtrl::ItemChanged);
    f.list->SetRowSelected(7, true);
    EXPECT_EQ(changed.count(), 1);
    f.list->SetSourceRowCount(10);
    f.list->UpdateItemCount();
    f.list->SetSelectedRows({2, 5, 12}, 5);
    EXPECT_EQ(f.list->GetSelectedRows(), (std::vector<int>{2, 5}));
    EXPECT_EQ(f.list->currentIndex().row(), 5);
    f.list->SetSelectedRows({}, -1);
    EXPECT_EQ(f.list->GetFirstSelected(), -1);
    EXPECT_FALSE(f.list->currentIndex().isValid());
    EXPECT_EQ(changed.count(), 1);
}

// The owner's tooltip hook sees whether the cell shows cut and decides the tooltip.
TEST(ReportCtrl, ToolTipHookDecidesTheCellsTooltip)
{
    ListFixture f;
    f.list->AddCell(0, 0, QString(200, QLatin1Char('w')));
    f.list->AddCell(0, 1, "short");
    f.list->UpdateItemCount();
    EXPECT_EQ(f.list->CellToolTip(0, 0), QString(200, QLatin1Char('w')));
    EXPECT_EQ(f.list->CellToolTip(0, 1), QString());
    f.list->SetToolTipHook([](int row, int column, const QString& cut) {
        return cut.isEmpty() ? QStringLiteral("row %1 column %2").arg(row).arg(column) : cut + QStringLiteral("+");
    });
    EXPECT_EQ(f.list->CellToolTip(0, 0), QString(200, QLatin1Char('w')) + QStringLiteral("+"));
    EXPECT_EQ(f.list->CellToolTip(0, 1), QStringLiteral("row 0 column 1"));
    EXPECT_EQ(f.list->CellToolTip(1, 1), QString()) << "no row, no tooltip";
}

// A cell's pixels do not depend on how much of its row is in view: scrolling moves painted rows and
// repaints only what comes into view, so a text placed by the visible part would show twice.
TEST(ReportCtrl, APartlyVisibleRowIsPaintedAsWhenWhole)
{
    ListFixture f;
    f.AddRows(40);
    f.list->UpdateItemCount();
    const int rowHeight = f.list->GetCellRect(0, 0).height();
    const QRect row5 = f.list->visualRect(f.list->model()->index(5, 0));
    const auto picture = [&](int height) {
        f.list->setGeometry(0, 0, 400, height);
        QApplication::processEvents();
        // The viewport's own pixels over row 5's part that shows in the shortest list.
        const QImage image = f.list->viewport()->grab().toImage();
        return image.copy(QRect(row5.left(), row5.top(), row5.width(), rowHeight / 2));
    };
    // The list's bottom edge cuts row 5 halfway, then shows it whole (frame and header around the
    // viewport).
    const int around = f.list->height() - f.list->viewport()->height();
    const QImage cut = picture(row5.top() + rowHeight / 2 + around);
    ASSERT_EQ(f.list->viewport()->height(), row5.top() + rowHeight / 2);
    const QImage whole = picture(row5.top() + 2 * rowHeight + around);
    ASSERT_EQ(cut.size(), whole.size());
    EXPECT_TRUE(cut == whole) << "row 5 is painted differently when cut by the list's bottom edge";
}
