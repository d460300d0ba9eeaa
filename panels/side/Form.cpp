/*
 * Draws the whole range at 500 points and turns mouse input on it into a new place for the main
 * graph's window. The series are created once in the constructor; later calls move their points
 * and switch their styles. A click, a drag or a wheel turn changes zoomCentre in the document and
 * calls UpdateAllViews; the frame is then drawn from the document's visible window, not from the
 * mouse position. OnUpdate does nothing until OnInitialUpdate has found a document and set
 * initialised.
 */
#include "panels/side/Form.h"

#include "core/document/Hints.h"
#include "core/document/Navigation.h"
#include "core/document/VelmarDoc.h"
#include "panels/base/GraphKeys.h"
#include "panels/base/TraceSeries.h"
#include "platform/Format.h"

#include <QResizeEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

namespace {

constexpr platform::Rgb kFrameColour{200, 200, 200};
constexpr unsigned kShownTagged = SERIES_VISIBLE | SERIES_TAG;
constexpr TraceSeries kSeries{CForm::kCursor1Series, CForm::kCursor2Series, CForm::kFirstTraceSeries,
                              CForm::kFirstMarkerSeries};

} // namespace

CForm::CForm(QWidget* parent) : FormView(parent)
{
    // The series below are numbered in the order they are added, and the header's constants count
    // on it: cursors 0 and 1, frame 2 to 5, traces 6 to 8, marker pairs 9 to 14, difference 15. A
    // series inserted in between would shift all that follow it.
    SetUpTracePlot(plot, this, kPlotId);

    // Colours of cursors and traces come from the document at the initial update.
    plot.AddSeries({}, 2, "1")->SetStyle(kShownTagged);
    plot.AddSeries({}, 2, "2")->SetStyle(kShownTagged);
    for (int edge = 0; edge < 4; ++edge)
        plot.AddSeries(kFrameColour, 2, "")->SetStyle(SERIES_VISIBLE);
    // Style 0 leaves traces and markers invisible until OnUpdate finds their slot shown.
    for (int k = 0; k < 3; ++k)
        plot.AddSeries({}, kDisplayPoints, platform::Format("П%d", k + 1))->SetStyle(0);
    for (int k = 0; k < 3; ++k) {
        plot.AddSeries({}, 2, "M1")->SetStyle(0);
        plot.AddSeries({}, 2, "M2")->SetStyle(0);
    }
    AddDifferenceSeries(plot);

    connect(&plot, &CScreenWnd::Clicked, this, [this](int) { OnPlotClicked(); });
    // The frame follows a drag as it follows a click.
    connect(&plot, &CScreenWnd::Dragged, this, [this](int) { OnPlotClicked(); });
}

CForm::~CForm() = default;

CVelmarDoc* CForm::Doc() const
{
    return DocumentAs<CVelmarDoc>();
}

// Rounds to the nearest point. With a range of 1000 each point covers 2, so position 501 gives
// floor(250.5 + 0.5) = 251. The result is not clamped to the plot, and the range must not be zero.
int CForm::OverviewPoint(double position) const
{
    return platform::TruncToInt32(std::floor(position / (Doc()->range / kDisplayPoints) + 0.5));
}

void CForm::SetVerticalLine(int series, double position)
{
    SetUpright(*plot.GetSeries(series), OverviewPoint(position), plot.GetDataMinY(), plot.GetDataMaxY());
}

// Each edge is its own two-point series, so the frame is four separate lines. They reach from the
// lowest to the highest data value of the plot, and their sides stand at the ends of the visible
// window.
void CForm::SetFrame()
{
    const WindowSpan w = Doc()->VisibleWindow();
    const int left = OverviewPoint(w.left), right = OverviewPoint(w.right);
    const int top = plot.GetDataMaxY(), bottom = plot.GetDataMinY();
    const auto edge = [this](int series, int x0, int y0, int x1, int y1) {
        CArrPoints* line = plot.GetSeries(series);
        line->SetPoint(0, x0, y0);
        line->SetPoint(1, x1, y1);
    };
    edge(kFrameLeftSeries, left, top, left, bottom);
    edge(kFrameBottomSeries, left, bottom, right, bottom);
    edge(kFrameRightSeries, right, top, right, bottom);
    edge(kFrameTopSeries, left, top, right, top);
}

void CForm::OnInitialUpdate()
{
    FormView::OnInitialUpdate();
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    // Axis, frame and cursors are set here; the traces are filled at the first OnUpdate.
    TakeDocumentColours(plot, *doc, kSeries);
    plot.SetStraightLines(doc->approximation);
    SetMetreAxis(plot, *doc, 0.0, doc->range);
    SetFrame();
    SetVerticalLine(kCursor1Series, doc->cursor1.position);
    SetVerticalLine(kCursor2Series, doc->cursor2.position);
    // From here on OnUpdate may work; without a document this line is not reached.
    initialised = true;
    SetPaintsWholeArea(true);
    plot.SetPlacement(0, 0, width(), height());
    update();
}

// Rebuilds everything whatever the hint, since offsets, markers, window and range all show in this
// plot.
void CForm::OnUpdate(platform::View* /*sender*/, long /*hint*/)
{
    CVelmarDoc* doc = Doc();
    if (!initialised || doc == nullptr)
        return;
    SetMetreAxis(plot, *doc, 0.0, doc->range);
    SetTraceWidths(plot, kSeries, kDifferenceSeries, *doc);
    plot.SetStraightLines(doc->approximation);

    for (int k = 0; k < 3; ++k) {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        const SlotSeries series = SeriesOfSlot(plot, kSeries, k);
        if (!slot.shown) {
            HideSlot(series);
            continue;
        }
        // The whole range from its start: samples past the file's end show as 0.
        CVelmarDoc::ResamplePoints(slot, 0.0, doc->range / kDisplayPoints, slot.overviewPoints);
        series.trace->SetStyle(SERIES_VISIBLE);
        FillTrace(*series.trace, slot.overviewPoints, slot.offsetY, plot);
        PlaceMarkers(series, doc->showMarkers, {OverviewPoint(slot.marker1), OverviewPoint(slot.marker2)}, plot);
    }
    ShowTwoEnd(plot, kSeries, *doc, 0.0, doc->range / kDisplayPoints);
    FillDifference(*plot.GetSeries(kDifferenceSeries), difference::Current(*doc), *doc, 0.0,
                   doc->range / kDisplayPoints, plot, SERIES_VISIBLE);
    SetFrame();
    // The cursors' style is set again on each refresh, then both lines are moved to the document's
    // positions.
    for (int c = 0; c < 2; ++c) {
        plot.GetSeries(kCursor1Series + c)->SetStyle(kShownTagged);
        SetVerticalLine(kCursor1Series + c, (c == 0 ? doc->cursor1 : doc->cursor2).position);
    }
    update();
}

void CForm::OnDraw(platform::Surface& surface)
{
    const platform::Rect area = plot.CalcPlotArea();
    // Too small for a plot: black rather than whatever the unerased area held.
    if (area.Width() < 1 || area.Height() < 1)
        surface.FillRect(platform::Rect{0, 0, width(), height()}, platform::Rgb{0, 0, 0});
    plot.DrawScreen(surface);
}

void CForm::resizeEvent(QResizeEvent* event)
{
    FormView::resizeEvent(event);
    plot.SetPlacement(0, 0, event->size().width(), event->size().height());
}

// Serves clicks and drags alike. With a range of 1000, a click at point 125 puts the centre at 2 *
// 125 = 250.
void CForm::OnPlotClicked()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    // The document keeps the window inside the range, wherever the centre lands.
    doc->zoomCentre = doc->range / kDisplayPoints * plot.GetClickPosition().x;
    doc->UpdateAllViews(nullptr, hint::General);
}

// The leading :: is needed: inside the class the plain name would find this method and not the
// free function. The document is dereferenced unchecked, so the caller must have tested it.
void CForm::SlideWindow(bool towardUser)
{
    // A tenth of the window per notch, whatever its width.
    ::SlideWindow(*Doc(), towardUser ? -0.1 : 0.1);
}

void CForm::wheelEvent(QWheelEvent* event)
{
    CVelmarDoc* doc = Doc();
    const int delta = event->angleDelta().y();
    if (doc != nullptr && delta != 0) {
        // A small turn may give no whole notch; then neither the window nor the views change.
        const int notches = wheelNotches.Add(delta);
        for (int i = std::abs(notches); i > 0; --i) {
            // Kept to notice a notch that moved nothing, which ends the loop early on a long turn.
            const double before = doc->zoomCentre;
            SlideWindow(notches < 0);
            if (doc->zoomCentre == before)
                break; // at the end of the range: further notches change nothing
        }
        // One refresh for the whole turn.
        if (notches != 0)
            doc->UpdateAllViews(nullptr, hint::General);
    }
    FormView::wheelEvent(event);
}

void CForm::keyPressEvent(QKeyEvent* event)
{
    // A key the shared graph handler does not use goes on to the base class.
    if (HandleGraphKey(Doc(), *event))
        event->accept();
    else
        FormView::keyPressEvent(event);
}
