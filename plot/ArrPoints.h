#pragma once
#include "platform/Geometry.h"
#include "platform/qt/Surface.h"

#include <string>
#include <vector>

// Style bits of a series; bit 2 is kept but means nothing.
constexpr unsigned SERIES_VISIBLE = 1;
constexpr unsigned SERIES_TAG = 4;

// One point series of a plot: data points, the name shown in its tag, style bits and colour.
class CArrPoints {
public:
    // count points, all (0, 0); a negative count gives an empty series.
    CArrPoints(platform::Rgb colour, int count);

    // Bits 1, 2 and 4 are taken from flags, the rest of the style stays.
    void SetStyle(unsigned flags);
    // An index outside the series is ignored.
    void SetPoint(int index, int x, int y);

    bool IsVisible() const { return (style & SERIES_VISIBLE) != 0; }
    bool IsTagged() const { return (style & SERIES_TAG) != 0; }

    // How the series is printed. By default black, its pen chosen by its index in the plot. A series
    // with `own` set prints in its colour and with its own dash, so that colour and, on a
    // black-and-white copy, the dash tell it apart; its tag reads `tag` when that is set.
    struct PaperLook {
        bool own = false;
        platform::PenStyle style = platform::PenStyle::Solid;
        std::string tag;
    };

    std::vector<platform::Point> points;
    std::string name; // UTF-8
    unsigned style = SERIES_VISIBLE;
    int width = 1; // pen width: pixels at ratio 1 on screen, times the paper pen's on paper
    platform::Rgb colour{};
    platform::PenStyle screenDash = platform::PenStyle::Solid; // on the screen's plot
    PaperLook paper;
};
