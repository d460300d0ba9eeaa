#pragma once
#include "app/CommandLine.h"

// Jobs that run without a window. Each returns the process exit code: 0 when everything was done,
// non-zero on any failure, after one summary or error line.
int RunExportTexts(const CommandLine& line);
int RunReportPdf(const CommandLine& line);
int RunList(const CommandLine& line);
