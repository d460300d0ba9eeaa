#pragma once
#include "controls/ReportCtrl.h"
#include "core/files/VelocityTable.h"
#include "panels/base/FormView.h"
#include "panels/base/PathLine.h"

#include <string>
#include <vector>

class CVelmarDoc;
class QToolBar;

// The velocity table panel: a list of named speeds from a .tku file, shown as KU or V/2 as the
// document says, with commands to open a table, apply a value as the document's KU, add and delete
// values. Every change is written back to the file at once.
class CFormKU : public FormView {
    Q_OBJECT
public:
    static constexpr int kListId = 156;

    explicit CFormKU(QWidget* parent = nullptr); // reads OPEN_KU
    ~CFormKU() override;                         // writes OPEN_KU

    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, long hint) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui) override;

    // Fills the list from the file at the table path; without a readable file the rows stay.
    void LoadTable();
    // Writes the rows to the table path; false when nothing was written. A failed write is told to
    // the operator and the list is read again from the file. A table path that names no file (a
    // folder) writes nothing and says nothing.
    bool SaveTable();
    // Whether the table path can name a table file (not a folder).
    bool NamesTableFile() const;
    // "Открыть файл": asks for a table to open or a new one to create (over `parent`) and shows it;
    // false when cancelled.
    bool ChooseTable(QWidget* parent);
    // Column titles for the document's speed unit.
    void RelabelColumns();

    const std::string& TablePath() const { return tablePath; }
    // The rows as stored in the file: names and KU texts.
    const std::vector<VelocityEntry>& Entries() const { return entries; }
    CReportCtrl& List() { return list; }
    QToolBar* ToolBar() const { return toolBar; }
    const PathLine& TableLine() const { return tableLine; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CVelmarDoc* Doc() const;
    bool VelocityMode() const;
    // Shows every row's value in the current unit.
    void FillList();
    void LayoutList();
    void SetColumnWidths();
    void ApplySelected();
    void AddValue();
    void DeleteSelected();

    CReportCtrl list;
    PathLine tableLine{this}; // the file the rows come from and go to
    QToolBar* toolBar = nullptr; // child of the panel, made at the initial update
    std::string tablePath;
    // Parallel to the list's rows. The KU texts stay as read, so saving in either unit keeps them.
    std::vector<VelocityEntry> entries;
};
