/*
 * Runs the main graph panel: the plot with three traces, two cursors and the difference trace, the
 * channel table below it, and the print and export commands. Document hints arrive in OnUpdate,
 * which refills the series and the table through GeneralRefresh and lays the panel out again where
 * sizes or row counts may have changed. Hints and resizes do nothing until OnInitialUpdate has
 * finished its first fill. The fill and width helpers dereference Doc() unchecked, so whoever
 * calls them must have made sure that a document is there.
 */
#include "panels/graph/FormDraw.h"

#include "core/units/DisplayFormats.h"
#include "core/document/Hints.h"
#include "core/files/TraceNote.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "core/document/WindowTable.h"
#include "panels/graph/EventMarks.h"
#include "panels/side/Form.h"
#include "panels/graph/GraphImage.h"
#include "panels/graph/GraphReports.h"
#include "panels/base/WriteFailure.h"
#include "panels/base/TraceSeries.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/WriteResult.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kSection = "Zaltor";
constexpr const char* kSaveKey = "SAVE";

constexpr platform::Rgb kCursor1Colour{200, 200, 255};
constexpr platform::Rgb kCursor2Colour{200, 200, 0};
constexpr platform::Rgb kSlotColours[3] = {{200, 0, 0}, {255, 153, 0}, {200, 0, 200}};
constexpr unsigned kShownTagged = SERIES_VISIBLE | SERIES_TAG;
constexpr int kCursorBottom = -128, kCursorTop = 127;
constexpr TraceSeries kSeries{CFormDraw::kCursor1Series, CFormDraw::kCursor2Series, CFormDraw::kFirstTraceSeries,
                              CFormDraw::kFirstMarkerSeries};

// Column titles; column 4 is relabelled with the speed unit.
const char* const kColumnTitles[] = {
    "№",       "Название файла", "Масштаб",     "Импульс", "КУ", "Осреднение", "Усиление",
    "Соглас.", "Смещение",       "Обр. потери", "М1",      "М2", "Дата",       "Время"};
// Also the length of a row in RefillTable, so a new title needs a new cell there at the same
// place, and the column indices below have to follow.
constexpr int kColumnCount = static_cast<int>(sizeof kColumnTitles / sizeof kColumnTitles[0]);
constexpr int kColumnGain = 6, kColumnOffset = 8, kColumnReturnLoss = 9, kColumnMarker1 = 10, kColumnMarker2 = 11, kColumnDate = 12,
              kColumnTime = 13;

constexpr int kWheelNotch = 120;
constexpr int kFixedColumnWidth = 75; // columns 2 … 9
constexpr double kSmallestTitlePoints = 6.0;

// The fixed columns were sized for a small dialog font: shrink the titles' font until each title fits
// its column instead of being cut off at both sides.
void FitTitleFont(QHeaderView& titles)
{
    QFont font = titles.font();
    // Qt returns -1 for a font sized in pixels; such a font has no point size to shrink and stays
    // as it is.
    if (font.pointSizeF() <= 0)
        return;
    // The column less the header margin on both sides and one pixel: a margin of 4 leaves 75 - 8 -
    // 1 = 66 pixels.
    const int room =
        kFixedColumnWidth - 2 * titles.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &titles) - 1;
    const auto widest = [&font] {
        const QFontMetrics metrics(font);
        int width = 0;
        // Only the columns of fixed width are measured; the file name column is sized separately.
        for (int column = 2; column <= kColumnReturnLoss; ++column)
            width = std::max(width, metrics.horizontalAdvance(QString::fromUtf8(kColumnTitles[column])));
        return width;
    };
    // Goes down by half a point at a time and stops at 6 points even if a title is still too wide;
    // the header's eliding then deals with the rest.
    while (font.pointSizeF() > kSmallestTitlePoints && widest() > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    titles.setFont(font);
}

// The mode menu: command ids in menu order, 0 for a separator.
constexpr int kModeMenu[] = {
    cmd::ModeZoom,   0, cmd::ModeCursor1, cmd::ModeCursor2, 0, cmd::ModeMemory1, cmd::ModeMemory2,
    cmd::ModeMemory3};

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor ToQColor(platform::Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// Display point nearest to a value; saturates for positions far outside the window.
int RoundPoint(double value)
{
    // floor() rounds negative values the same way as positive ones: -1.2 gives floor(-0.7) = -1,
    // where a plain cast of -0.7 would give 0.
    return platform::TruncToInt32(std::floor(value + 0.5));
}

// A cursor value as the table reads it: the echo's distance from the mid-level, never 0.
double ReturnLossLevel(std::int32_t value)
{
    // The upper half is folded back: 128 gives 127, 200 gives 55 and 255 gives 0. Both 0 and 255
    // end up as 1, because the result is used as a divisor and inside a logarithm.
    double v = value > 127 ? 255.0 - value : static_cast<double>(value);
    return v == 0 ? 1.0 : v;
}

} // namespace

int ReturnLossDb(std::int32_t atCursor1, std::int32_t atCursor2)
{
    // Levels 120 and 10 give 20 * log10(12) = 21.58, shown as 21; swapped, they give -21. Values
    // 200 and 55 fold to the same level and give 0.
    return platform::TruncToInt32(20.0 * std::log10(ReturnLossLevel(atCursor1) / ReturnLossLevel(atCursor2)));
}

CFormDraw::CFormDraw(QWidget* parent) : CFormDraw(parent, true) {}

CFormDraw::CFormDraw(ReportOnly) : CFormDraw(nullptr, false) {}

// With `keeps` false the object neither reads the settings file here nor writes it in the
// destructor, and it starts from the default folder.
CFormDraw::CFormDraw(QWidget* parent, bool keeps) : FormView(parent), keepsSettings(keeps)
{
    saveFolder = platform::DefaultFolder();
    if (keepsSettings) {
        saveFolder = platform::ReadProfilePath(kSection, kSaveKey, saveFolder, CVelmarDoc::SettingsPath());
        contacts = ReadContactLines(CVelmarDoc::SettingsPath());
    }

    table.CreateReport(this, kTableId, QRect());
    // The table takes no input but may scroll sideways when its columns are wider than the panel.
    table.setSelectionMode(QAbstractItemView::NoSelection);
    // A click on the table must not take the keyboard focus away from the panel.
    table.setFocusPolicy(Qt::NoFocus);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* titles = table.horizontalHeader();
    // A title wider than its column ends in "…" instead of losing both ends.
    titles->setTextElideMode(Qt::ElideRight);
    SetUpTracePlot(plot, this, kPlotId);

    // The order of these calls fixes the series numbers that kSeries and kDifferenceSeries refer
    // to: cursors, traces, a marker pair for each slot, and the difference trace last.
    plot.AddSeries(kCursor1Colour, 2, "1")->SetStyle(kShownTagged);
    plot.AddSeries(kCursor2Colour, 2, "2")->SetStyle(kShownTagged);
    // Style 0 keeps traces and markers invisible until a document supplies their points.
    for (int k = 0; k < 3; ++k)
        plot.AddSeries(kSlotColours[k], kDisplayPoints, platform::Format("П%d", k + 1))->SetStyle(0);
    for (int k = 0; k < 3; ++k) {
        plot.AddSeries(kSlotColours[k], 2, "M1")->SetStyle(0);
        plot.AddSeries(kSlotColours[k], 2, "M2")->SetStyle(0);
    }
    SetPaperLooks(plot, kSeries);
    AddDifferenceSeries(plot);

    table.AddColumns(CReportCtrl::CentredColumns(kColumnTitles));
    FitTitleFont(*titles);
    // The row's slot is found by the tag in column 0, not by the row number, because a hidden slot
    // has no row: with only the second slot shown, "П2" stands in row 0. Colours are read from the
    // document at each call, so a changed colour needs only a repaint. The table can ask before
    // the panel has a document, hence the null check.
    table.SetCellColourHook([this](int row, int /*column*/, bool /*selected*/, CellColours& colours) {
        colours.background = Qt::black;
        const CVelmarDoc* doc = Doc();
        if (doc == nullptr)
            return;
        const QString tag = table.GetCellText(row, 0);
        if (tag == Utf8(kDifferenceRowTag))
            colours.text = ToQColor(kDifferenceColour);
        for (int k = 0; k < 3; ++k)
            if (tag == Utf8(platform::Format("П%d", k + 1)))
                colours.text = ToQColor(doc->slots[static_cast<std::size_t>(k)].colour);
    });

    // A trace's row tells what its note says about where it was taken.
    table.SetToolTipHook([this](int row, int /*column*/, const QString& cutText) {
        const CVelmarDoc* doc = Doc();
        if (doc == nullptr)
            return cutText;
        const QString tag = table.GetCellText(row, 0);
        for (int k = 0; k < 3; ++k) {
            const TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
            if (!slot.shown || tag != Utf8(platform::Format("П%d", k + 1)))
                continue;
            // The note follows the cell's cut-off text on a new line; a slot without a note leaves
            // the usual tooltip as it was.
            const QString note = Utf8(NoteLines(ReadSlotNote(slot)));
            if (note.isEmpty())
                return cutText;
            return cutText.isEmpty() ? note : cutText + QLatin1Char('\n') + note;
        }
        return cutText;
    });

    connect(&plot, &CScreenWnd::Clicked, this, [this](int) { OnPlotClicked(); });
    connect(&plot, &CScreenWnd::Pressed, this, [this](int) { OnPlotPressed(); });
    connect(&plot, &CScreenWnd::Dragged, this, [this](int) { OnPlotDragged(); });
    connect(&plot, &CScreenWnd::Released, this, [this](int) { draggedCursor.reset(); });
}

CFormDraw::~CFormDraw()
{
    // A ReportOnly object has read nothing from the settings file and must not overwrite the
    // folder stored there.
    if (!keepsSettings)
        return;
    const platform::WriteResult written =
        platform::WriteProfilePath(kSection, kSaveKey, saveFolder, CVelmarDoc::SettingsPath());
    // No box is shown while the panel is being destroyed; the outcome of the write is handed to
    // the document instead.
    if (CVelmarDoc* doc = Doc())
        doc->NoteSettingsWrite(written);
}

CVelmarDoc* CFormDraw::Doc() const
{
    return DocumentAs<CVelmarDoc>();
}

void CFormDraw::OnInitialUpdate()
{
    FormView::OnInitialUpdate();
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    // The controls were made before the panel had a document: take its colours, unit and traces now.
    TakeDocumentColours(plot, *doc, kSeries);
    SpeedColumnTitle();
    // The table is filled before the layout below, since LayoutWithTable works out its height from
    // the number of rows.
    RefillTable();
    InitialFill();
    initialised = true;
    // From here on Qt no longer erases the panel before painting, so OnDraw has to cover whatever
    // area the table leaves free.
    SetPaintsWholeArea(true);
    // Resizes before this point were ignored; lay out for the size the panel has now.
    if (tableShown) {
        SetColumnWidths();
        LayoutWithTable();
    } else {
        LayoutWithoutTable();
    }
    update();
}

void CFormDraw::InitialFill()
{
    const CVelmarDoc& doc = *Doc();
    plot.SetStraightLines(doc.approximation);
    // The first view spans the whole range from 0, not the visible window. GeneralRefresh sets the
    // axis again for the window.
    SetMetreAxis(plot, doc, 0.0, doc.range);
    for (int k = 0; k < 3; ++k) {
        const TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
        CArrPoints* trace = plot.GetSeries(kFirstTraceSeries + k);
        if (!slot.shown) {
            trace->SetStyle(0);
            continue;
        }
        trace->SetStyle(kShownTagged);
        // Takes the screen points as the slot holds them. Resampling and the placing of markers
        // are left to GeneralRefresh, so markers stay hidden until it has run.
        FillTrace(*trace, slot.screenPoints, slot.offsetY, plot);
    }
    const double p = doc.range / kDisplayPoints;
    const Cursor* cursors[2] = {&doc.cursor1, &doc.cursor2};
    for (int c = 0; c < 2; ++c) {
        // With a range of 15.625 one point is 0.03125 wide, so a cursor at 7.8125 stands at point
        // 250.
        const int x = RoundPoint(cursors[c]->position / p);
        CArrPoints* series = plot.GetSeries(kCursor1Series + c);
        series->SetPoint(0, x, kCursorBottom);
        series->SetPoint(1, x, kCursorTop);
    }
}

void CFormDraw::OnUpdate(platform::View* /*sender*/, long hint)
{
    if (!initialised || Doc() == nullptr)
        return;
    switch (hint) {
    case hint::Files:
        // Affects only what reports print, so neither series nor table is touched.
        contacts = ReadContactLines(CVelmarDoc::SettingsPath());
        break;
    case hint::SpeedUnit:
        // The unit changes the texts of one column and its title; the traces stay as they are.
        SpeedColumnTitle();
        RefillTable();
        break;
    case hint::ReturnLoss:
    case hint::Markers:
        // Widths come before the layout, because LayoutWithTable adds them up to decide whether
        // the sideways scroll bar needs room. These two hints show or hide columns.
        SetColumnWidths();
        if (tableShown)
            LayoutWithTable();
        GeneralRefresh();
        break;
    case hint::Traces:
        // The refresh comes first here, as slots going on or off change the number of rows, and
        // the layout takes its height from that number.
        GeneralRefresh();
        if (tableShown) {
            // Resizes while the table was hidden left its widths for another panel width.
            SetColumnWidths();
            LayoutWithTable();
        } else {
            LayoutWithoutTable();
        }
        break;
    default:
        GeneralRefresh();
        break;
    }
    // The table repaints itself when its texts change; under it nothing of the panel shows.
    if (tableShown)
        update(plot.geometry());
    else
        update();
}

void CFormDraw::GeneralRefresh()
{
    CVelmarDoc& doc = *Doc();
    // The steps below feed one another: resampling fills the screen points, the traces and the
    // values at the cursors are taken from them, ShowTwoEnd then replaces B's drawing, and the
    // table comes last because it prints those values.
    const WindowSpan w = doc.VisibleWindow();
    SetMetreAxis(plot, doc, w.left, w.right);
    SetTraceWidths(plot, kSeries, kDifferenceSeries, doc);
    plot.SetStraightLines(doc.approximation);

    const double p = w.width / kDisplayPoints;
    for (TraceSlot& slot : doc.slots)
        if (slot.shown)
            CVelmarDoc::ResamplePoints(slot, w.left, p, slot.screenPoints);

    // Turns a position into display points from the window's left edge: in a window 4 … 12, p is 8
    // / 500 = 0.016 and position 8 gives point 250.
    const auto dp = [&](double x) { return (x - w.left) / p; };
    // These truncated points serve for reading values; the cursor lines further down use the
    // rounded point. At 10.7 the value comes from point 10 and the line stands at 11.
    const int c1 = platform::TruncToInt32(dp(doc.cursor1.position));
    const int c2 = platform::TruncToInt32(dp(doc.cursor2.position));
    for (int k = 0; k < 3; ++k) {
        TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
        const SlotSeries series = SeriesOfSlot(plot, kSeries, k);
        if (!slot.shown) {
            HideSlot(series);
            continue;
        }
        series.trace->SetStyle(kShownTagged);
        FillTrace(*series.trace, slot.screenPoints, slot.offsetY, plot);
        // The table reads raw bytes, whatever offset the trace is drawn with.
        if (c1 >= 0 && c1 < kDisplayPoints)
            slot.valueAtCursor1 = static_cast<std::uint8_t>(slot.screenPoints[static_cast<std::size_t>(c1)]);
        // The cast brings a signed value back to its byte, so -1 becomes 255, the form
        // ReturnLossLevel expects. A cursor outside points 0 … 499 leaves the value last read in
        // place.
        if (c2 >= 0 && c2 < kDisplayPoints)
            slot.valueAtCursor2 = static_cast<std::uint8_t>(slot.screenPoints[static_cast<std::size_t>(c2)]);
        PlaceMarkers(series, doc.showMarkers, {RoundPoint(dp(slot.marker1)), RoundPoint(dp(slot.marker2))}, plot);
    }
    // Has to follow the loop, which has just filled B like any other slot and placed its markers
    // unmirrored.
    ShowTwoEnd(plot, kSeries, doc, w.left, p);
    RefreshDifference(w.left, p, c1, c2);

    const Cursor* cursors[2] = {&doc.cursor1, &doc.cursor2};
    for (int c = 0; c < 2; ++c) {
        CArrPoints* series = plot.GetSeries(kCursor1Series + c);
        series->SetStyle(kShownTagged);
        const int x = RoundPoint(dp(cursors[c]->position));
        series->SetPoint(0, x, kCursorBottom);
        series->SetPoint(1, x, kCursorTop);
    }
    RefillTable();
}

void CFormDraw::RefreshDifference(double left, double p, int c1, int c2)
{
    const CVelmarDoc& doc = *Doc();
    const std::optional<DifferenceTrace> d = difference::Current(doc);
    FillDifference(*plot.GetSeries(kDifferenceSeries), d, doc, left, p, plot, kShownTagged);
    if (!d) {
        // An empty text is what tells RefillTable to leave out the row of D.
        differenceRow.clear();
        return;
    }
    const auto at = [&](int s) {
        // A cursor outside the window has no value of D; the empty optional is passed on to the
        // text.
        return s >= 0 && s < kDisplayPoints ? difference::ValueAtPoint(*d, left, p, s) : std::nullopt;
    };
    differenceRow = difference::TableText(doc.difference, at(c1), at(c2));
}

void CFormDraw::RefillTable()
{
    const CVelmarDoc& doc = *Doc();
    const double ku = UsableKu(doc.ku);
    // The texts are built in full first, so that the number of rows is known before the table is
    // touched.
    std::vector<std::array<std::string, kColumnCount>> rows;
    for (int k = 0; k < 3; ++k) {
        const TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
        if (!slot.shown)
            continue;
        // The cells follow the order of kColumnTitles. Date and time are filled in as well,
        // although their columns have no width on screen.
        rows.push_back({
            platform::Format("П%d", k + 1),
            slot.name,
            FormatRange(slot.range),
            FormatPulse(slot.pulse),
            FormatSpeed(ku, doc.velocityMode),
            FormatInteger(slot.averaging),
            FormatInteger(slot.gain),
            FormatInteger(slot.matching),
            FormatInteger(slot.offsetY),
            platform::Format("%d", ReturnLossDb(slot.valueAtCursor1, slot.valueAtCursor2)),
            // Where the markers are on this line, through the grid when one is applied.
            FormatFiniteValue("%.3f", doc.PositionToDistance(slot.marker1)),
            FormatFiniteValue("%.3f", doc.PositionToDistance(slot.marker2)),
            FormatDate(slot.fileTime, false),
            FormatTime(slot.fileTime),
        });
    }
    // differenceRow dates from the last RefreshDifference, and a change of speed unit comes here
    // without one, so the document is asked again whether D is visible.
    if (!differenceRow.empty() && difference::Visible(doc)) {
        std::array<std::string, kColumnCount> row;
        row[0] = kDifferenceRowTag;
        row[kColumnName] = differenceRow;
        // Its gain and its shift in samples where the traces have theirs.
        row[kColumnGain] = FormatInteger(doc.difference.gain);
        row[kColumnOffset] = FormatInteger(doc.difference.shift);
        rows.push_back(std::move(row));
    }
    // Most hints (a wheel notch, a cursor step) leave every text as it was, or change a few cells: with
    // the same rows the table repaints only the cells whose text changed.
    if (table.GetItemCount() == static_cast<int>(rows.size()) &&
        table.GetRowCount() == static_cast<int>(rows.size())) {
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            for (int column = 0; column < kColumnCount; ++column)
                table.SetCellText(row, column, rows[static_cast<std::size_t>(row)][column]);
        return;
    }
    // A different number of rows means a rebuild from nothing; the item count is updated only once
    // the cells are in.
    table.RemoveAllRows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < kColumnCount; ++column)
            table.AddCell(row, column, std::string_view(rows[static_cast<std::size_t>(row)][column]));
    table.UpdateItemCount();
}

void CFormDraw::SpeedColumnTitle()
{
    // The values in this column depend on the same flag, so the callers refill the table right
    // after changing the title.
    table.SetColumnTitle(kColumnSpeed, QString::fromUtf8(Doc()->velocityMode ? "V/2" : "КУ"));
}

void CFormDraw::SetColumnWidths()
{
    const CVelmarDoc& doc = *Doc();
    const int w = width();
    // The other columns' widths counted in units of 25 pixels: 1 for the number and 7 * 3 for
    // columns 2 … 8 make 22, return loss adds 3 and the two markers add 8. With all of them on, a
    // panel 1000 wide leaves 1000 - 25 * 33 = 175 for the file name.
    const int n = (doc.returnLossMode ? 25 : 22) + (doc.showMarkers ? 8 : 0);
    table.SetColumnWidth(0, 25);
    // On a narrow panel the file name keeps room for its title and the table scrolls sideways.
    table.SetColumnWidth(1, std::max(FileNameMinWidth(), w - 25 * n));
    for (int column = 2; column <= 8; ++column)
        table.SetColumnWidth(column, kFixedColumnWidth);
    table.SetColumnWidth(kColumnReturnLoss, doc.returnLossMode ? kFixedColumnWidth : 0);
    table.SetColumnWidth(kColumnMarker1, doc.showMarkers ? 100 : 0);
    table.SetColumnWidth(kColumnMarker2, doc.showMarkers ? 100 : 0);
    // Zero width hides date and time on screen only; PrintedColumns still lists them.
    table.SetColumnWidth(kColumnDate, 0);
    table.SetColumnWidth(kColumnTime, 0);
}

int CFormDraw::FileNameMinWidth() const
{
    const QHeaderView* titles = table.horizontalHeader();
    const int margin = titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    return QFontMetrics(titles->font()).horizontalAdvance(QString::fromUtf8(kColumnTitles[1])) + 4 * margin;
}

void CFormDraw::LayoutWithTable()
{
    const int w = width(), h = height();
    // An empty table has no row to measure, so a nominal height of 8 gives a strip of 16 pixels.
    const int rowHeight = table.GetItemCount() > 0 ? table.GetRowHeight() : 8;
    // Room for the header, the rows and one row more; the table reaches on below the panel.
    int strip = rowHeight * (table.GetItemCount() + 2);
    int columns = 0;
    for (int column = 0; column < table.GetColumnCount(); ++column)
        columns += table.GetColumnWidth(column);
    // Here the table must end exactly at the panel's bottom. With the taller geometry used in the
    // other case, the scroll bar would lie below the visible area.
    if (columns > w) {
        // Wider than the panel: the strip ends at the panel's bottom with the sideways scroll bar in it.
        strip += table.horizontalScrollBar()->sizeHint().height();
        table.setGeometry(0, h - strip, w, strip);
    } else {
        table.setGeometry(0, h - strip, w, h);
    }
    // With 3 rows of 20 pixels the strip is 20 * 5 = 100, leaving 500 of a 600-pixel panel to the
    // plot. A strip taller than the panel gives the plot height 0, not a negative one.
    plot.SetPlacement(0, 0, w, std::max(0, h - strip));
}

void CFormDraw::LayoutWithoutTable()
{
    plot.SetPlacement(0, 0, width(), height());
    // An empty rectangle takes the table out of sight while its rows stay filled for the next time
    // it is shown.
    table.setGeometry(0, 0, 0, 0);
}

void CFormDraw::resizeEvent(QResizeEvent* event)
{
    FormView::resizeEvent(event);
    if (!initialised || Doc() == nullptr)
        return;
    if (tableShown) {
        SetColumnWidths();
        LayoutWithTable();
    } else {
        plot.SetPlacement(0, 0, event->size().width(), event->size().height());
    }
}

void CFormDraw::OnDraw(platform::Surface& surface)
{
    // A page gets the plot alone from here; the event marks below are drawn for the screen only.
    if (surface.IsPrinting()) {
        plot.DrawPrinted(surface);
        return;
    }
    const platform::Rect area = plot.CalcPlotArea();
    // Too small for a plot: black rather than whatever the unerased area held.
    if (area.Width() < 1 || area.Height() < 1)
        surface.FillRect(platform::Rect{0, 0, width(), height()}, platform::Rgb{0, 0, 0});
    // The plot goes first, since the marks are laid over it.
    plot.DrawScreen(surface);
    if (CVelmarDoc* doc = Doc())
        DrawEventMarks(surface, *doc, plot);
}

void CFormDraw::OnPlotClicked()
{
    // While a cursor is held, the click belongs to the drag and must not reach the document as a
    // click of its own.
    if (draggedCursor) {
        OnPlotDragged();
        return;
    }
    if (CVelmarDoc* doc = Doc()) {
        const platform::Point at = plot.GetClickPosition();
        doc->ClickInGraph(at.x, at.y);
    }
}

void CFormDraw::wheelEvent(QWheelEvent* event)
{
    // A sideways turn or a touchpad's start/end marker carries no vertical notch.
    const int delta = event->angleDelta().y();
    CVelmarDoc* doc = Doc();
    if (doc != nullptr && delta != 0) {
        // The turn is handed on one notch at a time as +120 or -120. When the result is 0 the loop
        // does not run, so the sign chosen for `notch` does not matter then.
        const int notches = wheelNotches.Add(delta);
        const int notch = notches > 0 ? kWheelNotch : -kWheelNotch;
        // Once a step changes nothing (a limit or an edge), the rest of the turn would not either.
        for (int i = std::abs(notches); i > 0; --i)
            if (!doc->WheelInGraph(notch))
                break;
    }
    // The base handler leaves the event unaccepted, so Qt can offer it to the parent widget.
    FormView::wheelEvent(event);
}

std::unique_ptr<QMenu> CFormDraw::BuildContextMenu()
{
    // The menu has no parent and belongs to the caller. Its actions are made anew each time and
    // are separate from the cached CommandAction() ones, so their state is asked for right here.
    auto menu = std::make_unique<QMenu>();
    for (const int id : kModeMenu) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(Utf8(resources::CommandMenuText(id)));
        action->setData(id);
        action->setStatusTip(Utf8(resources::CommandPrompt(id)));
        platform::CommandUi ui;
        // A handler that declined may have left values behind, so the item falls back to the
        // defaults.
        if (!RouteUpdate(id, ui))
            ui = platform::CommandUi{};
        ApplyCommandUi(action, ui);
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    }
    return menu;
}

void CFormDraw::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = BuildContextMenu();
    // exec() returns only after the menu has closed, so the menu outlives the command it triggers.
    menu->exec(event->globalPos());
}

bool CFormDraw::OnCommand(int id)
{
    if (id == cmd::ChannelParams) {
        tableShown = !tableShown;
        // The null sender makes the hint reach this panel as well, and OnUpdate then does the
        // layout for the new state.
        if (platform::Document* doc = GetDocument())
            doc->UpdateAllViews(nullptr, hint::Traces);
        return true;
    }
    // Without a report writer these commands count as unhandled, so the routing can offer them to
    // the document.
    if ((id == cmd::Print || id == cmd::SaveReportPdf || id == cmd::ReportDetails) && reports == nullptr)
        return false;
    if (id == cmd::Print) {
        Print();
        return true;
    }
    if (id == cmd::SaveReportPdf) {
        SaveReportPdf();
        return true;
    }
    if (id == cmd::SaveCsv) {
        SaveCsv();
        return true;
    }
    if (id == cmd::SaveImage) {
        SaveImage();
        return true;
    }
    if (id == cmd::ReportDetails) {
        EditReportDetails();
        return true;
    }
    return false;
}

bool CFormDraw::OnUpdateCommandUi(int id, platform::CommandUi& ui)
{
    // The table toggle is the only command with a state of its own here; for other ids the query
    // goes on to the document.
    if (id != cmd::ChannelParams)
        return false;
    ui.checked = tableShown;
    return true;
}

std::vector<int> CFormDraw::PrintedColumns(const CVelmarDoc& doc)
{
    std::vector<int> columns;
    for (int column = 0; column < kColumnCount; ++column) {
        // Follows the same two modes that SetColumnWidths uses to hide these columns on screen.
        if (column == kColumnReturnLoss && !doc.returnLossMode)
            continue;
        if ((column == kColumnMarker1 || column == kColumnMarker2) && !doc.showMarkers)
            continue;
        columns.push_back(column);
    }
    return columns;
}

void CFormDraw::Print()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || reports == nullptr)
        return;
    // One page: no selection or page range. Qt lists printing to a PDF file among the printers
    // only while print-to-file is allowed, so it stays on.
    platform::PrintRequest request;
    request.allowSelection = false;
    request.allowPageRange = false;
    request.collateCopies = true;
    request.allowPrintToFile = true;
    const std::unique_ptr<QPrinter> printer = platform::CurrentDialogs().PrintDialog(this, request);
    // No printer means the dialog was cancelled, which ends quietly.
    if (!printer)
        return;
    // Printing to a PDF file writes it as "Сохранить отчет в PDF..." does, never by the printer's name.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        const std::string path = printer->outputFileName().toStdString();
        // Stays silent when the write succeeded, so the returned flag is not needed here.
        ReportWriteFailure(this, path, reports->WritePdf(*doc, path, contacts));
        return;
    }
    QString error;
    if (!reports->Print(*printer, *doc, contacts, &error))
        platform::CurrentDialogs().MessageBox(this, error.toStdString(), report::kTitle,
                                              platform::MsgIcon::Error, platform::MsgButtons::Ok);
}

void CFormDraw::SaveReportPdf()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || reports == nullptr)
        return;
    platform::FileDialogRequest request;
    request.title = "Сохранить отчет в PDF";
    request.filters = {{"Документ PDF (*.pdf)", "*.pdf"}};
    request.initialFolder = saveFolder;
    request.initialName = "Отчет.pdf";
    request.defaultExtension = "pdf";
    request.confirmOverwrite = true;
    const std::optional<std::string> path = platform::CurrentDialogs().GetSaveFileName(this, request);
    // No path means the operator cancelled; nothing is written or reported.
    if (!path)
        return;
    ReportWriteFailure(this, *path, reports->WritePdf(*doc, *path, contacts));
}

void CFormDraw::SaveCsv()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    CCsvExportDlg options(csvChoice, window());
    if (options.exec() != QDialog::Accepted)
        return;
    // Kept before the file name is asked for, so the options survive a cancelled file dialog and
    // are offered the next time.
    csvChoice = options.Choice();
    platform::FileDialogRequest request;
    request.title = "Сохранить данные в CSV";
    request.filters = {{"Таблица CSV (*.csv)", "*.csv"}};
    request.initialFolder = saveFolder;
    request.initialName = "Данные.csv";
    request.defaultExtension = "csv";
    request.confirmOverwrite = true;
    const std::optional<std::string> path = platform::CurrentDialogs().GetSaveFileName(this, request);
    if (!path)
        return;
    const CsvWriteResult written = WriteCsv(*path, WindowTable(*doc, csvChoice.rows), csvChoice.separator);
    if (!written)
        platform::CurrentDialogs().MessageBox(this, platform::WriteFailureText(*path, written),
                                              "Сохранить данные в CSV", platform::MsgIcon::Error,
                                              platform::MsgButtons::Ok);
}

void CFormDraw::SaveImage()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    CImageExportDlg options(imageChoice, window());
    if (options.exec() != QDialog::Accepted)
        return;
    imageChoice = options.Choice();
    platform::FileDialogRequest request;
    request.title = "Сохранить изображение";
    request.filters = {{"Изображение PNG (*.png)", "*.png"}};
    request.initialFolder = saveFolder;
    request.initialName = "График.png";
    request.defaultExtension = "png";
    request.confirmOverwrite = true;
    const std::optional<std::string> path = platform::CurrentDialogs().GetSaveFileName(this, request);
    if (!path)
        return;
    // The overview joins the image only while it is visible on screen.
    CForm* shownOverview = overview != nullptr && overview->isVisible() ? overview : nullptr;
    QImage image;
    if (imageChoice.asOnScreen) {
        image = ScreenGraphImage(*this, shownOverview);
    } else {
        // The overview keeps the part of the height it has on screen.
        const int graphHeight = plot.Placement().Height();
        // An overview 150 high above or below a graph of 450 gets a share of 150 / 600 = 0.25. The
        // check on the sum avoids dividing by zero when both have no height.
        const double share = shownOverview != nullptr && shownOverview->height() + graphHeight > 0
                                 ? double(shownOverview->height()) / (shownOverview->height() + graphHeight)
                                 : 0.0;
        image = DrawnGraphImage(*doc, imageChoice.size, share);
    }
    // Checked before writing, so an empty image leaves the chosen file untouched.
    if (image.isNull()) {
        platform::CurrentDialogs().MessageBox(this, "Нечего сохранять: график слишком мал.", "Сохранить изображение",
                                              platform::MsgIcon::Warning, platform::MsgButtons::Ok);
        return;
    }
    ReportWriteFailure(this, *path, WritePngImage(*path, image));
}

void CFormDraw::EditReportDetails()
{
    if (reports == nullptr)
        return;
    const std::optional<ContactLines> edited = reports->EditContacts(contacts, window());
    // Cancelling the editor keeps the details as they were.
    if (!edited)
        return;
    const ContactLines lines = *edited;
    if (lines == contacts)
        return; // nothing changed, nothing written
    // Taken over before the write, so that reports use the new details even if the file cannot be
    // written; the message below tells the operator exactly that.
    contacts = lines;
    const std::string path = CVelmarDoc::SettingsPath();
    if (const platform::WriteResult written = RecordedWrite(EditHistoryOf(Doc()), path, "изменение реквизитов отчета",
                                                            [&] { return WriteContactLines(path, contacts); });
        !written)
        platform::CurrentDialogs().MessageBox(
            this,
            platform::WriteFailureText(path, written) +
                "\nДо закрытия программы отчет печатается с новыми реквизитами.",
            "Реквизиты для отчета", platform::MsgIcon::Error, platform::MsgButtons::Ok);
}
