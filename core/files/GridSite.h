#pragma once

// One site of the applied scale grid; lengths and positions in hundredths of a position unit.
struct GridSite {
    double ku = 0;
    double length = 0;
    double start = 0;
    double end = 0;
};
