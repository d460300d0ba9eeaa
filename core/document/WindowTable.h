#pragma once
#include "core/files/CsvFile.h"

class CVelmarDoc;

// Which rows a table of the visible window holds.
enum class WindowRows {
    DisplayPoints, // the 500 points the main graph draws, each the sample the graph takes there
    AllSamples,    // every stored sample within the window
};

// The visible window of every shown trace as a table: the first column the distance in metres by
// the document's reading (KU or the applied grid), then one column per shown slot, in slot order, of
// signed counts as stored (offsets not applied). With AllSamples the rows lie at every stored sample
// of the shown traces within the window, one row per position: at the finest step where the finest
// trace has data, past its end at the samples of the longer traces; another trace gives the sample
// the graphs take at that position. A row beyond a trace's data is an empty cell.
// While the difference trace is shown, a last column "Разность П1−П2" holds D (before its gain) as
// the graphs take it, empty where D has no data. No shown trace: the distance column alone, no rows.
CsvTable WindowTable(const CVelmarDoc& doc, WindowRows rows);
