#include "panels/graph/FormDrawFixture.h"

#include "core/files/TraceNote.h"

// Hovering a trace's row in the table shows its note's filled fields under their titles; a trace
// without a note shows no tooltip, a cut name still shows whole.
TEST_F(FormDrawTest, TableTooltipShowsTheTracesNote)
{
    for (int k = 0; k < 2; ++k)
        Show(k, Constant(10)).folder = dir.Path();
    ASSERT_TRUE(WriteTraceNote(NotePath(dir.Path(), "trace1"), {"АТС-5", "", "17", "", "обрыв\nу муфты"}));
    Start();
    CReportCtrl& table = panel->Table();
    ASSERT_EQ(Cell(0, 0), "П1");
    const std::string note = "Объект: АТС-5\nПара: 17\nПримечание: обрыв\nу муфты";
    for (const int column : {0, 1, 3, CFormDraw::kColumnSpeed})
        EXPECT_EQ(table.CellToolTip(0, column).toStdString(), note) << column;
    EXPECT_EQ(table.CellToolTip(1, 1), QString());

    // A note written meanwhile shows at once: the tooltip reads it when asked.
    ASSERT_TRUE(WriteTraceNote(NotePath(dir.Path(), "trace2"), {"", "", "", "Петров", ""}));
    table.SetColumnWidth(CFormDraw::kColumnName, 20);
    EXPECT_EQ(table.CellToolTip(1, CFormDraw::kColumnName).toStdString(), "trace2\nОператор: Петров");
}
