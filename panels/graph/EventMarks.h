#pragma once
#include "platform/Geometry.h"

#include <vector>

class CScreenWnd;
class CVelmarDoc;
namespace platform {
class Surface;
}

// The found events as small numbered marks over the main graph, in each slot's colour, while the
// search is on and the markers are shown ("Отображать метки").
struct EventMark {
    int number = 0;       // the row's number in the events list
    int slot = 0;         // 0 … 2
    bool repeat = false;  // a re-reflection: drawn in grey
    platform::Point at{}; // on the trace at the event's leading edge, the plot owner's pixels
};

// The marks the events of the shown slots get in the plot's visible window (searching any trace
// not searched yet).
std::vector<EventMark> EventMarks(CVelmarDoc& doc, const CScreenWnd& plot);
// The marks of the events as found, in `area` (y down).
std::vector<EventMark> EventMarksIn(const CVelmarDoc& doc, const CScreenWnd& plot, const platform::Rect& area);
// Draws them over the plot already painted on `surface`.
void DrawEventMarks(platform::Surface& surface, CVelmarDoc& doc, const CScreenWnd& plot);
// The same numbers over the plot DrawPrinted put on a page (the printed events list names them),
// from the events as found: the page shows what the list shows.
void DrawPrintedEventMarks(platform::Surface& page, const CVelmarDoc& doc, const CScreenWnd& plot);
