#pragma once
#include "panels/base/FormView.h"

#include <array>

class CHSpin;
class CVelmarDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Channel parameters: trace offsets, speed and markers.
class CFormParams : public FormView {
    Q_OBJECT
public:
    static constexpr int kFirstOffsetId = 140, kSpeedId = 148, kShiftId = 149;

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
    // The difference trace's shift (samples), its "Авто" and its gain; enabled while D is shown.
    CHSpin* ShiftField() const { return shift; }
    QPushButton* AutoShiftButton() const { return autoShift; }
    QComboBox* GainBox() const { return gainBox; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CVelmarDoc* Doc() const;
    void ConfigureSpeed();
    void RefreshDifference(const CVelmarDoc& doc);
    void Layout();

    std::array<CHSpin*, 3> offsets{};
    CHSpin* speed = nullptr;
    std::array<QLabel*, 4> labels{};
    QCheckBox* markersBox = nullptr;
    CHSpin* shift = nullptr;
    QPushButton* autoShift = nullptr;
    QComboBox* gainBox = nullptr;
    std::array<QLabel*, 2> differenceLabels{}; // "Сдвиг", "Усиление Р"
};
