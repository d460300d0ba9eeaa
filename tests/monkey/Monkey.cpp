// The driver: a seeded stream of clicks, wheel turns, keys, commands and resizes on the window, each
// checked as soon as it returns. An action that opens a modal window stays in progress while the
// following actions work in that window, and may write what it writes until it returns.
#include "Monkey.h"

#include "ActionLog.h"
#include "DataFolder.h"
#include "Invariants.h"

#include "app/MainFrame.h"
#include "app/StaticSplitter.h"
#include "core/document/VelmarDoc.h"
#include "panels/velocity/FormKU.h"
#include "panels/library/FormMemory.h"
#include "panels/library/GridPage.h"
#include "resources/Commands.h"
#include "support/gui/RandomDialogs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace monkey {

namespace {

// The result includes the dot, as the write sets below do: "a/b.pie" gives ".pie", and a name
// without an extension gives an empty string.
std::string Extension(const std::string& path) { return fs::path(path).extension().string(); }

// The random numbers one action draws, always the same count, so the stream stays in step whatever
// the window looks like.
struct Draw {
    std::array<std::uint64_t, 8> r{};
    // A bound of 0 gives 0 instead of a division by zero, but a caller must still not index an
    // empty list with it. The standard fixes the output of mt19937_64, so a remainder gives the
    // same choice on every platform, which the standard distributions do not promise.
    std::uint64_t Pick(int i, std::uint64_t bound) const { return bound == 0 ? 0 : r[static_cast<std::size_t>(i)] % bound; }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them into 0 up to but
    // not including 1. Half of the 64-bit range gives 0.5, and a fraction times a width, cut to an
    // int, is at most width - 1.
    double Fraction(int i) const { return static_cast<double>(r[static_cast<std::size_t>(i)] >> 11) * 0x1.0p-53; }
};

// Which files a widget's actions may write: its panel's formats.
std::set<std::string> WritesOf(const QWidget* widget)
{
    // Begins at the widget itself and climbs its parents, so an editor deep inside a panel gets
    // the panel's formats. A null widget skips the loop and may write nothing.
    for (const QObject* o = widget; o; o = o->parent()) {
        if (qobject_cast<const CFormMemory*>(o))
            return {".pie", ".note", ".txt"};
        if (qobject_cast<const CFormKU*>(o))
            return {".tku"};
    }
    return {};
}

// A command that is not listed may write nothing. One that starts writing a data file needs a case
// here, or Check ends the run at its first write, unless a save dialog named the path.
std::set<std::string> WritesOfCommand(int id)
{
    switch (id) {
    case cmd::ExportTexts: return {".txt"};
    case cmd::CreateGrid:
    case cmd::AddSite:
    case cmd::CommitSite:
    case cmd::DeleteSite: return {".pie"};
    case cmd::EditNote: return {".note"};
    case cmd::AddKu:
    case cmd::DeleteKu:
    case cmd::KuFromLength: return {".tku"};
    default: return {};
    }
}

// Gives text such as "QLineEdit in CMainFrame/QWidget", with the outermost ancestor first because
// each parent is put in front. The climb stops once the path has 120 characters, so in deep nests
// the outermost names are missing.
std::string Describe(const QWidget* w)
{
    if (!w)
        return "(none)";
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        text += "#" + w->objectName().toStdString();
    std::string path;
    for (const QWidget* p = w->parentWidget(); p && path.size() < 120; p = p->parentWidget())
        path = std::string(p->metaObject()->className()) + (path.empty() ? "" : "/" + path);
    return text + (path.empty() ? "" : " in " + path);
}

// Runs the actions from timer callbacks inside the Qt event loop. When an action blocks in a modal
// window, that window's own loop fires the next Step, so Steps nest and the stack holds one write
// set for each unfinished action. An inner Step returns before the outer one goes on, which keeps
// each push matched with its own pop. The frame, document and dialogs are held by reference and
// must outlive the object.
class Monkey : public QObject {
public:
    Monkey(const RunSetup& setup, CMainFrame& frame, CVelmarDoc& doc, testsupport::RandomDialogs& dialogs)
        : rng(setup.seed), total(setup.actions), frame(frame), doc(doc), dialogs(dialogs), folder(setup.folder),
          vanishing(setup.vanishing), vanishAt(setup.vanishAt), deferredWriteAt(setup.deferredWriteAt)
    {
        // The baseline has to exist before the first Check, or every sample in the folder would
        // count as newly written.
        files = Snapshot(folder);
        dialogs.OnAnswer([this](const std::string& path, bool save) { Answered(path, save); });
    }
    // The callback captures this object, and the dialogs object belongs to the caller and lives
    // on, so the callback must be taken out here.
    ~Monkey() override { dialogs.OnAnswer({}); }

    // A path a save dialog named may be written by the action in progress; a file opened (as a
    // velocity table, say) may be written later by the commands that edit it.
    void Answered(const std::string& path, bool save)
    {
        // Normalising works on the text alone, so the file need not exist yet. "a/./b.pie" and
        // "a/b.pie" become one key, and Check treats its paths the same way before looking them
        // up.
        const std::string normal = fs::path(path).lexically_normal().string();
        if (save)
            grantedPaths.insert(normal);
        else
            openedPaths.insert(normal);
    }

    void Run()
    {
        // The timer fires only once the loop runs. exec() then blocks until Finish finds no action
        // in progress and quits the loop.
        QTimer::singleShot(0, this, [this] { Step(); });
        loop.exec();
    }

private:
    // One action; the next is scheduled first, so a modal window this one opens gets actions too.
    void Step()
    {
        // The count includes nested Steps, so it can reach the total while earlier actions still
        // wait in their modal windows; Finish closes those.
        if (performed >= total) {
            Finish();
            return;
        }
        // A window just shown gets the focus once the platform has activated it: wait for that, so the
        // same seed sends the same keys to the same widgets.
        QWidget* top = Context();
        // Popups are used at once. Any other window is polled every millisecond and asked to
        // activate only on the first try; after 200 tries the action goes ahead anyway, so a
        // window that never becomes active can't stall the run. No random numbers are drawn before
        // this point, so the number of retries doesn't shift the stream.
        if (top != QApplication::activePopupWidget() && !top->isActiveWindow() && settleTries < 200) {
            if (settleTries++ == 0)
                top->activateWindow();
            QTimer::singleShot(1, this, [this] { Step(); });
            return;
        }
        settleTries = 0;
        const long index = performed++;
        ActionStarted(performed);
        Draw draw;
        for (auto& v : draw.r)
            v = rng();
        QTimer::singleShot(1, this, [this] { Step(); });

        std::set<std::string> writes;
        // Choose logs the action before anything is carried out, so the log names it even if it
        // crashes or never returns.
        std::function<void()> act = Choose(index, draw, writes);
        // Whatever closes an open site editor (Escape, another grid, another folder, a page
        // change) takes back the speed steps its wheel wrote: that is a write to the grid file.
        if (SiteEditorOpen())
            writes.insert(".pie");
        // Pushed before the action runs, because Steps nested inside act() check the folder too
        // and must accept what this unfinished action writes.
        stack.push_back(writes);
        act();
        // What the action posted (a commit, a write on the next turn of the loop) is its own doing:
        // run it now, so that no write escapes to the next action's check.
        QCoreApplication::sendPostedEvents();
        const std::string answers = dialogs.TakeLog();
        if (!answers.empty())
            Log(answers);
        // Must come before the pop, as the action's own write set has to count in its own check.
        Check(index);
        stack.pop_back();
        // An outer action may write to a path only after the save dialog has returned, possibly
        // several Steps later, so these grants last until no action is in progress. Opened paths
        // are kept for the whole run.
        if (stack.empty())
            grantedPaths.clear();
    }

    // Closes at most one window per pass and comes back 5 ms later, since the action that opened
    // the window can return only after control goes back to its loop. Popups go first, as they lie
    // above modal windows. With nothing left to close but actions still on the stack, it just
    // waits for them to return.
    void Finish()
    {
        // Unwind every popup and modal window the last actions left open, then stop.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        } else if (stack.empty()) {
            loop.quit();
            return;
        }
        // 2000 passes of 5 ms make at least ten seconds before the run is given up as stuck.
        if (++finishTries > 2000)
            Fail("the window did not come back to its main loop after the last action");
        QTimer::singleShot(5, this, [this] { Finish(); });
    }

    // Checks the document first, then compares the folder with the last snapshot. Each change is
    // logged before it is judged, so a failure report shows it. The new snapshot then becomes the
    // baseline, which charges each change to one action only.
    void Check(long index)
    {
        const std::string fault = DocumentFault(doc);
        if (!fault.empty())
            Fail("after action " + std::to_string(index + 1) + ": " + fault);
        std::map<std::string, FileStamp> now = Snapshot(folder);
        // The rights of all unfinished actions are joined, because an action waiting in a modal
        // window may write while a later one is checked. With {".pie"} and {".tku"} on the stack,
        // both formats are allowed.
        std::set<std::string> allowed;
        for (const auto& s : stack)
            allowed.insert(s.begin(), s.end());
        std::vector<std::string> changed;
        for (const auto& [path, stamp] : now) {
            auto old = files.find(path);
            if (old == files.end() || !(old->second == stamp))
                changed.push_back(path);
        }
        // The loop above finds new and altered files; files that disappeared exist only in the old
        // snapshot and need this second pass.
        for (const auto& [path, stamp] : files)
            if (!now.count(path))
                changed.push_back(path);
        for (const std::string& path : changed) {
            Log("  #" + std::to_string(index + 1) + " " + (now.count(path) ? "wrote " : "removed ") + path);
            const std::string normal = fs::path(path).lexically_normal().string();
            // An exact path from a save dialog is enough by itself. A path from an open dialog
            // counts only while an action that may write velocity tables is in progress, which
            // also covers a table with another extension.
            const bool granted = grantedPaths.count(normal) > 0 || (allowed.count(".tku") && openedPaths.count(normal));
            // Otherwise the extension decides, for any file in the folder. Reflectograms are shut
            // out of this rule, so a .tdr file may change only through a granted path.
            const bool ours = allowed.count(Extension(path)) > 0 && Extension(path) != ".tdr";
            if (!granted && !ours) {
                const bool gone = !now.count(path);
                Fail("after action " + std::to_string(index + 1) + ": " + path + (gone ? " vanished" : " changed") +
                     " though the action writes no such file");
            }
        }
        files = std::move(now);
    }

    // Step asks this after Choose and before the action runs, since the action itself may close
    // the editor. Without a memory panel the answer is false.
    bool SiteEditorOpen() const
    {
        auto* memory = frame.findChild<CFormMemory*>();
        return memory && memory->Grid().EditorOpen();
    }

    // The order matters: a menu opened from a modal window lies above it and takes the input
    // first. The result is never null.
    QWidget* Context() const
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        return &frame;
    }

    // The window itself comes first, so the list is never empty and Target can take a remainder by
    // its size. Dialogs that are children of the window are found too, but the window() test drops
    // them and their contents.
    static std::vector<QWidget*> Visible(QWidget* top)
    {
        std::vector<QWidget*> out{top};
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && w->width() > 0 && w->height() > 0 && w->window() == top)
                out.push_back(w);
        return out;
    }

    // A widget of the context and a point in it: half the time a random point of the whole window,
    // else a random visible widget, so small ones get hit too.
    std::pair<QPointer<QWidget>, QPoint> Target(QWidget* top, const Draw& d)
    {
        QWidget* w = nullptr;
        QPoint pos;
        if (d.Pick(1, 2) == 0) {
            const QPoint p(static_cast<int>(d.Fraction(2) * top->width()), static_cast<int>(d.Fraction(3) * top->height()));
            // childAt returns null where no child covers the point, and then the window itself is
            // the target. The point is converted because events take coordinates of the widget
            // that receives them.
            w = top->childAt(p);
            if (!w)
                w = top;
            pos = w->mapFrom(top, p);
        } else {
            const std::vector<QWidget*> all = Visible(top);
            w = all[d.Pick(1, all.size() * 7919) % all.size()];
            pos = QPoint(static_cast<int>(d.Fraction(2) * w->width()), static_cast<int>(d.Fraction(3) * w->height()));
        }
        // The guarded pointer becomes null if the widget is destroyed, which the returned actions
        // test before they send anything.
        return {QPointer<QWidget>(w), pos};
    }

    static Qt::KeyboardModifiers Modifiers(const Draw& d)
    {
        switch (d.Pick(7, 12)) {
        case 0: return Qt::ShiftModifier;
        case 1: return Qt::ControlModifier;
        case 2: return Qt::AltModifier;
        default: return Qt::NoModifier;
        }
    }

    // Picks and logs one action, fills in the formats it may write, and returns the action for
    // Step to run. An action that leaves the write set empty has no rights of its own to change a
    // file.
    std::function<void()> Choose(long index, const Draw& d, std::set<std::string>& writes)
    {
        const std::string n = "#" + std::to_string(index + 1) + " ";
        if (index == vanishAt) {
            Log(n + "the file " + vanishing + " vanishes");
            return [this] {
                std::error_code ec;
                // The error code overload keeps a file that is already gone from throwing. The
                // entry is erased from the baseline as well, or Check would report the removal as
                // a forbidden one; for that the path must be spelled as in the snapshot.
                fs::remove(vanishing, ec);
                files.erase(vanishing);
            };
        }
        if (index + 1 == deferredWriteAt) {
            Log(n + "post a write of probe.pie for later");
            return [this] {
                // The queued call is delivered by Step's sendPostedEvents, before Check, so the
                // file is charged to this action and not to the next. The write set stays empty
                // here, so the change passes only if an open site editor or another unfinished
                // action allows .pie.
                QMetaObject::invokeMethod(
                    this, [this] { std::ofstream(folder + "probe.pie", std::ios::binary) << "[Grid]\r\n"; },
                    Qt::QueuedConnection);
            };
        }
        QWidget* top = Context();
        if (auto* menu = qobject_cast<QMenu*>(top))
            return ChooseInMenu(n, menu, d, writes);
        // The thresholds are tested in order. On the main window 0 to 15 runs a command, 16 to 18
        // resizes, 19 moves a splitter, 20 to 49 uses the mouse, 50 to 67 the wheel, and the rest
        // the keyboard. In another window 0 to 11 is Enter, Escape or close, and the mouse takes
        // everything from 12 to 49.
        const std::uint64_t kind = d.Pick(0, 100);
        if (top == &frame && d.Pick(6, 10) == 0) {
            // Now and then the guide's window (or another one the window opened) gets the action.
            std::vector<QWidget*> others;
            // The window type must be exactly Qt::Window, which leaves out dialogs, popups and
            // tool tips.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &frame && w->isVisible() && w->isWindow() && w->windowType() == Qt::Window)
                    others.push_back(w);
            if (!others.empty()) {
                top = others[d.Pick(7, others.size())];
                if (!top->isActiveWindow())
                    top->activateWindow();
                // Values 0 to 9 close the window here; 10 and 11 go on to the Enter, Escape or
                // close choice below.
                if (kind < 10) {
                    Log(n + "close " + Describe(top));
                    QPointer<QWidget> guard(top);
                    return [guard] {
                        if (guard)
                            guard->close();
                    };
                }
            }
        }
        // True for any window but the main one, even if it isn't modal, so commands, resizes and
        // splitter moves stay with the main window.
        const bool modal = top != &frame;
        if (modal && kind < 12) {
            // Enter, Escape or the title bar's close button.
            const std::uint64_t how = d.Pick(6, 3);
            Log(n + "in " + Describe(top) + ": " + (how == 0 ? "Enter" : how == 1 ? "Escape" : "close the window"));
            // The focused widget gets the key only if it belongs to this window; otherwise the key
            // goes to the window itself.
            QPointer<QWidget> target = QApplication::focusWidget() && QApplication::focusWidget()->window() == top
                                           ? QApplication::focusWidget()
                                           : top;
            QPointer<QWidget> window(top);
            return [target, window, how] {
                if (how == 2) {
                    if (window)
                        window->close();
                } else if (target) {
                    QTest::keyClick(target, how == 0 ? Qt::Key_Return : Qt::Key_Escape);
                }
            };
        }
        if (!modal && kind < 16)
            return ChooseCommand(n, d, writes);
        if (!modal && kind < 19) {
            // Sizes run from 640x480 to 1739x1279. The window may refuse one, because of its
            // minimum size for instance, so the wait in the action gives up after 20 rounds.
            const int w = 640 + static_cast<int>(d.Pick(2, 1100));
            const int h = 480 + static_cast<int>(d.Pick(3, 800));
            Log(n + "resize the window to " + std::to_string(w) + "x" + std::to_string(h));
            return [this, w, h] {
                frame.resize(w, h);
                // The platform reports the new size later: let the layout settle before the next action.
                for (int i = 0; i < 20 && frame.size() != QSize(w, h); ++i)
                    QApplication::processEvents();
                QApplication::processEvents();
            };
        }
        if (!modal && kind < 20) {
            const auto splitters = frame.findChildren<CStaticSplitter*>();
            // Without a splitter the value 19 falls through to the mouse branch.
            if (!splitters.isEmpty()) {
                CStaticSplitter* s = splitters[static_cast<qsizetype>(d.Pick(1, splitters.size()))];
                const bool row = d.Pick(4, 2) == 0;
                // The ideal size can exceed the splitter by up to 30 percent: for a height of 400
                // it runs from 0 to 519, so requests that don't fit are tried as well.
                const int ideal = static_cast<int>(d.Fraction(2) * 1.3 * (row ? s->height() : s->width()));
                const int cell = static_cast<int>(d.Pick(5, 2));
                Log(n + "splitter " + Describe(s) + (row ? " row " : " column ") + std::to_string(cell) + " ideal " +
                    std::to_string(ideal));
                QPointer<CStaticSplitter> guard(s);
                return [guard, row, cell, ideal] {
                    if (!guard)
                        return;
                    if (row)
                        guard->SetRowInfo(cell, ideal);
                    else
                        guard->SetColumnInfo(cell, ideal);
                    guard->RecalcLayout();
                };
            }
        }
        if (kind < 50)
            return ChooseMouse(n, top, d, writes);
        if (kind < 68)
            return ChooseWheel(n, top, d, writes);
        return ChooseKeys(n, top, d, writes);
    }

    std::function<void()> ChooseInMenu(const std::string& n, QMenu* menu, const Draw& d, std::set<std::string>& writes)
    {
        std::vector<QAction*> items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                items.push_back(a);
        // The empty test has to stay in front of the item choice, which would otherwise index an
        // empty list. One time in four the menu is dismissed even though it has items.
        if (items.empty() || d.Pick(0, 4) == 0) {
            Log(n + "menu: Escape");
            QPointer<QMenu> guard(menu);
            return [guard] {
                if (guard)
                    QTest::keyClick(guard, Qt::Key_Escape);
            };
        }
        QAction* item = items[d.Pick(1, items.size())];
        // Disabled items are clicked too, unlike in ChooseCommand. An item with a submenu may also
        // be picked; the submenu it opens is then the popup that Context returns to the next Step.
        Log(n + "menu: click \"" + item->text().toStdString() + "\"" + (item->isEnabled() ? "" : " (disabled)"));
        writes = WritesOfCommand(IdOf(item));
        QPointer<QMenu> guard(menu);
        const QPoint centre = menu->actionGeometry(item).center();
        return [guard, centre] {
            if (guard)
                QTest::mouseClick(guard, Qt::LeftButton, {}, centre);
        };
    }

    std::function<void()> ChooseCommand(const std::string& n, const Draw& d, std::set<std::string>& writes)
    {
        // Comes first so that the enabled states read below match the present document.
        frame.UpdateCommandUi();
        // The toolbars' own show/hide actions are offered nowhere (the window has no bar menu).
        std::set<const QAction*> hidden;
        for (const QToolBar* bar : frame.findChildren<QToolBar*>())
            hidden.insert(bar->toggleViewAction());
        std::vector<QAction*> actions;
        for (QAction* a : frame.findChildren<QAction*>())
            if (!a->isSeparator() && !a->menu() && !a->text().isEmpty() && !hidden.count(a))
                actions.push_back(a);
        if (actions.empty())
            return [] {};
        QAction* a = actions[d.Pick(1, actions.size())];
        const int id = IdOf(a);
        Log(n + "command " + std::to_string(id) + " \"" + a->text().toStdString() + "\"" +
            (a->isEnabled() ? "" : " (disabled, not run)"));
        // A disabled command returns before any write rights are given, so its Step still runs the
        // checks but has none of its own.
        if (!a->isEnabled())
            return [] {};
        writes = WritesOfCommand(id);
        QPointer<QAction> guard(a);
        return [guard] {
            if (guard)
                guard->trigger();
        };
    }

    // Takes the number stored in the action, or else looks for the command whose action is this
    // very object. Missing data reads as 0, so 0 stands for "unknown", and WritesOfCommand grants
    // it nothing.
    int IdOf(const QAction* a) const
    {
        if (const int id = a->data().toInt())
            return id;
        for (const int id : AllCommandIds())
            if (frame.Action(id) == a)
                return id;
        return 0;
    }

    // Built once, on first use. A command whose action carries no number must be listed here, or
    // IdOf returns 0 and its writes count as forbidden.
    static const std::vector<int>& AllCommandIds()
    {
        static const std::vector<int> ids = [] {
            std::vector<int> v(cmd::RangeCommands.begin(), cmd::RangeCommands.end());
            for (int id : {cmd::FirstCursor, cmd::SecondCursor, cmd::VelocityMode, cmd::ReturnLoss, cmd::Approximation,
                           cmd::UseGrid, cmd::ModeZoom, cmd::ModeCursor1, cmd::ModeCursor2, cmd::ModeMemory1,
                           cmd::ModeMemory2, cmd::ModeMemory3, cmd::TwoScreen, cmd::ChannelSettings, cmd::Memory,
                           cmd::ChannelParams, cmd::Print, cmd::Difference, cmd::SaveReportPdf, cmd::ReportDetails,
                           cmd::SaveCsv, cmd::FindEvents, cmd::NextEvent, cmd::PrevEvent, cmd::KuFromLength,
                           cmd::HelpContents, cmd::WebSite, cmd::WriteUs, cmd::About, cmd::NextPane, cmd::PrevPane,
                           cmd::OpenTraceFolder, cmd::SlotP1, cmd::SlotP2, cmd::SlotP3, cmd::Preview, cmd::ExportTexts,
                           cmd::OpenGridFolder, cmd::CreateGrid, cmd::AddSite, cmd::CommitSite, cmd::DeleteSite,
                           cmd::EditNote, cmd::OpenKu, cmd::ApplyKu, cmd::AddKu, cmd::DeleteKu})
                v.push_back(id);
            return v;
        }();
        return ids;
    }

    std::function<void()> ChooseMouse(const std::string& n, QWidget* top, const Draw& d, std::set<std::string>& writes)
    {
        auto [target, pos] = Target(top, d);
        if (d.Pick(5, 8) == 0) {
            // Tabs are a small part of their bar: aim at one now and then, so the pages behind them
            // get their share.
            std::vector<QTabBar*> bars;
            for (QTabBar* bar : top->findChildren<QTabBar*>())
                if (bar->isVisible() && bar->count() > 0)
                    bars.push_back(bar);
            if (!bars.empty()) {
                QTabBar* bar = bars[d.Pick(6, bars.size())];
                const int tab = static_cast<int>(d.Pick(6, static_cast<std::uint64_t>(bar->count()) * 7) % bar->count());
                target = bar;
                pos = bar->tabRect(tab).center();
            }
        }
        // Of ten values, 0 to 5 click, 6 and 7 double click, and 8 and 9 right click.
        const std::uint64_t how = d.Pick(4, 10);
        const Qt::KeyboardModifiers mods = Modifiers(d);
        const char* what = how < 6 ? "click" : how < 8 ? "double click" : "right click";
        Log(n + what + " at " + std::to_string(pos.x()) + "," + std::to_string(pos.y()) + " in " + Describe(target));
        // Must follow the tab choice above, which may have replaced the target.
        writes = WritesOf(target);
        return [target, pos, how, mods] {
            if (!target)
                return;
            if (how < 6) {
                QTest::mouseClick(target, Qt::LeftButton, mods, pos);
            } else if (how < 8) {
                QTest::mouseDClick(target, Qt::LeftButton, mods, pos);
            } else {
                QTest::mouseClick(target, Qt::RightButton, mods, pos);
                // The click may have destroyed the widget, so the pointer is tested again before
                // the context menu request.
                if (target) {
                    // The platform follows a right click with a context menu request.
                    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos), mods);
                    QApplication::sendEvent(target, &event);
                }
            }
        };
    }

    std::function<void()> ChooseWheel(const std::string& n, QWidget* top, const Draw& d, std::set<std::string>& writes)
    {
        auto [target, pos] = Target(top, d);
        // Whole notches most of the time, fine wheels' fractions the rest.
        static constexpr std::array<int, 6> notches = {120, 120, 120, 240, 360, 960};
        // Qt counts wheel turns in eighths of a degree, with 120 for a usual notch, so 960 is
        // eight notches. One time in three the amount is any value from 1 to 960, which makes
        // widgets add up parts of a notch.
        int delta = d.Pick(4, 3) == 0 ? 1 + static_cast<int>(d.Pick(5, 960)) : notches[d.Pick(5, notches.size())];
        if (d.Pick(6, 2) == 0)
            delta = -delta;
        const bool horizontal = d.Pick(6, 20) == 1;
        const Qt::KeyboardModifiers mods = Modifiers(d);
        Log(n + "wheel " + std::to_string(delta) + (horizontal ? " sideways" : "") + " at " + std::to_string(pos.x()) +
            "," + std::to_string(pos.y()) + " in " + Describe(target));
        writes = WritesOf(target);
        return [target, pos, delta, horizontal, mods] {
            if (!target)
                return;
            const QPoint angle = horizontal ? QPoint(delta, 0) : QPoint(0, delta);
            // The pixel delta is left null, so a receiver has only the angle to go by.
            QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), angle, Qt::NoButton, mods,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        };
    }

    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* name;
    };

    std::function<void()> ChooseKeys(const std::string& n, QWidget* top, const Draw& d, std::set<std::string>& writes)
    {
        static const std::vector<Key> keys = {
            {Qt::Key_Return, Qt::NoModifier, "Enter"},
            {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
            {Qt::Key_Escape, Qt::NoModifier, "Escape"},
            {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
            {Qt::Key_Delete, Qt::NoModifier, "Delete"},
            {Qt::Key_F6, Qt::NoModifier, "F6"},
            {Qt::Key_F6, Qt::ShiftModifier, "Shift+F6"},
            {Qt::Key_Right, Qt::ControlModifier, "Ctrl+Right"},
            {Qt::Key_Left, Qt::ControlModifier, "Ctrl+Left"},
            {Qt::Key_Right, Qt::NoModifier, "Right"},
            {Qt::Key_Left, Qt::NoModifier, "Left"},
            {Qt::Key_Up, Qt::NoModifier, "Up"},
            {Qt::Key_Down, Qt::NoModifier, "Down"},
            {Qt::Key_Home, Qt::NoModifier, "Home"},
            {Qt::Key_End, Qt::NoModifier, "End"},
            {Qt::Key_PageUp, Qt::NoModifier, "PageUp"},
            {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
            {Qt::Key_Tab, Qt::NoModifier, "Tab"},
            {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
            {Qt::Key_Space, Qt::NoModifier, "Space"},
            {Qt::Key_Plus, Qt::KeypadModifier, "keypad +"},
            {Qt::Key_Minus, Qt::KeypadModifier, "keypad -"},
            {Qt::Key_F, Qt::ControlModifier, "Ctrl+F"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
            {Qt::Key_F1, Qt::NoModifier, "F1"},
            {Qt::Key_F10, Qt::NoModifier, "F10"},
        };
        // Besides plain numbers there are both decimal separators, a number with two commas,
        // letters, non-Latin text and values that overflow: 99999999999 exceeds an int32,
        // 12345678901234567890 an int64 and 1e309 a double.
        static const std::vector<std::string> texts = {
            "1",  "7",    "42",   "0",      "-",     ",",     "-5",  "3,5",   "150",       "2.25", "99999999999",
            "1e309", "nan", "abc", "Ввод", "-200", "200", "1,5,5", "0,001", "12345678901234567890", "x", "q"};
        // Keys go where the focus is, but only within the chosen window; a focus elsewhere would
        // send them past a modal window.
        QWidget* focus = QApplication::focusWidget();
        QPointer<QWidget> target = focus && focus->window() == top ? focus : top;
        writes = WritesOf(target);
        if (d.Pick(4, 3) == 0) {
            const std::string text = texts[d.Pick(5, texts.size())];
            Log(n + "type \"" + text + "\" into " + Describe(target));
            return [target, text] {
                const QString typed = QString::fromStdString(text);
                // Characters are sent one by one, and the target is tested before each, since an
                // earlier one may have closed the editor.
                for (const QChar c : typed) {
                    if (!target)
                        return;
                    // Qt's codes for digits and letters are consecutive, so "q" becomes Key_A +
                    // 16, which is Key_Q. Characters without a match, such as Cyrillic letters,
                    // keep Key_unknown and arrive through the event's text.
                    Qt::Key key = Qt::Key_unknown;
                    if (c.isDigit())
                        key = static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
                    else if (c == u',')
                        key = Qt::Key_Comma;
                    else if (c == u'-')
                        key = Qt::Key_Minus;
                    else if (c == u'.')
                        key = Qt::Key_Period;
                    else if (c.unicode() < 128 && c.isLetter())
                        key = static_cast<Qt::Key>(Qt::Key_A + (c.toUpper().unicode() - 'A'));
                    QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
                }
            };
        }
        const Key k = keys[d.Pick(5, keys.size())];
        Log(n + "key " + k.name + " into " + Describe(target));
        return [target, k] {
            if (target)
                QTest::keyClick(target, k.key, k.mods);
        };
    }

    std::mt19937_64 rng;
    long total;
    long performed = 0;
    // Counts passes over the whole unwinding and is never reset, unlike settleTries, which starts
    // again at 0 with each action.
    int finishTries = 0;
    int settleTries = 0;
    CMainFrame& frame;
    CVelmarDoc& doc;
    testsupport::RandomDialogs& dialogs;
    std::string folder;
    std::string vanishing;
    long vanishAt;
    long deferredWriteAt;
    // The folder as of the last Check, apart from the vanished file, which its action takes out
    // itself.
    std::map<std::string, FileStamp> files;
    std::vector<std::set<std::string>> stack; // the writes each action in progress may make
    std::set<std::string> grantedPaths;
    std::set<std::string> openedPaths;
    QEventLoop loop;
};

} // namespace

// Blocks until all actions are done and every window they opened is closed; a fault ends the
// process through Fail instead of returning here.
void RunActions(const RunSetup& setup, CMainFrame& frame, CVelmarDoc& doc, testsupport::RandomDialogs& dialogs)
{
    Monkey monkey(setup, frame, doc, dialogs);
    monkey.Run();
}

} // namespace monkey
