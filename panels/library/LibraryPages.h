#pragma once

class FormView;

// What a page of the library asks of the panel that holds it, so that a page need not know the
// panel's class.
class LibraryPages {
public:
    static constexpr int kFilesPage = 0, kGridPage = 1, kEventsPage = 2;

    // The panel as the pages' widgets' parent and the document's view.
    virtual FormView& PagesPanel() = 0;
    virtual int CurrentPage() const = 0;
    virtual void LayoutPage(int W, int H) = 0;
    // Makes the page's lists and fields when first shown or used.
    virtual void PreparePage(int index) = 0;
    virtual void SwitchPage(int index) = 0;

protected:
    ~LibraryPages() = default;
};
