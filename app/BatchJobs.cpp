#include "app/BatchJobs.h"

#include "platform/FsPath.h"

#include "app/Console.h"
#include "core/units/RangeTable.h"
#include "core/files/ReflectogramFolder.h"
#include "core/files/TraceTexts.h"
#include "core/document/WindowTable.h"
#include "platform/Files.h"
#include "platform/WriteResult.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "panels/graph/GraphImage.h"
#include "panels/report/PrintedReport.h"

#include <QApplication>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using console::Access;
using console::ErrorPhrase;
using console::Say;

std::string Quoted(const std::string& text)
{
    return "«" + text + "»";
}

// Why a file that the listing found cannot be read.
std::string ReadProblem(const std::string& path)
{
    if (const int error = platform::OpenForReadError(path); error != 0)
        return ErrorPhrase(error, Access::Read);
    return "не удается прочитать заголовок";
}

// The library's columns, then the note's fields.
void AppendRow(std::string& out, const std::array<std::string, kFolderColumns>& cells,
               const std::array<std::string, kNoteFields>& note, bool* replaced)
{
    // Column 0 is the slot colour swatch: nothing to read in text.
    for (int c = 1; c < kFolderColumns; ++c) {
        bool cellReplaced = false;
        out += console::Escaped(cells[static_cast<std::size_t>(c)], &cellReplaced);
        out += '\t';
        *replaced = *replaced || cellReplaced;
    }
    // Notes are read as UTF-8 already; their line breaks print as "\n" like any other.
    for (std::size_t i = 0; i < note.size(); ++i) {
        out += console::Escaped(note[i]);
        out += i + 1 < note.size() ? '\t' : '\n';
    }
}

std::string SkipReason(const ReportSkip& skip, const std::string& folder)
{
    switch (skip.step) {
    case ReportSkip::Step::Size:
        return "это не рефлектограмма: размер " + std::to_string(skip.size) + " байт, а нужно " +
               std::to_string(kTraceFileSize);
    case ReportSkip::Step::Read:
        return "не удается прочитать: " + ErrorPhrase(skip.error, Access::Read);
    case ReportSkip::Step::Write:
        return "не удалось записать файл с отчетом " + Quoted(ReportPathFor(folder, skip.name)) + ": " +
               skip.written.Reason();
    }
    return {};
}

// A document on the settings of an empty param.ini, never written back: the window's speed, offsets
// and cursors are no batch job's business.
struct ReadOnlyDocument {
    CVelmarDoc doc;
    ReadOnlyDocument()
    {
        doc.saveSettingsOnClose = false;
        doc.UseDefaultSettings();
    }
};

// The traces of a --report-pdf or --export-csv line, checked: 0, or the exit code after saying why not.
int CheckJobTraces(const char* job, const CommandLine& line, StartupOpen& traces)
{
    traces = CheckStartupPaths(line.paths);
    if (!traces.problems.empty()) {
        for (const std::string& problem : traces.problems)
            Say(job, problem);
        return kJobFailedExit;
    }
    if (!traces.traces[0] && !traces.traces[1] && !traces.traces[2]) {
        // A lone folder (even one named x.tdr) is no trace: said as --events says it.
        if (line.paths.size() == 1 && !traces.folder.empty()) {
            Say(job, Quoted(line.paths[0]) + ": " + TraceFileProblem(line.paths[0]));
            return kJobFailedExit;
        }
        Say(job, "нужен хотя бы один файл рефлектограммы (.tdr)");
        return kBadArgumentsExit;
    }
    return 0;
}

// Loads checked traces into the document's slots, shown, with the first trace's range and no
// magnifier, and the speed of --ku or --v2, else the first trace's own KU; 0, or the exit code
// after saying why not.
int LoadJobTraces(const char* job, const StartupOpen& traces, const CommandLine& line, CVelmarDoc& doc)
{
    for (std::size_t k = 0; k < traces.traces.size(); ++k) {
        const std::optional<StartupTrace>& trace = traces.traces[k];
        if (!trace)
            continue;
        if (!LoadTraceFile(doc.slots[k], trace->folder, trace->name)) {
            Say(job, Quoted(trace->path) + ": не удается прочитать рефлектограмму");
            return kJobFailedExit;
        }
        doc.slots[k].shown = true;
    }
    // The whole trace as the instrument recorded it: its range, no magnifier.
    if (traces.traces[0] && rangetable::IndexOf(doc.slots[0].range) >= 0)
        doc.range = doc.slots[0].range;
    doc.zoomLevel = 0;
    // --difference: D of that pair, lined up as the window does when the mode is turned on.
    if (line.differencePair >= 0) {
        doc.difference = DifferenceState{};
        doc.difference.on = true;
        doc.difference.pair = line.differencePair;
        doc.difference.reversed = line.differenceReversed;
        difference::FindShift(doc);
    }
    // A speed given here is printed in its own unit, whatever the window last showed.
    if (line.speed == SpeedOption::Ku) {
        doc.SetKu(line.speedValue);
        doc.velocityMode = false;
    } else if (line.speed == SpeedOption::V2) {
        doc.SetKu(150.0 / line.speedValue);
        doc.velocityMode = true;
    } else if (traces.traces[0]) {
        // The KU recorded with the first trace, as --list shows it.
        doc.ku = UsableKu(doc.slots[0].ku);
    }
    return 0;
}

} // namespace

namespace batch {

// A job's folder must exist (kBadArgumentsExit otherwise) and be readable and enterable
// (kJobFailedExit otherwise, since an unreadable folder would look empty); 0 when it is.
int CheckFolder(const char* job, const std::string& folder)
{
    const platform::FolderCheck check = platform::CheckFolder(folder);
    switch (check.stage) {
    case platform::FolderCheck::Stage::Usable:
        return 0;
    case platform::FolderCheck::Stage::Look:
        Say(job, Quoted(folder) + ": " +
                     (check.error == ENOENT ? "нет такой папки" : ErrorPhrase(check.error, Access::Read)));
        return check.error == ENOENT || check.error == ENOTDIR ? kBadArgumentsExit : kJobFailedExit;
    case platform::FolderCheck::Stage::NotAFolder:
        Say(job, Quoted(folder) + ": это не папка");
        return kBadArgumentsExit;
    case platform::FolderCheck::Stage::List:
        Say(job, Quoted(folder) + ": не удается прочитать папку: " + ErrorPhrase(check.error, Access::Read));
        return kJobFailedExit;
    case platform::FolderCheck::Stage::Enter:
        // Without the right to enter, the names are seen but no file can be examined.
        Say(job, Quoted(folder) + ": не удается войти в папку: " + ErrorPhrase(check.error, Access::Read));
        return kJobFailedExit;
    }
    return kJobFailedExit;
}

// The report's folder must take a new file; empty when it does, else why not. Checked before the page
// is drawn, with a real file, so the reason is the system's own.
std::string OutputProblem(const std::string& output)
{
    std::error_code ec;
    if (std::filesystem::is_directory(platform::FsPath(output), ec))
        return "это папка";
    const std::string parent = platform::Utf8Name(platform::FsPath(output).parent_path());
    if (const int error = platform::FolderTakesNewFile(parent); error != 0)
        return ErrorPhrase(error, Access::Write);
    return {};
}

// The Qt application a drawing job needs. No display is needed: pages and pictures are drawn off
// screen. Qt's notes about the session (no runtime folder...) are not the job's business; its errors are.
std::unique_ptr<QApplication> OffscreenApplication(const char* job)
{
    // A caller that has one already (the tests) keeps it.
    if (QCoreApplication::instance() != nullptr)
        return nullptr;
    static const char* jobName = nullptr;
    jobName = job;
#ifdef _WIN32
    // Windows' offscreen plugin finds no fonts; the minimal one reads the system's.
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            Say(jobName, "Qt: " + message.toStdString());
    });
    static char programName[] = "ondrix";
    static int qtArgc = 1;
    static char* qtArgv[] = {programName, nullptr};
    return std::make_unique<QApplication>(qtArgc, qtArgv);
}

} // namespace batch

using batch::CheckFolder;
using batch::OffscreenApplication;
using batch::OutputProblem;

int RunList(const CommandLine& line)
{
    constexpr const char* kJob = "--list";
    if (const int exit = CheckFolder(kJob, line.folder); exit != 0)
        return exit;
    // A fixed format for scripts: the unit is the option's, never the window's setting.
    const bool velocityMode = line.speed == SpeedOption::V2;
    const std::string folder = WithSeparator(line.folder);
    FolderLeftOut leftOut;
    const std::vector<FolderRow> rows = ListReflectogramFolder(folder, velocityMode, &leftOut);
    const std::vector<std::string>& unreadable = leftOut.unreadableNames;
    std::string out;
    bool replaced = false;
    AppendRow(out, FolderColumnTitles(velocityMode), NoteFieldTitles(), &replaced);
    for (const FolderRow& row : rows) {
        bool rowReplaced = false;
        AppendRow(out, row.cells, NoteFieldValues(row.note), &rowReplaced);
        if (rowReplaced)
            Say(kJob, Quoted(line.folder) + ": имя файла " + Quoted(row[kFolderNameColumn]) +
                          " не в кодировке UTF-8, в списке его байты заменены на U+FFFD");
    }
    // Every file left out is named, as --export-texts names those it skips.
    for (const std::string& name : leftOut.otherSizeNames) {
        const std::optional<platform::FileEntry> entry = platform::StatFile(folder + name);
        Say(kJob, Quoted(folder + name) + ": не вошел в список: это не рефлектограмма" +
                      (entry ? ": размер " + std::to_string(entry->size) + " байт, а нужно " + std::to_string(kTraceFileSize)
                             : std::string()));
    }
    for (const std::string& name : unreadable)
        Say(kJob, Quoted(folder + name) + ": не вошел в список: " + ReadProblem(folder + name));
    if (!console::WriteStdout(out, kJob))
        return kJobFailedExit;
    return leftOut.Total() == 0 ? 0 : kJobFailedExit;
}

int RunExportTexts(const CommandLine& line)
{
    constexpr const char* kJob = "--export-texts";
    if (const int exit = CheckFolder(kJob, line.folder); exit != 0)
        return exit;
    const std::string folder = WithSeparator(line.folder);
    const ReportCounts counts = WriteReportFiles(folder);
    for (const ReportSkip& skip : counts.skips)
        Say(kJob, Quoted(folder + skip.name) + ": пропущен: " + SkipReason(skip, folder));
    Say(kJob, Quoted(line.folder) + ": создано файлов с отчетами: " + std::to_string(counts.written) +
                  ", пропущено: " + std::to_string(counts.skipped) +
                  (counts.skipped > 0 ? " (" + ReportSkipReasons(counts) + ")" : ""));
    return counts.skipped > 0 ? kJobFailedExit : 0;
}

int RunReportPdf(const CommandLine& line)
{
    constexpr const char* kJob = "--report-pdf";
    StartupOpen traces;
    if (const int exit = CheckJobTraces(kJob, line, traces); exit != 0)
        return exit;
    const std::string cannotWrite = "Не удалось записать файл отчета: " + Quoted(line.output) + ": ";
    if (const std::string why = OutputProblem(line.output); !why.empty()) {
        Say(kJob, cannotWrite + why);
        return kJobFailedExit;
    }

    const std::unique_ptr<QApplication> qtApp = OffscreenApplication(kJob);

    ReadOnlyDocument settings;
    CVelmarDoc& doc = settings.doc;
    if (const int exit = LoadJobTraces(kJob, traces, line, doc); exit != 0)
        return exit;

    // The organisation's lines as the window prints them.
    const ContactLines contacts = ReadContactLines(CVelmarDoc::SettingsPath());
    if (const platform::WriteResult written = WriteReportPdf(doc, line.output, contacts); !written) {
        Say(kJob, cannotWrite + written.Reason());
        return kJobFailedExit;
    }
    Say(kJob, "отчет записан в " + Quoted(line.output));
    return 0;
}

int RunExportCsv(const CommandLine& line)
{
    constexpr const char* kJob = "--export-csv";
    StartupOpen traces;
    if (const int exit = CheckJobTraces(kJob, line, traces); exit != 0)
        return exit;
    ReadOnlyDocument settings;
    CVelmarDoc& doc = settings.doc;
    if (const int exit = LoadJobTraces(kJob, traces, line, doc); exit != 0)
        return exit;
    if (line.range > 0)
        doc.range = line.range;
    // The grid is the window's business: a script's distances follow the KU alone.
    doc.gridInUse = false;
    const CsvTable table = WindowTable(doc, line.allSamples ? WindowRows::AllSamples : WindowRows::DisplayPoints);
    if (const CsvWriteResult written = WriteCsv(line.output, table); !written) {
        Say(kJob, platform::WriteFailureText(line.output, written));
        return kJobFailedExit;
    }
    Say(kJob, "таблица записана в " + Quoted(line.output) + ": строк " + std::to_string(table.distances.size()));
    return 0;
}

int RunExportPng(const CommandLine& line)
{
    constexpr const char* kJob = "--export-png";
    StartupOpen traces;
    if (const int exit = CheckJobTraces(kJob, line, traces); exit != 0)
        return exit;
    const std::unique_ptr<QApplication> qtApp = OffscreenApplication(kJob);
    ReadOnlyDocument settings;
    CVelmarDoc& doc = settings.doc;
    if (const int exit = LoadJobTraces(kJob, traces, line, doc); exit != 0)
        return exit;
    // As the CSV job: a script's distances follow the KU alone.
    doc.gridInUse = false;
    const QImage image = DrawnGraphImage(doc, line.imageSize);
    if (image.isNull()) {
        Say(kJob, "не удалось нарисовать изображение " + std::to_string(line.imageSize.width) + "x" +
                      std::to_string(line.imageSize.height));
        return kJobFailedExit;
    }
    if (const platform::WriteResult written = WritePngImage(line.output, image); !written) {
        Say(kJob, platform::WriteFailureText(line.output, written));
        return kJobFailedExit;
    }
    Say(kJob, "изображение " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
                  " записано в " + Quoted(line.output));
    return 0;
}
