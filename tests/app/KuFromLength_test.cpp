#include "FrameFixture.h"

#include "panels/velocity/KuFromLengthDlg.h"
#include "resources/Commands.h"
#include "support/gui/Modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The menu item opens the dialog on the document's cursors, and what it applies is the document's KU.
TEST_F(FrameTest, KuFromKnownLengthFromTheMenu)
{
    MakeFrame();
    doc->cursor1.position = 1200;
    doc->cursor2.position = 200;
    double span = 0;
    testsupport::WhenModalShows<CKuFromLengthDlg>([&](CKuFromLengthDlg* d) {
        span = d->Span();
        QTest::keyClicks(d->LengthEdit(), QStringLiteral("800"));
        QTest::mouseClick(d->ApplyButton(), Qt::LeftButton);
        QTest::mouseClick(d->CloseButton(), Qt::LeftButton);
    });
    Trigger(cmd::KuFromLength);
    EXPECT_DOUBLE_EQ(span, 1000);
    EXPECT_DOUBLE_EQ(doc->ku, 1.875);
}
