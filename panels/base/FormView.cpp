/*
 * Gives a panel its repaint on a document hint, its command routing and its cached toolbar
 * actions. A triggered action tries the panel, then its document, then the installed command
 * router, and afterwards the state of the cached actions is asked anew. State queries take the
 * same path, ending in the update router. The actions sit in a map keyed by command id, with the
 * panel as their Qt parent.
 */
#include "panels/base/FormView.h"

#include "platform/qt/Surface.h"
#include "resources/Commands.h"

#include <QAction>
#include <QPaintEvent>

FormView::FormView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    // A click or F6 makes the panel the active one, as in the old framework.
    setFocusPolicy(Qt::StrongFocus);
}

FormView::~FormView() = default;

void FormView::OnUpdate(platform::View* /*sender*/, long /*hint*/)
{
    // update() only queues a paint event, so several hints in a row can end in one repaint.
    update();
}

void FormView::OnDraw(platform::Surface& /*surface*/) {}

void FormView::SetPaintsWholeArea(bool whole)
{
    setAttribute(Qt::WA_OpaquePaintEvent, whole);
}

void FormView::paintEvent(QPaintEvent* /*event*/)
{
    platform::Surface surface(this);
    OnDraw(surface);
}

QAction* FormView::CommandAction(int id)
{
    // A repeated call for an id gets the first action back, so the map and the controls share one
    // object.
    if (QAction* existing = FindCommandAction(id))
        return existing;
    auto* action = new QAction(QString::fromUtf8(resources::CommandMenuText(id)), this);
    action->setToolTip(QString::fromUtf8(resources::CommandTooltip(id)));
    action->setStatusTip(QString::fromUtf8(resources::CommandPrompt(id)));
    action->setData(id);
    // The refresh at the end runs even if nobody handled the command.
    connect(action, &QAction::triggered, this, [this, id] {
        if (!RouteCommand(id) && commandRouter)
            commandRouter(id);
        UpdateCommandActions();
    });
    actions.emplace(id, action);
    return action;
}

QAction* FormView::FindCommandAction(int id) const
{
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

bool FormView::RouteCommand(int id)
{
    if (OnCommand(id))
        return true;
    // The document takes part only if it is a CommandTarget too; a null document also yields null
    // here.
    auto* docTarget = dynamic_cast<platform::CommandTarget*>(GetDocument());
    return docTarget && docTarget->OnCommand(id);
}

bool FormView::RouteUpdate(int id, platform::CommandUi& ui)
{
    if (OnUpdateCommandUi(id, ui))
        return true;
    auto* docTarget = dynamic_cast<platform::CommandTarget*>(GetDocument());
    return docTarget && docTarget->OnUpdateCommandUi(id, ui);
}

void FormView::SetUpdateRouter(UpdateRouter router)
{
    updateRouter = std::move(router);
}

void FormView::SetCommandRouter(CommandRouter router)
{
    commandRouter = std::move(router);
}

void FormView::UpdateCommandActions()
{
    for (const auto& [id, action] : actions) {
        platform::CommandUi ui;
        bool owned = RouteUpdate(id, ui);
        if (!owned && updateRouter) {
            // A handler that declined may still have written into `ui`, so the router starts from
            // the defaults.
            ui = {};
            owned = updateRouter(id, ui);
        }
        if (!owned)
            ui = platform::CommandUi{false, false};
        ApplyCommandUi(action, ui);
    }
}

void FormView::ApplyCommandUi(QAction* action, const platform::CommandUi& ui)
{
    if (action->isEnabled() != ui.enabled)
        action->setEnabled(ui.enabled);
    // An empty text means "leave the caption as it is".
    if (!ui.text.empty() && action->text() != QString::fromStdString(ui.text))
        action->setText(QString::fromStdString(ui.text));
    if (ui.checked) {
        // Checkable comes first, because Qt shows a tick only on a checkable action.
        if (!action->isCheckable())
            action->setCheckable(true);
        if (!action->isChecked())
            action->setChecked(true);
    } else if (action->isCheckable()) {
        action->setChecked(false);
        action->setCheckable(false);
    }
}
