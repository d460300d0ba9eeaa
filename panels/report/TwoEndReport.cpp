/*
 * Prints the two-ended measurement as a titled table between two heights of the page. TwoEndLines
 * turns the result into cell texts, and DrawTwoEndList places them in fixed columns and returns
 * the height where the next block may start.
 */
#include "panels/report/TwoEndReport.h"

#include "core/document/DocTwoEnd.h"
#include "core/document/VelmarDoc.h"
#include "panels/report/EventReport.h"
#include "platform/Format.h"
#include "platform/qt/Surface.h"

#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Column starts in page units from the list's left edge.
constexpr int kColumns[] = {0, 30, 120, 210, 310, 410, 470};
// Counts data rows only; the heading row is added later.
constexpr int kMaxLines = 8;

} // namespace

std::vector<std::vector<std::string>> TwoEndLines(const CVelmarDoc& doc)
{
    std::vector<std::vector<std::string>> lines;
    if (!twoend::Visible(doc))
        return lines;
    // A value that is not finite keeps its text from MetresText but gets no unit.
    const auto metres = [](double m) { return twoend::MetresText(m) + (std::isfinite(m) ? " м" : ""); };
    for (const twoend::TwoEndRow& row : twoend::Rows(doc)) {
        if (static_cast<int>(lines.size()) == kMaxLines)
            break;
        lines.push_back({platform::Format("%d", row.number), metres(row.fromA), metres(row.fromB),
                         metres(row.mismatch), metres(row.place), twoend::KuText(row.ku), row.type});
    }
    return lines;
}

int DrawTwoEndList(platform::Surface& page, const CVelmarDoc& doc, int left, int right, int top, int bottom)
{
    // Without a result nothing is drawn and top comes back unchanged, so the next list takes the
    // whole space.
    const twoend::TwoEndResult* result = twoend::Current(doc);
    if (result == nullptr)
        return top;
    std::string title = platform::Format("Встречное измерение: А — П%d, Б — П%d", doc.twoEnd.slotA + 1,
                                         doc.twoEnd.slotB + 1);
    if (!result->Usable())
        title += ". " + twoend::StatusText(result->status);
    const int step = std::max(1, page.TextExtent(title).cy + 3);
    int y = top;
    page.TextOut(left, y, FittedText(page, title, right - left, "..."));
    const char* const titles[] = {"№", "От А", "От Б", "Расхождение", "Место от А", "КУ", "Тип"};
    std::vector<std::vector<std::string>> lines = TwoEndLines(doc);
    // The headings go in as a first row and so share the columns and the room check with the data.
    lines.insert(lines.begin(), std::vector<std::string>(std::begin(titles), std::end(titles)));
    for (const auto& cells : lines) {
        // Only whole lines: what follows stays clear.
        if (y - 2 * step < bottom)
            break;
        // With step 18 and top -660 the headings stand at -678 and eight rows end at -822. The
        // return value is then -858, one blank line below the last row.
        y -= step;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const int x = left + kColumns[c];
            page.TextOut(x, y, c + 1 == cells.size() ? FittedText(page, cells[c], right - x, "...") : cells[c]);
        }
    }
    return y - 2 * step;
}

} // namespace report
