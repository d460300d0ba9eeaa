/*
 * Judges the reflectograms of a folder and prints the verdicts, then on request a page per trace,
 * into one PDF. WriteFolderReport goes over the same entry list twice: the first pass judges each
 * file and keeps its cells, the totals and whether a reference was found; the second draws the
 * traces with TracePages, after SummaryPages has drawn the table on the same Surface. Page
 * coordinates have y growing upwards, so positions down the page are negative. The target is
 * touched only by the last rename, so a cancel or an earlier failure leaves a previous report as
 * it was.
 */
#include "panels/report/FolderReport.h"

#include "panels/report/EventReport.h"

#include "core/document/DocEvents.h"
#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"
#include "core/units/DisplayFormats.h"
#include "core/units/RangeTable.h"
#include "panels/graph/FormDraw.h"
#include "panels/report/PrintedReport.h"
#include "platform/Files.h"
#include "platform/qt/Surface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

using platform::FontSpec;
using platform::Pen;
using platform::PenStyle;
using platform::Rect;
using platform::Rgb;
using platform::Surface;
using platform::WriteError;
using platform::WriteResult;

namespace report {
namespace {

constexpr int kPdfDpi = 1200;
constexpr double kPdfMarginMm = 10.0;
const FontSpec kTitleFont{"Arial", 24, true};
const FontSpec kHeadingFont{"Arial", 14, true};
const FontSpec kLineFont{"Arial", 9, false};
const FontSpec kCellFont{"Arial", 7, false};
const FontSpec kHeaderFont{"Arial", 7, true};
constexpr Pen kRulePen{PenStyle::Solid, 2, Rgb{0, 0, 0}};
constexpr Pen kGridPen{PenStyle::Solid, 1, Rgb{128, 128, 128}};
constexpr int kLeft = 80;
constexpr int kRowHeight = 11;
// Shares of the table's width, column by column; the verdict's cell is filled with its colour.
constexpr std::array<int, foldersummary::kSummaryColumns> kColumnShares = {18, 100, 105, 50, 42, 62, 64, 78, 100, 66};

// Goes by the verdict's text, since the rows keep no verdict value; a text that is neither Good's
// nor Fault's gets the yellow.
Rgb VerdictColour(const std::string& text)
{
    if (text == verdict::VerdictText(verdict::Verdict::Good))
        return Rgb{190, 235, 190};
    if (text == verdict::VerdictText(verdict::Verdict::Fault))
        return Rgb{250, 180, 180};
    return Rgb{255, 225, 150};
}

// The summary pages, drawn a page at a time on one surface.
class SummaryPages {
public:
    SummaryPages(Surface& page, QPdfWriter& writer, const FolderReportRequest& request)
        : page(page), writer(writer), request(request)
    {
        // About 4 units to a millimetre across and 3.9 down: 190 mm gives right = 760, 277 mm
        // gives bottom = -1080. The clamps keep an odd page size from going negative or
        // overflowing an int.
        right = 4 * std::clamp(page.PageWidthMm(), 0, 100000);
        bottom = -static_cast<int>(3.9 * std::clamp(page.PageHeightMm(), 0, 100000));
        int x = kLeft;
        int shares = 0;
        for (int share : kColumnShares)
            shares += share;
        for (std::size_t c = 0; c < kColumnShares.size(); ++c) {
            columnLeft[c] = x;
            // Whole-number division rounds each width down: with 680 units over shares adding up
            // to 685, the first column gets 680 * 18 / 685 = 17. The last edge is therefore set to
            // `right` itself below, and the last column takes the units lost.
            x += (right - kLeft) * kColumnShares[c] / shares;
        }
        columnLeft[kColumnShares.size()] = right;
    }

    // False when the writer could not start a new page.
    bool Draw(const std::vector<foldersummary::SummaryCells>& rows, const foldersummary::SummaryTotals& totals)
    {
        // Text must not paint a background of its own over the grey heading and the coloured
        // verdict cells.
        page.SetBkMode(platform::BkMode::Transparent);
        page.SetTextColour(Rgb{0, 0, 0});
        y = FirstPageHead();
        y = TableHead(y);
        for (const foldersummary::SummaryCells& cells : rows) {
            // A row needs its 11 units and 20 more above the bottom: with bottom = -1080, a row
            // starting below -1049 goes to the next page, under a repeated table heading.
            if (y - kRowHeight < bottom + 20) {
                if (!NextPage())
                    return false;
                y = TableHead(ContinuedHead());
            }
            Row(y, cells);
            y -= kRowHeight;
        }
        page.SelectFont(kLineFont);
        // The totals may land alone on a last page, which then has the short head and no table
        // heading.
        if (y - 2 * kLineFont.height < bottom) {
            if (!NextPage())
                return false;
            y = ContinuedHead();
        }
        page.TextOut(kLeft + 20, y - 6, totals.Text());
        return true;
    }

    // Counts from 1, since the writer's first page is open as soon as painting begins.
    int Pages() const { return pages; }

private:
    bool NextPage()
    {
        if (!writer.newPage())
            return false;
        ++pages;
        return true;
    }

    std::string FolderName() const
    {
        return QDir::toNativeSeparators(QString::fromStdString(request.folder)).toStdString();
    }

    // The title, the organisation's lines, the date, the folder and the settings; the y below them.
    int FirstPageHead()
    {
        page.SelectPen(kRulePen);
        page.MoveTo(kLeft, -80);
        page.LineTo(right, -80);
        page.SelectFont(kTitleFont);
        page.TextOut(100, -81, kTitle);
        // Measured while the title font is still selected; the second rule and the heading below
        // it hang from this height.
        const int th = page.TextExtent(kTitle).cy;
        page.MoveTo(kLeft, -(th + 82));
        page.LineTo(right, -(th + 82));
        page.SelectPen(kGridPen);
        page.SelectFont(kLineFont);
        for (std::size_t i = 0; i < request.contacts.size(); ++i) {
            const std::string& text = request.contacts[i];
            // Set flush right, but never starting left of the table; a line too long for that is
            // cut to the width.
            const int x = std::max(kLeft, right - page.TextExtent(text).cx);
            page.TextOut(x, -30 - 15 * static_cast<int>(i), FittedText(page, text, right - x, "…"));
        }
        int top = -(th + 88);
        page.SelectFont(kHeadingFont);
        page.TextOut(100, top, "Отчет по папке");
        top -= kHeadingFont.height + 6;
        page.SelectFont(kLineFont);
        const platform::LocalTime now = platform::ToLocalTime(PrintedAt());
        const std::vector<std::string> lines = {
            "Дата печати: " + FormatDate(now, true) + " " + FormatTime(now),
            "Папка: " + FolderName(),
            foldersummary::SettingsText(request.options),
        };
        for (const std::string& line : lines) {
            page.TextOut(100, top, FittedText(page, line, right - 100, "…"));
            top -= kLineFont.height + 3;
        }
        return top - 6;
    }

    int ContinuedHead()
    {
        page.SelectFont(kLineFont);
        page.TextOut(100, -60, FittedText(page, "Отчет по папке " + FolderName() + " (продолжение)", right - 100, "…"));
        return -60 - kLineFont.height - 8;
    }

    // A title that does not fit its column takes two lines, broken at a space.
    std::array<std::string, 2> TitleLines(const std::string& title, int width) const
    {
        if (page.TextExtent(title).cx <= width)
            return {title, {}};
        // Tries the spaces from the last one back, so the first line holds as many words as fit
        // and the rest is cut to the second. Stopping at 0 keeps `space - 1` from wrapping round
        // and starting the search over.
        for (std::size_t space = title.rfind(' '); space != std::string::npos && space > 0;
             space = title.rfind(' ', space - 1)) {
            if (page.TextExtent(title.substr(0, space)).cx <= width)
                return {title.substr(0, space), FittedText(page, title.substr(space + 1), width, "…")};
        }
        // No space gives a first line that fits: the title stays on one line, cut short.
        return {FittedText(page, title, width, "…"), {}};
    }

    int TableHead(int top)
    {
        // Selected before TitleLines, which measures in the page's current font.
        page.SelectFont(kHeaderFont);
        const int height = 2 * kRowHeight;
        // The fill comes before the text and the rules, which it would otherwise cover.
        page.FillRect(Rect{kLeft, top, right, top - height}, Rgb{230, 230, 230});
        for (std::size_t c = 0; c < foldersummary::kSummaryColumns; ++c) {
            const std::array<std::string, 2> lines =
                TitleLines(foldersummary::SummaryTitles()[c], columnLeft[c + 1] - columnLeft[c] - 4);
            page.TextOut(columnLeft[c] + 2, top - 1, lines[0]);
            page.TextOut(columnLeft[c] + 2, top - 1 - kRowHeight, lines[1]);
        }
        Rules(top, top - height);
        return top - height;
    }

    void Row(int top, const foldersummary::SummaryCells& cells)
    {
        const std::size_t v = foldersummary::kSummaryVerdictColumn;
        page.FillRect(Rect{columnLeft[v], top, columnLeft[v + 1], top - kRowHeight}, VerdictColour(cells[v]));
        page.SelectFont(kCellFont);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // FittedText measures in the font selected here, so the choice between bold and plain
            // comes before it.
            page.SelectFont(c == v ? kHeaderFont : kCellFont);
            page.TextOut(columnLeft[c] + 2, top - 1, FittedText(page, cells[c], columnLeft[c + 1] - columnLeft[c] - 4, "…"));
        }
        Rules(top, top - kRowHeight);
    }

    // Neighbouring rows draw their shared line twice, at the same place, so a row is closed
    // whether or not another follows it on the page.
    void Rules(int top, int low)
    {
        page.SelectPen(kGridPen);
        page.MoveTo(kLeft, low);
        page.LineTo(right, low);
        page.MoveTo(kLeft, top);
        page.LineTo(right, top);
        for (int x : columnLeft) {
            page.MoveTo(x, top);
            page.LineTo(x, low);
        }
    }

    Surface& page;
    QPdfWriter& writer;
    const FolderReportRequest& request;
    int right = 0;
    int bottom = 0;
    int y = 0;
    int pages = 1;
    // One more edge than columns, so that [c + 1] is the right edge of the last column too.
    std::array<int, foldersummary::kSummaryColumns + 1> columnLeft{};
};

// Each file's printed page: the trace in П1, its reference in П2, their events found.
class TracePages {
public:
    // One document and one form serve all files in turn. The settings that hold for the whole
    // report are made here; Draw changes what belongs to a single file.
    explicit TracePages(const FolderReportRequest& request) : request(request), panel(CFormDraw::ReportOnly{})
    {
        doc.saveSettingsOnClose = false;
        doc.SetKu(request.options.ku);
        doc.velocityMode = request.velocityMode;
        doc.gridInUse = false;
        doc.eventSearch.active = true;
        doc.eventSearch.sensitivity = request.options.sensitivity;
        doc.AddView(&panel);
        panel.OnInitialUpdate();
        details.contacts = request.contacts;
        details.printedAt = platform::ToLocalTime(PrintedAt());
    }
    // The document was given a pointer to `panel`, which as the later member is destroyed first,
    // so it is detached while both still live. A copy would share that pointer, hence no copying.
    ~TracePages() { doc.RemoveView(&panel); }
    TracePages(const TracePages&) = delete;
    TracePages& operator=(const TracePages&) = delete;

    // False when the file cannot be shown (it has no page then).
    bool Draw(Surface& page, const foldersummary::FolderEntry& entry, bool withReference)
    {
        // Drops the four characters of ".tdr": "line1.tdr" gives "line1", the name LoadTraceFile
        // takes beside the folder.
        const std::string stem = entry.fileName.substr(0, entry.fileName.size() - 4);
        if (!LoadTraceFile(doc.slots[0], request.folder, stem))
            return false;
        doc.slots[0].shown = true;
        // The document is reused, so what the previous file left showing is hidden before a
        // reference may show again.
        doc.slots[1].shown = false;
        doc.slots[2].shown = false;
        // A reference that cannot be loaded now leaves П2 hidden, and the page is still drawn.
        if (withReference && !request.options.referenceFolder.empty())
            doc.slots[1].shown = LoadTraceFile(doc.slots[1], WithSeparator(request.options.referenceFolder), stem);
        if (rangetable::IndexOf(doc.slots[0].range) >= 0)
            doc.SetRange(doc.slots[0].range);
        doc.zoomLevel = 0;
        // The events are refreshed once the slots and the range are settled, and the form is
        // updated before DrawPage uses it.
        events::RefreshEvents(doc);
        panel.OnUpdate(nullptr, hint::General);
        DrawPage(page, doc, panel, details);
        return true;
    }

private:
    const FolderReportRequest& request;
    CVelmarDoc doc;
    CFormDraw panel;
    PageDetails details;
};

// Asked before the long work, and again when writing fails, to name the cause. The folder must
// take a new file even if the target exists, because the temporary file is made there.
WriteResult OutputProblem(const std::string& output)
{
    const QFileInfo target(QString::fromStdString(output));
    if (output.empty())
        return WriteResult::FromErrno(ENOENT);
    if (target.isDir())
        return WriteResult::Failed(WriteError::NotAFile);
    // isWritable() is false for a file that does not exist, hence exists() first.
    if (target.exists() && !target.isWritable())
        return WriteResult::Failed(WriteError::ReadOnlyFile);
    if (const int error = platform::FolderTakesNewFile(platform::FolderOf(output)); error != 0)
        return WriteResult::FromErrno(error);
    return {};
}

} // namespace

std::string FolderReportFileName(const std::string& folder)
{
    std::string name = folder;
    // Slashes at the end go first, so that the last part is the folder's name: "/data/line7/"
    // gives "line7".
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    name = platform::FileNameOf(name);
    return "Отчет по папке " + name + ".pdf";
}

FolderReportOutcome WriteFolderReport(const FolderReportRequest& request, const std::string& output,
                                      const FolderReportProgress& progress)
{
    FolderReportOutcome outcome;
    if (outcome.written = OutputProblem(output); !outcome.written)
        return outcome;
    // No pointer means no restriction; a pointer to an empty list means no file at all.
    const std::vector<foldersummary::FolderEntry> entries =
        foldersummary::ListFolderEntries(request.folder, request.filtered ? &request.only : nullptr);
    const int count = static_cast<int>(entries.size());
    // Ten files with pages make 20 steps: 1 to 10 while judging, 11 to 20 while drawing.
    const int total = request.pagePerTrace ? 2 * count : count;
    const auto goOn = [&](int done) { return !progress || progress(done, total); };

    // First the verdicts: the summary leads the document. Only the rows' texts are kept.
    std::vector<char> withReference(entries.size(), 0);
    outcome.rows.reserve(entries.size());
    for (int i = 0; i < count; ++i) {
        const foldersummary::JudgedFile judged = foldersummary::JudgeFile(request.folder, entries[i], request.options);
        // Remembered so that the drawing pass tries a reference only where judging found one.
        withReference[static_cast<std::size_t>(i)] = judged.reference.has_value();
        outcome.rows.push_back(foldersummary::SummaryRowCells(i + 1, entries[i], judged));
        outcome.totals.Add(judged.verdict.verdict);
        // The temporary file is not made yet, so a cancel here has nothing to remove.
        if (!goOn(i + 1)) {
            outcome.cancelled = true;
            return outcome;
        }
    }

    // Pages go to the disk as they are drawn: a temporary file beside the target, made anew.
    const QFileInfo target(QString::fromStdString(output));
    // Held by pointer so that it can be destroyed, and its handle closed, before the rename. Until
    // auto-removal is turned off, an early return deletes the file.
    auto temporary = std::make_unique<QTemporaryFile>(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary->open()) {
        outcome.written = WriteResult::FromErrno(EACCES);
        return outcome;
    }
    // QTemporaryFile makes the file for its owner alone, and the rename would carry that over to
    // the report.
    temporary->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    {
        // The writer and the surface live in this block only, so both are gone before the file
        // beneath them is flushed and renamed.
        QPdfWriter writer(temporary.get());
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(QString::fromStdString(FolderReportFileName(request.folder)));
        writer.setCreator(QString::fromUtf8(kTitle));
        Surface page(&writer, Surface::Mode::Printer);
        if (!page.Painter().isActive()) {
            outcome.written = WriteResult::Failed(WriteError::Other);
            return outcome;
        }
        SummaryPages summary(page, writer, request);
        bool drawn = summary.Draw(outcome.rows, outcome.totals);
        outcome.pages = summary.Pages();
        if (drawn && request.pagePerTrace) {
            TracePages traces(request);
            for (int i = 0; i < count && drawn; ++i) {
                const foldersummary::FolderEntry& entry = entries[static_cast<std::size_t>(i)];
                // An entry without a recording has no page but still counts as a step below, so
                // `done` reaches `total`.
                if (entry.row && entry.row->recording) {
                    drawn = writer.newPage();
                    if (drawn && !traces.Draw(page, entry, withReference[static_cast<std::size_t>(i)] != 0)) {
                        // The file changed since its row was made: its page says so rather than lying blank.
                        page.TextOut(100, -100, entry.fileName + ": " + "не удается прочитать рефлектограмму");
                    }
                    ++outcome.pages;
                }
                if (!goOn(count + i + 1)) {
                    outcome.cancelled = true;
                    // Painting ends while the writer and its file still exist; the temporary file
                    // is then removed by its own destructor.
                    page.Painter().end();
                    return outcome;
                }
            }
        }
        // end() stands first so that it runs even when drawing failed; it also writes out the rest
        // of the PDF.
        if (!page.Painter().end() || !drawn) {
            outcome.written = WriteResult::Failed(WriteError::Other);
            return outcome;
        }
    }
    if (!temporary->flush() || temporary->error() != QFileDevice::NoError) {
        // If the target shows no problem of its own, the failure is put down to a full disk.
        const WriteResult why = OutputProblem(output);
        outcome.written = why ? WriteResult::Failed(WriteError::DiskFull) : why;
        return outcome;
    }
    // Its handle stays open until it is destroyed (close() only rewinds it), and Windows renames no
    // open file.
    const std::string written = temporary->fileName().toStdString();
    // From here nothing removes the file by itself, so a failed rename does it by hand. The name
    // is read above because reset() destroys the object.
    temporary->setAutoRemove(false);
    temporary.reset();
    // Renaming within one folder replaces an old report in one step.
    if (outcome.written = platform::RenameFile(written, target.absoluteFilePath().toStdString()); !outcome.written) {
        platform::RemoveFile(written);
        return outcome;
    }
    return outcome;
}

} // namespace report
