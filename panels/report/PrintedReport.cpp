/*
 * Lays out the one-page report and sends it to a printer, to PDF bytes in memory or to a file.
 * Both outputs go through DrawReport, which refreshes a private panel from the document and hands
 * it to DrawPage. DrawPage places text directly in page units, where y grows upwards and positions
 * below the top are negative, and shifts the window origin for the table and the plot. The print
 * time comes from one replaceable clock.
 */
#include "panels/report/PrintedReport.h"

#include "controls/ReportCtrl.h"
#include "core/units/DisplayFormats.h"
#include "core/document/Hints.h"
#include "core/files/TraceNote.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "panels/report/EventReport.h"
#include "panels/graph/EventMarks.h"
#include "panels/report/TwoEndReport.h"
#include "panels/graph/FormDraw.h"
#include "platform/Format.h"
#include "platform/qt/Surface.h"
#include "plot/ScreenWnd.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

using platform::FontSpec;
using platform::Pen;
using platform::PenStyle;
using platform::Point;
using platform::Rgb;
using platform::Surface;

namespace report {
namespace {

constexpr Pen kRulePen{PenStyle::Solid, 2, Rgb{0, 0, 0}};
const FontSpec kTitleFont{"Arial", 24, true};
const FontSpec kContactFont{"Times New Roman", 10, false};
const FontSpec kDateFont{"Arial", 10, false};
const FontSpec kNoteFont{"Arial", 10, false};
// The font stops shrinking here, even if the lines still do not fit.
constexpr int kSmallestNoteHeight = 7;
constexpr int kPlotTop = 240; // the plot's frame starts this far down
constexpr int kSmallestContactHeight = 7;
constexpr int kTableTop = 130; // 1.3 inch down: under the line of date and grid
constexpr int kPdfDpi = 1200;
constexpr double kPdfMarginMm = 10.0;

int Trunc(double v)
{
    return platform::TruncToInt32(v);
}

// Returns a reference, so SetClockForTests replaces the very function that Now reads. The static
// is created on first use and lasts for the whole run.
std::function<std::int64_t()>& TestClock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}

std::int64_t Now()
{
    if (TestClock())
        return TestClock()();
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

std::vector<NoteLine> NoteLinesOf(const CVelmarDoc& doc)
{
    std::vector<NoteLine> lines;
    for (std::size_t k = 0; k < doc.slots.size(); ++k) {
        const TraceSlot& slot = doc.slots[k];
        if (!slot.shown)
            continue;
        // The number in the text is the slot's position, not a count of printed lines: with notes
        // on shown slots 0 and 2 the lines start with П1 and П3.
        const std::string summary = NoteSummary(ReadSlotNote(slot));
        if (!summary.empty())
            lines.push_back({platform::Format("П%d: ", static_cast<int>(k) + 1) + summary, slot.colour});
    }
    return lines;
}

namespace {

// The note lines from `top` (page units down from the page's top) until the plot, each shortened
// with "…" to end before `right`.
void DrawNoteLines(Surface& page, const CVelmarDoc& doc, int top, int right)
{
    const std::vector<NoteLine> lines = NoteLinesOf(doc);
    if (lines.empty())
        return;
    // Between the table and the plot: a tall table leaves the lines less room, and they get smaller.
    const int room = kPlotTop - 4 - top;
    FontSpec font = kNoteFont;
    const int count = static_cast<int>(lines.size());
    // A line takes its font height plus one unit. With top 194 the room is 240 - 4 - 194 = 42:
    // four lines of height 10 need 44, so the height drops to 9 and they need 40.
    while (font.height > kSmallestNoteHeight && count * (font.height + 1) > room)
        --font.height;
    const FontSpec previousFont = page.SelectFont(font);
    const Rgb previousColour = page.TextColour();
    for (int i = 0; i < count; ++i) {
        const NoteLine& line = lines[static_cast<std::size_t>(i)];
        page.SetTextColour(line.colour);
        // Here top counts downwards as a positive number, so it is negated for the page's upward
        // y.
        page.TextOut(100, -(top + i * (font.height + 1)), FittedText(page, line.text, right - 100, "…"));
    }
    page.SetTextColour(previousColour);
    page.SelectFont(previousFont);
}

} // namespace

MeasurementTexts Measurements(const CVelmarDoc& doc)
{
    // Positions become metres by dividing by ku and multiplying by 1.5. At a usable ku of 1.5 a
    // window width of 5000 gives a resolution of 5000 / 500 = 10 m.
    const double ku = UsableKu(doc.ku);
    const WindowSpan w = doc.VisibleWindow();
    double resolution = w.width / ku * 1.5 / 500;
    double start = w.left / ku * 1.5;
    double k1 = doc.cursor1.position / ku * 1.5;
    double k2 = doc.cursor2.position / ku * 1.5;
    if (doc.GridActive()) {
        // Site by site, as the cursor fields and the grid page show them.
        const CursorReadout readout = doc.CursorDistances();
        k1 = readout.distance1;
        k2 = readout.distance2;
        // The resolution can differ between the two cursors under a grid, so the active one
        // decides; K1's serves whenever K2 is not active.
        resolution = doc.activeCursor == CursorId::K2 ? readout.resolution2 : readout.resolution1;
        start = doc.WindowBounds().leftMetres;
    }
    MeasurementTexts texts;
    // Under a grid the distances follow its sites, not one speed.
    if (doc.GridActive())
        texts.left.push_back("Сетка масштабов: " + doc.gridName);
    else
        texts.left.push_back(doc.velocityMode ? platform::Format("V/2              %.1f", 150 / ku)
                                              : platform::Format("КУ               %.3f", ku));
    // Zoom level 3 prints as 8. The clamp keeps the shift defined for an int, whatever level the
    // document holds.
    texts.left.push_back(platform::Format("Лупа           %d", 1 << std::clamp(doc.zoomLevel, 0, 30)));
    texts.left.push_back(platform::Format("Разрешение   %.4f м", resolution));
    texts.left.push_back(platform::Format("Начало микроплана %.3f м", start));
    texts.right.push_back(platform::Format("К1               %.4f м", k1));
    texts.right.push_back(platform::Format("К2               %.4f м", k2));
    // Taken from the unrounded distances, so the last digit may differ from the difference of the
    // printed K1 and K2.
    texts.right.push_back(platform::Format("L                 %.4f м", std::abs(k1 - k2)));
    return texts;
}

DateLine DateLineOf(const CVelmarDoc& doc, const PageDetails& details)
{
    DateLine line;
    line.printed =
        "Дата печати: " + FormatDate(details.printedAt, true) + " " + FormatTime(details.printedAt);
    if (doc.GridActive())
        line.grid = "Сетка масштабов: " + doc.gridName;
    return line;
}

void DrawPage(Surface& page, const CVelmarDoc& doc, CFormDraw& panel, const PageDetails& details)
{
    // A page wider or taller than 100 m is not paper; the bound keeps the arithmetic in range.
    const int r = std::clamp(page.PageWidthMm(), 0, 100000);
    const int s = std::clamp(page.PageHeightMm(), 0, 100000);
    // For a page of 190 by 277 mm the rules end at x = 760 and the lower one lies at y = -1080.
    const int right = 4 * r;
    const int bottom = -Trunc(3.9 * s);
    const Rgb previousText = page.SetTextColour(Rgb{0, 0, 0});
    // Texts must not blank the rules they sit next to.
    const platform::BkMode previousMode = page.SetBkMode(platform::BkMode::Transparent);

    const Pen previousPen = page.SelectPen(kRulePen);
    page.MoveTo(80, -80);
    page.LineTo(right, -80);
    page.MoveTo(80, bottom);
    page.LineTo(right, bottom);

    // The surface's own font is kept here and selected again for the measurement block and the
    // lists, after the title, contact and date fonts have been used.
    const FontSpec defaultFont = page.SelectFont(kTitleFont);
    page.TextOut(100, -81, kTitle);
    // The rule under the title and the date line both follow from the measured title height, so a
    // larger title font moves them down together.
    const int th = page.TextExtent(kTitle).cy;
    page.MoveTo(80, -(th + 82));
    page.LineTo(right, -(th + 82));
    page.SelectPen(previousPen);

    // The contact block ends at the page's right edge at the latest: a long line starts further
    // left, and one longer than the rule is printed smaller.
    for (std::size_t i = 0; i < details.contacts.size(); ++i) {
        const std::string& text = details.contacts[i];
        FontSpec font = kContactFont;
        while (font.height > kSmallestContactHeight && page.TextExtent(text, font).cx > right - 80)
            --font.height;
        page.SelectFont(font);
        // On a page 190 wide the block starts at 532, with right at 760. A text 300 wide would
        // overrun from there, so it starts at 460 instead; 80 is the leftmost start.
        const int x = std::max(80, std::min(Trunc(2.8 * r), right - page.TextExtent(text).cx));
        page.TextOut(x, -30 - 15 * static_cast<int>(i), FittedText(page, text, right - x, "…"));
    }

    page.SelectFont(kDateFont);
    const DateLine dates = DateLineOf(doc, details);
    const int dateTop = -(th + 85);
    page.TextOut(100, dateTop, dates.printed);
    if (!dates.grid.empty()) {
        // The grid's name starts at the middle, or 20 units after the date text if that reaches
        // further, so the two never overlap.
        const int x = std::max(2 * r, 100 + page.TextExtent(dates.printed).cx + 20);
        page.TextOut(x, dateTop, FittedText(page, dates.grid, right - x, "…"));
    }

    // The measurement block keeps the surface's own font.
    page.SelectFont(defaultFont);
    const MeasurementTexts values = Measurements(doc);
    // For a height of 277 mm this is -831 - 60 = -891; the rows follow at steps of 20 below it.
    const int blockTop = -Trunc(3.0 * s) - 60;
    for (std::size_t i = 0; i < values.left.size(); ++i)
        page.TextOut(100, blockTop - 20 * static_cast<int>(i), values.left[i]);
    for (std::size_t i = 0; i < values.right.size(); ++i)
        page.TextOut(2 * r, blockTop - 20 * static_cast<int>(i), values.right[i]);
    // Between the plot (down to -640) and the measurement block.
    DrawEventList(page, doc, 100, right, DrawTwoEndList(page, doc, 100, right, -660, blockTop + 20), blockTop + 20);

    // With this origin the table's own (0, 0) lands 90 units right of the page's corner and 130
    // below it. Page coordinates hold again only after the origin is put back.
    const Point origin = page.GetWindowOrigin();
    page.SetWindowOrigin(Point{-90, kTableTop});
    // The table has to be printed before the notes, because its height decides where they start
    // and how much room they have.
    const int tableHeight =
        panel.Table().PrintTable(page, {CFormDraw::PrintedColumns(doc), CFormDraw::kColumnName});
    page.SetWindowOrigin(origin);
    DrawNoteLines(page, doc, kTableTop + tableHeight + 4, right);
    page.SetWindowOrigin(Point{-90, kPlotTop});
    panel.Plot().DrawPrinted(page);
    // The marks are drawn under the plot's origin, so this must come before the origin is
    // restored.
    DrawPrintedEventMarks(page, doc, panel.Plot());
    page.SetWindowOrigin(origin);

    page.SetBkMode(previousMode);
    page.SetTextColour(previousText);
}

namespace {

// The page on `device`, a printer or a PDF writer that has its page layout.
bool DrawReport(QPagedPaintDevice& device, CVelmarDoc& doc, const ContactLines& contacts)
{
    // A panel of its own, never shown, refreshed from the document as the screen would be.
    CFormDraw panel{CFormDraw::ReportOnly{}};
    // The panel is attached only for the refresh. It must leave the document's views before this
    // function ends, or the document would keep a pointer to a destroyed local.
    doc.AddView(&panel);
    panel.OnInitialUpdate();
    panel.OnUpdate(nullptr, hint::General);
    doc.RemoveView(&panel);

    PageDetails details;
    details.contacts = contacts;
    details.printedAt = platform::ToLocalTime(Now());

    Surface page(&device, Surface::Mode::Printer);
    // An inactive painter means the device could not start the job. The result of end() below
    // reports a failure while finishing it, which drawing alone would not show.
    if (!page.Painter().isActive())
        return false;
    DrawPage(page, doc, panel, details);
    return page.Painter().end();
}

QPageLayout PdfPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm), QPageLayout::Millimeter);
}

} // namespace

bool PrintReport(QPrinter& printer, CVelmarDoc& doc, const ContactLines& contacts, QString* error)
{
    // Callers may pass a null error; on success the string is left as it was.
    const auto fail = [error](const QString& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    printer.setDocName(QString::fromUtf8(kTitle));
    printer.setCreator(QString::fromUtf8(kTitle));
    // Only PDF output gets the fixed page; a real printer keeps the layout and resolution it was
    // given. The settings must be in place before DrawReport starts painting.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setResolution(kPdfDpi);
        printer.setPageLayout(PdfPageLayout());
    }
    // DrawReport runs first, so the printer's state is read after the job and also catches one
    // that failed or was aborted on the way.
    if (!DrawReport(printer, doc, contacts) || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted)
        return fail(QStringLiteral("Не удалось завершить печать отчета."));
    return true;
}

std::optional<QByteArray> RenderReportPdf(CVelmarDoc& doc, const ContactLines& contacts)
{
    QByteArray bytes;
    {
        // The writer and the buffer both work on bytes, so the inner block destroys them, writer
        // first, before the result is returned.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return std::nullopt;
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromUtf8(kTitle));
        writer.setCreator(QString::fromUtf8(kTitle));
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(PdfPageLayout());
        if (!DrawReport(writer, doc, contacts))
            return std::nullopt;
    }
    return bytes;
}

std::int64_t PrintedAt()
{
    // Reads the same clock as the page, including one set by a test.
    return Now();
}

void SetClockForTests(std::function<std::int64_t()> secondsSinceEpoch)
{
    // Stays in force for later reports until it is replaced; passing an empty function brings back
    // the system time.
    TestClock() = std::move(secondsSinceEpoch);
}

} // namespace report

platform::WriteResult WriteReportPdf(CVelmarDoc& doc, const std::string& path, const ContactLines& contacts)
{
    // An empty path fails before any drawing is done. A report that cannot be drawn gives EIO, and
    // the file at path is then not touched.
    if (path.empty())
        return platform::WriteResult::FromErrno(ENOENT);
    // Drawn whole in memory first: the file then takes the one way every writer's file takes.
    const std::optional<QByteArray> bytes = report::RenderReportPdf(doc, contacts);
    if (!bytes)
        return platform::WriteResult::FromErrno(EIO);
    return platform::WriteFileAtomic(path, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}
