#pragma once
#include "controls/ReportCtrl.h"
#include "core/files/ReflectogramFolder.h"
#include "core/files/TraceSlot.h"
#include "panels/base/FormView.h"
#include "panels/library/LibraryFilter.h"
#include "panels/library/LibraryPages.h"
#include "plot/ScreenWnd.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class CVelmarDoc;
class EventsPage;
class GridPage;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabBar;
class QToolBar;

// The library: page 0 lists the reflectograms of a folder with a preview of the selected one and
// switches files into the slots P1..P3; page 1 (GridPage) keeps the scale grids and their sites;
// page 2 (EventsPage) lists the events found on the shown traces.
class CFormMemory : public FormView, public LibraryPages {
    Q_OBJECT
public:
    static constexpr int kFileListId = 157, kPreviewId = 160;
    static constexpr int kPreviewHeight = 250, kTabHeight = 23;
    // Preview series, in the order of creation.
    static constexpr int kPreviewTraceSeries = 2, kPreviewMarker1Series = 3, kPreviewMarker2Series = 4;
    static constexpr int kSlotCount = 3;
    // Pages of the tab strip.
    // The last column of the file list: the remark of the file's note.
    static constexpr int kNoteColumn = kFolderColumns;

    explicit CFormMemory(QWidget* parent = nullptr);
    ~CFormMemory() override; // writes OPEN (and the grid page's keys)

    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, long hint) override;
    void OnDraw(platform::Surface& surface) override;
    bool OnCommand(int id) override;
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui) override;

    // The preview strip takes 250 more pixels of the library row while it is on.
    bool PreviewShown() const { return previewShown; }

    // Page 0.
    void ListReflectograms();
    void ToggleSlot(int k); // 0 … 2 for P1 … P3
    void TogglePreview();
    void PreviewRow(int item);
    void OpenReflectogramFolder();
    // Lists `folder` (ending with '/') as the folder dialog's choice does: the three slots go off.
    void OpenFolder(const std::string& folder);
    // Reads reflectogram `name` (without ".tdr") of the listed folder into slot k and shows it,
    // selecting its row; false when it cannot be read.
    bool ShowInSlot(int k, const std::string& name);
    void ExportTraceTexts();
    // The note dialog for listed row `row`; true when a changed note was saved (a failed save says why).
    bool EditNote(int row);

    // Layout and pages.
    void LayoutPage(int W, int H) override;
    void LayoutFilesPage();
    void SwitchPage(int index) override;
    // The grid and events pages make their lists and fields once, when first shown or used: the
    // panel starts without them.
    void PreparePage(int index) override;
    void RelabelSpeedColumns();

    int CurrentPage() const override { return currentPage; }
    FormView& PagesPanel() override { return *this; }
    const std::string& ReflectogramFolder() const { return reflectogramFolder; }
    CReportCtrl& FileList() { return fileList; }
    CScreenWnd& Preview() { return preview; }
    const TraceSlot& PreviewSlot() const { return previewSlot; }
    QTabBar* Tabs() const { return tabs; }
    QToolBar* FilesToolbar() const { return filesToolbar; }
    // The grid page's bars are made when the page is first shown (or asked for here).
    QToolBar* GridToolbar();
    QToolBar* SitesToolbar();
    GridPage& Grid() { return *gridPage; }
    EventsPage& Events() { return *eventsPage; }
    // What the last export said in the status bar.
    const QString& ExportSummary() const { return exportSummary; }
    // What the status bar says about "*.tdr" files the list leaves out; empty when none was.
    const QString& LeftOutNote() const { return leftOutNote; }
    // False for a listed file whose header cannot be a recording (its row is grey).
    bool RowIsRecording(int row) const;

    // The search field above the list: the rows shown are those whose file name or note holds its
    // text, whatever the letter case; an empty field shows every row.
    QLineEdit* SearchField() const { return searchField; }
    void SetSearchText(const QString& text);
    // The file names (without ".tdr") of the rows the list shows, in their order.
    std::vector<std::string> ShownNames() const;
    // Whether a search text hides rows.
    bool SearchActive() const { return !searchText.isEmpty(); }
    // Rows of the folder, shown or not.
    int ListedCount() const { return static_cast<int>(folderRows.size()); }
    // The tooltip of the remark column for shown row `row`: the whole remark with its line breaks
    // when the cell cannot show it whole, else empty.
    QString NoteToolTip(int row, const QString& cutText) const;

Q_SIGNALS:
    // Emitted after the preview was switched on or off, so the frame can give the row its new height.
    void PreviewSwitched();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVelmarDoc* Doc() const;
    QToolBar* MakeToolbar(std::initializer_list<int> ids);
    void MakePageToolbars();
    void PlaceToolbar(QToolBar* bar, int x) const;
    int ToolbarHeight(const QToolBar* bar) const;
    int ScreenWidth() const;
    void LayoutFiles(int W, int H);
    void SetFileColumnWidths(int W, int listHeight);
    void PaintFileCell(int row, int column, bool selected, CellColours& colours) const;
    // The folder row behind shown row `row`; null outside the list.
    const FolderRow* ShownRow(int row) const;
    QString FileCellText(int row, int column) const;
    // Shows the rows that match the search text, keeping the selection on the same files.
    void ApplyFilter();
    std::vector<int> MatchingRows();
    void PlaceSearchBox(int W, int h);
    QStatusBar* StatusBar() const;
    // A lasting text in the frame's status bar (a passing message would be wiped by the next prompt).
    void ShowStatusNote(QPointer<QLabel>& label, const QString& text);
    // The first trace switched in shows at the range it was recorded at.
    void FollowRecordedRange(bool tracesWereShown, const TraceSlot& slot);
    // The set of shown traces changed here: every other view hears it, and the events page too.
    void TracesChanged();

    CReportCtrl fileList;
    QToolBar* filesToolbar = nullptr; // children of the panel
    std::string reflectogramFolder;
    CScreenWnd preview;
    bool previewShown = false;
    QToolBar* gridToolbar = nullptr;
    QToolBar* sitesToolbar = nullptr;
    TraceSlot previewSlot;
    int currentPage = 0;
    QTabBar* tabs = nullptr;
    std::unique_ptr<GridPage> gridPage;
    std::unique_ptr<EventsPage> eventsPage;
    bool forwardingEnter = false;
    QString exportSummary;
    QString leftOutNote;
    std::vector<FolderRow> folderRows; // the folder's rows; the list asks them for its cell texts
    std::vector<int> shownRows;        // indices into folderRows of the rows the list shows, ascending
    LibraryFilter filter;
    QString searchText;
    QWidget* searchBox = nullptr; // child of the panel, in the toolbar's row
    QLineEdit* searchField = nullptr;
    QPointer<QLabel> exportLabel;    // both live in the frame's status bar
    QPointer<QLabel> leftOutLabel;
};
