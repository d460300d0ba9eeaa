#pragma once
#include "app/CommandLine.h"

#include "core/files/TraceSlot.h"

#include <cstdio>
#include <optional>
#include <string>

class CVelmarDoc;

// A document for a job without a window: settings read, never written; the KU of --ku / --v2.
void PrepareJobDocument(CVelmarDoc& doc, const CommandLine& line);
// The reflectogram at `path`; when it cannot be read, why, on `err` ("ondrix: JOB: «PATH»: reason").
std::optional<TraceFile> ReadJobTrace(const std::string& path, const char* job, std::FILE* err);

// --events: the events of each reflectogram as tab-separated text, one titled table for all files:
// file, №, position, distance in metres, kind, polarity (+ the launch's sign), amplitude in % of the
// launch, remark. Distances use --ku / --v2, else the operator's KU (settings read, never written).
// A file that cannot be read is named on `err` and the rest go on; the exit code is then 1.
int RunEvents(const CommandLine& line, std::FILE* out = stdout, std::FILE* err = stderr);
