/*
 * Builds reflectogram files in memory byte by byte, without the program's own writer, so that
 * tests have an independent input. TdrBytes lays header, text lines and samples at fixed offsets
 * through the Put helpers, and WriteTdr stores the result with the standard text lines.
 */
#include "support/TraceFixtures.h"

#include "platform/Codecs.h"
#include "support/TempDir.h"

#include <bit>
#include <cstring>

namespace testsupport {
namespace {

// Shifts give the low byte first on any host: 1000 in 4 bytes becomes E8 03 00 00. The bytes must
// already exist, as nothing is appended.
void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutInt32(std::string& bytes, std::size_t at, std::int32_t v)
{
    PutLe(bytes, at, static_cast<std::uint32_t>(v), 4);
}

void PutDouble(std::string& bytes, std::size_t at, double v)
{
    PutLe(bytes, at, std::bit_cast<std::uint64_t>(v), 8);
}


} // namespace

TraceHeader SampleHeader()
{
    TraceHeader h;
    h.pulse = 20;
    h.range = 1000;
    h.averaging = 16;
    h.gain = 3;
    h.matching = 2;
    h.ku = 1.5;
    // Keep in step with the range: 1000 / 8000 samples = 0.125.
    h.sampleStep = 0.125;
    h.previewStart = 0;
    h.marker1 = 100;
    h.marker2 = 200;
    return h;
}

TraceSamples RampSamples()
{
    TraceSamples s{};
    // Index 200 becomes -56, and the pattern repeats every 256 samples.
    for (int k = 0; k < kTraceSamples; ++k)
        s[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(static_cast<std::uint8_t>(k & 0xFF));
    return s;
}

std::string StandardTextLines()
{
    // 11 + 10 + 12 characters with their CR LF: 33 code units.
    return platform::Utf8ToUtf16Le("TDR-2 #17\r\nOperator\r\nCable 3x50\r\n");
}

std::string TdrBytes(const TraceHeader& h, const TraceSamples& samples, const std::string& textLines)
{
    // Zero-filled at full size first, so whatever is not written below stays zero.
    std::string bytes(kTraceFileSize, '\0');
    PutInt32(bytes, 0, 0x54445231);
    PutInt32(bytes, 4, h.pulse);
    PutDouble(bytes, 8, h.range);
    PutInt32(bytes, 16, h.averaging);
    PutInt32(bytes, 20, h.gain);
    PutInt32(bytes, 24, h.matching);
    // The fields are packed: this double starts at 28, which is no multiple of 8, so a plain
    // struct would not match.
    PutDouble(bytes, 28, h.ku);
    PutDouble(bytes, 36, h.sampleStep);
    PutDouble(bytes, 44, h.previewStart);
    PutInt32(bytes, 52, 0);
    PutDouble(bytes, 56, h.marker1);
    PutDouble(bytes, 64, h.marker2);
    const std::size_t room = kTraceSamplesOffset - kTraceHeaderBytes;
    // The cut at `room` keeps long text from running into the samples.
    std::memcpy(bytes.data() + kTraceHeaderBytes, textLines.data(), std::min(room, textLines.size()));
    std::memcpy(bytes.data() + kTraceSamplesOffset, samples.data(), samples.size());
    return bytes;
}

void WriteTdr(const std::string& path, const TraceHeader& header, const TraceSamples& samples)
{
    WriteBytes(path, TdrBytes(header, samples));
}

} // namespace testsupport
