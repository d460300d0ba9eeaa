#pragma once
#include <array>
#include <cstdint>
#include <string>

class CVelmarDoc;

namespace monkey {

// What is out of bounds in the document (the first thing found), or empty: cursors inside the
// range, a magnifier level the range allows, offsets within ±200, a usable KU, a bounded grid.
std::string DocumentFault(const CVelmarDoc& doc);

// The values param.ini keeps, as the document held them when the window closed.
struct KeptSettings {
    double range = 0;
    std::int32_t mouseMode = 0;
    double ku = 0;
    double cursor1 = 0;
    double cursor2 = 0;
    std::array<std::int32_t, 3> offsets{};
    bool approximation = false;
    bool markers = false;
    bool velocity = false;
    bool returnLoss = false;
};
KeptSettings KeptBy(const CVelmarDoc& doc);
// What reads back from param.ini differently (a fresh document reads it), or empty.
std::string ReadBackFault(const KeptSettings& kept);

} // namespace monkey
