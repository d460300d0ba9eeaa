#pragma once
#include "core/files/ImageSize.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// What the program was asked to do by its arguments. Parsing touches no file and needs no display,
// so --help, --version and argument errors work anywhere.
enum class Job {
    Gui,         // the window; `paths` (a folder, or up to three reflectograms) are opened in it
    Help,        // usage on stdout
    Version,     // version line on stdout
    ExportTexts, // reports files of every reflectogram of `folder`
    ReportPdf,   // one-page report of `paths` into `output`
    List,        // the library rows of `folder` as tab-separated text
    Events,      // the events found on each of `paths` as tab-separated text
    ExportCsv,   // the samples of `paths` as a CSV table into `output`
    ExportPng,   // the main graph of `paths` drawn at `imageSize` into the PNG file `output`
    TwoEnd,      // the two-end pairs of `paths` (end A, end B) as tab-separated text
    ReportFolder, // the folder report of `folder` into the PDF `output`, its summary on stdout
    Error,       // bad arguments: `error` is one line naming the argument; exit code 2
};

// --ku or --v2: List prints the speed column in that unit (KU when none is given); ReportPdf sets the
// speed to the value given and prints it in that unit.
enum class SpeedOption { None, Ku, V2 };

struct CommandLine {
    Job job = Job::Gui;
    std::vector<std::string> paths;        // Gui: as given (a folder, or files); ReportPdf, Events: the reflectograms
    std::string folder;                    // ExportTexts, List
    std::string output;                    // ReportPdf, ExportCsv, ExportPng
    SpeedOption speed = SpeedOption::None; // List, ReportPdf, Events, ExportCsv, ExportPng: --ku or --v2
    double speedValue = 0;                 // ReportPdf, Events, ExportCsv, ExportPng: > 0 when `speed` is set
    double range = 0;                      // ExportCsv: --range, one of the instrument's; 0 when not given
    bool allSamples = false;               // ExportCsv: --samples, every stored sample instead of 500 points
    ImageSize imageSize;                   // ExportPng: --size, 1920x1080 when not given
    int differencePair = -1;               // ReportPdf, ExportCsv: --difference, 0 … 2 for 1-2, 1-3, 2-3; -1 none
    bool differenceReversed = false;       // --difference 2-1, 3-1 or 3-2
    std::optional<double> lineLength;      // TwoEnd: --length, metres
    double expectedLength = 0;             // ReportFolder: --expected-length, metres; 0 when not given
    double tolerance = 0;                  // ReportFolder: --tolerance, %
    std::string reference;                 // ReportFolder: --reference, the folder of good recordings
    bool summaryOnly = false;              // ReportFolder: --summary-only, no page per reflectogram
    std::string error;                     // Job::Error
};

inline constexpr int kMaxStartupTraces = 3;
inline constexpr int kJobFailedExit = 1;
inline constexpr int kBadArgumentsExit = 2;

// `args` are the arguments after the program's name. A job is named by the first argument; its
// options may come anywhere after it until "--", and an option's value may follow it as the next
// argument or after "=" (--ku=1.5, --list=FOLDER).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string VersionText();

// A reflectogram named on the command line and found fit to open.
struct StartupTrace {
    std::string path;   // absolute
    std::string folder; // absolute, ending with '/'
    std::string name;   // file name without ".tdr", as the library and LoadTraceFile take it
};

// What the window opens at start: a folder for the library and the traces for П1, П2, П3 (a slot
// keeps the place of its argument, so a bad first file leaves П1 empty). `problems` holds one
// Russian line per path that cannot be opened, naming the path and why; files beyond the third
// share one line.
struct StartupOpen {
    std::string folder; // absolute, ending with '/'; empty: the library keeps its own folder
    std::array<std::optional<StartupTrace>, kMaxStartupTraces> traces;
    std::vector<std::string> problems;
    std::string measurement; // a measurement file (".ondm") to open instead, absolute

    bool Empty() const;
};

// Checks the paths of a Gui command line: one folder, or reflectograms (exactly 8706 bytes, readable,
// named *.tdr), of which the first three are opened (a file manager may pass many). The folder
// opened for files is the first good file's folder.
StartupOpen CheckStartupPaths(const std::vector<std::string>& paths);

// Why `path` cannot be read as a reflectogram, as a Russian phrase; empty when it can.
std::string TraceFileProblem(const std::string& path);
