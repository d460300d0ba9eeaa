#pragma once
#include "panels/graph/GraphReports.h"
#include "core/files/ReportContacts.h"
#include "platform/Files.h"
#include "platform/Geometry.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CFormDraw;
class CVelmarDoc;
class QPrinter;

namespace platform {
class Surface;
}

// The one-page report: header with title and contact block, the line of date and grid, the
// parameters table, the plot of the visible window and the measurement block, on a printer-mode
// surface (hundredths of an inch, y up).
namespace report {

// The measurement block's lines: the left column (speed, magnifier, resolution, window start) and
// the right one (K1, K2, L). With a scale grid applied the distances are the grid's, as on screen.
struct MeasurementTexts {
    std::vector<std::string> left;
    std::vector<std::string> right;
};
MeasurementTexts Measurements(const CVelmarDoc& doc);

// What the page says besides the document: who hands it over and when it was printed.
struct PageDetails {
    ContactLines contacts = DefaultContactLines();
    platform::LocalTime printedAt{};
};

// The line under the title: when the page was printed, and which scale grid its distances follow
// (empty while none is applied).
struct DateLine {
    std::string printed;
    std::string grid;
};
DateLine DateLineOf(const CVelmarDoc& doc, const PageDetails& details);

// One line under the table per shown trace that has a note: "П1: Объект …, …, <remark>" in the
// trace's colour.
struct NoteLine {
    std::string text;
    platform::Rgb colour;
};
std::vector<NoteLine> NoteLinesOf(const CVelmarDoc& doc);

// Draws the page from the panel's table and plot as their last refresh left them. The panel must be
// a view of `doc`.
void DrawPage(platform::Surface& page, const CVelmarDoc& doc, CFormDraw& panel, const PageDetails& details);

// The one way a report reaches paper or a PDF file: a panel of its own, refreshed from the document,
// draws the page on `printer`. A printer writing PDF gets an A4 page at the resolution every report
// file has, so a report printed to a file and one saved as PDF differ only in their metadata.
// False, with the reason, when the printer could not start or finish the job.
bool PrintReport(QPrinter& printer, CVelmarDoc& doc, const ContactLines& contacts, QString* error);

// The report as the bytes of a one-page A4 PDF; nullopt when it could not be drawn.
std::optional<QByteArray> RenderReportPdf(CVelmarDoc& doc, const ContactLines& contacts);

// The time a page says it was printed; tests fix it (an empty function: the clock).
void SetClockForTests(std::function<std::int64_t()> secondsSinceEpoch);

} // namespace report

// Writes the report of the document's current state to a one-page A4 PDF at `path`, drawn in memory
// and written as every other file is (platform::WriteFileAtomic): the new file whole or the old one
// untouched, its mode kept, a link in its place refused. Needs a QApplication (any platform,
// offscreen included); shows nothing.
platform::WriteResult WriteReportPdf(CVelmarDoc& doc, const std::string& path, const ContactLines& contacts);
