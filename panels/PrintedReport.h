#pragma once
#include <QString>
#include <string>
#include <vector>

class CVelmarDoc;
class CReportCtrl;
class CScreenWnd;
class QPrinter;

namespace platform {
class Surface;
}

// The one-page report: header with title and contact block, the parameters table, the plot of the
// visible window and the measurement block, on a printer-mode surface (hundredths of an inch, y up).
namespace report {

inline constexpr const char* kTitle = "Ondrix 5.1 ver. 2.4";

// The measurement block's lines: the left column (speed, magnifier, resolution, window start) and
// the right one (K1, K2, L). With a scale grid applied the distances are the grid's, as on screen.
struct MeasurementTexts {
    std::vector<std::string> left;
    std::vector<std::string> right;
};
MeasurementTexts Measurements(const CVelmarDoc& doc);

// The three lines of the maker's contact block.
std::vector<std::string> ContactLines();

// Draws the page; the table and the plot show what their last refresh put in them.
void DrawPage(platform::Surface& page, const CVelmarDoc& doc, const CReportCtrl& table, CScreenWnd& plot);

// Draws the page on a printer the operator has set up. False, with the reason, when the printer
// could not start or finish the job.
bool PrintPage(QPrinter& printer, const CVelmarDoc& doc, const CReportCtrl& table, CScreenWnd& plot,
               QString* error);

} // namespace report

// Writes the report of the document's current state to a one-page A4 PDF at `path`. The file is
// written beside the target under a temporary name and renamed over it only when complete, so a
// failure leaves any earlier file as it was and no partial one. Needs a QApplication (any platform,
// offscreen included); shows nothing. False, with the reason in `error`, when it could not be written.
bool WriteReportPdf(CVelmarDoc& doc, const QString& path, QString* error);
