/*
 * Saves a picture through the menu command and compares it pixel by pixel with what the widgets
 * show, first with the overview closed, then with it open. The file name and the dialog's
 * acceptance are prepared before the command runs, so nothing waits for an operator.
 */
#include "FrameFixture.h"

#include "panels/side/Form.h"
#include "panels/graph/FormDraw.h"
#include "panels/graph/ImageExportDlg.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"
#include "support/gui/Modal.h"

#include <QImage>

// The window's menu item: with the overview open the picture is the overview's pixels above the
// main graph's plot, exactly as the screen shows them.
TEST_F(FrameTest, SaveImageFromTheMenuTakesTheOverviewWhileItIsOpen)
{
    MakeFrame(1000, 800);
    for (int k = 0; k < 3; ++k) {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        slot.shown = true;
        // Flat traces at three levels: -50, 0 and 50.
        slot.samples.fill(static_cast<std::int8_t>(-50 + 50 * k));
        slot.sampleStep = 0.25;
    }
    doc->range = 1000;
    doc->UpdateAllViews(nullptr, hint::Traces);
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs installed(dialogs);

    const auto save = [&](const std::string& name) {
        dialogs.AnswerFile(dir.File(name));
        // Must come before Trigger, which does not return while the modal dialog is open.
        testsupport::WhenModalShows<CImageExportDlg>([](CImageExportDlg* d) { d->accept(); });
        Trigger(cmd::SaveImage);
        // QImage comparison also looks at the format, so all pictures are brought to RGB32.
        return QImage(QString::fromStdString(dir.File(name))).convertToFormat(QImage::Format_RGB32);
    };
    CFormDraw& graph = *frame->FormDraw();
    const QImage plot = graph.grab(graph.Plot().geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(save("closed.png"), plot);

    if (!frame->TwoScreen())
        Trigger(cmd::TwoScreen);
    ASSERT_TRUE(Open(frame->Form()));
    const QImage overview = frame->Form()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Grabbed again, as opening the overview may have resized the plot.
    const QImage graphNow = graph.grab(graph.Plot().geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage both = save("open.png");
    ASSERT_EQ(both.height(), overview.height() + graphNow.height());
    EXPECT_EQ(both.copy(0, 0, overview.width(), overview.height()), overview);
    EXPECT_EQ(both.copy(0, overview.height(), graphNow.width(), graphNow.height()), graphNow);
    EXPECT_TRUE(dialogs.messages.empty());
}
