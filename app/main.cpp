/*
 * Turns the command line into one job and the job's result into the exit code. main parses the
 * arguments once and answers or hands on each job in its switch; only the Gui job goes on to
 * RunGui. There the order counts: the display is checked and Qt's start-up messages are caught
 * before QApplication is built, and the application object comes after it, so it is destroyed
 * first.
 */
#include "app/BatchJobs.h"
#include "app/CommandLine.h"
#include "app/EventsJob.h"
#include "app/TwoEndJob.h"
#include "app/FolderReportJob.h"
#include "platform/Files.h"
#include "app/Console.h"
#include "platform/qt/QuitOnSignal.h"
#include "app/Usage.h"
#include "app/VelmarApp.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/qt/AppStyle.h"
#include "platform/qt/Translations.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Platforms that draw on a display server need one to talk to.
bool DisplayMissing()
{
#ifdef _WIN32
    return false; // the desktop is always there
#else
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = platform ? platform : "";
    // An unset or empty name counts as needing a server, since the platform is then still to be
    // chosen. rfind(x, 0) == 0 is a prefix test, so "wayland-egl" counts too, while "offscreen"
    // does not.
    const bool needsServer = name.empty() || name.rfind("xcb", 0) == 0 || name.rfind("wayland", 0) == 0;
    auto set = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    return needsServer && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
#endif
}

// Messages of the start-up, kept back so that a failing platform ends in one line.
std::vector<std::pair<QtMsgType, QString>>& StartupMessages()
{
    static std::vector<std::pair<QtMsgType, QString>> messages;
    return messages;
}

void StartupHandler(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message)
{
    // Qt ends the program itself once the handler of a fatal message returns, so the exit has to
    // happen here. _Exit skips destructors and exit handlers, which would otherwise run with
    // QApplication half built.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "ondrix: cannot open the display: %s\n",
                     message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit().constData());
        std::_Exit(1);
    }
    StartupMessages().emplace_back(type, message);
}

int RunGui(char* program, const CommandLine& line)
{
    if (DisplayMissing()) {
        console::Say("no display (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)");
        return 1;
    }
    StartupOpen startupOpen = CheckStartupPaths(line.paths);
    for (const std::string& problem : startupOpen.problems)
        console::Say(problem);
    platform::PrepareFolders({platform::InstalledSamplesFolder(), ONDRIX_SOURCE_SAMPLES});

    // Qt sees no arguments: a file named like one of its options must stay a file.
    static char fallbackName[] = "ondrix";
    int qtArgc = 1;
    // QApplication keeps using argc and argv after its constructor, so both are declared before
    // qtApp and outlive it.
    char* qtArgv[] = {program ? program : fallbackName, nullptr};
    // A platform set by the caller wins. The variable has to be in place before QApplication is
    // built, which reads it.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        if (const std::string preferred = platform::PreferredWindowPlatform(); !preferred.empty())
            qputenv("QT_QPA_PLATFORM", preferred.c_str());
    // Only the constructor runs under the start-up handler; the previous one is back before the
    // collected messages are printed.
    const QtMessageHandler previous = qInstallMessageHandler(StartupHandler);
    QApplication qtApp(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    for (const auto& [type, message] : StartupMessages())
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    // Without the package Qt's dialogs speak English; everything else still works.
    platform::InstallQtTranslations();
    platform::UseAppStyle();

    QuitOnSignal quitOnSignal;
    // Declared after qtApp, so its windows are gone before QApplication is, on the early return as
    // well.
    CVelmarApp app;
    app.SetStartupOpen(std::move(startupOpen));
    if (!app.InitInstance())
        return 1;
    // The start-up benchmark asks when the first frame stood.
    if (qEnvironmentVariableIsSet("ONDRIX_FIRST_FRAME_MARK")) {
        // Printed in nanoseconds of the monotonic clock: 12 s and 345 ns give 12000000345. The
        // seconds are widened before the multiplication because such a product does not fit in 32
        // bits.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    }
    const int code = QApplication::exec();
    // Called explicitly because the destructor passes false and would show no message box.
    app.ExitInstance(!quitOnSignal.Signalled());
    return code;
}

// The jobs that read param.ini read only its first megabyte; a bigger file is no settings file.
void WarnOfLargeSettings(Job job)
{
    const char* name = job == Job::ReportPdf   ? "--report-pdf"
                       : job == Job::Events    ? "--events"
                       : job == Job::ExportCsv ? "--export-csv"
                       : job == Job::ExportPng ? "--export-png"
                                               : nullptr;
    // The remaining jobs have no name here and get no warning.
    if (name == nullptr)
        return;
    const std::string path = platform::SettingsFile();
    if (const std::optional<platform::FileEntry> entry = platform::StatFile(path);
        entry && entry->size > platform::kSettingsReadLimit)
        console::Say(name, "«" + path + "»: файл настроек больше 1 МБ, прочитан только его первый 1 МБ");
}

} // namespace

int main(int argc, char** argv)
{
    platform::PrepareStdio();
    const CommandLine line = ParseCommandLine(platform::ProgramArguments(argc, argv));
    WarnOfLargeSettings(line.job);
    switch (line.job) {
    case Job::Help:
        return console::WriteStdout(UsageText(), "--help") ? 0 : kJobFailedExit;
    case Job::Version:
        return console::WriteStdout(VersionText(), "--version") ? 0 : kJobFailedExit;
    case Job::Error:
        console::Say(line.error + " (ondrix --help)");
        return kBadArgumentsExit;
    case Job::ExportTexts:
        return RunExportTexts(line);
    case Job::ReportPdf:
        return RunReportPdf(line);
    case Job::List:
        return RunList(line);
    case Job::Events:
        return RunEvents(line);
    case Job::TwoEnd:
        return RunTwoEnd(line);
    case Job::ExportCsv:
        return RunExportCsv(line);
    case Job::ExportPng:
        return RunExportPng(line);
    case Job::ReportFolder:
        return RunReportFolder(line, stdout, stderr, platform::StderrIsTerminal());
    case Job::Gui:
        break;
    }
    // argc can be 0; RunGui then puts a name of its own in place of the null pointer.
    return RunGui(argc > 0 ? argv[0] : nullptr, line);
}
