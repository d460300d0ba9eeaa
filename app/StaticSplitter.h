#pragma once
#include <QWidget>
#include <vector>

// A grid of panes with fixed bars: no dragging, no resize cursor. Every row (column) but the last
// gets its ideal size while room is left; the last one takes the rest. A pane whose size comes
// out 0 is hidden and has no bar beside it, so an ideal of 0 or an oversized ideal closes a pane.
class CStaticSplitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarSize = 3;

    CStaticSplitter(int rows, int columns, QWidget* parent = nullptr);

    // Puts `pane` into the cell and makes it a child of the splitter.
    void SetPane(int row, int column, QWidget* pane);
    QWidget* GetPane(int row, int column) const;

    void SetRowInfo(int row, int ideal);
    void SetColumnInfo(int column, int ideal);
    int RowIdeal(int row) const;
    int ColumnIdeal(int column) const;
    // Sizes from the last layout.
    int RowHeight(int row) const;
    int ColumnWidth(int column) const;

    void RecalcLayout();

    // Sizes of the cells along one direction for `total` pixels.
    static std::vector<int> Distribute(const std::vector<int>& ideals, int total, int bar);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int rows;
    int columns;
    std::vector<QWidget*> panes; // row-major
    std::vector<int> rowIdeal, columnIdeal;
    std::vector<int> rowSize, columnSize;
    std::vector<QRect> bars;
};
