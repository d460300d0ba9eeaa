/*
 * Divides a widget into rows and columns and places one child per cell. Callers set panes and
 * ideal sizes, then run RecalcLayout; the setters move nothing themselves, though a resize also
 * triggers a layout. Each layout turns ideals into actual sizes through Distribute, once for
 * heights and once for widths, moves or hides the panes and rebuilds the bar rectangles that
 * paintEvent draws.
 */
#include "app/StaticSplitter.h"

#include <QPainter>
#include <algorithm>

CStaticSplitter::CStaticSplitter(int rowCount, int columnCount, QWidget* parent)
    : QWidget(parent), rows(std::max(1, rowCount)), columns(std::max(1, columnCount)),
      panes(static_cast<std::size_t>(rows * columns), nullptr), rowIdeal(static_cast<std::size_t>(rows), 0),
      columnIdeal(static_cast<std::size_t>(columns), 0), rowSize(static_cast<std::size_t>(rows), 0),
      columnSize(static_cast<std::size_t>(columns), 0)
{
}

void CStaticSplitter::SetPane(int row, int column, QWidget* pane)
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return;
    if (pane)
        pane->setParent(this);
    // A pane already in this cell stays a child of the splitter but is no longer laid out; null
    // just empties the cell.
    panes[static_cast<std::size_t>(row * columns + column)] = pane;
}

QWidget* CStaticSplitter::GetPane(int row, int column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return nullptr;
    return panes[static_cast<std::size_t>(row * columns + column)];
}

void CStaticSplitter::SetRowInfo(int row, int ideal)
{
    if (row >= 0 && row < rows)
        rowIdeal[static_cast<std::size_t>(row)] = std::max(0, ideal);
}

void CStaticSplitter::SetColumnInfo(int column, int ideal)
{
    if (column >= 0 && column < columns)
        columnIdeal[static_cast<std::size_t>(column)] = std::max(0, ideal);
}

int CStaticSplitter::RowIdeal(int row) const
{
    return row >= 0 && row < rows ? rowIdeal[static_cast<std::size_t>(row)] : 0;
}

int CStaticSplitter::ColumnIdeal(int column) const
{
    return column >= 0 && column < columns ? columnIdeal[static_cast<std::size_t>(column)] : 0;
}

int CStaticSplitter::RowHeight(int row) const
{
    return row >= 0 && row < rows ? rowSize[static_cast<std::size_t>(row)] : 0;
}

int CStaticSplitter::ColumnWidth(int column) const
{
    return column >= 0 && column < columns ? columnSize[static_cast<std::size_t>(column)] : 0;
}

// With a bar of 3, ideals {100, 0, 50} and a total of 200 give {100, 0, 97}: 100 goes to the
// first, 3 to its bar, the zero entry takes neither, and the last gets the remainder whatever its
// ideal. With a total of 102 only 2 pixels remain after the first, too few for a bar and a pane,
// so it grows to 102 and the others stay 0.
std::vector<int> CStaticSplitter::Distribute(const std::vector<int>& ideals, int total, int bar)
{
    std::vector<int> sizes(ideals.size(), 0);
    int left = std::max(0, total);
    for (std::size_t i = 0; i < ideals.size() && left > 0; ++i) {
        if (i + 1 == ideals.size()) {
            sizes[i] = left;
            break;
        }
        if (ideals[i] <= 0)
            continue;
        sizes[i] = std::min(ideals[i], left);
        left -= sizes[i];
        // A bar only where something can follow it; otherwise the pane keeps the crumbs.
        if (left > bar) {
            left -= bar;
        } else {
            sizes[i] += left;
            left = 0;
        }
    }
    return sizes;
}

void CStaticSplitter::RecalcLayout()
{
    rowSize = Distribute(rowIdeal, height(), kBarSize);
    columnSize = Distribute(columnIdeal, width(), kBarSize);
    bars.clear();
    int y = 0;
    for (int r = 0; r < rows; ++r) {
        const int h = rowSize[static_cast<std::size_t>(r)];
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            const int w = columnSize[static_cast<std::size_t>(c)];
            if (QWidget* pane = GetPane(r, c)) {
                if (w > 0 && h > 0) {
                    pane->setGeometry(x, y, w, h);
                    pane->setVisible(true);
                } else {
                    pane->setVisible(false);
                    pane->setGeometry(x, y, 0, 0);
                }
            }
            if (w > 0) {
                x += w;
                // Column bars run the full height and are the same for every row, so only the
                // first row's pass records them. After the last open column x equals width(),
                // which keeps a bar off the edge.
                if (x < width() && r == 0)
                    bars.emplace_back(x, 0, kBarSize, height());
                x += kBarSize;
            }
        }
        if (h > 0) {
            y += h;
            if (y < height())
                bars.emplace_back(0, y, width(), kBarSize);
            y += kBarSize;
        }
    }
    update();
}

void CStaticSplitter::resizeEvent(QResizeEvent* /*event*/)
{
    RecalcLayout();
}

void CStaticSplitter::paintEvent(QPaintEvent* /*event*/)
{
    // Bars: the window colour with a darker line along the middle, like a fixed sash.
    QPainter p(this);
    for (const QRect& bar : bars) {
        p.fillRect(bar, palette().window());
        p.setPen(palette().mid().color());
        // Column bars are kBarSize wide and row bars as wide as the widget, so the width tells the
        // direction.
        if (bar.width() == kBarSize)
            p.drawLine(bar.left() + kBarSize / 2, bar.top(), bar.left() + kBarSize / 2, bar.bottom());
        else
            p.drawLine(bar.left(), bar.top() + kBarSize / 2, bar.right(), bar.top() + kBarSize / 2);
    }
}
