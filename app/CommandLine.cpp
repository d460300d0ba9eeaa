/*
 * Turns the program's arguments into one CommandLine and checks the paths it names before a window
 * or a job uses them. ParseCommandLine picks a row of the Jobs table by the first argument,
 * CollectArgs sorts the rest into options and operands by that row, and the row's finish function
 * checks them and fills the result. These steps report failure as a text for the user, with an
 * empty string meaning success. Parsing does not look at the disk: that is left to
 * CheckStartupPaths, which takes the parsed paths later and runs TraceFileProblem on those meant
 * as traces.
 */
#include "app/CommandLine.h"

#include "platform/FsPath.h"

#include "app/AboutDlg.h"
#include "app/Console.h"
#include "core/document/DocDifference.h"
#include "core/units/RangeTable.h"
#include "core/files/TraceSlot.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text)
{
    return "«" + text + "»";
}

// A lone "-" is not an option and ends up among the operands.
bool IsOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    // Must come first: std::equal below walks the whole suffix and does not check where the text
    // ends.
    if (text.size() < suffix.size())
        return false;
    // Compares from the last character backwards, so "Report.PDF" matches ".pdf". The casts matter
    // for UTF-8 names: std::tolower is undefined for a negative char.
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Starts from a fresh CommandLine, so nothing a finish function had filled in before it failed
// reaches the caller.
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
    // The fixed format takes no exponent: "1e3" stops at the "e", ptr is then not at the end, and
    // the text is refused. "1,5", "+5" and " 5" are refused too. from_chars does accept "inf" and
    // "nan", hence the isfinite test.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// An option that a job takes after its name.
struct OptionRule {
    std::string_view name;
    // When true, the value follows "=" or is the next argument; when false, a value given with "="
    // is an error.
    bool takesValue;
};

// The arguments after a job's name, sorted out: options with their values, in order, and the rest.
struct JobArgs {
    // Repeats are kept, so it is up to the finish function whether a second use is an error or the
    // last one wins. The value is empty for an option that takes none.
    std::vector<std::pair<std::string, std::string>> options;
    // Paths and other plain arguments in the order typed; the finish functions give them meaning
    // by position.
    std::vector<std::string> operands;
};

// Fills the command line from the sorted arguments; the error text, or empty.
using JobFinish = std::string (*)(const JobArgs& args, CommandLine& line);

// One job of the command line. A new job is a row here, its finish function and its runner in main.
struct JobRule {
    std::string_view name; // the first argument; empty for the window
    Job job;
    std::vector<OptionRule> options;
    JobFinish finish;
};

// --ku or --v2, at most one of them and once; `withValue`: each carries a positive number.
std::string TakeSpeed(const JobArgs& args, bool withValue, CommandLine& line)
{
    // The loop sees options of the whole job and passes over those that are not a speed.
    // `withValue` must agree with takesValue in the job's row: without a value, the stored text is
    // empty and PositiveNumber would refuse it.
    for (const auto& [name, value] : args.options) {
        if (name != "--ku" && name != "--v2")
            continue;
        // Doubles as the repeat check: the first speed option moves line.speed off None, so "--ku
        // 1.5 --v2 100" and "--ku 1.5 --ku 1.6" both stop here.
        if (line.speed != SpeedOption::None)
            return name + ": --ku и --v2 указываются не вместе и один раз";
        line.speed = name == "--ku" ? SpeedOption::Ku : SpeedOption::V2;
        if (!withValue)
            continue;
        const std::optional<double> number = PositiveNumber(value);
        if (!number)
            return name + ": " + Quoted(value) + " — не положительное число (пример: " +
                   (name == "--ku" ? "1.5" : "100.0") + ")";
        line.speedValue = *number;
    }
    return {};
}

// Sets no limit on the number of paths: CheckStartupPaths opens the first ones and reports the
// rest, so a large selection still opens something.
std::string FinishGui(const JobArgs& args, CommandLine& line)
{
    line.paths = args.operands;
    return {};
}

std::string FinishVersion(const JobArgs& args, CommandLine& /*line*/)
{
    if (!args.operands.empty())
        return "--version: лишний аргумент " + Quoted(args.operands[0]);
    return {};
}

// --export-texts FOLDER and --list FOLDER.
std::string FinishFolder(const char* job, const JobArgs& args, CommandLine& line)
{
    // The second test catches "--list=", which arrives as one empty operand.
    if (args.operands.empty() || args.operands[0].empty())
        return std::string(job) + ": не указана папка";
    // The hint is for "--list --ku 1.5 DIR": --ku takes no value there, so "1.5" becomes the
    // folder and DIR the extra argument. It shows only if line.speed was set before this call.
    if (args.operands.size() > 1)
        return std::string(job) + ": лишний аргумент " + Quoted(args.operands[1]) +
               (line.speed != SpeedOption::None ? " (--ku и --v2 здесь без значения)" : "");
    line.folder = args.operands[0];
    return {};
}

std::string FinishExportTexts(const JobArgs& args, CommandLine& line)
{
    return FinishFolder("--export-texts", args, line);
}

std::string FinishList(const JobArgs& args, CommandLine& line)
{
    // Runs before FinishFolder, whose hint about --ku and --v2 depends on line.speed. The option
    // here only chooses the unit, so no number is asked for.
    if (std::string error = TakeSpeed(args, false, line); !error.empty())
        return error;
    return FinishFolder("--list", args, line);
}

// --report-pdf and --export-csv: the output file, named with its extension, then one to three traces.
std::string TakeOutputAndTraces(const char* job, const char* extension, const char* what, const JobArgs& args,
                                CommandLine& line)
{
    const std::string name = job;
    if (args.operands.empty())
        return name + ": не указан " + what + " (" + extension + ")";
    line.output = args.operands[0];
    // A forgotten output name would take the first reflectogram's place and overwrite it.
    if (!EndsWithNoCase(line.output, extension))
        return name + ": имя " + Quoted(line.output) + " должно оканчиваться на " + extension;
    // The first operand is the output, so traces start at the second. begin() + 1 is valid because
    // an empty list has already returned.
    line.paths.assign(args.operands.begin() + 1, args.operands.end());
    if (line.paths.empty())
        return name + ": не указана ни одна рефлектограмма";
    // The index used in the message exists because the size is above the limit; it names the first
    // trace too many.
    if (line.paths.size() > kMaxStartupTraces)
        return name + ": больше трех рефлектограмм, лишняя " + Quoted(line.paths[kMaxStartupTraces]);
    return TakeSpeed(args, true, line);
}

// --difference A-B: the difference trace of two of the traces given, numbered from 1.
std::string TakeDifference(const JobArgs& args, CommandLine& line)
{
    // Needs line.paths already filled, since the pair is checked against the number of traces
    // given.
    for (const auto& [name, value] : args.options) {
        if (name != "--difference")
            continue;
        if (line.differencePair >= 0)
            return "--difference указывается один раз";
        // The table holds slot indexes from 0 while the user counts from 1, and both orders are
        // accepted: the pair {0, 2} matches "1-3" and "3-1". The comparison is on the whole text,
        // so "2-2" or "1 - 2" finds nothing.
        const auto pair = std::find_if(kDifferencePairs.begin(), kDifferencePairs.end(), [&](const auto& p) {
            return value == std::to_string(p[0] + 1) + "-" + std::to_string(p[1] + 1) ||
                   value == std::to_string(p[1] + 1) + "-" + std::to_string(p[0] + 1);
        });
        if (pair == kDifferencePairs.end())
            return "--difference: " + Quoted(value) + " — не пара рефлектограмм (1-2, 1-3 или 2-3)";
        line.differencePair = static_cast<int>(pair - kDifferencePairs.begin());
        // Reversed when the first number typed is not the pair's first slot. For "3-1" and the
        // pair {0, 2}, '3' - '1' is 2, not 0, so it is reversed; "1-3" gives 0 and is not. The
        // value matched a pair above, so front() has a character to read.
        line.differenceReversed = value.front() - '1' != (*pair)[0];
        // Checks the pair's second slot against the count: "1-3" with two traces gives 2 >= 2 and
        // asks for the third.
        if (static_cast<std::size_t>((*pair)[1]) >= line.paths.size())
            return "--difference " + value + ": указано рефлектограмм " + std::to_string(line.paths.size()) +
                   ", нужна " + std::to_string((*pair)[1] + 1) + "-я";
    }
    return {};
}

std::string FinishReportPdf(const JobArgs& args, CommandLine& line)
{
    // Must precede TakeDifference, which counts the paths filled in here.
    if (std::string error = TakeOutputAndTraces("--report-pdf", ".pdf", "файл отчета", args, line); !error.empty())
        return error;
    return TakeDifference(args, line);
}

std::string FinishExportCsv(const JobArgs& args, CommandLine& line)
{
    if (std::string error = TakeOutputAndTraces("--export-csv", ".csv", "файл таблицы", args, line); !error.empty())
        return error;
    for (const auto& [name, value] : args.options) {
        if (name == "--samples") {
            line.allSamples = true;
        } else if (name == "--range") {
            const std::optional<double> number = PositiveNumber(value);
            // A positive number is not enough: it must also be an entry of the range table. Left
            // out, line.range stays unset and the job keeps the range of the first trace. If the
            // option is repeated, the last one wins.
            if (!number || rangetable::IndexOf(*number) < 0)
                return "--range: " + Quoted(value) + " — не диапазон прибора (15.625, 31.25, 62.5, 125 … 128000)";
            line.range = *number;
        }
    }
    return TakeDifference(args, line);
}

std::string FinishExportPng(const JobArgs& args, CommandLine& line)
{
    if (std::string error = TakeOutputAndTraces("--export-png", ".png", "файл изображения", args, line); !error.empty())
        return error;
    for (const auto& [name, value] : args.options) {
        if (name != "--size")
            continue;
        // ParseImageSize decides what is accepted and ImageSizeRule words the limits for the
        // message, so the bounds are not repeated here. The last --size wins.
        const std::optional<ImageSize> size = ParseImageSize(value);
        if (!size)
            return "--size: " + Quoted(value) + " — нужен размер ШИРИНАxВЫСОТА, " + ImageSizeRule() +
                   " (пример: 1920x1080)";
        line.imageSize = *size;
    }
    return {};
}

std::string FinishEvents(const JobArgs& args, CommandLine& line)
{
    line.paths = args.operands;
    if (line.paths.empty())
        return "--events: не указана ни одна рефлектограмма";
    return TakeSpeed(args, true, line);
}

std::string FinishTwoEnd(const JobArgs& args, CommandLine& line)
{
    // The order matters: the message asks for end A first, then end B.
    line.paths = args.operands;
    if (line.paths.size() != 2)
        return "--two-end: нужны две рефлектограммы, конца А и конца Б";
    for (const auto& [name, value] : args.options) {
        if (name != "--length")
            continue;
        // lineLength is optional, so having a value also marks the option as seen, and a repeat is
        // refused instead of replacing the first.
        if (line.lineLength)
            return "--length указывается один раз";
        line.lineLength = PositiveNumber(value);
        if (!line.lineLength)
            return "--length: " + Quoted(value) + " — не положительное число метров (пример: 900)";
    }
    return TakeSpeed(args, true, line);
}

// --report-folder OUT.pdf FOLDER: the length check takes both of its options or neither.
std::string FinishReportFolder(const JobArgs& args, CommandLine& line)
{
    const std::string name = "--report-folder";
    if (args.operands.empty())
        return name + ": не указан файл отчета (.pdf)";
    line.output = args.operands[0];
    if (!EndsWithNoCase(line.output, ".pdf"))
        return name + ": имя " + Quoted(line.output) + " должно оканчиваться на .pdf";
    // Operand 0 is the report and operand 1 the folder. The output's extension is tested first, so
    // a forgotten report name is reported as such and the folder is not taken for the output.
    if (args.operands.size() < 2 || args.operands[1].empty())
        return name + ": не указана папка";
    if (args.operands.size() > 2)
        return name + ": лишний аргумент " + Quoted(args.operands[2]);
    line.folder = args.operands[1];
    // These flags record that the options were given, which the stored numbers alone do not tell;
    // a tolerance of 0, for one, is a legal value.
    bool length = false;
    bool tolerance = false;
    for (const auto& [option, value] : args.options) {
        if (option == "--summary-only") {
            line.summaryOnly = true;
        } else if (option == "--reference") {
            // "--reference=" passes CollectArgs with an empty value, so it has to be caught here.
            if (value.empty())
                return "--reference: не указана папка";
            line.reference = value;
        } else if (option == "--expected-length") {
            const std::optional<double> number = PositiveNumber(value);
            if (!number)
                return option + ": " + Quoted(value) + " — не положительное число метров (пример: 1250)";
            line.expectedLength = *number;
            length = true;
        } else if (option == "--tolerance") {
            // PositiveNumber refuses zero, but a zero tolerance is allowed, so the text "0" is let
            // through before it. The upper bound is inclusive: 100 passes, 100.5 does not.
            const std::optional<double> number = value == "0" ? std::optional<double>(0) : PositiveNumber(value);
            if (!number || *number > 100)
                return option + ": " + Quoted(value) + " — не число процентов от 0 до 100 (пример: 5)";
            line.tolerance = *number;
            tolerance = true;
        }
    }
    if (length != tolerance)
        return name + ": --expected-length и --tolerance указываются вместе";
    return TakeSpeed(args, true, line);
}

// The window's row must stay first, because ParseCommandLine falls back to front(). The table is
// built on the first call and not changed afterwards, so pointers into it from FindJob stay valid.
const std::vector<JobRule>& Jobs()
{
    static const std::vector<JobRule> jobs = {
        {"", Job::Gui, {}, FinishGui},
        {"--version", Job::Version, {}, FinishVersion},
        {"--export-texts", Job::ExportTexts, {}, FinishExportTexts},
        {"--list", Job::List, {{"--ku", false}, {"--v2", false}}, FinishList},
        {"--report-pdf", Job::ReportPdf, {{"--ku", true}, {"--v2", true}, {"--difference", true}}, FinishReportPdf},
        {"--events", Job::Events, {{"--ku", true}, {"--v2", true}}, FinishEvents},
        {"--two-end", Job::TwoEnd, {{"--ku", true}, {"--v2", true}, {"--length", true}}, FinishTwoEnd},
        {"--export-csv",
         Job::ExportCsv,
         {{"--ku", true}, {"--v2", true}, {"--range", true}, {"--samples", false}, {"--difference", true}},
         FinishExportCsv},
        {"--export-png", Job::ExportPng, {{"--ku", true}, {"--v2", true}, {"--size", true}}, FinishExportPng},
        {"--report-folder",
         Job::ReportFolder,
         {{"--ku", true},
          {"--v2", true},
          {"--expected-length", true},
          {"--tolerance", true},
          {"--reference", true},
          {"--summary-only", false}},
         FinishReportFolder},
    };
    return jobs;
}

const JobRule* FindJob(std::string_view name)
{
    for (const JobRule& rule : Jobs())
        if (!rule.name.empty() && rule.name == name)
            return &rule;
    return nullptr;
}

// "--ku=1.5" is "--ku" with the value "1.5"; other arguments have no inline value.
std::pair<std::string, std::optional<std::string>> SplitInlineValue(const std::string& arg)
{
    // Cuts at the first "=" only, so "--reference=/a=b" gives the value "/a=b". "--ku=" gives an
    // empty value, which is different from no value: CollectArgs then does not take the next
    // argument.
    const std::size_t eq = arg.find('=');
    if (arg.rfind("--", 0) != 0 || eq == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

std::string UnknownOption(const JobRule& rule, const std::string& arg, const std::string& name)
{
    // A job name is recognised only as the first argument, so "a.tdr --list" lands here and gets
    // advice on the order instead of "unknown option".
    if (FindJob(name) != nullptr)
        return Quoted(name) + " должен стоять первым";
    if (rule.job == Job::Gui && (name == "--ku" || name == "--v2"))
        return Quoted(name) + " действует только с --report-pdf, --report-folder, --export-csv, --export-png, --events, --two-end и --list";
    // The window's row has no name, so its message goes without the job prefix. The argument is
    // quoted whole, with any "=value" part.
    return (rule.name.empty() ? std::string() : std::string(rule.name) + ": ") + "неизвестный параметр " +
           Quoted(arg);
}

// Sorts out args[from...] by the job's options; "--" ends the options. The error text, or empty.
std::string CollectArgs(const std::vector<std::string>& args, std::size_t from, const JobRule& rule,
                        JobArgs& out)
{
    bool optionsEnded = false;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" everything is an operand, including a file name that begins with "-" and a
        // second "--".
        if (optionsEnded || !IsOption(arg)) {
            out.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto [name, inlineValue] = SplitInlineValue(arg);
        const auto option = std::find_if(rule.options.begin(), rule.options.end(),
                                         [&name = name](const OptionRule& o) { return o.name == name; });
        // Options are looked up in the current job's row only, so one that belongs to another job
        // is unknown here.
        if (option == rule.options.end())
            return UnknownOption(rule, arg, name);
        if (!option->takesValue) {
            if (inlineValue)
                return Quoted(name) + " указывается без значения";
            out.options.emplace_back(name, std::string());
        } else if (inlineValue) {
            out.options.emplace_back(name, *inlineValue);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like and steps over it. "--ku -5"
            // therefore yields the value "-5", which PositiveNumber refuses with a message about
            // the number, not about an unknown option "-5".
            out.options.emplace_back(name, args[++i]);
        } else {
            return name + ": не указано значение";
        }
    }
    return {};
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    const auto optionsEnd = std::find(args.begin(), args.end(), "--");
    // Help wins over the job and over mistakes elsewhere on the line, because nothing has been
    // parsed yet. The search stops at "--", so a file named "--help" can still be given after it.
    // "-h" counts only as the first argument.
    if (std::find(args.begin(), optionsEnd, "--help") != optionsEnd || (!args.empty() && args[0] == "-h")) {
        CommandLine line;
        line.job = Job::Help;
        return line;
    }
    // The window is the default: with no arguments, or a first argument that is not a job, from
    // stays 0 and that argument is sorted like the others.
    const JobRule* rule = &Jobs().front();
    std::size_t from = 0;
    JobArgs jobArgs;
    if (!args.empty() && args[0] != "--") {
        const auto [name, inlineValue] = SplitInlineValue(args[0]);
        if (const JobRule* job = FindJob(name)) {
            rule = job;
            from = 1;
            // "--list=FOLDER": the value is the job's first operand.
            if (inlineValue)
                jobArgs.operands.push_back(*inlineValue);
        }
    }
    if (std::string error = CollectArgs(args, from, *rule, jobArgs); !error.empty())
        return Error(std::move(error));
    CommandLine line;
    line.job = rule->job;
    // For "--report-pdf out.pdf a.tdr --ku 1.5" the finish function gets the operands "out.pdf"
    // and "a.tdr" and one option; it leaves output "out.pdf", one path, and speed Ku with 1.5.
    if (std::string error = rule->finish(jobArgs, line); !error.empty())
        return Error(std::move(error));
    return line;
}

std::string VersionText()
{
    return std::string(CAboutDlg::kCaption) + "\n";
}

// Does not look at problems: when every path was refused, this is true although there are messages
// to show.
bool StartupOpen::Empty() const
{
    return folder.empty() && measurement.empty() &&
           std::none_of(traces.begin(), traces.end(), [](const auto& t) { return t.has_value(); });
}

// Empty when the file can be read as a trace, else the reason. The checks go from the path itself
// to the contents, so the first and most basic reason is reported: a wrong size is named before a
// wrong extension.
std::string TraceFileProblem(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(platform::FsPath(path), ec);
    // One wording for a missing path wherever it is named; a link loop or a path too long is said so.
    if (ec && ec.value() != ENOENT && ec.value() != ENOTDIR)
        return console::ErrorPhrase(ec.value(), console::Access::Read);
    if (!fs::exists(status)) {
        // A Windows device (NUL, COM1) has no status, but is there.
        if (platform::LookAtPath(path).kind == platform::PathLook::Kind::Other)
            return "это не файл рефлектограммы";
        return console::ErrorPhrase(ENOENT, console::Access::Read);
    }
    if (fs::is_directory(status))
        return "это папка, а не рефлектограмма";
    // Keeps pipes, devices and the like away from the size check, which has no portable meaning
    // for them, and from the attempts to open them below.
    if (!fs::is_regular_file(status))
        return "это не файл рефлектограммы";
    // The file may disappear after the status check; the error_code overload turns that into a
    // message instead of an exception.
    const std::uintmax_t size = fs::file_size(platform::FsPath(path), ec);
    if (ec)
        return "не удается прочитать файл";
    if (size != kTraceFileSize)
        return "это не рефлектограмма: размер " + std::to_string(size) + " байт, а нужно " +
               std::to_string(kTraceFileSize);
    if (platform::OpenForReadError(path) != 0)
        return "нет прав на чтение файла";
    // The case of the extension does not matter: "A.TDR" passes.
    if (!EndsWithNoCase(platform::Utf8Name(platform::FsPath(path).filename()), ".tdr"))
        return "это не рефлектограмма: имя файла должно оканчиваться на .tdr";
    // Reads the file for real, since a file of the right size and name may still not parse. The
    // result is dropped; loading into a slot is a separate step.
    if (!ReadTraceFile(path))
        return "не удается прочитать рефлектограмму";
    return {};
}

namespace {

// Makes the path absolute and ends it with "/", because callers join a file name by plain
// concatenation. With "/work" as the current folder, "data/../x" becomes "/work/x/". The ".." is
// removed on the text alone, without following links. If the absolute path cannot be had, the path
// is used as given.
std::string AbsoluteFolder(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    std::string text = platform::Utf8Name(absolute.lexically_normal()); // "/" on Windows too
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

StartupOpen CheckStartupPaths(const std::vector<std::string>& paths)
{
    StartupOpen open;
    std::error_code ec;
    // A folder is accepted only as the sole path; among several it goes to the trace checks and is
    // reported as a folder. If is_directory fails it returns false, and the trace checks then give
    // the reason.
    if (paths.size() == 1 && fs::is_directory(platform::FsPath(paths[0]), ec)) {
        // Listing needs both: reading the names and entering the folder.
        if (fs::directory_iterator(platform::FsPath(paths[0]), ec); ec)
            open.problems.push_back(Quoted(paths[0]) + ": нет доступа к папке");
        else
            open.folder = AbsoluteFolder(platform::FsPath(paths[0]));
        return open;
    }
    // A measurement, too, is opened only on its own. Given beside other paths, it is refused by
    // the trace checks.
    if (paths.size() == 1 && platform::FsPath(paths[0]).extension() == ".ondm") {
        if (fs::is_regular_file(platform::FsPath(paths[0]), ec))
            open.measurement = platform::Utf8Name(fs::absolute(platform::FsPath(paths[0]), ec).lexically_normal());
        else
            open.problems.push_back(Quoted(paths[0]) + ": нет такого файла");
        return open;
    }
    // The index is also the slot number. A refused path leaves its slot empty and does not shift
    // the later ones: with the second of three bad, slots 0 and 2 are filled, so the numbers used
    // by --difference keep their meaning.
    for (std::size_t i = 0; i < paths.size() && i < kMaxStartupTraces; ++i) {
        const std::string& path = paths[i];
        const std::string problem = TraceFileProblem(path);
        if (!problem.empty()) {
            open.problems.push_back(Quoted(path) + ": " + problem);
            continue;
        }
        const fs::path file = platform::FsPath(path);
        StartupTrace trace;
        // A bare "a.tdr" has an empty parent path; "." stands in for it, so the result is the
        // current folder.
        trace.folder = AbsoluteFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
        // The name is stored without its extension while path keeps the full file name:
        // "/work/a.tdr" gives folder "/work/", name "a" and path "/work/a.tdr".
        trace.name = platform::Utf8Name(file.stem());
        trace.path = trace.folder + platform::Utf8Name(file.filename());
        // The folder comes from the first trace that passed the checks, which need not be the
        // first path given.
        if (open.folder.empty())
            open.folder = trace.folder;
        open.traces[i] = std::move(trace);
    }
    if (paths.size() > kMaxStartupTraces) {
        // A file manager passes every selected file; the box names the first few left out.
        constexpr std::size_t kNamed = 5;
        // With ten paths and a limit of three, extra is 7: paths 4 to 8 are named and "2 more" is
        // added. The traces already accepted stay in the result next to this message.
        const std::size_t extra = paths.size() - kMaxStartupTraces;
        std::string names;
        for (std::size_t i = kMaxStartupTraces; i < paths.size() && i < kMaxStartupTraces + kNamed; ++i)
            names += (names.empty() ? "" : ", ") + Quoted(paths[i]);
        if (extra > kNamed)
            names += " и еще " + std::to_string(extra - kNamed);
        open.problems.push_back(names + ": открываются только три первые рефлектограммы (П1, П2, П3)");
    }
    return open;
}
