/*
 * Styles and fills the plot series of the traces, their markers, the mirrored trace of the two-end
 * mode and the difference trace. SeriesOfSlot maps a slot number to its series, and the slot
 * functions build on it. ShowTwoEnd replaces B's points and markers, so it has to follow FillTrace
 * and PlaceMarkers; the next FillTrace restores the full point count. Values pass through the
 * plot's ClampValue before they become points.
 */
#include "panels/base/TraceSeries.h"

#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "platform/Format.h"
#include "plot/ScreenWnd.h"

#include <algorithm>
#include <cmath>
#include <climits>

void SetUpTracePlot(CScreenWnd& plot, QWidget* owner, int id)
{
    plot.Create(owner, id);
    plot.SetStyle(PLOT_GRID | PLOT_LABELS_Y | PLOT_LABELS_X);
    plot.SetDataRangeY(-128, 127, 255);
    plot.SetDataRangeX(0, kDisplayPoints, kDisplayPoints);
    plot.SetAxisRangeY(-128.0, 127.0);
    // The document's range in metres replaces this at the initial fill.
    plot.SetAxisRangeX(0.0, 15.625);
}

void SetMetreAxis(CScreenWnd& plot, const CVelmarDoc& doc, double left, double right)
{
    const double ku = UsableKu(doc.ku);
    // At KU 1.5 a position reads as metres unchanged; at KU 2.0 position 10 becomes 10 / 2.0 * 1.5
    // = 7.5 m.
    plot.SetAxisRangeX(left / ku * 1.5, right / ku * 1.5);
    if (!doc.GridActive()) {
        // Drops a label function set earlier under a grid, which would otherwise go on relabelling
        // the lines.
        plot.SetXLabelValue({});
        return;
    }
    // Undoes the scaling above to get back to a position before asking the grid. `ku` is captured
    // by value, so a change of KU needs this function called again.
    plot.SetXLabelValue([&doc, ku](double metres) { return doc.PositionToDistance(metres / 1.5 * ku); });
}

namespace {

constexpr platform::PenStyle kSlotDash[3] = {platform::PenStyle::Solid, platform::PenStyle::Dot,
                                             platform::PenStyle::Dash};
// B drawn from the far end: neither a slot's dash nor solid, on the screen and on paper.
constexpr platform::PenStyle kMirroredDash = platform::PenStyle::DashDot;

} // namespace

void SetPaperLooks(CScreenWnd& plot, const TraceSeries& series)
{
    for (int k = 0; k < 3; ++k) {
        const SlotSeries slot = SeriesOfSlot(plot, series, k);
        // Slots 0, 1 and 2 print solid, dotted and dashed. A marker shares its trace's dash, and m
        // = 1, k = 2 gives the tag "М2 П3".
        slot.trace->paper = {true, kSlotDash[k], {}};
        for (int m = 0; m < 2; ++m)
            slot.markers[static_cast<std::size_t>(m)]->paper = {true, kSlotDash[k],
                                                               platform::Format("М%d П%d", m + 1, k + 1)};
    }
}

void TakeDocumentColours(CScreenWnd& plot, const CVelmarDoc& doc, const TraceSeries& series)
{
    plot.GetSeries(series.cursor1)->colour = doc.cursor1.colour;
    plot.GetSeries(series.cursor2)->colour = doc.cursor2.colour;
    for (int k = 0; k < 3; ++k) {
        const platform::Rgb colour = doc.slots[static_cast<std::size_t>(k)].colour;
        const SlotSeries slot = SeriesOfSlot(plot, series, k);
        slot.trace->colour = colour;
        slot.markers[0]->colour = colour;
        slot.markers[1]->colour = colour;
    }
}

void SetTraceWidths(CScreenWnd& plot, const TraceSeries& series, int differenceSeries, const CVelmarDoc& doc)
{
    for (int k = 0; k < 3; ++k)
        SeriesOfSlot(plot, series, k).trace->width = doc.lineWidth;
    if (CArrPoints* d = differenceSeries >= 0 ? plot.GetSeries(differenceSeries) : nullptr)
        d->width = doc.lineWidth;
}

SlotSeries SeriesOfSlot(CScreenWnd& plot, const TraceSeries& series, int k)
{
    // Markers lie in pairs: with firstMarker = 5, slot 2 owns series 9 and 10.
    return {plot.GetSeries(series.firstTrace + k),
            {plot.GetSeries(series.firstMarker + 2 * k), plot.GetSeries(series.firstMarker + 2 * k + 1)}};
}

void HideSlot(const SlotSeries& slot)
{
    slot.trace->SetStyle(0);
    slot.markers[0]->SetStyle(0);
    slot.markers[1]->SetStyle(0);
}

void SetUpright(CArrPoints& line, int x, int bottom, int top)
{
    line.SetPoint(0, x, bottom);
    line.SetPoint(1, x, top);
}

void FillTrace(CArrPoints& trace, const DisplayPoints& values, std::int64_t offset, const CScreenWnd& plot)
{
    trace.points.resize(kDisplayPoints); // the two-end mode may have drawn fewer
    for (int i = 0; i < kDisplayPoints; ++i) {
        // The sum is taken in 64 bits and limited to the int range before the cast, so a large
        // offset cannot wrap round. A value of -100 with offset -50 gives -150, which a plot range
        // of -128 … 127 cuts to -128.
        const std::int64_t y = std::int64_t{values[static_cast<std::size_t>(i)]} + offset;
        trace.SetPoint(i, i, plot.ClampValue(static_cast<int>(std::clamp<std::int64_t>(y, INT_MIN, INT_MAX))));
    }
}

void PlaceMarkers(const SlotSeries& slot, bool shown, const std::array<int, 2>& x, const CScreenWnd& plot)
{
    for (int m = 0; m < 2; ++m) {
        CArrPoints& marker = *slot.markers[static_cast<std::size_t>(m)];
        // Hidden markers keep their old points; these are set again when the markers are next
        // shown.
        marker.SetStyle(shown ? SERIES_VISIBLE | SERIES_TAG : 0);
        if (shown)
            SetUpright(marker, x[static_cast<std::size_t>(m)], plot.GetDataMinY(), plot.GetDataMaxY());
    }
}

void ShowTwoEnd(CScreenWnd& plot, const TraceSeries& series, const CVelmarDoc& doc, double left, double p)
{
    // Resets all three slots before the early return below, because B may have been another slot
    // last time or the mode may have ended since. Without this a former B would keep its mirrored
    // tag and dash.
    for (int k = 0; k < 3; ++k) {
        CArrPoints& trace = *SeriesOfSlot(plot, series, k).trace;
        trace.name = platform::Format("П%d", k + 1);
        trace.screenDash = platform::PenStyle::Solid;
        if (trace.paper.own)
            trace.paper.style = kSlotDash[k];
    }
    const twoend::TwoEndResult* result = twoend::Current(doc);
    if (result == nullptr || !result->Located())
        return;
    const int b = doc.twoEnd.slotB;
    const TraceSlot& slot = doc.slots[static_cast<std::size_t>(b)];
    const SlotSeries shown = SeriesOfSlot(plot, series, b);
    CArrPoints& trace = *shown.trace;
    const twoend::MirroredPoints m = twoend::Mirrored(doc, left, p);
    trace.points.resize(static_cast<std::size_t>(m.end - m.first));
    // Only the points first … end - 1 have data. They are stored from index 0 but keep their own
    // x: first = 100 and end = 400 give 300 points, the first one at x = 100.
    for (int i = m.first; i < m.end; ++i) {
        const std::int64_t y = std::int64_t{m.values[static_cast<std::size_t>(i)]} + slot.offsetY;
        trace.SetPoint(i - m.first, i, plot.ClampValue(static_cast<int>(std::clamp<std::int64_t>(y, INT_MIN, INT_MAX))));
    }
    trace.name = twoend::MirroredTag(b);
    trace.screenDash = kMirroredDash;
    if (trace.paper.own)
        trace.paper.style = kMirroredDash;
    // Mirrors a marker's position and rounds it to the nearest display point: with left = 0 and p
    // = 0.03125, a mirrored position of 1.0 lands on point 32.
    const auto x = [&](double position) {
        return platform::TruncToInt32(std::floor((result->MirroredB(position) - left) / p + 0.5));
    };
    PlaceMarkers(shown, doc.showMarkers, {x(slot.marker1), x(slot.marker2)}, plot);
}

CArrPoints* AddDifferenceSeries(CScreenWnd& plot)
{
    CArrPoints* series = plot.AddSeries(kDifferenceColour, 0, "");
    series->SetStyle(0);
    series->paper = {true, platform::PenStyle::Solid, {}};
    return series;
}

void FillDifference(CArrPoints& series, const std::optional<DifferenceTrace>& d, const CVelmarDoc& doc,
                    double left, double p, const CScreenWnd& plot, unsigned shownStyle)
{
    // Old points go too, so nothing of a former D is left in the series.
    if (!d) {
        series.SetStyle(0);
        series.points.clear();
        return;
    }
    const DifferencePoints values = difference::Points(*d, doc.difference.gain, left, p);
    series.points.resize(static_cast<std::size_t>(values.end - values.first));
    for (int i = values.first; i < values.end; ++i)
        series.SetPoint(i - values.first, i, plot.ClampValue(values.values[static_cast<std::size_t>(i)]));
    series.name = difference::Tag(doc.difference);
    // A D with no data inside the window is hidden, so its tag does not appear without a line.
    series.SetStyle(series.points.empty() ? 0 : shownStyle);
}
