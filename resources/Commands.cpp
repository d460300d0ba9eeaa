/*
 * Keeps the Russian texts of the program's commands in one compile-time table and answers lookups
 * by command id. The public functions share one search, Find, and differ in which texts of the
 * found row they hand back. The views returned point at string literals, so they stay valid for
 * the whole run, while CommandString builds a new string for its caller. An id without a row is an
 * ordinary case that gives an empty result, not an error.
 */
#include "resources/Commands.h"

#include <algorithm>

namespace resources {
namespace {

// The texts are views of literals, so a row allocates nothing and the table can be constexpr. A
// text may be empty: the SlotP1 row has a tooltip but no prompt.
struct Entry {
    int id;
    std::string_view menuText;
    std::string_view prompt;
    std::string_view tooltip;
};

// The compiler joins adjacent literals, so text must be a string literal and not a variable. "1
// км" becomes the menu text as it stands, and "Установка диапазона по дальности равным 1 км"
// becomes both prompt and tooltip.
#define RANGE_ENTRY(id, text) {id, text, "Установка диапазона по дальности равным " text, "Установка диапазона по дальности равным " text}

// Rows may stand in any order, but an id must appear once, since the search stops at the first
// match. Some ids of the header, such as cmd::SaveCsv, have no row and so no texts.
constexpr Entry table[] = {
    RANGE_ENTRY(cmd::Range15, "15,625 м"),
    RANGE_ENTRY(cmd::Range31, "31,25 м"),
    RANGE_ENTRY(cmd::Range62, "62,5 м"),
    RANGE_ENTRY(cmd::Range125, "125 м"),
    RANGE_ENTRY(cmd::Range250, "250 м"),
    RANGE_ENTRY(cmd::Range500, "500 м"),
    RANGE_ENTRY(cmd::Range1k, "1 км"),
    RANGE_ENTRY(cmd::Range2k, "2 км"),
    RANGE_ENTRY(cmd::Range4k, "4 км"),
    RANGE_ENTRY(cmd::Range8k, "8 км"),
    RANGE_ENTRY(cmd::Range16k, "16 км"),
    RANGE_ENTRY(cmd::Range32k, "32 км"),
    RANGE_ENTRY(cmd::Range64k, "64 км"),
    RANGE_ENTRY(cmd::Range128k, "128 км"),

    {cmd::FirstCursor, "Первый курсор", "Режим \"ЛУПА\" работает относительно первого курсора", "Первый курсор"},
    {cmd::SecondCursor, "Второй курсор", "Режим \"ЛУПА\" работает относительно второго курсора", "Второй курсор"},
    {cmd::VelocityMode, "Скорость распространения сигнала V/2", "Скорость распространения сигнала V/2 или КУ",
     "Скорость распространения сигнала V/2 или КУ"},
    {cmd::ReturnLoss, "Обратные потери", "Обратные потери", "Обратные потери"},
    {cmd::Approximation, "Аппроксимация каналов", "Аппроксимация отображаемых каналов на графике",
     "Аппроксимация каналов"},
    {cmd::UseGrid, "Сетка масштабов с разными КУ", "Использовать выбранную сетку масштабов",
     "Использовать выбранную сетку масштабов"},

    {cmd::ModeZoom, "Лупа", "Скроллер “мыши” управляет лупой, левая кнопка – смещением активного курсора  ", "Лупа"},
    {cmd::ModeCursor1, "Курсор 1", "Скроллер “мыши” и левая кнопка управляет смещением курсора 1", "Курсор 1"},
    {cmd::ModeCursor2, "Курсор 2", "Скроллер “мыши” и левая кнопка управляет смещением курсора 2", "Курсор 2"},
    {cmd::ModeMemory1, "Память 1", "Скроллер “мыши” и левая кнопка управляет смещением памяти П1", "Память 1"},
    {cmd::ModeMemory2, "Память 2", "Скроллер “мыши” и левая кнопка управляет смещением памяти П2", "Память 2"},
    {cmd::ModeMemory3, "Память 3", "Скроллер “мыши” и левая кнопка управляет смещением памяти П3", "Память 3"},

    {cmd::TwoScreen, "Двух экранный режим", "Второй экран, отображает весь выбранный даапазон", "Двух экранный режим"},
    {cmd::ChannelSettings, "Настройки каналов",
     "Отображает таблицу скорости распространения сигнала и настройки каналов", "Настройки каналов"},
    {cmd::Memory, "Память", "Отображает библиотеку рефлектограмм и сетку масштабов",
     "Библиотека  рефлектограмм и сетка масштабов"},
    {cmd::ChannelParams, "Параметры каналов", "Отображает параметры выводимых каналов", "Параметры каналов"},
    {cmd::Print, "Печать...", "Печать отчета", "Печать..."},
    {cmd::Difference, "Разность", "Разность", "Разность"},

    {cmd::HelpContents, "Описание программы...", "Открыть описание программы", "Описание программы"},
    {cmd::WebSite, "Официальный сайт ЗАО \"КОРДИН\"", "Открыть официальный сайт производителя", "Официальный сайт"},
    {cmd::WriteUs, "Напишите нам", "Написать письмо производителю", "Напишите нам"},
    {cmd::About, "О программе...", "Сведения о программе, номер версии", "О программе"},

    {cmd::OpenTraceFolder, "Открыть папку...", "Открыть новую папку с рефлектометрами",
     "Открыть новую папку с рефлектометрами"},
    {cmd::SlotP1, "P1", "", "Включить просмотр выбранной рефлектограммы на канале П1"},
    {cmd::SlotP2, "P2", "", "Включить просмотр выбранной рефлектограммы на канале П2"},
    {cmd::SlotP3, "P3", "", "Включить просмотр выбранной рефлектограммы на канале П3"},
    {cmd::Preview, "Px", "", "Включить предварительный просмотр рефлектограмм"},
    {cmd::ExportTexts, "Создать файл с отчетами", "", "Файл с отчетами"},
    {cmd::OpenGridFolder, "Открыть папку...", "Открыть файлы с сетками масштабов", "Открыть файлы с сетками масштабов"},
    {cmd::CreateGrid, "Создать участок...", "Создать новую сетку масштабов", "Создать новую сетку масштабов"},
    {cmd::AddSite, "Добавить", "Добавить новый участок", "Добавить новый участок"},
    {cmd::CommitSite, "Редактировать", "Сохранить отредактированное значение", "Сохранить отредактированное значение"},
    {cmd::DeleteSite, "Удалить", "Удалить выделенный участок", "Удалить выделенный участок"},
};

#undef RANGE_ENTRY

// Scans linearly and returns a pointer into the static table, which callers may keep, or null for
// an unknown id.
const Entry* Find(int id)
{
    const auto* it = std::find_if(std::begin(table), std::end(table), [id](const Entry& e) { return e.id == id; });
    // The end iterator must not be dereferenced, so it is turned into null for callers to test.
    return it == std::end(table) ? nullptr : it;
}

} // namespace

// An empty prompt still leaves the line feed in front: SlotP1 gives "\n" and then its tooltip, so
// the part after the line feed is the tooltip here too. An unknown id gives no line feed at all.
std::string CommandString(int id)
{
    const Entry* e = Find(id);
    if (!e)
        return {};
    std::string s(e->prompt);
    s += '\n';
    s += e->tooltip;
    return s;
}

std::string_view CommandPrompt(int id)
{
    const Entry* e = Find(id);
    // The empty view is spelled out because a conditional expression does not accept bare braces
    // as an operand.
    return e ? e->prompt : std::string_view{};
}

std::string_view CommandTooltip(int id)
{
    const Entry* e = Find(id);
    return e ? e->tooltip : std::string_view{};
}

// The text keeps its trailing dots, as in "О программе...", where the tooltip of the same row has
// none.
std::string_view CommandMenuText(int id)
{
    const Entry* e = Find(id);
    return e ? e->menuText : std::string_view{};
}

} // namespace resources
