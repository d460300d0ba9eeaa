#include "panels/report/EventReport.h"

#include "core/document/DocEvents.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"
#include "platform/qt/Surface.h"

#include <QString>

#include <algorithm>

namespace report {
namespace {

// Column starts in page units (hundredths of an inch) from the list's left edge.
constexpr int kColumns[] = {0, 30, 70, 180, 370, 440};
constexpr const char* kTitle = "Неоднородности";

} // namespace

std::vector<std::vector<std::string>> EventLines(const CVelmarDoc& doc)
{
    std::vector<std::vector<std::string>> lines;
    for (const events::EventRow& row : events::EventRows(doc)) {
        if (static_cast<int>(lines.size()) == kMaxPrintedEvents)
            break;
        if (!events::RowIsStepped(doc.eventSearch, row))
            continue;
        lines.push_back({platform::Format("%d", row.number), events::SlotText(row.slot),
                         events::DistanceText(row) + " м", std::string(events::EventKindText(row.event.kind)),
                         events::AmplitudeText(row) + " %", row.remark});
    }
    return lines;
}

// Only about what the line can hold is ever laid out: a note may be 64 KiB long.
std::string FittedText(const platform::Surface& page, const std::string& text, int limit, const char* ellipsis)
{
    const QString whole = QString::fromStdString(text);
    // Prefixes never end inside a surrogate pair.
    const auto prefix = [&whole](qsizetype n) {
        if (n > 0 && n < whole.size() && whole[n - 1].isHighSurrogate())
            --n;
        return whole.left(n);
    };
    const auto width = [&page](const QString& part) { return page.TextExtent(part.toStdString()).cx; };
    // A prefix twice as long each time until one is wider than the line or the text ends.
    qsizetype wide = 64;
    while (wide < whole.size() && width(prefix(wide)) <= limit)
        wide *= 2;
    if (wide >= whole.size() && width(whole) <= limit)
        return text;
    // The longest prefix that fits with its "…", between none and that wide one.
    const QString mark = QString::fromUtf8(ellipsis);
    qsizetype fits = -1, low = 0, high = std::min(wide, whole.size());
    while (low <= high) {
        const qsizetype mid = low + (high - low) / 2;
        if (width(prefix(mid) + mark) <= limit) {
            fits = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return fits < 0 ? std::string() : (prefix(fits) + mark).toStdString();
}

void DrawEventList(platform::Surface& page, const CVelmarDoc& doc, int left, int right, int top, int bottom)
{
    const std::vector<std::vector<std::string>> lines = EventLines(doc);
    if (lines.empty())
        return;
    const int step = std::max(1, page.TextExtent(kTitle).cy + 3);
    int y = top;
    page.TextOut(left, y, kTitle);
    for (const auto& cells : lines) {
        y -= step;
        // Only whole lines: the measurement block below stays clear.
        if (y - step < bottom)
            break;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const int x = left + kColumns[c];
            page.TextOut(x, y, c + 1 == cells.size() ? FittedText(page, cells[c], right - x, "...") : cells[c]);
        }
    }
}

} // namespace report
