#pragma once
#include "platform/Geometry.h"

#include <QColor>
#include <QString>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Surface;
}

class ReportModel;
class ReportDelegate;

// Colours of one cell as it is about to be painted; an owner's hook may change both.
struct CellColours {
    QColor background;
    QColor text;
};

// What a printed table holds and how it shares the width.
struct TablePrintLayout {
    std::vector<int> columns; // printed columns in this order; empty: every column
    // The column that takes the width the others leave (-1: none, the room left is shared).
    // A text too long for it is printed smaller, down to 6 pt, and then on two lines.
    int stretchColumn = -1;
};

// The table control of every panel: a report list in owner-data mode. It keeps the cell texts in
// its own row store, or asks its owner's cell source for them; the list shows as many rows as the
// last UpdateItemCount told it and asks only for the cells that it paints.
class CReportCtrl : public QTableView {
    Q_OBJECT
  public:
    // Extra style bits for CreateReport.
    enum Style : unsigned { StyleNone = 0, StyleDisabled = 1 };

    // (row, column, row selected, colours in/out): called for every painted cell.
    using CellColourHook = std::function<void(int row, int column, bool selected, CellColours& colours)>;
    // The text of a cell the owner keeps (row and column within the source's counts).
    using CellSource = std::function<QString(int row, int column)>;
    // The tooltip of a cell, given what the list would show (the whole text of a cut cell, else
    // empty); an empty answer shows none.
    using ToolTipHook = std::function<QString(int row, int column, const QString& cutText)>;

    explicit CReportCtrl(QWidget* parent = nullptr);
    ~CReportCtrl() override;

    // Makes the list a visible child of `parent` at `rect` (parent coordinates). False when the
    // list was already created or has no parent to live in.
    bool CreateReport(QWidget* parent, int id, const QRect& rect = QRect(), unsigned style = StyleNone);
    int GetId() const { return controlId; }

    // Appends a column with its title and cell alignment (0 left, 1 right, 2 centre); returns its index.
    int AddColumn(const QString& title, int alignment = 2);
    struct Column {
        QString title;
        int alignment = 2;
    };
    // Appends the columns in order; returns the index of the first.
    int AddColumns(const std::vector<Column>& columns);
    // A centred column for each UTF-8 title, for AddColumns.
    template <typename Titles>
    static std::vector<Column> CentredColumns(const Titles& utf8Titles)
    {
        std::vector<Column> columns;
        for (const auto& title : utf8Titles) {
            const std::string_view text(title);
            columns.push_back({QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))});
        }
        return columns;
    }
    int GetColumnCount() const;
    QString GetColumnTitle(int column) const;
    void SetColumnTitle(int column, const QString& title);
    // Width in pixels; 0 hides the column.
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;

    // Column 0 starts a new row; any other column appends to the last row. The row index is unused.
    void AddCell(int row, int column, const QString& text);
    void AddCell(int row, int column, std::string_view utf8);
    void AddCell(int row, int column, const char* utf8);
    // The list shows as many rows as the store holds from now on.
    void UpdateItemCount();
    // Replaces the text of a stored cell; the list repaints that cell alone. A cell that is not
    // stored is left alone.
    void SetCellText(int row, int column, std::string_view utf8);
    // Empties the store; the shown count stays until UpdateItemCount.
    void RemoveAllRows();
    // The owner keeps the rows: from now on cells are asked of `source` (nothing is copied into the
    // control; the store and AddCell/SetCellText are not used). The owner's rows number `rowCount`,
    // shown from the next UpdateItemCount; after changing a row's texts it calls SourceCellsChanged.
    void SetCellSource(CellSource source, int rowCount);
    void SetSourceRowCount(int rowCount);
    // The source's texts of `row` changed: the list repaints what shows of it.
    void SourceCellsChanged(int row);
    // Removes a stored row and its list item; an index without a stored row does nothing.
    void DeleteRow(int index);
    // Empty for a row or cell that is not stored.
    QString GetCellText(int row, int column) const;
    std::string GetCellTextUtf8(int row, int column) const;

    int GetItemCount() const { return shownCount; } // rows the list shows
    int GetRowCount() const;                        // rows stored (or the source's rows)

    // Selection: lowest selected row, the next selected row after `after`, -1 when there is none.
    int GetFirstSelected() const;
    int GetNextSelected(int after) const;
    int GetSelectedCount() const;
    std::vector<int> GetSelectedRows() const;
    void SetRowSelected(int row, bool selected);
    // The owner moved its rows: these shown rows become the selection and `current` the current row
    // (-1: none), without reporting an item change.
    void SetSelectedRows(const std::vector<int>& rows, int current);

    // Layout helpers (pixels, in this control's own coordinates).
    // Height of the first row's rectangle; 0 while the list shows no rows.
    int GetRowHeight() const;
    // Rows that fit in the visible area without scrolling.
    int GetCountPerPage() const;
    // Width that a vertical scroll bar takes.
    int GetScrollBarWidth() const;
    // Bounding rectangle of a cell; empty for a cell the list does not show.
    QRect GetCellRect(int row, int column) const;
    // The cell under a point; false (row and column -1) when there is none.
    bool HitTestCell(const QPoint& pos, int& row, int& column) const;

    void SetCellColourHook(CellColourHook hook);
    void SetToolTipHook(ToolTipHook hook);

    // What a cell shows with the list's present widths and scroll position: its text, or the part
    // that fits the cell's visible width ended by "…"; empty for a cell out of view.
    QString ShownText(int row, int column) const;
    // The whole text when the cell shows it cut (else empty: no tooltip), as the tooltip hook sees it.
    QString CellToolTip(int row, int column) const;
    // A column title as it shows: whole, or the part that fits the visible section ended by "…";
    // empty for a hidden column or one out of view.
    QString ShownTitle(int column) const;
    // The title shows cut (its tooltip is then the whole title).
    bool TitleCut(int column) const;

    // The table as a ruled grid on a printer-mode surface, rows going to negative y, across the
    // page's printable width less 120. Every column is as wide as its title and texts, so no number
    // is cut; when they do not fit together the whole table is printed smaller, down to 6 pt.
    // Returns the height the table took (0: nothing printed).
    int PrintTable(platform::Surface& surface, const TablePrintLayout& layout = TablePrintLayout{}) const;
    // Shortens `text` with "..." to fit `widthLimit`, measured in this list's screen font.
    void FitText(int widthLimit, QString& text) const;

    // Cell texts handed to the list for painting since construction (diagnostics).
    std::uint64_t TextRequestCount() const;

    void keyboardSearch(const QString& search) override;

  Q_SIGNALS:
    // A row became selected or current (the list's "item changed" with a non-empty new state).
    void ItemChanged(int row);
    // A double click anywhere in the list; `pos` in this control's coordinates.
    void DoubleClicked(const QPoint& pos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    friend class ReportModel;
    friend class ReportDelegate;
    void ApplyRowHeight();
    // Where a cell's text goes: the part of `cell` in view, less the text margins.
    QRect CellTextRect(const QRect& cell) const;
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void ReportItemChanged(int row);
    template <typename Handler> void AsOneAction(Handler handler);

    std::vector<std::vector<QString>> rows;
    CellSource cellSource;
    int sourceRows = 0;
    ToolTipHook toolTipHook;
    int shownCount = 0;
    int controlId = 0;
    bool created = false;
    bool quietSelection = false; // our own row count changes report nothing
    bool inAction = false;       // inside one mouse or key event
    int actionRow = -1;          // row already reported for that event
    CellColourHook colourHook;
    ReportModel* reportModel = nullptr;       // owned by this widget (Qt parent)
    ReportDelegate* reportDelegate = nullptr; // owned by this widget (Qt parent)
};
