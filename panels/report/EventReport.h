#pragma once
#include <string>
#include <vector>

class CVelmarDoc;
namespace platform {
class Surface;
}

// The events of the shown traces on the printed page, in the free band between the plot and the
// measurement block: a title and one line per event, as many as fit, at most 12.
namespace report {

inline constexpr int kMaxPrintedEvents = 12;

// The cells of each printed line: №, П, distance in metres, kind, amplitude in %, remark. Empty
// while the search has not been asked for.
std::vector<std::vector<std::string>> EventLines(const CVelmarDoc& doc);

// Draws them from `top` down to no lower than `bottom` (page units, y up) between x = `left` and
// `right`; a remark too long for the line ends in "...".
void DrawEventList(platform::Surface& page, const CVelmarDoc& doc, int left, int right, int top, int bottom);

// `text` in the page's font, cut at a character and ended by `ellipsis` when it is wider than `limit`
// units; empty when not even the ellipsis fits.
std::string FittedText(const platform::Surface& page, const std::string& text, int limit, const char* ellipsis);

} // namespace report
