#pragma once

class CScreenWnd;
class CVelmarDoc;

// Plot series numbered as the graphs number them: the two cursors, then the three traces, then two
// markers per trace.
struct TraceSeries {
    int cursor1;
    int cursor2;
    int firstTrace;
    int firstMarker;
};

// Gives the cursors, traces and markers the document's colours (a plot is made before its panel has a
// document).
void TakeDocumentColours(CScreenWnd& plot, const CVelmarDoc& doc, const TraceSeries& series);
