#pragma once
#include "core/document/DocEvents.h"

#include <QObject>
#include <QPointer>
#include <vector>

struct CellColours;
class FormView;
class LibraryPages;
class CHSpin;
class CReportCtrl;
class CVelmarDoc;
class QCheckBox;
class QLabel;
namespace platform {
struct CommandUi;
}

// The events page of the library ("Неоднородности"): the events found on the shown traces with
// their distances, and the sensitivity of the search. A row chosen puts the active cursor on that
// event; the commands step it along the events of the active trace. CFormMemory owns one, creates
// its controls through it and forwards to it what belongs to the page.
class EventsPage : public QObject {
    Q_OBJECT
public:
    static constexpr int kListId = 177, kSensitivityId = 178;
    enum Column { ColumnNumber, ColumnSlot, ColumnDistance, ColumnKind, ColumnAmplitude, ColumnRemark };

    explicit EventsPage(LibraryPages& pages);
    ~EventsPage() override;

    // The list, the sensitivity label and field, children of the panel: once, when the panel first
    // needs them (a second call does nothing).
    void CreateControls();
    CReportCtrl* List() const;
    CHSpin* Sensitivity() const;
    QCheckBox* RepeatsBox() const;
    // True for the sensitivity field: it takes its own Enter.
    bool IsSensitivityField(const QObject* object) const;

    // Page layout in a panel of W x H above the tab strip (tabHeight).
    void Layout(int W, int H, int tabHeight);
    void SetShown(bool shown);

    // Every document hint: a new trace is searched, distances follow KU, V/2 and grid.
    void OnUpdate(long hint);

    // Commands 33040 (find), 33041 / 33042 (next / previous event): true when handled / owned.
    bool OnCommand(int id);
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui);

    // Starts the search on every shown trace and shows this page.
    void FindEvents();
    // The active cursor to the next or previous event of the active trace; false at the end.
    bool StepEvent(bool forward);
    // The active cursor to the event of a row, the window following it.
    void ChooseRow(int row);
    // The active trace: the slot of the selected row; else the one a "Память" mode names; else the
    // first shown slot with events. -1 when there is none.
    int ActiveSlot() const;

    const std::vector<events::EventRow>& Rows() const { return rows; }

private:
    CVelmarDoc* Doc() const;
    void Refill();
    void SensitivityEdited();
    void SelectRow(int row);
    void Notify(long hint);
    void PaintCell(int row, int column, bool selected, CellColours& colours) const;

    LibraryPages& pages;
    FormView& panel;
    // Children of the panel, which may delete them before this page.
    QPointer<CReportCtrl> list;
    QPointer<QLabel> label;
    QPointer<CHSpin> sensitivity;
    QPointer<QCheckBox> repeatsBox; // "Показывать повторные отражения"
    std::vector<events::EventRow> rows;
    bool selecting = false; // our own selection: not an operator's choice
};
