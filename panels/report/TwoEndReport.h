#pragma once
#include <string>
#include <vector>

class CVelmarDoc;
namespace platform {
class Surface;
}

// The two-end pairs on the printed page while the mode is on, above the event list in the band
// between the plot and the measurement block.
namespace report {

// The cells of each printed line: №, from A, from B, mismatch, place from A (with " м"), KU, kind.
// Empty while the mode is off.
std::vector<std::vector<std::string>> TwoEndLines(const CVelmarDoc& doc);

// Draws the title and the lines that fit from `top` down to no lower than `bottom`; returns where
// what follows may start (`top` when nothing was drawn).
int DrawTwoEndList(platform::Surface& page, const CVelmarDoc& doc, int left, int right, int top, int bottom);

} // namespace report
