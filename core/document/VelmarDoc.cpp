/*
 * Holds the measuring state and turns commands, wheel steps, clicks and typed distances into
 * changes of it. Positions along the range are the stored form; metres are worked out from them
 * through KU, either one value or the KU of the grid's sites. The visible window is computed from
 * range, zoom level and centre whenever it is needed, and cursor steps and resampling build on its
 * display points. Handlers change the state first and then send a hint to the views. Settings are
 * read in the constructor and may be written in the destructor.
 */
#include "core/document/VelmarDoc.h"

#include "core/units/RangeTable.h"
#include "core/units/Velocity.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "resources/Commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kSection = "Zaltor";
constexpr const char* kOffsetKeys[3] = {"Y_P1", "Y_P2", "Y_P3"};

// Values stored × 1000 are read back as unsigned, so they are written within that range. The tiny
// allowance keeps a typed 1.001 from becoming 1000.999… and then 1000.
std::string ThousandthsText(double value)
{
    std::int64_t scaled = platform::TruncToInt64(value * 1000.0 + 1e-6);
    // A negative value is written as 0, and one above 4294967.295 as that limit.
    scaled = std::clamp<std::int64_t>(scaled, 0, 0xFFFFFFFFLL);
    return platform::Format("%lld", static_cast<long long>(scaled));
}

std::string IntText(std::int32_t value) { return platform::Format("%d", value); }

std::string FlagText(bool value) { return value ? "1" : "0"; }

bool IsMouseMode(std::int32_t mode)
{
    using namespace mousemode;
    return mode == Zoom || mode == Cursor1 || mode == Cursor2 || mode == Memory1 || mode == Memory2 ||
           mode == Memory3;
}

std::int32_t ClampOffset(std::int64_t value)
{
    // The argument is 64-bit so that a caller can pass a sum that has already left the 32-bit
    // range.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kOffsetLimit, kOffsetLimit));
}

} // namespace

CVelmarDoc::CVelmarDoc()
{
    slots[0].colour = {200, 0, 0};
    slots[1].colour = {255, 153, 0};
    slots[2].colour = {200, 0, 200};
    cursor1.colour = {200, 200, 255};
    cursor2.colour = {200, 200, 0};
    // Comes after the colours, which the settings do not contain.
    LoadSettings();
}

CVelmarDoc::~CVelmarDoc()
{
    // The application saves and reports before it lets the document go; a document closed any
    // other way (a panel's test, a batch job) has no one left to tell.
    if (saveSettingsOnClose)
        NoteSettingsWrite(SaveSettings());
}

void CVelmarDoc::NoteSettingsWrite(const platform::WriteResult& result)
{
    // Keeps the first failure: once one is stored, later results do not replace it.
    if (settingsFailure.Ok())
        settingsFailure = result;
}

std::string CVelmarDoc::SettingsPath() { return platform::SettingsFile(); }

void CVelmarDoc::LoadSettings()
{
    platform::IniFile ini;
    // The result of Load is not looked at; a key that the file lacks takes the default given in
    // ApplySettings.
    ini.Load(SettingsPath(), platform::kSettingsReadLimit, nullptr);
    ApplySettings(ini);
}

void CVelmarDoc::UseDefaultSettings() { ApplySettings(platform::IniFile()); }

void CVelmarDoc::ApplySettings(const platform::IniFile& ini)
{
    mouseMode = ini.ReadInt(kSection, "MOUSE", 0);
    // A mode the menu does not offer would leave nothing ticked and the wheel idle.
    if (!IsMouseMode(mouseMode))
        mouseMode = mousemode::Zoom;
    // Stored in thousandths: the default 1500 is a KU of 1.5.
    ku = UsableKu(ini.ReadUInt(kSection, "VFACTOR", 1500) / 1000.0);
    gain = ini.ReadInt(kSection, "GAIN", 0);
    averaging = ini.ReadInt(kSection, "AVERAGE", 0);
    cursor1.position = ini.ReadUInt(kSection, "CURSOR1", 0) / 1000.0;
    cursor2.position = ini.ReadUInt(kSection, "CURSOR2", 0) / 1000.0;
    // Must follow the reading of the cursors, because SetRange pulls them into the range: a stored
    // 250000 is position 250, and with a range of 100 it ends at 100.
    SetRange(rangetable::RangeAt(ini.ReadInt(kSection, "SCALE", 0)));
    // Offsets outside what the wheel and the fields allow would overflow when added to samples.
    for (int k = 0; k < 3; ++k)
        slots[static_cast<std::size_t>(k)].offsetY = ClampOffset(ini.ReadInt(kSection, kOffsetKeys[k], 0));
    showMarkers = ini.ReadInt(kSection, "MARKER", 1) != 0;
    approximation = ini.ReadInt(kSection, "APPOXIMATION", 1) != 0;
    velocityMode = ini.ReadInt(kSection, "SPEED", 0) != 0;
    returnLossMode = ini.ReadInt(kSection, "RL", 0) != 0;
    lineWidth = std::clamp(ini.ReadInt(kSection, "LINE_WIDTH", 1), 1, 3);
}

// Reads the present file first and then sets its own keys over it, so what else the file holds is
// carried into the new one.
platform::WriteResult CVelmarDoc::SaveSettings() const
{
    const std::string path = SettingsPath();
    platform::IniFile ini;
    // A file that is there but cannot be read would be replaced by our keys alone: keep it.
    if (!ini.Load(path) && platform::StatFile(path))
        return platform::WriteResult::Failed(platform::WriteError::Unreadable);
    const int index = rangetable::IndexOf(range);
    // The range is stored as its index in the table; a range that is not there is stored as index
    // 0.
    ini.WriteString(kSection, "SCALE", IntText(index < 0 ? 0 : index));
    ini.WriteString(kSection, "MOUSE", IntText(mouseMode));
    // A KU that only a site editor set is not the operator's.
    ini.WriteString(kSection, "VFACTOR", ThousandthsText(UsableKu(kuBeforeSiteEdit.value_or(ku))));
    ini.WriteString(kSection, "GAIN", IntText(gain));
    ini.WriteString(kSection, "AVERAGE", IntText(averaging));
    ini.WriteString(kSection, "CURSOR1", ThousandthsText(cursor1.position));
    ini.WriteString(kSection, "CURSOR2", ThousandthsText(cursor2.position));
    for (int k = 0; k < 3; ++k)
        ini.WriteString(kSection, kOffsetKeys[k], IntText(slots[static_cast<std::size_t>(k)].offsetY));
    // This key must stay spelled as in ApplySettings, or the saved choice would not be found on
    // reading.
    ini.WriteString(kSection, "APPOXIMATION", FlagText(approximation));
    ini.WriteString(kSection, "MARKER", FlagText(showMarkers));
    ini.WriteString(kSection, "SPEED", FlagText(velocityMode));
    ini.WriteString(kSection, "RL", FlagText(returnLossMode));
    ini.WriteString(kSection, "LINE_WIDTH", IntText(lineWidth));
    return ini.Save(path);
}

bool CVelmarDoc::SetKu(double value)
{
    // An invalid value changes nothing. The views are not told here; that is left to the caller.
    if (!IsValidKu(value))
        return false;
    ku = value;
    return true;
}

void CVelmarDoc::SetRange(double value)
{
    // The cursors are clamped against the new range, so it is set first. Zoom level and centre are
    // left alone, and a caller that needs them reset does it itself.
    range = value;
    for (Cursor* cursor : {&cursor1, &cursor2})
        cursor->position = std::clamp(cursor->position, 0.0, range);
}

// Conversions divide by KU, so the raw field goes through UsableKu first.
double CVelmarDoc::CurrentKu() const { return UsableKu(ku); }

double CVelmarDoc::SiteKu(const GridSite& site) const { return UsableKu(site.ku); }

// Callers rely on the last condition: once this is true, sites.back() is valid.
bool CVelmarDoc::GridActive() const { return gridLoaded && gridInUse && !sites.empty(); }

WindowSpan CVelmarDoc::VisibleWindow() const
{
    WindowSpan w;
    // Each zoom level halves the width: a range of 100 at level 2 shows 25.
    w.width = std::ldexp(range, -std::clamp(zoomLevel, 0, 60));
    const double centre = std::isfinite(zoomCentre) ? zoomCentre : 0.0;
    w.left = centre - w.width / 2;
    w.right = centre + w.width / 2;
    // A window past an edge is moved back whole, not cut. With a width of 25 and a range of 100,
    // centre 5 gives 0 to 25 and centre 95 gives 75 to 100; zoomCentre itself keeps its value.
    if (w.left < 0) {
        w.left = 0;
        w.right = w.width;
    }
    if (w.right > range) {
        w.left = range - w.width;
        w.right = range;
    }
    return w;
}

double CVelmarDoc::PointStep() const { return VisibleWindow().width / kDisplayPoints; }

// Adds up the metres of the sites passed and then the part of the site that holds x. Site bounds
// are in hundredths of a position unit. With sites 0 to 3000 at KU 1.5 and 3000 to 9000 at KU 2,
// position 50 gives 30 + 20 / 2 * 1.5 = 45 metres.
double CVelmarDoc::PositionToDistance(double x) const
{
    if (!GridActive())
        return x / CurrentKu() * 1.5;
    double acc = 0;
    for (const GridSite& site : sites) {
        const double k = SiteKu(site);
        // The end is left out, so a bound shared by two sites belongs to the later one.
        if (site.start / 100 <= x && x < site.end / 100)
            return acc + (x - site.start / 100) / k * 1.5;
        acc += (site.end - site.start) / 100 / k * 1.5;
    }
    // Past the end of the last site the distance goes on with that site's KU.
    const GridSite& last = sites.back();
    return acc + (x - last.end / 100) / SiteKu(last) * 1.5;
}

// The reverse of PositionToDistance, walking the sites by their length instead of start and end.
// The two agree when the sites follow one another from 0 and each length is its end minus its
// start. With the sites of the example there, 45 metres passes the first 30 metres and gives 30 +
// 15 / 1.5 * 2 = 50.
double CVelmarDoc::DistanceToPosition(double m) const
{
    if (!GridActive())
        return m / 1.5 * CurrentKu();
    // Only the grid branch stops at zero; without a grid a negative distance gives a negative
    // position.
    if (m < 0)
        return 0;
    double pos = 0;
    double a = 0;
    double b = 0;
    for (const GridSite& site : sites) {
        const double k = SiteKu(site);
        b = a + site.length / 100 / k * 1.5;
        // Both ends are included: at a shared bound either site would give the same position.
        if (a <= m && m <= b)
            return pos + (m - a) / 1.5 * k;
        if (m > b)
            pos += site.length / 100;
        a = b;
    }
    // Beyond the last site, b is the total length in metres, and the rest is converted with the
    // last site's KU.
    return pos + (m - b) / 1.5 * SiteKu(sites.back());
}

double CVelmarDoc::KuAt(double x) const
{
    if (!GridActive())
        return CurrentKu();
    for (const GridSite& site : sites)
        if (site.start / 100 <= x && x < site.end / 100)
            return SiteKu(site);
    // A position that lies in no site, such as the very end of the last one, takes the last site's
    // KU.
    return SiteKu(sites.back());
}

CursorReadout CVelmarDoc::CursorDistances() const
{
    const double p = PointStep();
    CursorReadout r;
    r.distance1 = PositionToDistance(cursor1.position);
    r.distance2 = PositionToDistance(cursor2.position);
    // The metres one display point covers at the cursor, so with a grid the two cursors can have
    // different resolutions.
    r.resolution1 = p / KuAt(cursor1.position) * 1.5;
    r.resolution2 = p / KuAt(cursor2.position) * 1.5;
    return r;
}

MetreBounds CVelmarDoc::WindowBounds() const
{
    const WindowSpan w = VisibleWindow();
    return {PositionToDistance(w.left), PositionToDistance(w.right)};
}

double CVelmarDoc::SnapToPoint(double x) const
{
    const double p = PointStep();
    if (!std::isfinite(p) || p <= 0)
        return x;
    // Rounds to the nearest multiple of the point step, counted from position 0 and not from the
    // window's left edge: with a step of 0.25, 1.1 becomes 1.0.
    return p * std::floor(x / p + 0.5);
}

DistanceReading CVelmarDoc::Reading() const
{
    // Both functions hold a pointer to this document, so the reading must not outlive it.
    return {[this](double position) { return PositionToDistance(position); },
            [this](double metres) { return DistanceToPosition(metres); }, 0};
}

void CVelmarDoc::ShowPosition(double position)
{
    const WindowSpan w = VisibleWindow();
    // A position already in the window leaves the centre alone, so the graph does not jump for a
    // cursor that can be seen.
    if (!std::isfinite(position) || (w.left <= position && position <= w.right))
        return;
    // Centred on a display point, so the window's points stay those that SnapToPoint gives.
    zoomCentre = SnapToPoint(position);
}

TypedDistance CVelmarDoc::SetCursorAtDistance(Cursor& cursor, double metres)
{
    return SetCursorAtDistance(cursor, metres, Reading());
}

// The allowed bounds are filled in before any refusal, so the caller can show them. A refused
// distance changes neither cursor, window nor KU.
TypedDistance CVelmarDoc::SetCursorAtDistance(Cursor& cursor, double metres, const DistanceReading& reading)
{
    TypedDistance result;
    const double first = std::clamp(reading.firstPosition, 0.0, range);
    result.allowed = {reading.toMetres(first), reading.toMetres(range)};
    // What a field shows of a bound, rounded, is still taken.
    const double slack = 1e-9 * std::max(1.0, std::abs(result.allowed.rightMetres));
    // The comparisons are negated so that a bound that is not a number refuses the distance too.
    if (!std::isfinite(metres) || !(metres >= result.allowed.leftMetres - slack) ||
        !(metres <= result.allowed.rightMetres + slack))
        return result;
    double position = reading.toPosition(metres);
    if (!std::isfinite(position))
        return result;
    // A distance accepted through the slack can convert to a position just outside, so it is
    // brought back.
    position = std::clamp(position, first, range);
    // May move the window, so the window used for the final clamp is read only after this call.
    ShowPosition(position);
    // The window's edges are display points too: a point just past an edge of an odd window is
    // that edge.
    const WindowSpan w = VisibleWindow();
    cursor.position = std::clamp(SnapToPoint(position), w.left, w.right);
    ku = KuAt(cursor.position);
    result.placed = true;
    return result;
}

std::string DistanceOutOfRangeText(const MetreBounds& allowed, int decimals)
{
    const int d = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, d);
    // The bounds are rounded inwards so that the numbers shown lie in the range: with two
    // decimals, 1.234 to 98.765 reads 1.24 to 98.76. The small allowance keeps a bound that is
    // already round from moving a whole step.
    const double low = std::ceil(allowed.leftMetres * scale - 1e-6) / scale;
    const double high = std::floor(allowed.rightMetres * scale + 1e-6) / scale;
    // Comparing with 0 replaces a negative zero, which would be printed with a minus sign.
    return platform::Format("Расстояние вне шкалы.\nВведите расстояние от %.*f до %.*f м.", d,
                            low == 0 ? 0.0 : low, d, high);
}

CVelmarDoc::PointSampler::PointSampler(double sampleStep, double left, double p)
    // Without a usable sample spacing no sample has a position.
    : usable(std::isfinite(sampleStep) && sampleStep > 0)
{
    if (usable) {
        // Samples per display point, and below it the sample at the left edge; both are computed
        // once so that the call for a point stays cheap.
        perPoint = p / sampleStep;
        first = std::trunc(left / sampleStep);
    }
}

// The left edge and the offset within the window are cut to whole samples separately. With a
// sample step of 0.5, left 10.4 and a point step of 0.2, point 3 gives 20 + 1 = 21, although the
// uncut sum is 22.
double CVelmarDoc::PointSampler::operator()(int s) const
{
    if (!usable)
        return std::nan("");
    // Index arithmetic stays in doubles so odd windows never overflow an integer; where the product
    // is well within a long long it is cut toward zero without a library call (only the sign of a
    // zero may differ, which no comparison sees).
    const double scaled = s * perPoint;
    if (scaled > -4.0e15 && scaled < 4.0e15)
        return static_cast<double>(static_cast<long long>(scaled)) + first;
    return std::trunc(scaled) + first;
}

double CVelmarDoc::DisplayPointSample(double sampleStep, double left, double p, int s)
{
    return PointSampler(sampleStep, left, p)(s);
}

void CVelmarDoc::ResamplePoints(const TraceSlot& slot, double left, double p, DisplayPoints& points)
{
    // Points that no sample covers stay 0.
    points.fill(0);
    const PointSampler sample(slot.sampleStep, left, p);
    for (int s = 0; s < kDisplayPoints; ++s) {
        const double index = sample(s);
        // Written as a negation so that an index that is not a number also ends the loop. With a
        // positive point step the index does not fall as s grows, so nothing after the first point
        // past the end can have a sample.
        if (!(index <= kTraceSamples - 1))
            break;
        // A window that starts before the first sample gives negative indexes; those points are
        // passed over and the loop goes on.
        if (index >= 0)
            points[static_cast<std::size_t>(s)] = slot.samples[static_cast<std::size_t>(index)];
    }
}

// On leaving level 0 the centre is taken from the active cursor, and it is then held while the
// zoom stays on, so moving the cursor does not drag the window. Returning to level 0 releases it
// for the next zoom.
void CVelmarDoc::LatchZoomCentre()
{
    if (!zoomCentreLatched && zoomLevel != 0) {
        zoomCentre = ActiveCursor().position;
        zoomCentreLatched = true;
    } else if (zoomCentreLatched && zoomLevel == 0) {
        zoomCentreLatched = false;
    }
}

bool CVelmarDoc::StepZoom(int wheelDelta)
{
    const int limit = rangetable::ZoomLimitFor(range);
    // The stored level may be above the limit of the present range, so it is brought within bounds
    // before stepping.
    int level = std::clamp(zoomLevel, 0, limit);
    // Only -120 steps out; any other delta steps in. At either end the level stays at its limit
    // and false tells the caller there is nothing to redraw.
    if (wheelDelta == -120) {
        if (--level < 0) {
            zoomLevel = 0;
            return false;
        }
    } else if (++level > limit) {
        zoomLevel = limit;
        return false;
    }
    zoomLevel = level;
    LatchZoomCentre();
    return true;
}

void CVelmarDoc::SetZoomLevel(int level)
{
    // Unlike StepZoom, a level out of bounds is accepted and clamped.
    zoomLevel = std::clamp(level, 0, rangetable::ZoomLimitFor(range));
    LatchZoomCentre();
}

bool CVelmarDoc::StepCursor(Cursor& cursor, int wheelDelta)
{
    const WindowSpan w = VisibleWindow();
    const double p = w.width / kDisplayPoints;
    if (!std::isfinite(w.left) || !std::isfinite(w.right) || !std::isfinite(p) || p <= 0)
        return false;
    // Counts whole points by cutting the fraction, where MoveCursorByPoints rounds: at 3.7 points
    // from the left edge, a step right goes to 4 and a step left to 2.
    double k = std::trunc((cursor.position - w.left) / p);
    if (!std::isfinite(k))
        k = 0;
    if (wheelDelta == -120) {
        // A step that would leave the window puts the cursor on its edge instead.
        const double next = w.left + k * p - p;
        if (next < w.left) {
            cursor.position = w.left;
            return false;
        }
        cursor.position = next;
    } else {
        const double next = w.left + k * p + p;
        if (next > w.right) {
            cursor.position = w.right;
            return false;
        }
        cursor.position = next;
    }
    ku = KuAt(cursor.position);
    return true;
}

bool CVelmarDoc::StepOffset(std::int32_t& offset, int wheelDelta)
{
    // Computed in 64 bits so that the addition cannot overflow. The result is false when the clamp
    // cut the step off.
    const std::int64_t next = static_cast<std::int64_t>(offset) + (wheelDelta == -120 ? -1 : 1);
    offset = ClampOffset(next);
    return offset == next;
}

void CVelmarDoc::SetCursorAtPoint(Cursor& cursor, int pointIndex)
{
    const WindowSpan w = VisibleWindow();
    // Index kDisplayPoints is the right edge; an index outside the window lands on the nearer
    // edge.
    cursor.position = w.left + w.width / kDisplayPoints * std::clamp(pointIndex, 0, kDisplayPoints);
    ku = KuAt(cursor.position);
}

std::int32_t* CVelmarDoc::OffsetForMode()
{
    // Relies on the three memory modes having consecutive values in the order of the slots. In
    // other modes there is no offset, and the callers test for null.
    if (mouseMode >= mousemode::Memory1 && mouseMode <= mousemode::Memory3)
        return &slots[static_cast<std::size_t>(mouseMode - mousemode::Memory1)].offsetY;
    return nullptr;
}

bool CVelmarDoc::WheelInGraph(int wheelDelta)
{
    bool changed = false;
    if (mouseMode == mousemode::Zoom)
        changed = StepZoom(wheelDelta);
    else if (mouseMode == mousemode::Cursor1)
        changed = StepCursor(cursor1, wheelDelta);
    else if (mouseMode == mousemode::Cursor2)
        changed = StepCursor(cursor2, wheelDelta);
    else if (std::int32_t* offset = OffsetForMode())
        changed = StepOffset(*offset, wheelDelta);
    // A wheel step that reports no change sends no update.
    if (changed)
        UpdateAllViews(nullptr, hint::General);
    return changed;
}

void CVelmarDoc::ClickInGraph(int x, int y)
{
    if (mouseMode == mousemode::Zoom)
        SetCursorAtPoint(ActiveCursor(), x);
    else if (mouseMode == mousemode::Cursor1)
        SetCursorAtPoint(cursor1, x);
    else if (mouseMode == mousemode::Cursor2)
        SetCursorAtPoint(cursor2, x);
    else if (std::int32_t* offset = OffsetForMode())
        *offset = ClampOffset(y);
    // Sent after any click, even one that changed nothing.
    UpdateAllViews(nullptr, hint::General);
}

// Tries the ranges, the difference commands, the line widths and then the single commands. True
// means the id was handled here, even if the state stayed as it was.
bool CVelmarDoc::OnCommand(int id)
{
    for (int i = 0; i < rangetable::kCount; ++i) {
        if (cmd::RangeCommands[static_cast<std::size_t>(i)] == id) {
            // The level is written directly below, without LatchZoomCentre, so the latch is
            // released here; otherwise the next zoom would reuse the centre from the old range.
            zoomCentreLatched = false;
            SetRange(rangetable::kRanges[static_cast<std::size_t>(i)]);
            zoomLevel = 0;
            UpdateAllViews(nullptr, hint::Range);
            return true;
        }
    }
    if (OnDifferenceCommand(id))
        return true;
    for (int w = 1; w <= 3; ++w)
        if (cmd::LineWidthCommands[static_cast<std::size_t>(w - 1)] == id) {
            lineWidth = w;
            UpdateAllViews(nullptr, hint::General);
            return true;
        }
    switch (id) {
    case cmd::FirstCursor:
        activeCursor = CursorId::K1;
        return true;
    case cmd::SecondCursor:
        activeCursor = CursorId::K2;
        return true;
    case cmd::VelocityMode:
        velocityMode = !velocityMode;
        UpdateAllViews(nullptr, hint::SpeedUnit);
        return true;
    case cmd::ReturnLoss:
        returnLossMode = !returnLossMode;
        UpdateAllViews(nullptr, hint::ReturnLoss);
        return true;
    case cmd::Approximation:
        approximation = !approximation;
        UpdateAllViews(nullptr, hint::General);
        return true;
    case cmd::ModeZoom:
        mouseMode = mousemode::Zoom;
        return true;
    case cmd::ModeCursor1:
        mouseMode = mousemode::Cursor1;
        // Choosing a cursor's mode also makes the KU at that cursor the current one, so the views
        // are told.
        ku = KuAt(cursor1.position);
        UpdateAllViews(nullptr, hint::General);
        return true;
    case cmd::ModeCursor2:
        mouseMode = mousemode::Cursor2;
        ku = KuAt(cursor2.position);
        UpdateAllViews(nullptr, hint::General);
        return true;
    case cmd::ModeMemory1:
        mouseMode = mousemode::Memory1;
        return true;
    case cmd::ModeMemory2:
        mouseMode = mousemode::Memory2;
        return true;
    case cmd::ModeMemory3:
        mouseMode = mousemode::Memory3;
        return true;
    default:
        return false;
    }
}

// Answers for the state of a menu item. False means the id is not known here, and ui is then left
// as it came.
bool CVelmarDoc::OnUpdateCommandUi(int id, platform::CommandUi& ui)
{
    for (int i = 0; i < rangetable::kCount; ++i) {
        if (cmd::RangeCommands[static_cast<std::size_t>(i)] == id) {
            ui.enabled = true;
            // An exact comparison serves here because OnCommand copies the range from this same
            // table.
            ui.checked = range == rangetable::kRanges[static_cast<std::size_t>(i)];
            return true;
        }
    }
    const auto set = [&ui](bool enabled, bool checked) {
        ui.enabled = enabled;
        ui.checked = checked;
        return true;
    };
    if (OnUpdateDifferenceUi(id, ui))
        return true;
    for (int w = 1; w <= 3; ++w)
        if (cmd::LineWidthCommands[static_cast<std::size_t>(w - 1)] == id)
            return set(true, lineWidth == w);
    switch (id) {
    case cmd::FirstCursor:
        // While zoomed, only the active cursor's item is enabled; the other one can be chosen
        // again at level 0.
        return set(zoomLevel == 0 || activeCursor == CursorId::K1, activeCursor == CursorId::K1);
    case cmd::SecondCursor:
        return set(zoomLevel == 0 || activeCursor == CursorId::K2, activeCursor == CursorId::K2);
    case cmd::VelocityMode:
        return set(true, velocityMode);
    case cmd::ReturnLoss:
        return set(true, returnLossMode);
    case cmd::Approximation:
        return set(true, approximation);
    case cmd::UseGrid:
        // The item can be used once a grid is loaded, and the tick shows whether it is in use.
        return set(gridLoaded, gridInUse);
    case cmd::ModeZoom:
        return set(true, mouseMode == mousemode::Zoom);
    case cmd::ModeCursor1:
        return set(true, mouseMode == mousemode::Cursor1);
    case cmd::ModeCursor2:
        return set(true, mouseMode == mousemode::Cursor2);
    case cmd::ModeMemory1:
        // A slot's offset mode can be chosen only while its trace is shown, but the tick stays on
        // the current mode either way.
        return set(slots[0].shown, mouseMode == mousemode::Memory1);
    case cmd::ModeMemory2:
        return set(slots[1].shown, mouseMode == mousemode::Memory2);
    case cmd::ModeMemory3:
        return set(slots[2].shown, mouseMode == mousemode::Memory3);
    default:
        return false;
    }
}

bool CVelmarDoc::OnDifferenceCommand(int id)
{
    DifferenceState& d = difference;
    if (id == cmd::Difference) {
        if (!difference::Available(*this))
            return true; // nothing to subtract
        // On but hidden (a trace of its pair was put away) counts as off: the item is unticked.
        d.on = !difference::Visible(*this);
        if (d.on) {
            // The first pair on screen when the chosen one is not.
            for (int k = 0; k < 3 && !difference::PairShown(*this, d.pair); ++k)
                if (difference::PairShown(*this, k))
                    d.pair = k;
            // Called once the pair is settled, since the shift is looked for with the pair and
            // order then in force; a changed pair or a reversal below calls it again.
            difference::FindShift(*this);
        }
        UpdateAllViews(nullptr, hint::Traces);
        return true;
    }
    if (id == cmd::DifferenceReversed) {
        d.reversed = !d.reversed;
        difference::FindShift(*this);
        UpdateAllViews(nullptr, hint::Traces);
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        if (cmd::DifferencePairCommands[static_cast<std::size_t>(k)] != id)
            continue;
        // A pair that is not on screen is ignored, yet the command counts as handled.
        if (!difference::PairShown(*this, k))
            return true;
        // Choosing the present pair again does nothing, so its shift is kept.
        if (d.pair != k) {
            d.pair = k;
            difference::FindShift(*this);
            UpdateAllViews(nullptr, hint::Traces);
        }
        return true;
    }
    return false;
}

bool CVelmarDoc::OnUpdateDifferenceUi(int id, platform::CommandUi& ui)
{
    if (id == cmd::Difference) {
        ui.enabled = difference::Available(*this);
        // The tick follows what is visible and not the stored switch, which matches how the
        // command decides between on and off.
        ui.checked = difference::Visible(*this);
        return true;
    }
    if (id == cmd::DifferenceReversed) {
        ui.enabled = difference::Available(*this);
        ui.checked = difference.reversed;
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        if (cmd::DifferencePairCommands[static_cast<std::size_t>(k)] != id)
            continue;
        ui.enabled = difference::PairShown(*this, k);
        // The tick marks the stored pair, even when a hidden trace leaves the item disabled.
        ui.checked = difference.pair == k;
        return true;
    }
    return false;
}
