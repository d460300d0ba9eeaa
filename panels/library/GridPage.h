#pragma once
#include "core/files/GridFile.h"
#include "panels/base/PathLine.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>
#include <string>

class CEditText;
struct CellColours;
class FormView;
class LibraryPages;
class CHSpin;
class CReportCtrl;
class CVelmarDoc;
struct DistanceReading;
class QPoint;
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
    explicit GridPage(LibraryPages& pages);
    ~GridPage() override;

    // Reads OPEN_PIECE and SAVE_PIECE (constructor of the panel) and writes them back (destructor).
    void ReadSettings();
    void WriteSettings() const;

    // Creates gridList (id 173) and siteList (id 174) as children of the panel with their columns
    // and fills the grid list: once, when the panel first shows the page (a second call does nothing).
    void CreateControls();
    CReportCtrl* GridList() const;
    CReportCtrl* SiteList() const;
    PathLine* FolderLine() const { return folderLine; }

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
    // Escape pressed anywhere in the panel: the editor that would take Enter is cancelled.
    bool TakeEscape(int currentPage);

    // Document hints that concern the page (speed unit, editors set up again from the document).
    void OnUpdate(long hint);
    // Column 5 of siteList: "V/2 участка" or "КУ участка".
    void RelabelSpeedColumn(bool velocityMode);

    // Commands 33010, 33011, 33012, 33016, 33017, 33018: true when handled / state owned.
    bool OnCommand(int id);
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui);

    // The page's operations, also reached through the commands and the lists' notifications.
    bool ListGrids();
    void ListSites();
    void SelectGrid(int item);
    void RebuildSites();
    // After an undo put a grid file back: the lists and the applied sites from the files again.
    void ReadFilesAgain();
    // A measurement applied the grid of `path` (empty: none): the list marks it when it is one of its own.
    void AdoptAppliedGrid(const std::string& path);
    // The file of the grid applied to the distances; empty when none is.
    std::string AppliedGridPath() const;
    void OpenGridFolder();
    void CreateGrid();
    void ToggleGrid();
    void AddSite();
    void DeleteSite();
    void BeginSiteEdit(const QPoint& posInSiteList);
    void SetUpEditor();
    void EndEdited();
    void SpeedEdited();
    void CommitSiteEdit();
    // Closes an open editor without writing; the document's K1, window and KU are as before it
    // opened, and speed steps written meanwhile are taken back.
    void CancelSiteEdit();

    const std::string& GridFolder() const { return gridFolder; }
    const std::string& SelectedGrid() const { return selectedGrid; }
    const std::string& AppliedGrid() const { return appliedGrid; }
    const std::string& LastCreatedGrid() const { return lastCreatedGrid; }
    CEditText* NameEditor() const;
    CHSpin* EndEditor() const;
    CHSpin* KuEditor() const;
    bool EditorOpen() const;

private:
    // What an open editor needs to leave the document as it found it, and what it shows.
    struct EditSession {
        double ku = 0;          // the document's, when the editor opened
        double cursor1 = 0;     // K1 and the window's centre then (the end editor moves both)
        double zoomCentre = 0;
        SiteSpan span;          // the edited site as its file held it
        double endPosition = 0; // the end editor's end: the site's own, then wherever K1 goes
        double followedK1 = 0;  // K1 when the end editor last looked
        double siteKu = 0;      // the speed editor's KU: the site's own, then each one taken
        bool speedWritten = false;
        bool entryRefused = false; // the typed end was refused: its Enter commits nothing
        std::string appliedGrid;   // the grid applied when the editor opened, applied again after
    };

    CVelmarDoc* Doc() const;
    DistanceReading EndReading() const;
    void FollowK1();
    void OnEditorEnter(const QObject* editor);
    void CloseEditor();
    void GiveBackDocument(bool restoreCursor); // the KU, the applied grid (and K1 with the window) as they were
    std::string SelectedGridPath() const;
    // Reads the selected grid, lets `edit` change it and writes it whole; false when nothing was
    // written (no grid, refused edit, unreadable file or failed write). A failed write is told to
    // the operator unless `reportFailure` is false.
    template <class Edit> bool EditSelectedGrid(Edit edit, bool reportFailure = true);
    void Repaint();
    void Notify(); // hint 0 to every view
    QRect EditedCellRect() const;
    void PlaceEditor();
    QWidget* OpenEditor() const;
    void SetListsEnabled(bool enabled);
    void KeepSelectedRow();
    void ColourGridCell(int row, int column, bool selected, CellColours& colours) const;

    FormView& panel;
    // Children of the panel, which may delete them before or after this page.
    QPointer<CReportCtrl> gridList;
    QPointer<CReportCtrl> siteList;
    // At most one exists; children of the panel, gone once the edit is committed.
    QPointer<CEditText> nameEditor;
    QPointer<CHSpin> kuEditor;
    QPointer<CHSpin> endEditor;
    QPointer<PathLine> folderLine; // the folder whose grids are listed
    int editRow = -1;
    int editColumn = -1;
    std::optional<EditSession> session; // while an editor is open
    int pendingGridRow = -1;
    bool selectPending = false;
    bool pageShown = true;
    std::string gridFolder;
    std::string selectedGrid;
    std::string lastCreatedGrid;
    std::string appliedGrid;
    std::string otherAppliedGrid; // a measurement's grid outside gridFolder, while it is applied
};
