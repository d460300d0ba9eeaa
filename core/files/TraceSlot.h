#pragma once
#include "platform/Files.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kTraceSamples = 8000;
inline constexpr int kDisplayPoints = 500;
inline constexpr std::uint64_t kTraceFileSize = 8706;
inline constexpr std::size_t kTraceHeaderBytes = 72;   // first word through marker2
inline constexpr std::size_t kTraceSamplesOffset = 706;

using TraceSamples = std::array<std::int8_t, kTraceSamples>;
using DisplayPoints = std::array<std::int8_t, kDisplayPoints>;

// The header fields of a reflectogram file that the program uses.
struct TraceHeader {
    std::int32_t pulse = 0;
    double range = 0;
    std::int32_t averaging = 0;
    std::int32_t gain = 0;
    std::int32_t matching = 0;
    double ku = 0;
    double sampleStep = 0;
    double previewStart = 0;
    double marker1 = 0;
    double marker2 = 0;
};

// A whole reflectogram file as read from disk.
struct TraceFile {
    TraceHeader header;
    TraceSamples samples{};
    std::int64_t lastWrite = 0; // seconds since the epoch
};

// One loaded reflectogram (P1, P2, P3, or the library preview).
struct TraceSlot {
    std::string name;
    std::string folder; // the folder `name` was read from (its note lies there too)
    std::int32_t valueAtCursor1 = 0;
    std::int32_t valueAtCursor2 = 0;
    TraceSamples samples{};
    double marker1 = 0;
    double marker2 = 0;
    bool shown = false;
    std::int32_t matching = 0;
    std::int32_t offsetY = 0;
    double sampleStep = 0;
    platform::Rgb colour{};
    DisplayPoints screenPoints{};
    DisplayPoints overviewPoints{};
    std::int32_t gain = 0;
    double ku = 0;
    std::int32_t averaging = 0;
    double range = 0;
    double pulse = 0;
    platform::LocalTime fileTime{};
};

// Why a file could not be read as a reflectogram.
enum class TraceProblem {
    None,
    Missing,          // no such file
    NotAFile,         // a folder, FIFO or device
    NoReadPermission, // this user may not read it
    ReadFailed,       // any other error while reading
    WrongSize,        // not exactly 8706 bytes
    BadTextLines,     // the three text lines do not take 66 bytes: the header is damaged
};

// The operator's message for a reflectogram at `path` that could not be loaded: for a missing file
// the library's "not found" text, otherwise the file and what is wrong with it.
std::string TraceProblemText(const std::string& path, TraceProblem problem);

// Header values that no recording can have: range or sample step not finite or not positive, KU
// outside (0, 10]. The library shows "—" for such a file's values.
bool IsRecordingHeader(const TraceHeader& header);

// The file at `path` when it is a regular file of exactly 8706 bytes whose three text lines take
// 66 bytes; nullopt otherwise, and `problem` (when given) says why.
std::optional<TraceFile> ReadTraceFile(const std::string& path, TraceProblem* problem = nullptr);

// Copies the file's header values and samples into the slot; name, fileTime and the display
// state (shown, offsetY, colour, point arrays, cursor values) are left alone.
void ApplyTraceFile(TraceSlot& slot, const TraceFile& file);

// Reads folder + name + ".tdr" (letter case of the name on disk may differ). The slot takes the
// new name and folder even when the load fails; everything else changes only on success. `problem`, when
// given, says why a load failed.
bool LoadTraceFile(TraceSlot& slot, const std::string& folder, const std::string& name,
                   TraceProblem* problem = nullptr);

// The first 72 bytes of a file, for the library list; nullopt when they cannot be read.
std::optional<TraceHeader> ReadTraceHeader(const std::string& path);

// The same readers over bytes already in memory (what the file readers wrap). ParseTraceFile
// wants the whole file (exactly 8706 bytes, lastWrite left 0); ParseTraceHeader the file's start,
// at least 72 bytes.
std::optional<TraceFile> ParseTraceFile(std::string_view bytes, TraceProblem* problem = nullptr);
std::optional<TraceHeader> ParseTraceHeader(std::string_view bytes);

// Library preview: point i = sample trunc(range / sampleStep / 500) * i + trunc(previewStart /
// sampleStep) of the slot. Points whose sample does not exist stay 0; the first index beyond the
// last sample ends the fill.
void ResamplePreviewPoints(const TraceSlot& slot, double previewStart, DisplayPoints& points);
