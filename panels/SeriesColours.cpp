/*
 * Copies the document's cursor and slot colours onto plot series found by index, so those series
 * must already exist.
 */
#include "panels/SeriesColours.h"

#include "core/VelmarDoc.h"
#include "plot/ScreenWnd.h"

void TakeDocumentColours(CScreenWnd& plot, const CVelmarDoc& doc, const TraceSeries& series)
{
    plot.GetSeries(series.cursor1)->colour = doc.cursor1.colour;
    plot.GetSeries(series.cursor2)->colour = doc.cursor2.colour;
    for (int k = 0; k < 3; ++k) {
        const platform::Rgb colour = doc.slots[static_cast<std::size_t>(k)].colour;
        plot.GetSeries(series.firstTrace + k)->colour = colour;
        // Markers lie in pairs: with firstMarker 5, slot 2 owns 9 and 10.
        plot.GetSeries(series.firstMarker + 2 * k)->colour = colour;
        plot.GetSeries(series.firstMarker + 2 * k + 1)->colour = colour;
    }
}
