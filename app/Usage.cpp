/*
 * Keeps the program's help in two tables, one of call forms and one of notes, each text in both
 * languages, and renders them in two ways. UsageText lays them out as plain text through Wrap,
 * which counts characters and not bytes. ManualPage writes them unwrapped as roff source, with
 * Roff escaping what roff would read as markup. Both walk the tables in order, so an entry added
 * or moved there changes both outputs.
 */
#include "app/Usage.h"

#include "app/CommandLine.h"

#include <string_view>
#include <vector>

namespace {

// Holds views and not copies, so the characters must outlive it. The tables below point at string
// literals, which last as long as the program and allow constexpr.
struct Text {
    std::string_view ru;
    std::string_view en;

    // Any value but Russian gives the English text, so a third language would need a field of its
    // own and a wider choice here.
    std::string_view In(UsageLanguage language) const { return language == UsageLanguage::Russian ? ru : en; }
};

// One way to call the program: its arguments and what it does.
struct Form {
    // May be empty, as for the plain start; the renderers then leave out the space or the line
    // that would carry it.
    Text arguments;
    // Must hold at least one word in each language: UsageIn takes the first wrapped line without
    // asking whether there is one.
    Text about;
};

// A paragraph after the forms; the manual page puts it under its own heading.
struct Note {
    // Appears in the manual page only. The help text sets notes apart by a blank line, so a note
    // has to make sense without its heading.
    Text heading;
    Text text;
};

constexpr Text kSummary = {"просмотр и измерение рефлектограмм кабельных линий",
                           "view and measure cable reflectograms"};
constexpr Text kUsage = {"Использование:", "Usage:"};

// The order here is the order in the help and in both the SYNOPSIS and the DESCRIPTION of the
// manual page. UsageIn does not wrap the arguments, so a call must fit in 80 columns together with
// the nine of "  ondrix ": the --export-csv form takes 9 + 71 = 80 and has no room left.
constexpr Form kForms[] = {
    {{"", ""}, {"открыть программу", "start the program"}},
    {{"ПАПКА", "FOLDER"}, {"открыть папку рефлектограмм в библиотеке", "open a folder of reflectograms in the library"}},
    {{"Ф1.tdr [Ф2.tdr [Ф3.tdr]]", "F1.tdr [F2.tdr [F3.tdr]]"},
     {"открыть папку первого файла и показать файлы в П1, П2, П3; файлы сверх трех называются в сообщении",
      "open the first file's folder and show the files in P1, P2, P3; files beyond three are named in a "
      "message"}},
    {{"ИЗМЕРЕНИЕ.ondm", "JOB.ondm"},
     {"открыть сохраненное измерение: рефлектограммы, курсоры, лупу и КУ",
      "open a saved measurement: its reflectograms, cursors, magnifier and KU"}},
    {{"--list [--ku | --v2] ПАПКА", "--list [--ku | --v2] FOLDER"},
     {"вывести рефлектограммы папки и их примечания через табуляцию; скорость в КУ (по умолчанию) или в V/2, "
      "что бы ни было в настройках окна",
      "print the folder's reflectograms and their notes as tab-separated text; the speed as KU (the default) "
      "or V/2, whatever the window's settings"}},
    {{"--export-texts ПАПКА", "--export-texts FOLDER"},
     {"создать файлы с отчетами (ИМЯ.txt) для всех рефлектограмм папки",
      "write the reports file (NAME.txt) of every reflectogram of the folder"}},
    {{"--report-pdf ОТЧЕТ.pdf Ф1.tdr... [--ku КУ|--v2 V/2] [--difference 1-2]",
      "--report-pdf OUT.pdf F1.tdr... [--ku KU|--v2 V/2] [--difference 1-2]"},
     {"напечатать отчет этих рефлектограмм в файл PDF; --ku или --v2 задает скорость и единицу, в которой "
      "она напечатана, иначе КУ записан в первом файле; --difference 1-2, 1-3 или 2-3 добавляет разность "
      "этих рефлектограмм (2-1, 3-1, 3-2 — в обратном порядке) со сдвигом, найденным автоматически",
      "write the printed report of these traces to a PDF file; --ku or --v2 sets the speed and the unit it "
      "is printed in, otherwise the KU recorded in the first file; --difference 1-2, 1-3 or 2-3 adds the "
      "difference of those traces (2-1, 3-1, 3-2 in reverse order) with the shift found automatically"}},
    {{"--export-csv T.csv Ф1.tdr... [--ku КУ|--v2 V/2] [--range R] [--samples]",
      "--export-csv T.csv F1.tdr... [--ku KU|--v2 V/2] [--range R] [--samples]"},
     {"записать отсчеты одной-трех рефлектограмм в таблицу CSV (UTF-8, разделитель «;»): расстояние в метрах и по "
      "столбцу на рефлектограмму (с --difference 1-2 и столбец их разности); диапазон первой или --range, 500 точек экрана или с --samples все отсчеты",
      "write the samples of one to three traces to a CSV table (UTF-8, separator \";\"): the distance in metres and a column "
      "per trace (with --difference 1-2 also a column of their difference); the first trace's range or --range, the 500 display "
      "points or with --samples every sample"}},
    {{"--export-png И.png Ф1.tdr... [--size ШxВ] [--ku КУ | --v2 V/2]",
      "--export-png I.png F1.tdr... [--size WxH] [--ku KU | --v2 V/2]"},
     {"нарисовать главный график одной-трех рефлектограмм (диапазон первой) в файл PNG размером --size "
      "(по умолчанию 1920x1080)",
      "draw the main graph of one to three traces (the first one's range) into a PNG file of --size pixels "
      "(1920x1080 unless given)"}},
    {{"--events Ф1.tdr [Ф2.tdr ...] [--ku КУ | --v2 V/2]", "--events F1.tdr [F2.tdr ...] [--ku KU | --v2 V/2]"},
     {"вывести неоднородности рефлектограмм через табуляцию (файл, №, позиция, расстояние, тип, полярность, "
      "амплитуда, примечание)",
      "print the events found on the traces as tab-separated text (file, number, position, distance, kind, "
      "polarity, amplitude, remark)"}},
    {{"--two-end А.tdr Б.tdr [--length Д] [--ku КУ | --v2 V/2]",
      "--two-end A.tdr B.tdr [--length L] [--ku KU | --v2 V/2]"},
     {"встречное измерение: одна линия, записанная с конца А и с конца Б; пары неоднородностей через "
      "табуляцию (№, от А, от Б, расхождение, место от А, КУ, тип); с --length Д (длина линии, м) место и КУ "
      "не зависят от ошибки КУ",
      "two-end measurement: one line recorded from end A and from end B; the pairs of events as "
      "tab-separated text (number, from A, from B, mismatch, place from A, KU, kind); with --length L (the "
      "line's length, m) place and KU are free of the KU's error"}},
    {{"--report-folder ОТЧЕТ.pdf ПАПКА [параметры]", "--report-folder OUT.pdf FOLDER [options]"},
     {"(параметры: --expected-length L --tolerance ПРОЦЕНТ, --reference ЭТАЛОН, --summary-only, --ku КУ "
      "или --v2 V/2) отчет по папке в файл PDF: сводка с вердиктом по каждой рефлектограмме («Норма», «Неисправность», "
      "«Проверить»), затем страница на каждую (без --summary-only); --expected-length и --tolerance задают "
      "ожидаемую длину линии в метрах и допуск в процентах, --reference — папку с эталонными рефлектограммами "
      "под теми же именами; сводка идет в stdout через табуляцию (вердикт последним), ход работы — в stderr, "
      "если это терминал",
      "(options: --expected-length L --tolerance PCT, --reference DIR, --summary-only, --ku KU or --v2 V/2) "
      "a folder report as a PDF: a summary with a verdict per reflectogram (\"Норма\" good, \"Неисправность\" "
      "fault, \"Проверить\" check), then a page for each (unless --summary-only); --expected-length and "
      "--tolerance give the expected line length in metres and the tolerance in per cent, --reference a folder "
      "of good recordings under the same names; the summary goes to stdout as tab-separated text (the verdict "
      "last), progress to stderr when it is a terminal"}},
    {{"--help", "--help"}, {"эта справка", "this help"}},
    {{"--version", "--version"}, {"версия программы", "program version"}},
};

// Keep line breaks out of these texts: Wrap splits at spaces only and would count a line break as
// one more column, and Roff guards only the first character, so a later line could be taken for a
// request.
constexpr Note kNotes[] = {
    {{"ПАРАМЕТРЫ", "OPTIONS"},
     {"Числа пишутся с точкой: --ku 1.5, --v2 100.0. Значение можно написать и через «=»: --ku=1.5, "
      "--list=ПАПКА. Аргумент «--» заканчивает параметры: все, что после него, — имена файлов и папок.",
      "Numbers use a decimal point: --ku 1.5, --v2 100.0. A value may also follow \"=\": --ku=1.5, "
      "--list=FOLDER. The argument \"--\" ends the options: everything after it is a file or folder name."}},
    {{"ВЫВОД", "OUTPUT"},
     {"Данные идут в stdout, сообщения — в stderr, по строке на сообщение. В выводе --list табуляция, CR, "
      "LF и \\ в имени пишутся как \\t, \\r, \\n и \\\\, а байты не в UTF-8 — как U+FFFD (с "
      "предупреждением).",
      "Data goes to stdout, messages to stderr, one line each. In the output of --list a tab, CR, LF or \\ "
      "in a name is written as \\t, \\r, \\n or \\\\, and bytes that are not UTF-8 as U+FFFD (with a "
      "warning)."}},
    {{"СКОРОСТЬ", "SPEED"},
     {"Без --ku и --v2 задания --report-pdf, --export-csv и --export-png берут КУ, записанный в первом файле "
      "(его показывает --list), а --events — КУ каждого файла; смещения нулевые, сетка масштабов не "
      "применяется. Из настроек окна (param.ini) берутся только строки организации для отчета.",
      "Without --ku or --v2, --report-pdf, --export-csv and --export-png use the KU recorded in the first "
      "file (the one --list shows) and --events each file's own; offsets are zero and no scale grid is "
      "applied. Of the window's settings (param.ini) only the organisation's lines of the report are "
      "used."}},
    {{"КОД ВЫХОДА", "EXIT STATUS"},
     {"Код выхода: 0 — сделано; 1 — задание не выполнено или пропустило файлы (каждый назван в stderr с "
      "причиной); 2 — ошибка в аргументах.",
      "Exit status: 0 done; 1 the job failed or left files out (each is named on stderr with the reason); "
      "2 bad arguments."}},
};

constexpr std::size_t kLineWidth = 80;
// Leaves 80 - 34 = 46 columns for the descriptions in the help.
constexpr std::size_t kAboutColumn = 34;

// Columns a UTF-8 text takes: one per character.
std::size_t Columns(std::string_view text)
{
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so the mask 0xC0 turns them into 0x80, and
    // counting the other bytes counts the characters. "КУ" is D0 9A D0 A3, four bytes, and gives
    // 2.
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Words of `text` in lines of at most `width` columns (a longer word has a line of its own).
std::vector<std::string> Wrap(std::string_view text, std::size_t width)
{
    // An empty text gives an empty vector, not one empty line.
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the space that would join the word to the line. With a width of 10, a line of 7
        // columns takes a word of 2, since 7 + 1 + 2 = 10, but a word of 3 makes 11 and starts a
        // new line. An empty line accepts any word, which is how an overlong one gets through.
        if (!line.empty() && Columns(line) + 1 + Columns(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        // Steps over the space. After the last word this is size + 1, which ends the loop.
        start = end + 1;
    }
    // The loop stores a line only when the next word does not fit, so the last line is still
    // pending here.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string UsageIn(UsageLanguage language)
{
    std::string out = "ondrix — " + std::string(kSummary.In(language)) + "\n" + std::string(kUsage.In(language)) + "\n";
    const std::string indent(kAboutColumn, ' ');
    for (const Form& form : kForms) {
        std::string call = "  ondrix";
        if (!form.arguments.In(language).empty())
            call += " " + std::string(form.arguments.In(language));
        const std::vector<std::string> about = Wrap(form.about.In(language), kLineWidth - kAboutColumn);
        const std::size_t width = Columns(call);
        std::size_t first = 0;
        // A call narrower than 34 columns shares its line with the start of the description, with
        // at least one space between: "  ondrix --help" is 15 columns wide and gets 19 spaces.
        // From 34 columns on, the call stands alone and the whole description goes below it.
        if (width < kAboutColumn) {
            out += call + std::string(kAboutColumn - width, ' ') + about[0] + "\n";
            first = 1;
        } else {
            out += call + "\n";
        }
        for (std::size_t i = first; i < about.size(); ++i)
            out += indent + about[i] + "\n";
    }
    for (const Note& note : kNotes) {
        out += "\n";
        for (const std::string& line : Wrap(note.text.In(language), kLineWidth))
            out += line + "\n";
    }
    return out;
}

// Text as roff draws it: backslashes and minus signs kept, no line taken for a request.
std::string Roff(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // The input is read once and the result goes to another string, so the backslashes added
        // here are not escaped again: --ku becomes \-\-ku.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // roff reads a line that begins with a dot or an apostrophe as a request. The \& prints
    // nothing but takes the first place on the line, so the character after it is drawn as text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

} // namespace

std::string UsageText()
{
    return UsageIn(UsageLanguage::Russian) + "\n" + UsageIn(UsageLanguage::English);
}

std::string ManualPage(UsageLanguage language)
{
    const bool ru = language == UsageLanguage::Russian;
    std::string version = VersionText();
    // A line break inside the quoted argument would cut the .TH request in two.
    while (!version.empty() && version.back() == '\n')
        version.pop_back();
    // .TH takes the title, section, date, source and manual name in this order; the date is left
    // empty.
    std::string page = ".TH ONDRIX 1 \"\" \"" + Roff(version) + "\" \"" +
                       (ru ? "Команды пользователя" : "User Commands") + "\"\n";
    page += std::string(".SH ") + (ru ? "НАЗВАНИЕ" : "NAME") + "\nondrix \\- " + Roff(kSummary.In(language)) + "\n";
    page += std::string(".SH ") + (ru ? "ОБЗОР" : "SYNOPSIS") + "\n";
    for (const Form& form : kForms) {
        page += ".B ondrix\n";
        if (!form.arguments.In(language).empty())
            page += Roff(form.arguments.In(language)) + "\n";
        // roff fills consecutive text lines into one paragraph; the break keeps each call on a
        // line of its own.
        page += ".br\n";
    }
    page += std::string(".SH ") + (ru ? "ОПИСАНИЕ" : "DESCRIPTION") + "\n";
    for (const Form& form : kForms) {
        // .TP takes the next line as the tag and what follows as the indented body, so the whole
        // call has to stay on one line, ended before the description.
        page += ".TP\n\\fBondrix\\fR";
        if (!form.arguments.In(language).empty())
            page += " " + Roff(form.arguments.In(language));
        page += "\n" + Roff(form.about.In(language)) + "\n";
    }
    for (const Note& note : kNotes)
        page += ".SH " + std::string(note.heading.In(language)) + "\n" + Roff(note.text.In(language)) + "\n";
    return page;
}
