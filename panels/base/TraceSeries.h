#pragma once
#include "core/analysis/DifferenceTrace.h"
#include "core/files/TraceSlot.h"

#include <array>
#include <cstdint>
#include <optional>

class CArrPoints;
class CScreenWnd;
class CVelmarDoc;
class QWidget;

// Plot series numbered as the graphs number them: the two cursors, then the three traces, then two
// markers per trace.
struct TraceSeries {
    int cursor1;
    int cursor2;
    int firstTrace;
    int firstMarker;
};

// Makes the plot a child of `owner` with the grid, both label rows and the ranges every trace plot
// starts with: 500 points across, the signed byte range up the side.
void SetUpTracePlot(CScreenWnd& plot, QWidget* owner, int id);

// The X axis in metres over the positions left … right. Its lines fall where the document's KU puts
// them; under a scale grid each line's label reads the grid's distance there. The plot then refers to
// `doc`: its owner is a view of the document and sets the axis again on every change.
void SetMetreAxis(CScreenWnd& plot, const CVelmarDoc& doc, double left, double right);

// On paper every trace and its markers keep the slot's colour and get the slot's dash, so that a
// black-and-white copy still tells them apart; marker tags name their slot ("М1 П2").
void SetPaperLooks(CScreenWnd& plot, const TraceSeries& series);

// Gives the cursors, traces and markers the document's colours (a plot is made before its panel has a
// document).
void TakeDocumentColours(CScreenWnd& plot, const CVelmarDoc& doc, const TraceSeries& series);

// The traces (and the difference trace, when `differenceSeries` is not negative) get the document's
// line width.
void SetTraceWidths(CScreenWnd& plot, const TraceSeries& series, int differenceSeries, const CVelmarDoc& doc);

// The trace of slot k (0..2) and its two markers.
struct SlotSeries {
    CArrPoints* trace;
    std::array<CArrPoints*, 2> markers;
};
SlotSeries SeriesOfSlot(CScreenWnd& plot, const TraceSeries& series, int k);
// A slot that is off shows neither its trace nor its markers.
void HideSlot(const SlotSeries& slot);
// Two points standing upright at x, from bottom to top.
void SetUpright(CArrPoints& line, int x, int bottom, int top);
// Points the trace at the slot's values lifted by its offset, each kept inside the plot's data range.
void FillTrace(CArrPoints& trace, const DisplayPoints& values, std::int64_t offset, const CScreenWnd& plot);
// Shows the markers (tagged) upright over the plot's data height at the given x, or hides them.
void PlaceMarkers(const SlotSeries& slot, bool shown, const std::array<int, 2>& x, const CScreenWnd& plot);

// While the two-end mode is shown, B's trace (of the window left … left + 500 p) is drawn from the far
// end in its colour with a dash of its own, tagged "П2 (Б)", and its markers mirrored with it; otherwise
// every slot's trace keeps its own tag and dash. Call after the slots are filled.
void ShowTwoEnd(CScreenWnd& plot, const TraceSeries& series, const CVelmarDoc& doc, double left, double p);

// The difference trace's series: its own colour, printed in it, no points until D is shown.
CArrPoints* AddDifferenceSeries(CScreenWnd& plot);
// Points the series at D of the window left … left + 500 p (gained), only where D has data, tagged with
// its pair; hides it when there is no D.
void FillDifference(CArrPoints& series, const std::optional<DifferenceTrace>& d, const CVelmarDoc& doc,
                    double left, double p, const CScreenWnd& plot, unsigned shownStyle);
