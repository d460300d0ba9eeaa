#pragma once
#include "core/document/DocTwoEnd.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <vector>

class FormView;
class CReportCtrl;
class CVelmarDoc;
class QLabel;

// "Встречное измерение" under the event list while the two-end mode is on: the pairs of A's and B's
// events with their places. A row chosen puts the active cursor there, as the event list does.
class TwoEndTable : public QObject {
    Q_OBJECT
public:
    static constexpr int kListId = 179;
    enum Column { ColumnNumber, ColumnFromA, ColumnFromB, ColumnMismatch, ColumnPlace, ColumnKu, ColumnKind };

    explicit TwoEndTable(FormView& panel);
    ~TwoEndTable() override;

    void CreateControls();
    CReportCtrl* List() const;
    QLabel* Title() const;
    // The mode is on: the table takes part of the page.
    bool Wanted() const;
    void Layout(const QRect& area);
    void SetShown(bool shown);
    void OnUpdate();
    void ChooseRow(int row);
    const std::vector<twoend::TwoEndRow>& Rows() const { return rows; }

private:
    CVelmarDoc* Doc() const;

    FormView& panel;
    QPointer<CReportCtrl> list;
    QPointer<QLabel> title;
    std::vector<twoend::TwoEndRow> rows;
    bool shown = false;
};
