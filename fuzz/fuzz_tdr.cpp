// Reflectograms: the whole-file reader and the header reader of the library list.
#include "FuzzCheck.h"
#include "core/units/DisplayFormats.h"
#include "core/files/TraceSlot.h"
#include "core/document/VelmarDoc.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool ShowsNumberOrDash(const std::string& text)
{
    return !text.empty() && text.find("inf") == std::string::npos && text.find("nan") == std::string::npos;
}

// Every text the list and the table show for a header.
void CheckTexts(const TraceHeader& h)
{
    for (bool velocityMode : {false, true})
        FUZZ_CHECK(ShowsNumberOrDash(FormatSpeed(h.ku, velocityMode)), "speed text");
    FUZZ_CHECK(ShowsNumberOrDash(FormatRange(h.range)), "range text");
    FUZZ_CHECK(ShowsNumberOrDash(FormatPulse(h.pulse)), "pulse text");
    FUZZ_CHECK(ShowsNumberOrDash(FormatMarkerDistance(h.marker1, h.ku)), "marker text");
    FUZZ_CHECK(ShowsNumberOrDash(FormatMarkerDistance(h.marker2, h.ku)), "marker text");
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const std::optional<TraceHeader> h = ParseTraceHeader(input))
        CheckTexts(*h);
    else
        FUZZ_CHECK(size < kTraceHeaderBytes, "header refused");
    if (size != kTraceFileSize)
        FUZZ_CHECK(!ParseTraceFile(input), "file of the wrong size accepted");

    // Inputs of any length, laid into a file of the one size the reader accepts.
    std::string bytes(input.substr(0, kTraceFileSize));
    bytes.resize(kTraceFileSize, '\0');
    const std::optional<TraceFile> file = ParseTraceFile(bytes);
    if (!file)
        return 0;
    // Its texts were checked above when the input held a header; the header reader agrees.
    const std::optional<TraceHeader> head = ParseTraceHeader(bytes);
    FUZZ_CHECK(head && SameBits(head->range, file->header.range) && SameBits(head->ku, file->header.ku) &&
                   head->pulse == file->header.pulse && SameBits(head->marker2, file->header.marker2),
               "header reader and file reader disagree");
    FUZZ_CHECK(file->samples[0] == static_cast<std::int8_t>(bytes[kTraceSamplesOffset]) &&
                   file->samples[kTraceSamples - 1] == static_cast<std::int8_t>(bytes[kTraceFileSize - 1]),
               "samples not taken from offset 706");

    TraceSlot slot;
    ApplyTraceFile(slot, *file);
    // The preview and the main graph index samples from header values: never outside the trace.
    DisplayPoints points{};
    ResamplePreviewPoints(slot, file->header.previewStart, points);
    CVelmarDoc::ResamplePoints(slot, file->header.previewStart, file->header.range / kDisplayPoints, points);
    return 0;
}
