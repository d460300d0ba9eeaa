#pragma once
#include "app/CommandLine.h"

#include <memory>
#include <string>

class QApplication;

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

// What the jobs share.
namespace batch {
// A job's folder must exist (kBadArgumentsExit otherwise) and be readable and enterable
// (kJobFailedExit otherwise); 0 when it is. Says why not on stderr.
int CheckFolder(const char* job, const std::string& folder);
// Why the folder of `output` would not take the file; empty when it would.
std::string OutputProblem(const std::string& output);
// The offscreen Qt application a drawing job needs; Qt's own errors are said as the job's.
std::unique_ptr<QApplication> OffscreenApplication(const char* job);
} // namespace batch
