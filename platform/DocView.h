#pragma once
#include <vector>

namespace platform {

class View;

// Document side of the document/view pair: a list of views and the update broadcast.
class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    virtual ~Document();

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& Views() const { return views; }

    // Calls OnUpdate of every attached view except the sender.
    void UpdateAllViews(View* sender, long hint);

private:
    std::vector<View*> views;
};

class View {
public:
    View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    virtual ~View();

    Document* GetDocument() const { return document; }

    // The default initial update is one general update; panels ignore it until initialised.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    virtual void OnUpdate(View* sender, long hint) = 0;

private:
    friend class Document;
    Document* document = nullptr;
};

} // namespace platform
