#pragma once
#include "panels/base/FormView.h"
#include "platform/CommandUi.h"

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class CForm;
class CFormDraw;
class CFormKU;
class CFormMemory;
class CFormParams;
class CFormSet;
class CStaticSplitter;
class MeasuringHistory;
class QLabel;
class QToolBar;

namespace platform {
class Document;
}

// The main window: menu, four toolbars, status bar and six panels in fixed splitters. Commands
// from menus, toolbars and keys are routed to their owners; update handlers run whenever a menu
// opens and whenever the event loop goes idle.
class CMainFrame : public QMainWindow, public platform::CommandTarget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Ondrix 5.1 ver. 2.4";
    // Which area command came last.
    enum Area { AreaNone = 0, AreaLibrary = 1, AreaSidePanels = 2, AreaOverview = 3 };

    // `document` outlives the frame; `application` gets the commands nobody else takes.
    explicit CMainFrame(platform::Document& document, platform::CommandTarget* application = nullptr,
                        QWidget* parent = nullptr);
    ~CMainFrame() override; // writes TWOSCREEN after the panels are gone

    // Every panel's initial update, then the main graph becomes the active pane.
    void InitialUpdateFrame();

    // Routing: forwarded panel commands first, then the active pane and its document, the
    // frame, the application. False when nobody handled the command.
    bool RouteCommand(int id);
    // The same road for enable/tick requests; false when nobody owns the command.
    bool RouteUpdate(int id, platform::CommandUi& ui);
    // Runs the update handlers for every action of the frame and of the panels.
    void UpdateCommandUi();
    QAction* Action(int id) const;
    QToolBar* ToolBar(int number) const; // 1 … 4

    bool OnCommand(int id) override;
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui) override;

    // "Отменить" / "Повторить": the next step of the file edits, asking first when the file changed
    // on disk since; the panels read their files again.
    void StepFileEdit(bool redo);
    void UpdateFileEditUi(bool redo, platform::CommandUi& ui);

    // The measurement file: what is shown, the cursors, magnifier, KU, grid and difference.
    void SaveMeasurement();
    void OpenMeasurement();
    // Opens `path`; a file missing or changed since is named in one message, the rest restored.
    bool OpenMeasurementFile(const std::string& path);
    std::string RecentMeasurement() const;

    void ShowOverview();
    void HideOverview();
    void ShowSidePanels();
    void HideSidePanels();
    void ShowLibrary();
    void HideLibrary();

    bool TwoScreen() const { return twoScreen; }
    bool TwoScreenChoice() const { return twoScreenChoice; }
    bool LibraryShown() const { return libraryShown; }
    bool SidePanelsShown() const { return sidePanelsShown; }
    bool CompactLayout() const { return compactLayout; }
    int LastToggledArea() const { return lastToggledArea; }

    FormView* ActiveView() const { return activeView; }
    void SetActiveView(FormView* view); // also gives it the focus
    // F6 / Shift+F6: the next or previous pane that is open.
    void ActivateNextPane(bool previous);

    CFormSet* FormSet() const { return formSet; }
    CForm* Form() const { return form; }
    CFormDraw* FormDraw() const { return formDraw; }
    CFormParams* FormParams() const { return formParams; }
    CFormKU* FormKU() const { return formKu; }
    CFormMemory* FormMemory() const { return formMemory; }
    CStaticSplitter* OuterSplitter() const { return outerSplitter; }

    // The frame's area below the menu bar (toolbars, panels and status bar).
    QSize ClientSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QMenu* createPopupMenu() override; // no menu for hiding bars

private:
    // The two-end dialog; the pairs then show in the library's events page.
    void OpenTwoEnd();
    void CreateClient();
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    QAction* AddAction(int id);
    void OnSizeChanged();
    void RedockToolBars();
    void OnFocusChanged(QWidget* now);
    FormView* CommandOwner(int id) const;
    FormView* UpdateOwner(int id) const;
    std::vector<FormView*> Panes() const;
    void OnAreaCommand(Area area);
    bool AreaTicked(Area area) const;

    platform::Document& document;
    platform::CommandTarget* application;

    bool clientReady = false;
    bool libraryShown = true;
    bool sidePanelsShown = true;
    bool compactLayout = false;
    int lastToggledArea = AreaNone;
    bool twoScreen = false;
    // What TWOSCREEN keeps: the overview as the operator last chose it; the compact layout hides
    // the overview for the run without changing this.
    bool twoScreenChoice = false;

    CStaticSplitter* outerSplitter = nullptr;
    CStaticSplitter* middleSplitter = nullptr;
    CStaticSplitter* graphSplitter = nullptr;
    CStaticSplitter* sideSplitter = nullptr;
    CFormSet* formSet = nullptr;
    CForm* form = nullptr;
    CFormDraw* formDraw = nullptr;
    CFormParams* formParams = nullptr;
    CFormKU* formKu = nullptr;
    CFormMemory* formMemory = nullptr;
    QPointer<FormView> activeView;
    std::unique_ptr<MeasuringHistory> measuringHistory; // "Назад"

    std::map<int, QAction*> actions;
    std::vector<QToolBar*> toolBars;
    QLabel* readyLabel = nullptr;
};
