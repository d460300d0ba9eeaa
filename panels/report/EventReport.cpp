#include "panels/report/EventReport.h"

#include "core/document/DocEvents.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"
#include "platform/qt/Surface.h"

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
        lines.push_back({platform::Format("%d", row.number), events::SlotText(row.slot),
                         events::DistanceText(row) + " м", std::string(events::EventKindText(row.event.kind)),
                         events::AmplitudeText(row) + " %", row.remark});
    }
    return lines;
}

std::string FittedToWidth(const platform::Surface& page, std::string text, int width)
{
    if (page.TextExtent(text).cx <= width)
        return text;
    while (!text.empty()) {
        // Back to the first byte of the last character, and cut there.
        std::size_t n = text.size();
        do
            --n;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80);
        text.resize(n);
        if (page.TextExtent(text + "...").cx <= width)
            return text + "...";
    }
    return {};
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
            page.TextOut(x, y, c + 1 == cells.size() ? FittedToWidth(page, cells[c], right - x) : cells[c]);
        }
    }
}

} // namespace report
