#pragma once
#include "core/files/TraceSlot.h"
#include "platform/WriteResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reports files: the 8000 samples of a reflectogram as decimal text, one per line, CR LF.

// The reports text of one trace.
std::string TraceText(const TraceSamples& samples);
// Room that WriteTraceText needs: six bytes per line ("-128" CR LF) and two of slack.
inline constexpr std::size_t kTraceTextRoom = kTraceSamples * 6 + 2;
// Writes the text into `out` (kTraceTextRoom bytes) and returns its length; a reused buffer keeps a
// whole folder's export free of allocations.
std::size_t WriteTraceText(const TraceSamples& samples, char* out);

// folder + the reflectogram's file name without its last four characters + ".txt".
std::string ReportPathFor(const std::string& folder, const std::string& traceFileName);

// Why a "*.tdr" entry got no reports file.
struct ReportSkip {
    enum class Step { Size, Read, Write };
    std::string name;       // the entry's file name
    Step step = Step::Size; // other size; the reflectogram could not be read; the report not written
    std::uint64_t size = 0; // the entry's size
    int error = 0;          // Read: errno
    platform::WriteResult written; // Write: why the report was not written
};

struct ReportCounts {
    int written = 0;    // reports files written
    int skipped = 0;    // "*.tdr" entries that got none, for one of the three reasons below
    int otherSize = 0;  // not 8706 bytes long
    int unreadable = 0; // the reflectogram could not be read
    int unwritten = 0;  // its report could not be written
    int firstReadError = 0;                  // errno of the first reflectogram that could not be read
    std::string firstUnwritten;              // path of the first report that could not be written
    platform::WriteResult firstWriteFailure; // and why
    std::vector<ReportSkip> skips;           // one per skipped entry, in listing order
};

// Why entries were skipped, for a status line or the command line: "другой размер: 1; не удалось
// прочитать: 1 — нет прав на чтение; не удалось записать: 2 — нет прав на запись". Empty when none was.
std::string ReportSkipReasons(const ReportCounts& counts);

// Called after each "*.tdr" entry with the entries done so far and their total.
using ReportProgress = std::function<void(int done, int total)>;

// Writes a reports file beside every reflectogram file (exactly 8706 bytes) of `folder`, replacing
// an existing one through a temporary file, so a report that cannot be written whole keeps what it
// held. A file that cannot be read, or whose report cannot be written, is skipped and the rest go
// on; an existing report marked read-only is left as it is.
ReportCounts WriteReportFiles(const std::string& folder, const ReportProgress& progress = {});
