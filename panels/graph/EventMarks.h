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
// Draws them over the plot already painted on `surface`.
void DrawEventMarks(platform::Surface& surface, CVelmarDoc& doc, const CScreenWnd& plot);
