#pragma once

class CVelmarDoc;
class QKeyEvent;

// The graph keys (arrows, Shift+arrows, Home/End, PageUp/PageDown, +/−) of the main graph and the
// overview: true when the key was one of them and went to the document.
bool HandleGraphKey(CVelmarDoc* doc, const QKeyEvent& event);
