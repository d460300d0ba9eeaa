#pragma once
#include "app/CommandLine.h"

// Jobs that run without a window. Stdout carries only the data asked for; every message goes to
// stderr as one line naming the path and the reason. Each returns the process exit code: 0 when
// everything was done, kJobFailedExit when the job failed or left a file out, kBadArgumentsExit when
// its folder does not exist.
int RunExportTexts(const CommandLine& line);
int RunReportPdf(const CommandLine& line);
int RunList(const CommandLine& line);
// --export-csv: the traces' samples as a CSV table (core/document/WindowTable.h), the whole first trace's
// range or --range, 500 display points or with --samples every stored sample.
int RunExportCsv(const CommandLine& line);
// --export-png: the main graph of the traces (the whole first trace's range) drawn anew at --size.
int RunExportPng(const CommandLine& line);
