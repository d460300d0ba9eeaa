#pragma once
#include <QObject>

class CFormMemory;
class CReportCtrl;
class QWidget;
namespace platform {
struct CommandUi;
}

// The scale-grid page of the library: the list of grid files, the sites of the selected grid, their
// in-place editors and the grid commands. CFormMemory owns one, creates its controls, places the
// toolbars and the tab strip, and forwards to it what belongs to the page.
class GridPage : public QObject {
    Q_OBJECT
public:
    explicit GridPage(CFormMemory& panel);
    ~GridPage() override;

    // Reads OPEN_PIECE and SAVE_PIECE (constructor of the panel) and writes them back (destructor).
    void ReadSettings();
    void WriteSettings() const;

    // Creates gridList (id 173) and siteList (id 174) as children of the panel with their columns
    // and fills the grid list. Called once from the panel's window creation.
    void CreateControls();
    CReportCtrl* GridList() const;
    CReportCtrl* SiteList() const;

    // Page 1 layout below a toolbar row of height h in a panel of W x H: both lists, their column
    // widths and an open in-place editor over its cell. Returns b1 (the grid list's width less its
    // scroll bar), where the panel puts the sites toolbar.
    int Layout(int W, int H, int h);
    // Shows or hides both lists and any open in-place editor (page switch).
    void SetShown(bool shown);

    // Enter pressed anywhere in the panel: handed to an open editor by the library's preference
    // (speed editor off page 0, then end editor on any page, then name editor off page 0).
    // True when an editor took it.
    bool TakeEnter(int currentPage);

    // Document hints that concern the page (speed unit, editors set up again from the document).
    void OnUpdate(long hint);
    // Column 5 of siteList: "V/2 участка" or "КУ участка".
    void RelabelSpeedColumn(bool velocityMode);

    // Commands 33010, 33011, 33012, 33016, 33017, 33018: true when handled / state owned.
    bool OnCommand(int id);
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui);

private:
    CFormMemory& panel;
    CReportCtrl* gridList = nullptr; // children of the panel
    CReportCtrl* siteList = nullptr;
};
