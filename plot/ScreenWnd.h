#pragma once
#include "platform/Geometry.h"
#include "platform/qt/Surface.h"
#include "plot/ArrPoints.h"
#include "plot/PlotGeometry.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

constexpr unsigned PLOT_GRID = 1;
constexpr unsigned PLOT_LABELS_Y = 2;
constexpr unsigned PLOT_LABELS_X = 4;

// The plot control. It paints nothing itself: its owner calls DrawScreen (or DrawPrinted) from
// its own painting, and the child widget only catches the mouse over the plot's rectangle.
class CScreenWnd : public QWidget {
    Q_OBJECT
public:
    explicit CScreenWnd(QWidget* parent = nullptr);
    ~CScreenWnd() override;
    // The height in pixels of the plot's texts on screen: the system's font size, at least 12.
    static int ScreenTextHeight();

    // Makes the control a visible child of the owner at rect (owners pass an empty one and place it later).
    // Without a parent it stays hidden and answers false.
    bool Create(QWidget* parent, int id, const platform::Rect& rect = {});
    int ControlId() const { return controlId; }

    // Moves the control and rebuilds both layers at right x bottom, the owner's pixel ratio.
    void SetPlacement(const platform::Rect& rect, bool repaint = true);
    void SetPlacement(int x, int y, int width, int height, bool repaint = true);
    const platform::Rect& Placement() const { return placement; }

    void SetStyle(unsigned flags);
    unsigned Style() const { return style; }
    void SetStraightLines(bool straight) { straightLines = straight; }
    bool StraightLines() const { return straightLines; }

    void SetDataRangeY(int min, int max, int span);
    void SetDataRangeX(int min, int max, int span);
    void SetAxisRangeY(double min, double max);
    void SetAxisRangeX(double min, double max);
    // Where the X axis's units are not proportional to what its labels should read (a scale grid
    // under metres of one KU), the owner gives the value at an axis value: the lines stay where the
    // axis puts them, each label reads that value. Empty: labels read the axis.
    void SetXLabelValue(std::function<double(double axisValue)> value) { xLabelValue = std::move(value); }
    // The texts of the X labels of `area`'s vertical lines (plot::VerticalGrid), before crowded ones
    // are left out.
    std::vector<std::string> XLabelTexts(const platform::Rect& area) const;
    const plot::DataWindow& DataWindow() const { return window; }
    double AxisMinX() const { return axisMinX; }
    double AxisMaxX() const { return axisMaxX; }
    double AxisMinY() const { return axisMinY; }
    double AxisMaxY() const { return axisMaxY; }

    // A new series with count points (0, 0), visible and untagged; the plot owns it.
    CArrPoints* AddSeries(platform::Rgb colour, int count, const std::string& name);
    // Null for an index that was never added.
    CArrPoints* GetSeries(int index);
    const CArrPoints* GetSeries(int index) const;
    int SeriesCount() const { return static_cast<int>(series.size()); }

    int GetDataMaxY() const { return window.maxY; }
    int GetDataMinY() const { return window.minY; }
    int ClampValue(int value) const;
    bool IsInDataWindow(platform::Point p) const { return plot::InDataWindow(p, window); }
    platform::Point GetClickPosition() const { return clickPosition; }

    // Screen: the placement less the margins. Printing: the frame less margins 1.8 times as wide.
    platform::Rect CalcPlotArea(const platform::Surface* printer = nullptr,
                                const platform::Rect& frame = {}) const;

    // Paints the plot into the owner's surface at the placement.
    void DrawScreen(platform::Surface& target);
    // Draws the plot on a printer surface in the frame (0, 0, 4 x page width mm - 120, 400), y up.
    void DrawPrinted(platform::Surface& printer);
    // The plot area DrawPrinted uses on that surface, y down as on screen (DrawPrinted negates y).
    platform::Rect PrintedPlotArea(const platform::Surface& printer) const;

    bool LeftPressed() const { return leftPressed; }
    // The owner's x in pixels of a data x on the screen.
    int OwnerX(double dataX) const;
    // Where the left button went down, in the owner's pixels.
    platform::Point PressPixel() const { return pressPixel; }
    bool RightPressed() const { return rightPressed; }
    // The layers as the next paint uses them (made on first use after a placement).
    const platform::Surface* BackgroundLayer();
    const platform::Surface* CompositionLayer();

Q_SIGNALS:
    // A left click inside the plot area; the point is in GetClickPosition().
    void Clicked(int id);
    // A right click inside the plot area.
    void RightClicked(int id);
    // The left button went down inside the plot area (the point in GetClickPosition()), then the
    // mouse moved with it held (the point kept inside the data window), then it came up anywhere.
    void Pressed(int id);
    void Dragged(int id);
    void Released(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Look;
    void CreateLayers(double ratio);
    // Layers are made when first painted, not at each placement: a layout places a plot several
    // times before it is shown.
    void EnsureLayers(double ratio);
    void DrawGrid(platform::Surface& surface, const platform::Rect& area, bool paper);
    // Top-left corners of the series' tags (none for an untagged or hidden one), kept apart inside bounds.
    std::vector<std::optional<platform::Point>> PlaceTags(const platform::Surface& surface,
                                                          const platform::Rect& area,
                                                          const platform::Rect& bounds,
                                                          const Look& look) const;
    // A series as it is drawn: the surface points, its tag, and the rectangle all its pixels lie in.
    // Two equal ones draw the same pixels.
    struct Drawn {
        bool shown = false;
        platform::Rgb colour{};
        platform::PenStyle dash = platform::PenStyle::Solid;
        int width = 1;
        platform::Point start{};            // where the pen starts
        bool single = false;                // a series of one point: that pixel
        std::vector<platform::Point> path;  // the lines from start
        // Where the lines of each run of kChunk points of the path may set pixels.
        std::vector<platform::Rect> chunks;
        std::optional<platform::Point> tag; // where its tag's box starts
        std::string tagText;
        platform::Rgb tagColour{}, tagBk{};
        platform::Rect extent{};
        bool operator==(const Drawn&) const = default;
    };
    Drawn PrepareSeries(const platform::Surface& surface, const CArrPoints& one, bool straight,
                        const plot::PointMapper& map, const Look& look, std::optional<platform::Point> tag) const;
    // Draws a prepared series; with `only`, just the lines and tag that reach into that rectangle.
    static void DrawPrepared(platform::Surface& surface, const Drawn& drawn, const platform::Pen& pen,
                             const platform::Rect* only = nullptr);
    void DrawSeries(platform::Surface& surface, const CArrPoints& one, const platform::Pen& pen,
                    bool straight, const platform::Rect& area, const Look& look,
                    std::optional<platform::Point> tag);
    // Brings the composition up to date with the series in `now` (in drawing order): where only a few
    // small series changed since the last paint, just the rectangles they covered and cover now.
    void Compose(std::vector<Drawn> now, const std::vector<int>& order, bool backgroundChanged,
                 const platform::Rect& area);
    void RedrawPart(const platform::Rect& part, const std::vector<Drawn>& now, const std::vector<int>& order);
    // The black of the whole placement with the grid and its labels over it.
    void PaintGrid(platform::Surface& layer, const platform::Rect& area);
    // Brings the background layer up to the grid the composition shows, when it was left behind.
    void EnsureBackground(const platform::Rect& area);
    std::optional<platform::Point> Convert(QMouseEvent* event) const;
    platform::Point OwnerPoint(QMouseEvent* event) const;
    platform::Point pressPixel{};

    std::vector<std::unique_ptr<CArrPoints>> series;
    unsigned style = 0;
    bool straightLines = true;
    // What the grid was last drawn for. A new grid goes straight into the composition, which is drawn
    // whole then; the background gets it only when a changed rectangle is drawn again
    // (`backgroundBehind`, also while the background layer is new and holds nothing), so a run of wheel
    // notches copies no background at all, and a plot that only ever changed whole never fills its
    // background.
    struct GridState {
        platform::Rect placement, area;
        double minX, maxX, minY, maxY;
        unsigned style;
        std::vector<std::string> xTexts; // only while the labels do not read the axis itself
        bool operator==(const GridState&) const = default;
    };
    std::optional<GridState> gridDrawn;
    bool backgroundBehind = true;
    std::unique_ptr<platform::Surface> background;
    std::unique_ptr<platform::Surface> composition;
    // What the composition holds: its series as drawn, for the layers and area it was drawn on.
    struct Composed {
        int layers = 0;
        platform::Rect area{};
        std::vector<Drawn> series;
    };
    std::optional<Composed> composed;
    int layerGeneration = 0;
    bool layersStale = false;
    double placedRatio = 1.0; // the owner's pixel ratio at the last placement
    platform::Rect placement{};
    plot::DataWindow window{};
    double axisMaxY = 0.0, axisMinY = 0.0;
    double axisMaxX = 0.0, axisMinX = 0.0;
    std::function<double(double)> xLabelValue;
    platform::FontSpec screenFont{"Arial", 12, false};
    platform::FontSpec printFont{"Arial", 12, false};
    platform::Point clickPosition{};
    bool leftPressed = false;
    bool rightPressed = false;
    int controlId = 0;
};
