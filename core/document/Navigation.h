#pragma once

class CVelmarDoc;
struct Cursor;

// The keys of the main graph and the overview, as the document understands them.
enum class NavKey { Left, Right, Home, End, PageUp, PageDown, ZoomIn, ZoomOut };

// Moves `cursor` by `points` display points of the visible window, stopping at its edges; KU follows.
// False when it stayed where it was.
bool MoveCursorByPoints(CVelmarDoc& doc, Cursor& cursor, int points);
// Puts `cursor` on the window's left or right edge.
bool MoveCursorToEdge(CVelmarDoc& doc, Cursor& cursor, bool right);
// Slides the visible window by `widths` of its width (negative: left), kept inside the range; the
// magnifier's centre is the window's.
bool SlideWindow(CVelmarDoc& doc, double widths);
// One key on the active cursor or the window (`coarse`: Shift held, ten points a step). Sends the
// general hint when something changed.
bool ApplyNavKey(CVelmarDoc& doc, NavKey key, bool coarse);
