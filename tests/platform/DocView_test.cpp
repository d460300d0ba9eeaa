/*
 * Checks how a document notifies its attached views and how the two let go of each other when
 * either is destroyed, removed or moved. A recording view logs the sender and hint of each update,
 * then runs an optional callback, which lets a test change the view list while the document is
 * still going through it.
 */
#include "platform/DocView.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

struct RecordingView : platform::View {
    void OnUpdate(platform::View* sender, long hint) override
    {
        calls.push_back({sender, hint});
        if (onUpdate)
            onUpdate();
    }
    std::vector<std::pair<platform::View*, long>> calls;
    std::function<void()> onUpdate;
};

} // namespace

TEST(DocView, UpdateAllViewsSkipsTheSender)
{
    platform::Document doc;
    RecordingView a, b, c;
    for (RecordingView* v : {&a, &b, &c})
        doc.AddView(v);
    doc.UpdateAllViews(&b, 4);
    EXPECT_EQ(a.calls, (std::vector<std::pair<platform::View*, long>>{{&b, 4}}));
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(c.calls.size(), 1u);
    // Without a sender nobody is skipped, so b gets its first call here.
    doc.UpdateAllViews(nullptr, 0);
    EXPECT_EQ(b.calls.size(), 1u);

    b.OnInitialUpdate();
    EXPECT_EQ(b.calls.back(), (std::pair<platform::View*, long>{nullptr, 0}));
}

TEST(DocView, ViewsAndDocumentMayDieInEitherOrder)
{
    auto doc = std::make_unique<platform::Document>();
    auto early = std::make_unique<RecordingView>();
    RecordingView late;
    doc->AddView(early.get());
    doc->AddView(&late);
    early.reset();
    // A destroyed view must leave the list, or the update below would call through a dangling
    // pointer.
    EXPECT_EQ(doc->Views(), std::vector<platform::View*>{&late});
    doc->UpdateAllViews(nullptr, 2);
    EXPECT_EQ(late.calls.size(), 1u);
    doc.reset();
    EXPECT_EQ(late.GetDocument(), nullptr);
}

// A view removed by another view's update handler is not called afterwards.
TEST(DocView, ViewDetachedDuringUpdateIsSkipped)
{
    platform::Document doc, other;
    RecordingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    // View a was added first, so its handler removes b before b's turn comes.
    a.onUpdate = [&] { doc.RemoveView(&b); };
    doc.UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(b.GetDocument(), nullptr);

    other.AddView(&a); // moving a view takes it out of its old document
    EXPECT_TRUE(doc.Views().empty());
    EXPECT_EQ(a.GetDocument(), &other);
}
