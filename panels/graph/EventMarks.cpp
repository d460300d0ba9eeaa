/*
 * Places a small triangle and a number at each found event that falls inside the plot's window.
 * The screen path refreshes the events first and so needs a changeable document, while the page
 * path takes them as already found. Both then go through EventMarksIn, which works with y
 * downwards for either target, and DrawMarks, which negates y for paper.
 */
#include "panels/graph/EventMarks.h"

#include "core/document/DocEvents.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"
#include "platform/qt/Surface.h"
#include "plot/PlotGeometry.h"
#include "plot/ScreenWnd.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kTriangleHalf = 4; // pixels
constexpr int kTriangleHeight = 5;
constexpr int kGap = 2;          // between the trace and the tip
const platform::FontSpec kNumberFont{"Arial", 13, false};
const platform::FontSpec kPrintedNumberFont{"Arial", 30, false}; // page units: about 7.5 mm
constexpr platform::Rgb kBackdrop{0, 0, 0}; // the plot's background: numbers stay readable over traces
constexpr platform::Rgb kRepeatColour{128, 128, 128}; // re-reflections: seen, but no fault

} // namespace

std::vector<EventMark> EventMarks(CVelmarDoc& doc, const CScreenWnd& plot)
{
    // Checked before the refresh, so hidden marks cost no search.
    if (!doc.showMarkers || !doc.eventSearch.active)
        return {};
    events::RefreshEvents(doc);
    return EventMarksIn(doc, plot, plot.CalcPlotArea());
}

std::vector<EventMark> EventMarksIn(const CVelmarDoc& doc, const CScreenWnd& plot, const platform::Rect& area)
{
    std::vector<EventMark> marks;
    if (!doc.showMarkers || !doc.eventSearch.active)
        return marks;
    const plot::DataWindow& window = plot.DataWindow();
    const WindowSpan w = doc.VisibleWindow();
    // Position units per display point: a window 15.625 wide gives 15.625 / 500 = 0.03125. It
    // divides below, which is why a zero, negative or non-finite step ends here with no marks.
    const double p = w.width / kDisplayPoints;
    if (area.Width() < 1 || area.Height() < 1 || !std::isfinite(p) || p <= 0)
        return marks;
    const std::optional<DifferenceTrace> d = difference::Current(doc);
    for (const events::EventRow& row : events::EventRows(doc)) {
        // Where the cursor put on this event is drawn: the nearest display point.
        const double point = std::floor((twoend::ShownPosition(doc, row.slot, row.position) - w.left) / p + 0.5);
        // Written as a negated test so that a NaN fails it too and the event is skipped. The right
        // edge, point 500, still counts as inside.
        if (!(point >= 0 && point <= kDisplayPoints))
            continue;
        // The height is read at the event's own sample, rounded and kept within the sample array,
        // whereas x comes from the shown position.
        const double index = std::clamp(std::floor(row.event.sample + 0.5), 0.0, kTraceSamples - 1.0);
        int value = 0;
        if (row.slot == events::kDifferenceSlot) {
            // On D as drawn: gained, without an offset.
            if (!d)
                continue;
            // Limited first to the display limit of D and then to the plot's data range.
            value = plot.ClampValue(std::clamp(
                GainedDifference(d->values[static_cast<std::size_t>(index)], doc.difference.gain),
                -kDifferenceDisplayLimit, kDifferenceDisplayLimit));
        } else {
            const TraceSlot& slot = doc.slots[static_cast<std::size_t>(row.slot)];
            // The offset is added as it is for the drawn trace, so the mark sits on the line and
            // not on the raw sample.
            value = plot.ClampValue(slot.samples[static_cast<std::size_t>(index)] + slot.offsetY);
        }
        marks.push_back({row.number, row.slot, row.event.kind == events::EventKind::Repeat,
                         {plot::MapX(static_cast<int>(point), window, area), plot::MapY(value, window, area)}});
    }
    return marks;
}

namespace {

// Screen: y down, numbers on the plot's black. Paper: the same marks twice as large in page units
// (0.25 mm), y negated as DrawPrinted does, numbers on the white page.
void DrawMarks(platform::Surface& surface, const CVelmarDoc& doc, const std::vector<EventMark>& marks,
               const platform::Rect& area, const platform::FontSpec& numberFont, bool paper)
{
    if (marks.empty())
        return;
    const int scale = paper ? 2 : 1;
    // The layout below is worked out with y downwards; only the values handed to the surface pass
    // through here.
    const auto y = [paper](int down) { return paper ? -down : down; };
    const int half = kTriangleHalf * scale, height = kTriangleHeight * scale, gap = kGap * scale;
    // The previous font, modes and colours are kept and put back at the end, so later drawing on
    // this surface finds its own settings.
    const platform::FontSpec font = surface.SelectFont(numberFont);
    const platform::BkMode mode = surface.SetBkMode(paper ? platform::BkMode::Transparent : platform::BkMode::Opaque);
    const platform::Rgb backdrop = surface.SetBkColour(kBackdrop);
    const platform::Rgb text = surface.TextColour();
    for (const EventMark& mark : marks) {
        const platform::Rgb colour = mark.repeat ? kRepeatColour
                                     : mark.slot == events::kDifferenceSlot
                                         ? kDifferenceColour
                                         : doc.slots[static_cast<std::size_t>(mark.slot)].colour;
        const std::string number = platform::Format("%d", mark.number);
        const platform::Size size = surface.TextExtent(number);
        // Above the trace; below it where the plot's top would cut the number off.
        const bool above = mark.at.y - gap - height - size.cy >= area.top;
        const int dir = above ? -1 : 1;
        // On screen the gap is 2 and the height 5. A mark at y = 100 with a number 15 high and the
        // plot's top at 0 has 100 - 2 - 5 - 15 = 78 left, so it goes above: the tip is at 98 and
        // the number's top at 78.
        const int tip = mark.at.y + dir * gap;
        for (int r = 0; r < height; ++r) {
            // The triangle widens from its tip: on screen r = 0 … 4 gives w = 0, 1, 2, 3, 4, that
            // is rows 1 to 9 pixels wide.
            const int w = half * r / (height - 1);
            const int row = tip + dir * r;
            // Negating y on paper swaps the row's two edges, so min and max put them back in
            // order.
            surface.FillRect({mark.at.x - w, std::min(y(row), y(row + 1)), mark.at.x + w + 1, std::max(y(row), y(row + 1))},
                             colour);
        }
        const int textTop = above ? tip - height - size.cy : tip + height;
        surface.SetTextColour(colour);
        surface.TextOut(mark.at.x - size.cx / 2, y(textTop), number);
    }
    surface.SetTextColour(text);
    surface.SetBkColour(backdrop);
    surface.SetBkMode(mode);
    surface.SelectFont(font);
}

} // namespace

void DrawEventMarks(platform::Surface& surface, CVelmarDoc& doc, const CScreenWnd& plot)
{
    DrawMarks(surface, doc, EventMarks(doc, plot), plot.CalcPlotArea(), kNumberFont, false);
}

void DrawPrintedEventMarks(platform::Surface& page, const CVelmarDoc& doc, const CScreenWnd& plot)
{
    // The same area serves for mapping the events and for deciding whether a number fits above its
    // mark.
    const platform::Rect area = plot.PrintedPlotArea(page);
    DrawMarks(page, doc, EventMarksIn(doc, plot, area), area, kPrintedNumberFont, true);
}
