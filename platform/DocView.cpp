/*
 * Keeps document and view pointing at each other from both ends, whichever is destroyed first;
 * neither deletes the other.
 */
#include "platform/DocView.h"

#include <algorithm>

namespace platform {

Document::~Document()
{
    for (View* v : views)
        v->document = nullptr;
}

void Document::AddView(View* view)
{
    if (!view || view->document == this)
        return;
    // Leaving the old document first keeps a view out of two lists.
    if (view->document)
        view->document->RemoveView(view);
    views.push_back(view);
    view->document = this;
}

void Document::RemoveView(View* view)
{
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end())
        return;
    views.erase(it);
    view->document = nullptr;
}

void Document::UpdateAllViews(View* sender, long hint)
{
    // A view may detach itself while handling the update: walk a copy.
    const std::vector<View*> snapshot = views;
    // Membership is checked again before each call, since an earlier handler may have detached or
    // destroyed this view.
    for (View* v : snapshot) {
        if (v != sender && std::find(views.begin(), views.end(), v) != views.end())
            v->OnUpdate(sender, hint);
    }
}

View::~View()
{
    if (document)
        document->RemoveView(this);
}

} // namespace platform
