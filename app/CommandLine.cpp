#include "app/CommandLine.h"

#include "app/AboutDlg.h"
#include "core/TraceSlot.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text)
{
    return "«" + text + "»";
}

bool IsOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

CommandLine Error(std::string text)
{
    CommandLine line;
    line.job = Job::Error;
    line.error = std::move(text);
    return line;
}

// The whole text must be a finite decimal number above zero ("1.47", "75"; the point is the
// separator whatever the locale).
std::optional<double> PositiveNumber(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// --export-texts FOLDER and --list FOLDER.
CommandLine FolderJob(Job job, const std::vector<std::string>& args)
{
    const std::string& option = args[0];
    if (args.size() < 2 || IsOption(args[1]))
        return Error(option + ": не указана папка");
    if (args.size() > 2)
        return Error(option + ": лишний аргумент " + Quoted(args[2]));
    CommandLine line;
    line.job = job;
    line.folder = args[1];
    return line;
}

// --report-pdf OUT.pdf F1 [F2 [F3]] and --events F1 [F2 …], each with [--ku KU | --v2 V/2].
CommandLine TraceJob(Job job, const std::vector<std::string>& args)
{
    CommandLine line;
    line.job = job;
    const std::string& option = args[0];
    std::size_t first = 1;
    if (job == Job::ReportPdf) {
        if (args.size() < 2 || IsOption(args[1]))
            return Error("--report-pdf: не указан файл отчета (.pdf)");
        line.output = args[1];
        // A forgotten report name would take the first reflectogram's place and overwrite it.
        if (!EndsWithNoCase(line.output, ".pdf"))
            return Error("--report-pdf: имя отчета " + Quoted(line.output) + " должно оканчиваться на .pdf");
        first = 2;
    }
    bool optionsEnded = false;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--ku" || arg == "--v2")) {
            if (line.speed != SpeedOption::None)
                return Error(arg + ": --ku и --v2 указываются не вместе и один раз");
            if (i + 1 >= args.size())
                return Error(arg + ": не указано значение");
            const std::optional<double> value = PositiveNumber(args[i + 1]);
            if (!value)
                return Error(arg + ": " + Quoted(args[i + 1]) +
                             " — не положительное число (пример: " + (arg == "--ku" ? "1.5" : "100.0") + ")");
            line.speed = arg == "--ku" ? SpeedOption::Ku : SpeedOption::V2;
            line.speedValue = *value;
            ++i;
            continue;
        }
        if (!optionsEnded && IsOption(arg))
            return Error(option + ": неизвестный параметр " + Quoted(arg));
        if (job == Job::ReportPdf && line.paths.size() == kMaxStartupTraces)
            return Error("--report-pdf: больше трех рефлектограмм, лишняя " + Quoted(arg));
        line.paths.push_back(arg);
    }
    if (line.paths.empty())
        return Error(option + ": не указана ни одна рефлектограмма");
    return line;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    const auto optionsEnd = std::find(args.begin(), args.end(), "--");
    if (std::find(args.begin(), optionsEnd, "--help") != optionsEnd || (!args.empty() && args[0] == "-h")) {
        CommandLine line;
        line.job = Job::Help;
        return line;
    }
    if (args.empty())
        return {};
    const std::string& first = args[0];
    if (first == "--version") {
        if (args.size() > 1)
            return Error("--version: лишний аргумент " + Quoted(args[1]));
        CommandLine line;
        line.job = Job::Version;
        return line;
    }
    if (first == "--export-texts")
        return FolderJob(Job::ExportTexts, args);
    if (first == "--list")
        return FolderJob(Job::List, args);
    if (first == "--report-pdf")
        return TraceJob(Job::ReportPdf, args);
    if (first == "--events")
        return TraceJob(Job::Events, args);

    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && IsOption(arg)) {
            if (arg == "--export-texts" || arg == "--list" || arg == "--report-pdf" || arg == "--events" ||
                arg == "--version")
                return Error(Quoted(arg) + " должен стоять первым");
            if (arg == "--ku" || arg == "--v2")
                return Error(Quoted(arg) + " действует только с --report-pdf и --events");
            return Error("неизвестный параметр " + Quoted(arg));
        }
        if (line.paths.size() == kMaxStartupTraces)
            return Error("больше трех рефлектограмм, лишняя " + Quoted(arg));
        line.paths.push_back(arg);
    }
    return line;
}

std::string UsageText()
{
    return "Использование:\n"
           "  ondrix                          открыть программу\n"
           "  ondrix ПАПКА                    открыть папку рефлектограмм в библиотеке\n"
           "  ondrix Ф1.tdr [Ф2.tdr [Ф3.tdr]] открыть папку первого файла и показать файлы в П1, П2, П3\n"
           "  ondrix --report-pdf ОТЧЕТ.pdf Ф1.tdr [Ф2.tdr [Ф3.tdr]] [--ku КУ | --v2 V/2]\n"
           "                                  напечатать отчет этих рефлектограмм в файл PDF\n"
           "  ondrix --events Ф1.tdr [Ф2.tdr ...] [--ku КУ | --v2 V/2]\n"
           "                                  вывести неоднородности рефлектограмм (через табуляцию)\n"
           "  ondrix --export-texts ПАПКА     создать файлы с отчетами для всех рефлектограмм папки\n"
           "  ondrix --list ПАПКА             вывести список рефлектограмм папки (через табуляцию)\n"
           "  ondrix --help                   эта справка\n"
           "  ondrix --version                версия программы\n"
           "Числа пишутся с точкой: --ku 1.5, --v2 100.0. Ошибка в аргументах: код выхода 2.\n"
           "\n"
           "Usage:\n"
           "  ondrix                          start the program\n"
           "  ondrix FOLDER                   open a folder of reflectograms in the library\n"
           "  ondrix F1.tdr [F2.tdr [F3.tdr]] open the first file's folder and show the files in P1, P2, P3\n"
           "  ondrix --report-pdf OUT.pdf F1.tdr [F2.tdr [F3.tdr]] [--ku KU | --v2 V/2]\n"
           "                                  write the printed report of these traces to a PDF file\n"
           "  ondrix --events F1.tdr [F2.tdr ...] [--ku KU | --v2 V/2]\n"
           "                                  print the events found on the traces as tab-separated text\n"
           "  ondrix --export-texts FOLDER    write the reports files of every reflectogram of the folder\n"
           "  ondrix --list FOLDER            print the folder's reflectograms as tab-separated text\n"
           "  ondrix --help                   this help\n"
           "  ondrix --version                program version\n"
           "Numbers use a decimal point: --ku 1.5, --v2 100.0. Bad arguments exit with code 2.\n";
}

std::string VersionText()
{
    return std::string(CAboutDlg::kCaption) + "\n";
}

bool StartupOpen::Empty() const
{
    return folder.empty() &&
           std::none_of(traces.begin(), traces.end(), [](const auto& t) { return t.has_value(); });
}

std::string TraceFileProblem(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return "нет такого файла";
    if (fs::is_directory(status))
        return "это папка, а не рефлектограмма";
    if (!fs::is_regular_file(status))
        return "это не файл рефлектограммы";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return "не удается прочитать файл";
    if (size != kTraceFileSize)
        return "это не рефлектограмма: размер " + std::to_string(size) + " байт, а нужно " +
               std::to_string(kTraceFileSize);
    if (!std::ifstream(path, std::ios::binary))
        return "нет прав на чтение файла";
    if (!EndsWithNoCase(fs::path(path).filename().string(), ".tdr"))
        return "это не рефлектограмма: имя файла должно оканчиваться на .tdr";
    if (!ReadTraceFile(path))
        return "не удается прочитать рефлектограмму";
    return {};
}

namespace {

std::string AbsoluteFolder(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    std::string text = absolute.lexically_normal().string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

StartupOpen CheckStartupPaths(const std::vector<std::string>& paths)
{
    StartupOpen open;
    std::error_code ec;
    if (paths.size() == 1 && fs::is_directory(paths[0], ec)) {
        // Listing needs both: reading the names and entering the folder.
        if (fs::directory_iterator(paths[0], ec); ec)
            open.problems.push_back(Quoted(paths[0]) + ": нет доступа к папке");
        else
            open.folder = AbsoluteFolder(paths[0]);
        return open;
    }
    for (std::size_t i = 0; i < paths.size() && i < kMaxStartupTraces; ++i) {
        const std::string& path = paths[i];
        // One path may have meant a folder.
        const std::string problem = paths.size() == 1 && !fs::exists(path, ec) ? "нет такого файла или папки"
                                                                               : TraceFileProblem(path);
        if (!problem.empty()) {
            open.problems.push_back(Quoted(path) + ": " + problem);
            continue;
        }
        const fs::path file(path);
        StartupTrace trace;
        trace.folder = AbsoluteFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
        trace.name = file.stem().string();
        trace.path = trace.folder + file.filename().string();
        if (open.folder.empty())
            open.folder = trace.folder;
        open.traces[i] = std::move(trace);
    }
    return open;
}
