/*
 * Builds the main window from nested splitters holding six panes and carries commands between
 * menus, toolbars, panes, document and application. Each command is one QAction: triggering it
 * enters RouteCommand, and UpdateCommandUi fetches its state through RouteUpdate. The overview,
 * side panels and library fold by splitter sizes, with a flag for each that OnSizeChanged applies
 * again after a resize. In the compact layout used for small windows, opening one of these areas
 * by command closes the other two.
 */
#include "app/MainFrame.h"

#include "app/HelpWindow.h"
#include "app/Icons.h"
#include "resources/Maker.h"
#include "app/StaticSplitter.h"
#include "core/document/MeasuringHistory.h"
#include "core/document/VelmarDoc.h"
#include "panels/side/Form.h"
#include "panels/graph/FormDraw.h"
#include "panels/velocity/FormKU.h"
#include "panels/library/FormMemory.h"
#include "panels/side/FormParams.h"
#include "panels/side/FormSet.h"
#include "panels/report/PageReports.h"
#include "panels/velocity/KuFromLengthDlg.h"
#include "panels/library/TwoEndDlg.h"
#include "panels/report/FolderReportDlg.h"
#include "platform/DocView.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Shell.h"
#include "resources/Commands.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {

constexpr const char* kSection = "Zaltor";
constexpr int kStripHeight = 24;     // channel settings strip
constexpr int kOverviewHeight = 120; // second screen
constexpr int kSideWidth = 186;      // parameters and velocity table column
constexpr int kParamsHeight = 195;
constexpr int kLibraryHeight = 250; // and as much again for the library's preview
constexpr int kRangeButtonWidth = 36;

std::string SettingsPath()
{
    return platform::SettingsFile();
}

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// What the range buttons say, in range-table order.
const char* const kRangeLabels[] = {"15,6", "31,2", "62,5", "125", "250", "500", "1к",
                                    "2к",   "4к",   "8к",   "16к", "32к", "64к", "128к"};

} // namespace

CMainFrame::CMainFrame(platform::Document& doc, platform::CommandTarget* app, QWidget* parent)
    : QMainWindow(parent), document(doc), application(app)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setMinimumSize(640, 480);
    // A first guess from the screen, so an 800x600 screen starts compact. OnSizeChanged decides
    // again from the window itself, with limits of 750 and 550.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        compactLayout = s.width() <= 800 || s.height() <= 600;
    }

    // The order matters: the panes must exist before anything updates commands, and the actions
    // before the menus and toolbars, which look them up by id.
    CreateClient();
    // Exists only for a CVelmarDoc, so each use tests it for null.
    if (auto* velmar = dynamic_cast<CVelmarDoc*>(&document))
        measuringHistory = std::make_unique<MeasuringHistory>(*velmar);
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    // Only the flag is set here; the overview gets its height when OnSizeChanged passes the flag
    // on to ShowOverview. The choice is kept apart because the compact layout clears the flag by
    // itself.
    twoScreen = platform::ReadProfileInt(kSection, "TWOSCREEN", 0, SettingsPath()) != 0;
    twoScreenChoice = twoScreen;

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    // Idle: the loop is about to wait for events, so toolbars show the state the last event left.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CMainFrame::UpdateCommandUi);
}

CMainFrame::~CMainFrame()
{
    // The application and the dispatcher can outlive the frame, so their signals are cut off
    // before the panes go, or they would reach a half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        disconnect(dispatcher, nullptr, this, nullptr);
    // The panels go first (they write their own keys), then the frame's key.
    clientReady = false;
    // Taking the widget out of the frame lets it be deleted here; left in place it would live
    // until the base class destructor, after the write below. With clientReady false, resizes and
    // command updates meanwhile do nothing.
    std::unique_ptr<QWidget> client(takeCentralWidget());
    client.reset();
    // The operator's choice, not what a small screen made of it for this run.
    const platform::WriteResult written = platform::WriteProfileString(
        kSection, "TWOSCREEN", platform::Format("%d", twoScreenChoice ? 1 : 0), SettingsPath());
    // The document is used here for the last time, so it must outlive the frame.
    if (auto* doc = dynamic_cast<CVelmarDoc*>(&document))
        doc->NoteSettingsWrite(written);
}

// The outer splitter has three rows: settings strip, middle, library. The middle row has two
// columns, the graphs on the left and the side panels on the right, and each of these is split
// again into two rows.
void CMainFrame::CreateClient()
{
    outerSplitter = new CStaticSplitter(3, 1, this);
    formSet = new CFormSet;
    outerSplitter->SetPane(0, 0, formSet);
    formMemory = new CFormMemory;
    outerSplitter->SetPane(2, 0, formMemory);
    middleSplitter = new CStaticSplitter(1, 2);
    outerSplitter->SetPane(1, 0, middleSplitter);
    sideSplitter = new CStaticSplitter(2, 1);
    middleSplitter->SetPane(0, 1, sideSplitter);
    formParams = new CFormParams;
    sideSplitter->SetPane(0, 0, formParams);
    formKu = new CFormKU;
    sideSplitter->SetPane(1, 0, formKu);
    graphSplitter = new CStaticSplitter(2, 1);
    middleSplitter->SetPane(0, 0, graphSplitter);
    form = new CForm;
    graphSplitter->SetPane(0, 0, form);
    formDraw = new CFormDraw;
    graphSplitter->SetPane(1, 0, formDraw);
    formDraw->SetOverview(form); // its picture goes above the graph's while it is open
    formDraw->SetReports(&report::TheReports());

    // Only the fixed heights are set here. The sizes that fold an area belong to the Show and Hide
    // methods.
    outerSplitter->SetRowInfo(0, kStripHeight);
    sideSplitter->SetRowInfo(0, kParamsHeight);
    sideSplitter->SetRowInfo(1, kParamsHeight);
    setCentralWidget(outerSplitter);

    // Every pane gets both routers, so a command raised inside a pane takes the same path through
    // the frame as one from a menu.
    for (FormView* view : Panes()) {
        document.AddView(view);
        view->SetUpdateRouter([this](int id, platform::CommandUi& ui) { return RouteUpdate(id, ui); });
        view->SetCommandRouter([this](int id) { return RouteCommand(id); });
    }
    // The library needs twice the height while its preview is open, so switching the preview lays
    // it out again.
    connect(formMemory, &CFormMemory::PreviewSwitched, this, &CMainFrame::ShowLibrary);
    // From here on OnSizeChanged and UpdateCommandUi may touch the panes; earlier calls return at
    // once.
    clientReady = true;
}

// Makes the one action of a command, shared by every menu and toolbar that shows it. Add an id
// only once: emplace keeps the first action, and a second would be found neither by Action nor by
// UpdateCommandUi.
QAction* CMainFrame::AddAction(int id)
{
    auto* action = new QAction(Text(resources::CommandMenuText(id)), this);
    action->setToolTip(Text(resources::CommandTooltip(id)));
    action->setStatusTip(Text(resources::CommandPrompt(id)));
    action->setIcon(icons::CommandIcon(id));
    action->setIconVisibleInMenu(false);
    action->setData(id);
    // The update right after the command shows its result without waiting for the idle signal.
    connect(action, &QAction::triggered, this, [this, id] {
        RouteCommand(id);
        UpdateCommandUi();
    });
    actions.emplace(id, action);
    return action;
}

void CMainFrame::CreateActions()
{
    // Labels and commands are matched by position, so both lists must keep the same order and
    // there must be a label for every range command. The icon text serves the toolbar buttons,
    // while the menu keeps the full text.
    for (std::size_t i = 0; i < cmd::RangeCommands.size(); ++i)
        AddAction(cmd::RangeCommands[i])->setIconText(QString::fromUtf8(kRangeLabels[i]));
    for (int id :
         {cmd::FirstCursor,   cmd::SecondCursor, cmd::VelocityMode, cmd::ReturnLoss,      cmd::Approximation,
          cmd::UseGrid,       cmd::ModeZoom,     cmd::ModeCursor1,  cmd::ModeCursor2,     cmd::ModeMemory1,
          cmd::ModeMemory2,   cmd::ModeMemory3,  cmd::TwoScreen,    cmd::ChannelSettings, cmd::Memory,
          cmd::ChannelParams, cmd::Print,        cmd::Difference,   cmd::HelpContents,    cmd::WebSite,
          cmd::WriteUs,       cmd::About})
        AddAction(id);
    AddAction(cmd::SaveReportPdf);
    AddAction(cmd::SaveCsv);
    AddAction(cmd::SaveImage);
    AddAction(cmd::ReportDetails);
    AddAction(cmd::ReportFolder);
    AddAction(cmd::FindEvents)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    AddAction(cmd::NextEvent)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    AddAction(cmd::PrevEvent)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    AddAction(cmd::KuFromLength);
    AddAction(cmd::TwoEnd);
    AddAction(cmd::SaveMeasurement)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAction(cmd::OpenMeasurement)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    AddAction(cmd::RecentMeasurement);
    for (int id : cmd::LineWidthCommands)
        AddAction(id);
    AddAction(cmd::Undo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddAction(cmd::Redo)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    AddAction(cmd::Back)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    for (int id : {cmd::DifferenceP1P2, cmd::DifferenceP1P3, cmd::DifferenceP2P3, cmd::DifferenceReversed})
        AddAction(id);
    // Pane keys are not in any menu: the frame carries them.
    AddAction(cmd::NextPane)->setShortcut(QKeySequence(Qt::Key_F6));
    AddAction(cmd::PrevPane)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    // Qt acts on a shortcut only when its action belongs to some widget.
    addAction(Action(cmd::NextPane));
    addAction(Action(cmd::PrevPane));
}

// Returns null for an id that CreateActions did not add, so a command must be added there before a
// menu or toolbar lists it.
QAction* CMainFrame::Action(int id) const
{
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

// Numbers count from 1 in the order CreateToolBars makes the bars; any other number gives null.
QToolBar* CMainFrame::ToolBar(int number) const
{
    return number >= 1 && number <= static_cast<int>(toolBars.size())
               ? toolBars[static_cast<std::size_t>(number - 1)]
               : nullptr;
}

void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    // A 0 in the list stands for a separator, and a null parent puts the menu on the menu bar.
    auto addMenu = [&](QMenu* parentMenu, const QString& title, std::initializer_list<int> ids) {
        QMenu* menu = parentMenu ? parentMenu->addMenu(title) : bar->addMenu(title);
        for (int id : ids) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(Action(id));
        }
        // Refreshes the states just before the menu is seen.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
        return menu;
    };
    addMenu(nullptr, QStringLiteral("Правка"), {cmd::Undo, cmd::Redo, 0, cmd::Back});
    QMenu* view = addMenu(nullptr, QStringLiteral("Вид"),
                          {cmd::TwoScreen, cmd::Memory, cmd::ChannelSettings, cmd::ChannelParams, cmd::Approximation,
                           cmd::UseGrid});
    view->addSeparator();
    addMenu(view, QStringLiteral("Толщина линий"), {cmd::LineWidth1, cmd::LineWidth2, cmd::LineWidth3});
    QMenu* settings = addMenu(nullptr, QStringLiteral("&Настройки"), {});
    QMenu* ranges = addMenu(settings, QStringLiteral("Диапазон"), {});
    for (int id : cmd::RangeCommands)
        ranges->addAction(Action(id));
    settings->addSeparator();
    settings->addAction(Action(cmd::OpenMeasurement));
    settings->addAction(Action(cmd::SaveMeasurement));
    addMenu(settings, QStringLiteral("Недавние измерения"), {cmd::RecentMeasurement});
    settings->addSeparator();
    for (int id :
         {cmd::FirstCursor, cmd::SecondCursor, 0, cmd::VelocityMode, cmd::ReturnLoss, 0, cmd::Print,
          cmd::SaveReportPdf, cmd::SaveCsv, cmd::SaveImage, cmd::ReportFolder, cmd::ReportDetails}) {
        if (id == 0)
            settings->addSeparator();
        else
            settings->addAction(Action(id));
    }
    addMenu(nullptr, QStringLiteral("Дополнительные режимы"),
            {cmd::Difference, cmd::DifferenceP1P2, cmd::DifferenceP1P3, cmd::DifferenceP2P3, cmd::DifferenceReversed, 0,
             cmd::KuFromLength, cmd::TwoEnd, 0, cmd::FindEvents, cmd::NextEvent, cmd::PrevEvent});
    addMenu(nullptr, QStringLiteral("Управление"),
            {cmd::ModeZoom, 0, cmd::ModeCursor1, cmd::ModeCursor2, 0, cmd::ModeMemory1, cmd::ModeMemory2,
             cmd::ModeMemory3});
    addMenu(nullptr, QStringLiteral("Справка"),
            {cmd::HelpContents, 0, cmd::WebSite, cmd::WriteUs, 0, cmd::About});
}

void CMainFrame::CreateToolBars()
{
    auto makeBar = [&](const QString& name, Qt::ToolBarArea area, std::initializer_list<int> ids) {
        auto* bar = new QToolBar(name, this);
        bar->setObjectName(name);
        bar->setMovable(true);
        bar->setFloatable(false);
        bar->setAllowedAreas(area);
        bar->setIconSize(QSize(20, 20));
        for (int id : ids) {
            if (id == 0)
                bar->addSeparator();
            else
                bar->addAction(Action(id));
        }
        addToolBar(area, bar);
        toolBars.push_back(bar);
        return bar;
    };
    makeBar(QStringLiteral("toolbar1"), Qt::TopToolBarArea, {cmd::FirstCursor, cmd::SecondCursor});
    makeBar(QStringLiteral("toolbar2"), Qt::TopToolBarArea, {cmd::VelocityMode, cmd::ReturnLoss});
    makeBar(QStringLiteral("toolbar3"), Qt::TopToolBarArea,
            {cmd::Approximation, cmd::TwoScreen, cmd::ChannelSettings, cmd::Memory, cmd::ChannelParams, 0,
             cmd::Print, 0, cmd::UseGrid, 0, cmd::FindEvents});
    // The bar is made empty and filled below, because the ids come from the range table and not
    // from a literal list.
    QToolBar* ranges = makeBar(QStringLiteral("toolbar4"), Qt::LeftToolBarArea, {});
    ranges->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int id : cmd::RangeCommands) {
        ranges->addAction(Action(id));
        // One width for all, so that short labels such as 125 and long ones such as 31,2 form an
        // even column.
        if (QWidget* button = ranges->widgetForAction(Action(id)))
            button->setFixedWidth(kRangeButtonWidth);
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    readyLabel = new QLabel(QStringLiteral("Готово"));
    bar->addWidget(readyLabel, 1);
    // Lock states cannot be read portably here: the indicators stand greyed.
    for (const char* name : {"CAP", "NUM", "SCRL"}) {
        auto* indicator = new QLabel(QString::fromLatin1(name));
        indicator->setObjectName(QString::fromLatin1(name));
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        // Every indicator is as wide as the longest text plus 12 pixels, so the three are equal.
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        indicator->setEnabled(false);
        bar->addPermanentWidget(indicator);
    }
}

// Null turns off the context menu with which QMainWindow would let the operator hide toolbars.
QMenu* CMainFrame::createPopupMenu()
{
    return nullptr;
}

// Gives the panes their first update in an order of its own, not that of Panes, with the main
// graph last. The graph then becomes the active view, so that commands have a pane to go to from
// the start.
void CMainFrame::InitialUpdateFrame()
{
    for (FormView* view : {static_cast<FormView*>(formSet), static_cast<FormView*>(formMemory),
                           static_cast<FormView*>(formParams), static_cast<FormView*>(formKu),
                           static_cast<FormView*>(form), static_cast<FormView*>(formDraw)})
        view->OnInitialUpdate();
    SetActiveView(formDraw);
    UpdateCommandUi();
}

// This order is also the one in which ActivateNextPane steps through the panes.
std::vector<FormView*> CMainFrame::Panes() const
{
    return {formSet, form, formDraw, formParams, formKu, formMemory};
}

// ---- routing ----

FormView* CMainFrame::CommandOwner(int id) const
{
    // These commands go straight to one pane, whichever has the focus. Null means the usual route
    // through the active view.
    switch (id) {
    case cmd::ChannelParams:
    case cmd::Print:
    case cmd::SaveReportPdf:
    case cmd::SaveCsv:
    case cmd::SaveImage:
    case cmd::ReportDetails:
        return formDraw;
    case cmd::UseGrid:
    case cmd::FindEvents:
    case cmd::NextEvent:
    case cmd::PrevEvent:
        return formMemory;
    default:
        return nullptr;
    }
}

// Names the pane that answers for a command's state. The list differs from CommandOwner on purpose
// of routing: Print runs in the graph pane but takes its state by the usual route, while SlotP1
// has its state from the library and runs by the usual route. A new command may need an entry in
// either, both or neither.
FormView* CMainFrame::UpdateOwner(int id) const
{
    switch (id) {
    case cmd::ChannelParams:
        return formDraw;
    case cmd::OpenKu:
    case cmd::ApplyKu:
    case cmd::AddKu:
    case cmd::DeleteKu:
        return formKu;
    case cmd::SlotP1:
    case cmd::SlotP2:
    case cmd::SlotP3:
    case cmd::Preview:
    case cmd::AddSite:
    case cmd::CommitSite:
    case cmd::DeleteSite:
    case cmd::FindEvents:
    case cmd::NextEvent:
    case cmd::PrevEvent:
        return formMemory;
    default:
        return nullptr;
    }
}

bool CMainFrame::RouteCommand(int id)
{
    // The events appear in the library: open it.
    if (id == cmd::FindEvents && !libraryShown)
        OnAreaCommand(AreaLibrary);
    // The owner's answer is final: when it returns false, nobody else is asked.
    if (FormView* owner = CommandOwner(id))
        return owner->RouteCommand(id);
    // The help commands are answered by the frame before the active view is asked.
    if (id == cmd::WebSite || id == cmd::HelpContents || id == cmd::WriteUs)
        return OnCommand(id);
    // The usual route is active view, then frame, then application, and the first to return true
    // ends it. The document is asked directly only when there is no active view.
    if (activeView) {
        if (activeView->RouteCommand(id))
            return true;
    } else if (auto* docTarget = dynamic_cast<platform::CommandTarget*>(&document);
               docTarget && docTarget->OnCommand(id)) {
        return true;
    }
    if (OnCommand(id))
        return true;
    return application && application->OnCommand(id);
}

// Finds who fills in the state of a command, along much the same path as RouteCommand. False means
// that nobody answered, and UpdateCommandUi then drops whatever was written to `ui`.
bool CMainFrame::RouteUpdate(int id, platform::CommandUi& ui)
{
    // These two are enabled whatever the focus or the document.
    if (id == cmd::OpenGridFolder || id == cmd::CreateGrid) {
        ui.enabled = true;
        return true;
    }
    if (FormView* owner = UpdateOwner(id))
        return owner->RouteUpdate(id, ui);
    if (activeView) {
        if (activeView->RouteUpdate(id, ui))
            return true;
    } else if (auto* docTarget = dynamic_cast<platform::CommandTarget*>(&document);
               docTarget && docTarget->OnUpdateCommandUi(id, ui)) {
        return true;
    }
    if (OnUpdateCommandUi(id, ui))
        return true;
    return application && application->OnUpdateCommandUi(id, ui);
}

void CMainFrame::UpdateCommandUi()
{
    // The idle signal can arrive while the panes are being built or taken down.
    if (!clientReady)
        return;
    for (const auto& [id, action] : actions) {
        platform::CommandUi ui;
        // A command without an answer starts afresh with both flags false, so nothing half filled
        // in reaches the action.
        if (!RouteUpdate(id, ui))
            ui = platform::CommandUi{false, false};
        FormView::ApplyCommandUi(action, ui);
    }
    // The panes have command controls of their own, which are refreshed in the same pass.
    for (FormView* view : Panes())
        view->UpdateCommandActions();
}

// Carries out the commands that belong to the frame. True means the id is known here, even if
// nothing could be done, as with Back when there is no history; the application is then not asked.
bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case cmd::TwoScreen:
        OnAreaCommand(AreaOverview);
        return true;
    case cmd::ChannelSettings:
        OnAreaCommand(AreaSidePanels);
        return true;
    case cmd::Memory:
        OnAreaCommand(AreaLibrary);
        return true;
    case cmd::HelpContents:
        help::ShowHelp(this);
        return true;
    case cmd::WebSite:
        help::OpenAddress(this, maker::kSite, maker::kSite);
        return true;
    case cmd::WriteUs:
        help::OpenAddress(this, maker::kMailTo, maker::kMail);
        return true;
    case cmd::NextPane:
        ActivateNextPane(false);
        return true;
    case cmd::PrevPane:
        ActivateNextPane(true);
        return true;
    case cmd::Undo:
    case cmd::Redo:
        StepFileEdit(id == cmd::Redo);
        return true;
    case cmd::SaveMeasurement:
        SaveMeasurement();
        return true;
    case cmd::Back:
        if (measuringHistory)
            measuringHistory->Back();
        return true;
    case cmd::OpenMeasurement:
        OpenMeasurement();
        return true;
    case cmd::RecentMeasurement:
        // OnUpdateCommandUi disables this command while the recent path is empty.
        OpenMeasurementFile(RecentMeasurement());
        return true;
    case cmd::KuFromLength:
        // Commands that need a CVelmarDoc do nothing with another kind of document but still count
        // as handled.
        if (auto* doc = dynamic_cast<CVelmarDoc*>(&document)) {
            CKuFromLengthDlg dialog(*doc, formKu, this);
            dialog.exec();
        }
        return true;
    case cmd::TwoEnd:
        OpenTwoEnd();
        return true;
    case cmd::ReportFolder:
        // The names shown and the search state are passed along with the folder, so the command
        // knows what the library currently lists.
        if (auto* doc = dynamic_cast<CVelmarDoc*>(&document))
            RunFolderReportCommand(this, *doc, formMemory->ReflectogramFolder(), formMemory->ShownNames(),
                                   formMemory->SearchActive());
        return true;
    default:
        return false;
    }
}

void CMainFrame::OpenTwoEnd()
{
    auto* doc = dynamic_cast<CVelmarDoc*>(&document);
    if (doc == nullptr)
        return;
    CTwoEndDlg dialog(*doc, this);
    dialog.exec();
    // Asked after the dialog has closed. If pairs are to be seen, FindEvents goes through the
    // router, which also opens the library when it is folded.
    if (twoend::Visible(*doc))
        RouteCommand(cmd::FindEvents);
}

bool CMainFrame::OnUpdateCommandUi(int id, platform::CommandUi& ui)
{
    // A case that only returns true leaves `ui` as the caller made it; the others write just the
    // parts that depend on state.
    switch (id) {
    case cmd::TwoScreen:
        ui.checked = AreaTicked(AreaOverview);
        return true;
    case cmd::ChannelSettings:
        ui.checked = AreaTicked(AreaSidePanels);
        return true;
    case cmd::Memory:
        ui.checked = AreaTicked(AreaLibrary);
        return true;
    case cmd::Undo:
    case cmd::Redo:
        UpdateFileEditUi(id == cmd::Redo, ui);
        return true;
    case cmd::Back:
        // Without a history the command stays disabled.
        ui.enabled = measuringHistory && measuringHistory->CanGoBack();
        return true;
    case cmd::RecentMeasurement: {
        const std::string recent = RecentMeasurement();
        ui.enabled = !recent.empty();
        // The menu item shows the path itself, or a placeholder when there is none.
        ui.text = recent.empty() ? std::string("(нет)") : recent;
        return true;
    }
    case cmd::SaveMeasurement:
    case cmd::OpenMeasurement:
    case cmd::HelpContents:
    case cmd::WebSite:
    case cmd::WriteUs:
    case cmd::NextPane:
    case cmd::PrevPane:
    case cmd::KuFromLength:
        return true;
    case cmd::TwoEnd:
        if (const auto* doc = dynamic_cast<const CVelmarDoc*>(&document)) {
            ui.enabled = twoend::Available(*doc);
            ui.checked = twoend::Visible(*doc);
        }
        return true;
    case cmd::ReportFolder:
    // Forwarded by the frame, so enabled whoever has the focus (the document ticks the grid first).
    case cmd::Print:
    case cmd::SaveReportPdf:
    case cmd::SaveCsv:
    case cmd::SaveImage:
    case cmd::ReportDetails:
    case cmd::UseGrid:
        return true;
    default:
        return false;
    }
}

// ---- areas ----

void CMainFrame::OnAreaCommand(Area area)
{
    // Noted before the toggle: in the compact layout OnSizeChanged picks the area to show from it,
    // and AreaTicked needs it for the tick.
    lastToggledArea = area;
    switch (area) {
    case AreaOverview:
        // Only the other two areas are closed. The flag of this one must stay as it is, because
        // the toggle below reads it.
        if (compactLayout) {
            HideLibrary();
            HideSidePanels();
        }
        twoScreen ? HideOverview() : ShowOverview();
        // The saved choice follows the operator's command alone; HideOverview does not touch it
        // when the compact layout folds the overview.
        twoScreenChoice = twoScreen;
        break;
    case AreaSidePanels:
        if (compactLayout) {
            HideOverview();
            HideLibrary();
        }
        sidePanelsShown ? HideSidePanels() : ShowSidePanels();
        break;
    case AreaLibrary:
        if (compactLayout) {
            HideOverview();
            HideSidePanels();
        }
        libraryShown ? HideLibrary() : ShowLibrary();
        break;
    case AreaNone:
        break;
    }
}

bool CMainFrame::AreaTicked(Area area) const
{
    bool open = false;
    switch (area) {
    case AreaOverview:
        open = twoScreen;
        break;
    case AreaSidePanels:
        open = sidePanelsShown;
        break;
    case AreaLibrary:
        open = libraryShown;
        break;
    case AreaNone:
        break;
    }
    // In the compact layout an area is ticked only if it is open and was also the last one
    // toggled.
    return compactLayout ? (lastToggledArea == area && open) : open;
}

void CMainFrame::ShowOverview()
{
    twoScreen = true;
    // The overview is the upper row of the graph splitter, and HideOverview folds it by giving
    // that row no height; the pane itself stays alive.
    graphSplitter->SetRowInfo(0, kOverviewHeight);
    graphSplitter->RecalcLayout();
}

void CMainFrame::HideOverview()
{
    twoScreen = false;
    graphSplitter->SetRowInfo(0, 0);
    graphSplitter->RecalcLayout();
}

void CMainFrame::ShowSidePanels()
{
    sidePanelsShown = true;
    // The graph column gets what the side panels leave: at a width of 1000 it is 814 wide, with
    // 186 for the panels.
    middleSplitter->SetColumnInfo(0, outerSplitter->width() - kSideWidth);
    middleSplitter->RecalcLayout();
}

void CMainFrame::HideSidePanels()
{
    sidePanelsShown = false;
    // The graphs take the whole client width, which leaves nothing for the side column.
    middleSplitter->SetColumnInfo(0, ClientSize().width());
    middleSplitter->RecalcLayout();
}

void CMainFrame::ShowLibrary()
{
    libraryShown = true;
    // The library is opened by shortening the row above it. With a client height of 800 that row
    // gets 550, or 300 while the preview is open.
    int h = ClientSize().height() - kLibraryHeight;
    if (formMemory->PreviewShown())
        h -= kLibraryHeight;
    outerSplitter->SetRowInfo(1, h);
    outerSplitter->RecalcLayout();
}

void CMainFrame::HideLibrary()
{
    libraryShown = false;
    // A middle row as high as the whole client area leaves no room for the library below it.
    outerSplitter->SetRowInfo(1, ClientSize().height());
    outerSplitter->RecalcLayout();
}

QSize CMainFrame::ClientSize() const
{
    // The client area is the window less its menu. Toolbars and status bar are not taken off, so
    // the result is larger than the central widget. A hidden menu counts as 0, and the height
    // never goes below 0.
    const QWidget* menu = menuWidget();
    const int menuHeight = menu && !menu->isHidden() ? menu->height() : 0;
    return QSize(width(), std::max(0, height() - menuHeight));
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that its own layout has seen the new size before the splitters
    // are set.
    QMainWindow::resizeEvent(event);
    OnSizeChanged();
}

void CMainFrame::OnSizeChanged()
{
    // A minimised window says nothing about the layout the operator wants, so the areas are left
    // alone.
    if (!clientReady || isMinimized())
        return;
    const QSize client = ClientSize();
    const bool compact = client.width() <= 750 || client.height() <= 550;
    // On entering the compact layout the last area is forgotten, so all three fold until one is
    // asked for. A window shrunk from 1000 to 700 wide thus shows the graph without them.
    if (compact && !compactLayout)
        lastToggledArea = AreaNone;
    compactLayout = compact;
    RedockToolBars();
    if (compact) {
        switch (lastToggledArea) {
        case AreaOverview:
            ShowOverview();
            HideSidePanels();
            HideLibrary();
            break;
        case AreaSidePanels:
            ShowSidePanels();
            HideOverview();
            HideLibrary();
            break;
        case AreaLibrary:
            ShowLibrary();
            HideOverview();
            HideSidePanels();
            break;
        default:
            HideLibrary();
            HideOverview();
            HideSidePanels();
            break;
        }
    } else {
        // Each area is applied again from its own flag, because the splitter sizes depend on the
        // window size. Areas that the compact layout folded have their flags cleared and therefore
        // stay folded when the window grows.
        twoScreen ? ShowOverview() : HideOverview();
        sidePanelsShown ? ShowSidePanels() : HideSidePanels();
        libraryShown ? ShowLibrary() : HideLibrary();
    }
}

void CMainFrame::RedockToolBars()
{
    // Toolbars 1-3 stand in one row in their order; put them back if they were dragged apart.
    QToolBar* t1 = ToolBar(1);
    QToolBar* t2 = ToolBar(2);
    QToolBar* t3 = ToolBar(3);
    // In a row means docked at the top, without a line break before the second or third, at one
    // height and from left to right. The three bars must exist, since they are used here without a
    // null test.
    const bool inRow = toolBarArea(t1) == Qt::TopToolBarArea && toolBarArea(t2) == Qt::TopToolBarArea &&
                       toolBarArea(t3) == Qt::TopToolBarArea && !toolBarBreak(t2) && !toolBarBreak(t3) &&
                       t1->y() == t2->y() && t2->y() == t3->y() && t1->x() < t2->x() && t2->x() < t3->x();
    // Until the first bar is visible the positions compared above say nothing, so the bars are not
    // moved.
    if (inRow || !t1->isVisible())
        return;
    // All three are taken out before any is put back. Each is then appended to the top area, which
    // gives the order 1, 2, 3.
    for (QToolBar* bar : {t1, t2, t3}) {
        removeToolBarBreak(bar);
        removeToolBar(bar);
    }
    for (QToolBar* bar : {t1, t2, t3}) {
        addToolBar(Qt::TopToolBarArea, bar);
        // removeToolBar also hides the bar, so it has to be shown again.
        bar->show();
    }
}

// ---- panes and focus ----

void CMainFrame::OnFocusChanged(QWidget* now)
{
    // Climbs from the focused widget to the nearest view and makes it active if it is one of the
    // panes. When focus goes to nothing, or to a widget outside the panes, the active view stays,
    // so commands still reach the pane last used.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<FormView*>(w)) {
            const auto panes = Panes();
            if (std::find(panes.begin(), panes.end(), view) != panes.end())
                activeView = view;
            return;
        }
        if (w == this)
            return;
    }
}

void CMainFrame::SetActiveView(FormView* view)
{
    // Set directly, without waiting for the focus signal, because a window that is not yet active
    // does not get the focus at once.
    activeView = view;
    if (view)
        view->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::ActivateNextPane(bool previous)
{
    std::vector<FormView*> open;
    // A folded area has no width or height though its pane may still count as visible, so the size
    // is tested too.
    for (FormView* view : Panes())
        if (view->isVisibleTo(this) && view->width() > 0 && view->height() > 0)
            open.push_back(view);
    if (open.empty())
        return;
    const auto it = std::find(open.begin(), open.end(), activeView.data());
    std::size_t index = 0;
    // If the active pane is folded or there is none, stepping starts at the first open pane, or at
    // the last when going back.
    if (it == open.end())
        index = previous ? open.size() - 1 : 0;
    else {
        const std::size_t current = static_cast<std::size_t>(it - open.begin());
        // Adding the size before taking 1 keeps the unsigned index from wrapping below zero: with
        // 4 open panes, back from 0 gives (0 + 3) % 4 = 3, and forward from 3 gives 0.
        index = previous ? (current + open.size() - 1) % open.size() : (current + 1) % open.size();
    }
    SetActiveView(open[index]);
}
