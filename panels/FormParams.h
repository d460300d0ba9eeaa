#pragma once
#include "panels/FormView.h"

#include <array>

class CHSpin;
class CVelmarDoc;
class QCheckBox;
class QLabel;

// Channel parameters: trace offsets, speed and markers.
class CFormParams : public FormView {
    Q_OBJECT
public:
    static constexpr int kFirstOffsetId = 140, kSpeedId = 148;

    explicit CFormParams(QWidget* parent = nullptr);
    ~CFormParams() override;

    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, long hint) override;

    // The fields exist from the initial update on; null before.
    CHSpin* OffsetField(int k) const { return offsets[static_cast<std::size_t>(k)]; }
    CHSpin* SpeedField() const { return speed; }
    // Rows 0-2 the offset labels, row 3 the speed label.
    QLabel* Label(int row) const { return labels[static_cast<std::size_t>(row)]; }
    QCheckBox* MarkersBox() const { return markersBox; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CVelmarDoc* Doc() const;
    void ConfigureSpeed();
    void Layout();

    std::array<CHSpin*, 3> offsets{};
    CHSpin* speed = nullptr;
    std::array<QLabel*, 4> labels{};
    QCheckBox* markersBox = nullptr;
};
