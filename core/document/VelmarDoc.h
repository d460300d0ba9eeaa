#pragma once
#include "core/document/DocDifference.h"
#include "core/document/DocEvents.h"
#include "core/document/DocTwoEnd.h"
#include "core/document/EditHistory.h"
#include "core/files/GridSite.h"
#include "core/document/Hints.h"
#include "core/files/TraceSlot.h"
#include "platform/CommandUi.h"
#include "platform/DocView.h"
#include "platform/Geometry.h"
#include "platform/WriteResult.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class IniFile;
}

struct Cursor {
    double position = 0;
    platform::Rgb colour{};
};

enum class CursorId { K1, K2 };

// The visible window of the graphs, in position units.
struct WindowSpan {
    double left = 0;
    double right = 0;
    double width = 0;
};

// Cursor distances and the metres one display point covers at each cursor.
struct CursorReadout {
    double distance1 = 0;
    double distance2 = 0;
    double resolution1 = 0;
    double resolution2 = 0;
};

// The visible window's edges in metres.
struct MetreBounds {
    double leftMetres = 0;
    double rightMetres = 0;
};

// How metres along the cable and positions turn into each other: the document's own reading (the
// applied grid or the single KU), or another one such as a site editor's. Distances before
// `firstPosition` cannot be typed.
struct DistanceReading {
    std::function<double(double)> toMetres;
    std::function<double(double)> toPosition;
    double firstPosition = 0;
};

// What became of a distance typed for a cursor.
struct TypedDistance {
    bool placed = false; // false: outside `allowed` or not a number, and nothing changed
    MetreBounds allowed; // the distances the range holds, from firstPosition to its end
};

// The operator's message for a typed distance outside the range, with `decimals` as the field shows
// them (the bounds rounded inward, so the numbers named may be typed).
std::string DistanceOutOfRangeText(const MetreBounds& allowed, int decimals);

// Mouse modes: what the wheel and a click in the main graph act on.
namespace mousemode {
inline constexpr std::int32_t Zoom = 0, Cursor1 = 1, Cursor2 = 2, Memory1 = 5, Memory2 = 6, Memory3 = 7;
}

inline constexpr std::int32_t kOffsetLimit = 200; // vertical trace offsets stay within ±200

// The single document: trace slots, measurement state and the applied scale grid. Views read and
// write the fields directly and then call UpdateAllViews with the matching hint (core/document/Hints.h).
class CVelmarDoc : public platform::Document, public platform::CommandTarget {
public:
    CVelmarDoc();            // loads the settings
    ~CVelmarDoc() override;  // saves them

    // param.ini beside the executable, section "Zaltor".
    static std::string SettingsPath();
    void LoadSettings();
    // The settings of an empty param.ini: a batch job answers the same on every machine.
    void UseDefaultSettings();
    platform::WriteResult SaveSettings() const;
    // At exit every owner writes its keys and hands the outcome here; the application then tells
    // the operator about the first failure, once.
    void NoteSettingsWrite(const platform::WriteResult& result);
    const platform::WriteResult& SettingsWriteFailure() const { return settingsFailure; }
    // Jobs without a window must not change the operator's settings.
    bool saveSettingsOnClose = true;

    bool showMarkers = true;
    bool gridInUse = false;
    bool gridLoaded = false;
    bool returnLossMode = false;
    bool velocityMode = false;
    std::vector<GridSite> sites;
    std::string gridName; // the grid `sites` were read from, as the grid list names it
    double range = 15.625;
    std::int32_t mouseMode = mousemode::Zoom;
    bool approximation = true;
    // The traces' pen, 1 … 3 pixels at ratio 1 on screen (as many thirds of a millimetre on paper).
    std::int32_t lineWidth = 1;
    std::int32_t averaging = 0;
    double ku = 1.5;
    // A site editor may change `ku` while it is open; the KU the operator had is kept here meanwhile,
    // and it is the one the settings save.
    std::optional<double> kuBeforeSiteEdit;
    std::int32_t gain = 0;
    std::array<TraceSlot, 3> slots;
    Cursor cursor1;
    Cursor cursor2;
    std::int32_t zoomLevel = 0;
    CursorId activeCursor = CursorId::K1;
    double zoomCentre = 0;
    bool zoomCentreLatched = false;
    // The event search's results per slot (core/document/DocEvents.h); nothing until it is asked for.
    EventSearchState eventSearch;
    // The difference trace's mode, pair, shift and gain (core/document/DocDifference.h); D follows the slots.
    DifferenceState difference;
    // The two-end measurement's ends and length (core/DocTwoEnd.h); its pairs follow the slots.
    TwoEndState twoEnd;
    // The operator's file edits, for "Отменить" and "Повторить" (core/document/EditHistory.h).
    EditHistory edits;

    Cursor& CursorFor(CursorId id) { return id == CursorId::K2 ? cursor2 : cursor1; }
    const Cursor& CursorFor(CursorId id) const { return id == CursorId::K2 ? cursor2 : cursor1; }
    Cursor& ActiveCursor() { return CursorFor(activeCursor); }
    const Cursor& ActiveCursor() const { return CursorFor(activeCursor); }

    // Sets `ku` when the value is finite and positive; false (and `ku` unchanged) otherwise.
    bool SetKu(double value);
    // Sets `range` and keeps the cursors on it: a cursor past the end would measure what no graph shows.
    void SetRange(double value);

    // --- distances (position units ↔ metres) ---
    bool GridActive() const; // grid selected, applied and not empty
    WindowSpan VisibleWindow() const;
    double PointStep() const; // positions per display point of the visible window
    double PositionToDistance(double position) const;
    double DistanceToPosition(double metres) const;
    double KuAt(double position) const; // always a usable KU
    CursorReadout CursorDistances() const;
    MetreBounds WindowBounds() const;
    double SnapToPoint(double position) const;
    DistanceReading Reading() const;
    // Moves the visible window, as a click in the overview does, when `position` lies outside it.
    void ShowPosition(double position);
    // A typed distance: one inside the range is honoured, the window moving there when it lies
    // outside; the cursor goes to the nearest display point and KU follows it. One outside the
    // range changes nothing.
    TypedDistance SetCursorAtDistance(Cursor& cursor, double metres);
    TypedDistance SetCursorAtDistance(Cursor& cursor, double metres, const DistanceReading& reading);

    // Fills 500 display points from the slot's samples: point s = sample trunc(s * p / sampleStep)
    // + trunc(left / sampleStep); points past the last sample stay 0.
    static void ResamplePoints(const TraceSlot& slot, double left, double p, DisplayPoints& points);
    // The sample index display point s shows, by the rule above; NaN without a usable sample step.
    // It may lie outside the samples.
    static double DisplayPointSample(double sampleStep, double left, double p, int s);
    // The same rule for every point of one window, its quotients worked out once.
    struct PointSampler {
        double perPoint = 0, first = 0;
        bool usable = false;
        PointSampler(double sampleStep, double left, double p);
        double operator()(int s) const;
    };

    // --- wheel and click operations (true when something changed; the caller notifies) ---
    bool StepZoom(int wheelDelta);
    bool StepCursor(Cursor& cursor, int wheelDelta);
    static bool StepOffset(std::int32_t& offset, int wheelDelta);
    void SetCursorAtPoint(Cursor& cursor, int pointIndex);
    // The magnifier list: level clamped to the range's limit, centre latched as for the wheel.
    void SetZoomLevel(int level);

    // Main graph: dispatch by mouseMode and send hint 0 when required.
    bool WheelInGraph(int wheelDelta);
    void ClickInGraph(int x, int y);

    // Commands owned by the document; 33012 only reports its state here.
    bool OnCommand(int id) override;
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui) override;

private:
    void ApplySettings(const platform::IniFile& ini);
    platform::WriteResult settingsFailure;

    bool OnDifferenceCommand(int id);
    bool OnUpdateDifferenceUi(int id, platform::CommandUi& ui);
    double CurrentKu() const;
    double SiteKu(const GridSite& site) const;
    void LatchZoomCentre();
    std::int32_t* OffsetForMode();
};
