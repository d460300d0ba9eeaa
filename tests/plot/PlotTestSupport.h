#pragma once
#include "platform/qt/Surface.h"
#include "plot/ScreenWnd.h"

#include <QImage>
#include <QWheelEvent>
#include <QWidget>
#include <ostream>

namespace platform {
inline void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace platform

namespace plottest {

// An owner as the panels are: it paints the plot from its own paint handler and takes the wheel.
class Owner : public QWidget {
public:
    CScreenWnd plot;
    int wheelTurns = 0;
    int lastDelta = 0;

    Owner()
    {
        resize(700, 360);
        plot.Create(this, 154);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        platform::Surface surface(this);
        plot.DrawScreen(surface);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheelTurns;
        lastDelta = event->angleDelta().y();
        event->accept();
    }
};

// The configuration every panel uses, with the main graph's 15.625 m window.
inline void Configure(CScreenWnd& plot, double metres = 15.625)
{
    plot.SetStyle(7);
    plot.SetDataRangeY(-128, 127, 255);
    plot.SetDataRangeX(0, 500, 500);
    plot.SetAxisRangeY(-128.0, 127.0);
    plot.SetAxisRangeX(0.0, metres);
}

// The plot as its owner would show it, on a white page of the owner's size.
inline QImage Render(CScreenWnd& plot, int width = 700, int height = 360)
{
    auto target = platform::Surface::CreateLayer(width, height);
    target->FillRect(platform::Rect{0, 0, width, height}, platform::Rgb{255, 255, 255});
    plot.DrawScreen(*target);
    return target->Image()->copy();
}

inline QRgb Q(platform::Rgb c)
{
    return qRgb(c.r, c.g, c.b);
}

inline int Count(const QImage& image, QRgb colour, const QRect& box)
{
    int n = 0;
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
            n += (image.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u);
    return n;
}

} // namespace plottest
