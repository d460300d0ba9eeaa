#pragma once
#include "panels/base/FormView.h"

#include <array>

class CHSpin;
class CVelmarDoc;
struct Cursor;
class QComboBox;
class QLabel;
class QLineEdit;

// Channel settings strip: cursor distances and magnifier level.
// The distance fields move the cursors; the list picks the magnifier level.
class CFormSet : public FormView {
    Q_OBJECT
public:
    static constexpr int kDistance1Id = 150, kDistance2Id = 151, kZoomListId = 152, kGapId = 153;

    explicit CFormSet(QWidget* parent = nullptr);
    ~CFormSet() override;

    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, long hint) override;

    // The controls exist from the initial update on; null before.
    CHSpin* Distance1() const { return distance1; }
    CHSpin* Distance2() const { return distance2; }
    QLineEdit* GapField() const { return gap; }
    QComboBox* ZoomList() const { return zoomList; }
    // The labels "K1", "K2", "L", "Лупа" in layout order.
    QLabel* Label(int group) const { return labels[static_cast<std::size_t>(group)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CVelmarDoc* Doc() const;
    void FillZoomList();
    void Refresh(); // the fields, the gap and the list from the document
    void Layout();
    void OnDistanceEntered(Cursor& cursor, const CHSpin& field);
    void OnZoomChosen(int index);

    CHSpin* distance1 = nullptr;
    CHSpin* distance2 = nullptr;
    QLineEdit* gap = nullptr;
    QComboBox* zoomList = nullptr;
    std::array<QLabel*, 4> labels{};
};
