#pragma once
#include "core/files/TraceSlot.h"

#include <string>

namespace testsupport {

// Plausible header values: range 1000 recorded at 0.125 positions per sample, KU 1.5, markers 100/200.
TraceHeader SampleHeader();

// Sample k = k read as a signed byte (0, 1, … 127, -128, …), so every index shows in the value.
TraceSamples RampSamples();

// Three UTF-16LE lines ended by CR LF, 66 bytes together, as the instrument writes them.
std::string StandardTextLines();

// A reflectogram file of 8706 bytes. `textLines` is placed at offset 72 as given (cut at the
// samples if longer), so a test can put text lines of the wrong length into an otherwise valid file.
std::string TdrBytes(const TraceHeader& header, const TraceSamples& samples,
                     const std::string& textLines = StandardTextLines());
void WriteTdr(const std::string& path, const TraceHeader& header, const TraceSamples& samples);

} // namespace testsupport
