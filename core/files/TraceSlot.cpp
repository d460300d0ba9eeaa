/*
 * Decodes reflectogram files of a fixed binary layout into header values and 8000 signed samples,
 * and derives preview points from a loaded slot. A full load runs from LoadTraceFile through
 * ReadTraceFile to ParseTraceFile, which checks the size and the text lines before it decodes
 * anything; ApplyTraceFile then copies the result into the slot. Header-only reading shares
 * ParseHeader but needs just the first 72 bytes. A failed full load comes back as an empty result
 * plus an optional TraceProblem, which TraceProblemText turns into the message.
 */
#include "core/files/TraceSlot.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kTextLinesOffset = 72;
constexpr std::size_t kTextLinesEnd = 138;

// Little-endian fields, whatever the host's byte order.
std::uint64_t LoadLe(std::string_view bytes, std::size_t at, int size)
{
    // Does no bounds check, so the caller must have made sure that at + size lies within `bytes`.
    // Going from the highest address down leaves the first byte lowest: 10 27 (hex) gives 0x2710,
    // which is 10000. The unsigned char cast keeps bytes from 0x80 up from sign-extending over the
    // others.
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

std::int32_t Int32At(std::string_view bytes, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadLe(bytes, at, 4)));
}

double DoubleAt(std::string_view bytes, std::size_t at)
{
    return std::bit_cast<double>(LoadLe(bytes, at, 8));
}

TraceHeader ParseHeader(std::string_view bytes)
{
    // Needs at least 72 bytes, which both callers check first. The doubles at 28, 36 and 44 are
    // not 8-byte aligned, so each field is assembled from bytes instead of laying a struct over
    // them. Values are taken as stored, NaN and infinity included; IsRecordingHeader is the
    // separate test for plausibility.
    TraceHeader h;
    h.pulse = Int32At(bytes, 4);
    h.range = DoubleAt(bytes, 8);
    h.averaging = Int32At(bytes, 16);
    h.gain = Int32At(bytes, 20);
    h.matching = Int32At(bytes, 24);
    h.ku = DoubleAt(bytes, 28);
    h.sampleStep = DoubleAt(bytes, 36);
    h.previewStart = DoubleAt(bytes, 44);
    h.marker1 = DoubleAt(bytes, 56);
    h.marker2 = DoubleAt(bytes, 64);
    return h;
}

// Skips the three UTF-16LE text lines; returns the offset after them, or 0 if the file ends first.
std::size_t SkipTextLines(std::string_view bytes)
{
    // The offset starts at 72 and only grows, so a returned 0 cannot be mistaken for a real end
    // position.
    std::size_t at = kTextLinesOffset;
    for (int line = 0; line < 3; ++line) {
        for (;;) {
            if (at + 2 > bytes.size())
                return 0;
            const auto unit = static_cast<std::uint16_t>(LoadLe(bytes, at, 2));
            at += 2;
            if (unit == 0x000A)
                break;
            if (unit == 0x000D) {
                // The unit after a carriage return goes with it.
                if (at + 2 > bytes.size())
                    return 0;
                // Without this step the line feed of a CR LF pair would count as an empty line of
                // its own.
                at += 2;
                break;
            }
        }
    }
    return at;
}

TraceProblem ProblemOfReadError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return TraceProblem::Missing;
    case EACCES:
    case EPERM:
        return TraceProblem::NoReadPermission;
    case EISDIR:
    case ENODEV:
        return TraceProblem::NotAFile;
    default:
        return TraceProblem::ReadFailed;
    }
}

void Tell(TraceProblem* out, TraceProblem problem)
{
    if (out)
        *out = problem;
}

} // namespace

std::string TraceProblemText(const std::string& path, TraceProblem problem)
{
    const std::string file = "Файл «" + path + "»";
    switch (problem) {
    case TraceProblem::None:
        return {};
    case TraceProblem::Missing:
        break;
    case TraceProblem::NotAFile:
        return "«" + path + "» не является файлом рефлектограммы (это папка или устройство).";
    case TraceProblem::NoReadPermission:
        return file + " не удается прочитать: нет прав на чтение.";
    case TraceProblem::ReadFailed:
        return file + " не удается прочитать: ошибка чтения.";
    case TraceProblem::WrongSize:
        return file + " не является рефлектограммой или поврежден: его размер не 8706 байт.";
    case TraceProblem::BadTextLines:
        return file + " не является рефлектограммой или поврежден: текстовые строки заголовка повреждены.";
    }
    return "Выбранная рефлектограмма не найдена.\nОткройте новую папку с рефлектограммами.";
}

bool IsRecordingHeader(const TraceHeader& h)
{
    // The finite test is needed beside v > 0 because infinity is positive. KU needs no such test:
    // NaN fails both comparisons and infinity fails the upper bound.
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    return positive(h.range) && positive(h.sampleStep) && h.ku > 0 && h.ku <= 10;
}

std::optional<TraceFile> ParseTraceFile(std::string_view bytes, TraceProblem* problem)
{
    // The size check has to come first: it keeps every fixed offset below in range, and the sample
    // copy ends exactly at the file's end (706 + 8000 = 8706).
    if (bytes.size() != kTraceFileSize) {
        Tell(problem, TraceProblem::WrongSize);
        return std::nullopt;
    }
    // Text lines of another total length would shift the samples: such a file is not trusted.
    if (SkipTextLines(bytes) != kTextLinesEnd) {
        Tell(problem, TraceProblem::BadTextLines);
        return std::nullopt;
    }
    // Success is reported too, so a variable reused from an earlier failed call does not keep its
    // old problem.
    Tell(problem, TraceProblem::None);
    TraceFile file;
    file.header = ParseHeader(bytes);
    std::memcpy(file.samples.data(), bytes.data() + kTraceSamplesOffset, kTraceSamples);
    return file;
}

std::optional<TraceHeader> ParseTraceHeader(std::string_view bytes)
{
    if (bytes.size() < kTraceHeaderBytes)
        return std::nullopt;
    return ParseHeader(bytes);
}

std::optional<TraceFile> ReadTraceFile(const std::string& path, TraceProblem* problem)
{
    std::string bytes;
    std::int64_t lastWrite = 0;
    int error = 0;
    // One byte more than a reflectogram has: a longer file is refused without reading it whole.
    if (!platform::ReadFileHead(path, kTraceFileSize + 1, bytes, &lastWrite, &error)) {
        Tell(problem, ProblemOfReadError(error));
        return std::nullopt;
    }
    // A file that is too long arrives here as 8707 bytes and fails the parser's exact size check,
    // so it is reported as WrongSize just like one that is too short.
    std::optional<TraceFile> file = ParseTraceFile(bytes, problem);
    if (file)
        file->lastWrite = lastWrite;
    return file;
}

void ApplyTraceFile(TraceSlot& slot, const TraceFile& file)
{
    // previewStart is not carried over, as the slot has no field for it; ResamplePreviewPoints
    // takes it as an argument.
    const TraceHeader& h = file.header;
    slot.pulse = h.pulse;
    slot.range = h.range;
    slot.averaging = h.averaging;
    slot.gain = h.gain;
    slot.matching = h.matching;
    slot.ku = h.ku;
    slot.sampleStep = h.sampleStep;
    slot.marker1 = h.marker1;
    slot.marker2 = h.marker2;
    slot.samples = file.samples;
}

bool LoadTraceFile(TraceSlot& slot, const std::string& folder, const std::string& name, TraceProblem* problem)
{
    slot.name = name;
    slot.folder = folder;
    const std::optional<TraceFile> file = ReadTraceFile(platform::ResolvePath(folder, name + ".tdr"), problem);
    if (!file)
        return false;
    ApplyTraceFile(slot, *file);
    slot.fileTime = platform::ToLocalTime(file->lastWrite);
    return true;
}

std::optional<TraceHeader> ReadTraceHeader(const std::string& path)
{
    // Neither the file's length nor its text lines are checked here, so a header can come back for
    // a file that ReadTraceFile refuses.
    std::string bytes;
    if (!platform::ReadFileHead(path, kTraceHeaderBytes, bytes))
        return std::nullopt;
    return ParseTraceHeader(bytes);
}

void ResamplePreviewPoints(const TraceSlot& slot, double previewStart, DisplayPoints& points)
{
    // Clearing first means that the early return and the points skipped below leave zeros, not an
    // older preview.
    points.fill(0);
    const double sampleStep = slot.sampleStep;
    if (!std::isfinite(sampleStep) || sampleStep <= 0)
        return;
    // Index arithmetic stays in doubles so odd header values never overflow an integer.
    const double step = std::trunc(slot.range / sampleStep / kDisplayPoints);
    // With range 16000, sampleStep 2 and previewStart 100, step is 16 and first is 50. Point 496
    // takes sample 7986; point 497 would need 8002, so the loop ends and the last three points
    // stay 0.
    const double first = std::trunc(previewStart / sampleStep);
    for (int i = 0; i < kDisplayPoints; ++i) {
        const double index = step * i + first;
        // Written as a negated comparison so that a NaN index, as an infinite step times 0 gives,
        // also ends the loop before the cast to an integer.
        if (!(index <= kTraceSamples - 1))
            break;
        // A negative index skips the point without ending the loop, since later points may reach
        // the samples: with step 16 and first -40, points 0 to 2 stay 0 and point 3 takes sample
        // 8.
        if (index >= 0)
            points[static_cast<std::size_t>(i)] = slot.samples[static_cast<std::size_t>(index)];
    }
}
