#pragma once
#include "platform/DocView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CVelmarDoc;

// The measuring state "Назад" returns to: KU, the cursors and the magnifier's window.
struct MeasuringState {
    double ku = 0;
    double cursor1 = 0, cursor2 = 0;
    int activeCursor = 1;
    std::int32_t zoomLevel = 0;
    double zoomCentre = 0;
    bool zoomCentreLatched = false;
    double range = 0;
    bool operator==(const MeasuringState&) const = default;
};

MeasuringState MeasuringStateOf(const CVelmarDoc& doc);

// Watches the document's updates and keeps the views the operator left. A run of changes of one
// kind (a cursor dragged or stepped, the window slid or zoomed, KU set) is one step back.
class MeasuringHistory : public platform::View {
public:
    static constexpr std::size_t kDepth = 50;

    explicit MeasuringHistory(CVelmarDoc& doc);
    ~MeasuringHistory() override;

    void OnUpdate(platform::View* sender, long hint) override;
    bool CanGoBack() const { return !states.empty(); }
    // Puts the previous view back and tells every view; false when there is none.
    bool Back();

private:
    enum class Kind { None, Cursor1, Cursor2, Window, Ku, Other };
    static Kind KindOf(const MeasuringState& from, const MeasuringState& to);

    CVelmarDoc& doc;
    MeasuringState current;
    Kind lastKind = Kind::None;
    bool restoring = false;
    std::vector<MeasuringState> states;
};
