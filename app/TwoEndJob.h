#pragma once
#include "app/CommandLine.h"

#include <cstdio>

// --two-end: the pairs of the two-end measurement of end A's and end B's reflectograms as
// tab-separated text with a title line: №, from A, from B, mismatch, place from A (metres), KU, kind.
// Distances use --ku / --v2, else the operator's KU (settings read, never written); --length gives L.
// A file that cannot be read, or a measurement that finds no line or no pair, is named on `err` with
// the reason, and the exit code is 1.
int RunTwoEnd(const CommandLine& line, std::FILE* out = stdout, std::FILE* err = stderr);
