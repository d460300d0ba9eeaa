#pragma once
#include "platform/CommandUi.h"
#include "platform/DocView.h"

#include <QWidget>
#include <functional>
#include <map>

class QAction;
class QPaintEvent;

namespace platform {
class Surface;
}

// Base of every panel: a widget that is a view of the document and a command target.
// Commands reach a panel through the main frame's routing (OnCommand / OnUpdateCommandUi);
// the panel's own toolbar buttons are CommandAction()s, routed to the panel and then its document.
class FormView : public QWidget, public platform::View, public platform::CommandTarget {
    Q_OBJECT
public:
    explicit FormView(QWidget* parent = nullptr);
    ~FormView() override;

    // Default reaction to a hint: repaint the panel.
    void OnUpdate(platform::View* sender, long hint) override;
    // Paints the panel; called from the paint event with a screen surface on the widget.
    virtual void OnDraw(platform::Surface& surface);

    template <class D> D* DocumentAs() const { return dynamic_cast<D*>(GetDocument()); }

    // An action for a control of this panel (one per id, owned by the panel): its trigger runs
    // RouteCommand(id), its enabled state and tick follow UpdateCommandActions().
    QAction* CommandAction(int id);
    QAction* FindCommandAction(int id) const;

    // The panel, then its document. True when someone handled the command.
    bool RouteCommand(int id);
    // The panel, then its document. True when one of them owns the command's state (set in `ui`).
    bool RouteUpdate(int id, platform::CommandUi& ui);
    // Asked for the state of an action when neither the panel nor its document owns it (the main
    // frame installs its routing here).
    using UpdateRouter = std::function<bool(int id, platform::CommandUi& ui)>;
    void SetUpdateRouter(UpdateRouter router);
    // Where a command of this panel's own buttons goes when neither the panel nor its document
    // handles it (the main frame's routing); never asked from RouteCommand, so routing cannot loop.
    using CommandRouter = std::function<bool(int id)>;
    void SetCommandRouter(CommandRouter router);
    // Runs the update handlers for every CommandAction() (the panel, its document, then the
    // router); a command nobody owns is disabled.
    void UpdateCommandActions();

    bool IsInitialised() const { return initialised; }

    // Applies an update handler's result to an action: a tick makes it checkable for the moment,
    // so unticked menu items show no empty box.
    static void ApplyCommandUi(QAction* action, const platform::CommandUi& ui);

protected:
    // For panels that cover their whole area when painting: no erase before a repaint.
    void SetPaintsWholeArea(bool whole);
    void paintEvent(QPaintEvent* event) override;

    // Hints and resizes are ignored until the panel's own initial update has run.
    bool initialised = false;

private:
    std::map<int, QAction*> actions;
    UpdateRouter updateRouter;
    CommandRouter commandRouter;
};
