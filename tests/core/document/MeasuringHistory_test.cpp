#include "core/document/MeasuringHistory.h"

#include "core/document/Navigation.h"
#include "core/document/VelmarDoc.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// "Назад" steps back over runs of one kind: a cursor stepped many times is one step, the window
// zoomed and slid another, KU a third; with nothing left it changes nothing.
TEST(MeasuringHistory, BackReturnsToThePreviousView)
{
    testsupport::TempDir dir;
    platform::SetExecutableDirForTests(dir.Path());
    {
        CVelmarDoc doc;
        doc.SetRange(1000);
        doc.cursor1.position = 100;
        doc.ku = 1.5;
        MeasuringHistory history(doc);
        EXPECT_FALSE(history.CanGoBack());
        const MeasuringState start = MeasuringStateOf(doc);

        for (int i = 0; i < 5; ++i)
            ApplyNavKey(doc, NavKey::Right, false);
        const MeasuringState stepped = MeasuringStateOf(doc);
        ApplyNavKey(doc, NavKey::ZoomIn, false);
        ApplyNavKey(doc, NavKey::PageDown, false);
        const MeasuringState zoomed = MeasuringStateOf(doc);
        doc.ku = 1.7;
        doc.UpdateAllViews(nullptr, hint::General);
        doc.UpdateAllViews(nullptr, hint::General); // a repeat changes nothing

        ASSERT_TRUE(history.Back());
        EXPECT_EQ(MeasuringStateOf(doc), zoomed);
        ASSERT_TRUE(history.Back());
        EXPECT_EQ(MeasuringStateOf(doc), stepped);
        ASSERT_TRUE(history.Back());
        EXPECT_EQ(MeasuringStateOf(doc), start);
        EXPECT_FALSE(history.Back());
        EXPECT_EQ(MeasuringStateOf(doc), start);
    }
    platform::SetExecutableDirForTests("");
}
