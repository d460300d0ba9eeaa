#pragma once
#include "plot/PlotGeometry.h"
#include "plot/ScreenWnd.h"

#include <QPoint>
#include <gtest/gtest.h>

namespace testsupport {

// The plot-local point, on the area's middle row, where a click reads data point x.
inline QPoint PlotPointFor(CScreenWnd& plot, int x)
{
    const platform::Rect area = plot.CalcPlotArea();
    const int y = (area.top + area.bottom) / 2;
    for (int px = area.left; px < area.right; ++px) {
        const auto data = plot::ClickToData(platform::Point{px, y}, area, plot.DataWindow());
        if (data && data->x == x)
            return QPoint(px, y) - plot.pos();
    }
    ADD_FAILURE() << "no pixel for point " << x;
    return {};
}

} // namespace testsupport
