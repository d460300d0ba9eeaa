#pragma once
#include "app/CommandLine.h"

#include <cstdio>

// --report-folder: the folder report as a PDF, and its summary table as tab-separated text on `out`
// (the page's columns, the verdict last). One progress line per file goes to `err` only when it is a
// terminal (`progressLines`); the success line or the reason always does. Settings are read, never
// written; distances use --ku / --v2, else the operator's KU.
int RunReportFolder(const CommandLine& line, std::FILE* out = stdout, std::FILE* err = stderr,
                    bool progressLines = false);
