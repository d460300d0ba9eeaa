#pragma once

// Hint codes of UpdateAllViews: what changed in the document.
namespace hint {
inline constexpr long General = 0;    // cursors, KU, mouse operations, grids: full refresh
inline constexpr long Range = 2;      // range or magnifier level
inline constexpr long Traces = 4;     // set of shown traces or the graph layout
inline constexpr long SpeedUnit = 5;  // V/2 or KU display
inline constexpr long ReturnLoss = 6; // return-loss column
inline constexpr long Markers = 7;    // markers shown or hidden
inline constexpr long Files = 9;      // a file the panels list was put back (undo): read them again
} // namespace hint
