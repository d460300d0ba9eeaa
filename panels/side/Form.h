#pragma once
#include "panels/base/FormView.h"
#include "platform/WheelNotches.h"
#include "plot/ScreenWnd.h"

class CVelmarDoc;

// Overview of the whole range (the second screen): every shown trace, the cursors, the markers and a
// grey frame around the part the main graph shows. A click or a drag centres that part, the wheel slides it.
class CForm : public FormView {
    Q_OBJECT
public:
    // Plot series indices; the order of creation fixes them.
    static constexpr int kCursor1Series = 0, kCursor2Series = 1, kFrameLeftSeries = 2, kFrameBottomSeries = 3,
                         kFrameRightSeries = 4, kFrameTopSeries = 5, kFirstTraceSeries = 6,
                         kFirstMarkerSeries = 9, kDifferenceSeries = 15;
    static constexpr int kPlotId = 168;

    explicit CForm(QWidget* parent = nullptr);
    ~CForm() override;

    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, long hint) override;
    void OnDraw(platform::Surface& surface) override;

    CScreenWnd& Plot() { return plot; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CVelmarDoc* Doc() const;
    // Overview point of a position: the whole range spans the 500 points.
    int OverviewPoint(double position) const;
    void SetVerticalLine(int series, double position);
    void SetFrame();
    void OnPlotClicked();
    // One notch: toward the user (negative) slides the window left by a tenth of its width, any
    // other way right.
    void SlideWindow(bool towardUser);

    CScreenWnd plot;
    platform::WheelNotches wheelNotches;
};
