#pragma once
#include "platform/WriteResult.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One slot of a saved measurement: its reflectogram and how it was shown.
struct MeasuredSlot {
    std::string path; // absolute in memory; relative to the measurement file on disk where it can be
    bool shown = false;
    std::int32_t offset = 0;
    // The file as it was when saved (size and last write), to tell one changed since; -1: unknown.
    std::int64_t size = -1;
    std::int64_t lastWrite = 0;
};

// A measurement file (".ondm"): UTF-8 INI, sections MEASUREMENT, SLOT1…SLOT3, VIEW, DIFFERENCE and
// TWOEND. Missing keys read as the defaults here.
struct Measurement {
    std::array<MeasuredSlot, 3> slots;
    double range = 15.625;
    std::int32_t zoomLevel = 0;
    double zoomCentre = 0;
    double cursor1 = 0, cursor2 = 0;
    int activeCursor = 1; // 1 or 2
    double ku = 1.5;
    std::string gridPath; // the applied grid's file; empty: none
    bool velocityMode = false;
    bool returnLoss = false;
    bool differenceOn = false;
    int differencePair = 0;
    bool differenceReversed = false;
    int differenceShift = 0;
    int differenceGain = 1;
    // The two-end measurement's settings as written: the slots of end A and end B ("1" … "3"), the
    // line's length in metres (empty: none), and whether the mode is on.
    struct TwoEnd {
        std::string a, b, length;
        bool on = false;
        bool operator==(const TwoEnd&) const = default;
    } twoEnd;
};

// `measurementPath` is where the file lies: paths inside its folder (or below it) are written
// relative to it and read back against it; others are kept whole.
std::string SerialiseMeasurement(const Measurement& m, const std::string& measurementPath);
Measurement ParseMeasurement(std::string_view bytes, const std::string& measurementPath);
platform::WriteResult WriteMeasurement(const std::string& path, const Measurement& m);
// nullopt for a file that cannot be read or holds no MEASUREMENT section.
std::optional<Measurement> ReadMeasurement(const std::string& path);
