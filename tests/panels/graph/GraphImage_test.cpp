#include "panels/graph/FormDrawFixture.h"

#include "panels/side/Form.h"
#include "panels/graph/GraphImage.h"
#include "panels/graph/ImageExportDlg.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"
#include "support/SaveSurvival.h"
#include "support/gui/Modal.h"

#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QSpinBox>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using platform::ScopedDialogs;
using platform::ScriptedDialogs;

namespace {

QImage Rgb32(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

bool HasColour(const QImage& image, platform::Rgb colour)
{
    const QRgb wanted = qRgb(colour.r, colour.g, colour.b);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                return true;
    return false;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class GraphImageTest : public FormDrawTest {
protected:
    // Three traces at levels of their own, so each colour shows as a flat line.
    void ShowThree()
    {
        Show(0, Constant(-60));
        Show(1, Constant(0));
        Show(2, Constant(60));
        doc->range = 1000;
        doc->ku = 1.5;
    }
    QImage Grab() { return Rgb32(panel->grab(panel->Plot().geometry()).toImage()); }
};

} // namespace

// "Как на экране" is the screen's own pixels, and drawn anew at the plot's size the same code gives
// the same picture; at another size the picture has that size and every trace in its colour.
TEST_F(GraphImageTest, ScreenAndChosenSizeDrawTheSameGraph)
{
    ShowThree();
    Start(900, 600);
    Refresh();
    const QImage screen = Grab();
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(ScreenGraphImage(*panel, nullptr), screen);

    const platform::Rect plot = panel->Plot().Placement();
    EXPECT_EQ(DrawnGraphImage(*doc, ImageSize{plot.Width(), plot.Height()}), screen);

    const QImage large = DrawnGraphImage(*doc, ImageSize{1920, 1080});
    EXPECT_EQ(large.size(), QSize(1920, 1080));
    for (const TraceSlot& slot : doc->slots)
        EXPECT_TRUE(HasColour(large, slot.colour)) << int(slot.colour.r) << "," << int(slot.colour.g);
    // Drawing anew leaves the screen's graph as it was.
    EXPECT_EQ(Grab(), screen);
}

// With the overview open, its picture stands above the graph's, both as on screen; drawn anew it
// keeps its share of the height.
TEST_F(GraphImageTest, OverviewGoesAboveTheGraph)
{
    ShowThree();
    doc->zoomLevel = 2;
    CForm overview;
    overview.resize(900, 120);
    doc->AddView(&overview);
    overview.OnInitialUpdate();
    overview.show();
    Start(900, 600);
    Refresh();
    const QImage top = Rgb32(overview.grab().toImage());
    const QImage graph = Grab();

    const QImage both = ScreenGraphImage(*panel, &overview);
    ASSERT_EQ(both.size(), QSize(900, top.height() + graph.height()));
    EXPECT_EQ(both.copy(0, 0, 900, top.height()), top);
    EXPECT_EQ(both.copy(0, top.height(), 900, graph.height()), graph);

    const QImage drawn = DrawnGraphImage(*doc, ImageSize{900, 800}, 0.25);
    EXPECT_EQ(drawn.size(), QSize(900, 800));
    // The overview's grey frame around the magnified window is only in its quarter.
    const auto frameRows = [&](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if ((drawn.pixel(x, y) & 0xFFFFFF) == 0xC8C8C8) {
                    ++rows;
                    break;
                }
        return rows;
    };
    EXPECT_GT(frameRows(0, 200), 0);
    EXPECT_EQ(frameRows(200, 800), 0);
    doc->RemoveView(&overview);
}

// The menu command: as on screen, then a chosen size, each in the file named; a failed write says why.
TEST_F(GraphImageTest, SaveImageWritesTheChosenPicture)
{
    ShowThree();
    Start(900, 600);
    Refresh();
    ScriptedDialogs dialogs;
    ScopedDialogs installed(dialogs);

    const std::string screenPath = dir.File("screen.png");
    dialogs.AnswerFile(screenPath);
    testsupport::WhenModalShows<CImageExportDlg>([](CImageExportDlg* d) {
        EXPECT_TRUE(d->AsOnScreenButton()->isChecked());
        d->accept();
    });
    EXPECT_TRUE(panel->RouteCommand(cmd::SaveImage));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].request.defaultExtension, "png");
    EXPECT_TRUE(dialogs.fileDialogs[0].request.confirmOverwrite);
    EXPECT_EQ(Rgb32(QImage(QString::fromStdString(screenPath))), Grab());

    const std::string sizedPath = dir.File("sized.png");
    dialogs.AnswerFile(sizedPath);
    testsupport::WhenModalShows<CImageExportDlg>([](CImageExportDlg* d) {
        d->ChosenSizeButton()->setChecked(true);
        d->WidthBox()->setValue(640);
        d->HeightBox()->setValue(480);
        d->accept();
    });
    panel->RouteCommand(cmd::SaveImage);
    EXPECT_EQ(QImage(QString::fromStdString(sizedPath)).size(), QSize(640, 480));

    // The choice is kept for the next time; a size beyond the pixel count is refused in the dialog.
    testsupport::WhenModalShows<CImageExportDlg>([](CImageExportDlg* d) {
        EXPECT_TRUE(d->ChosenSizeButton()->isChecked());
        EXPECT_EQ(d->WidthBox()->value(), 640);
        d->WidthBox()->setValue(8192);
        d->HeightBox()->setValue(8192);
        d->accept();
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    panel->RouteCommand(cmd::SaveImage);
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("8192"), std::string::npos);

    dialogs.AnswerFile(dir.File("none/g.png"));
    testsupport::WhenModalShows<CImageExportDlg>([](CImageExportDlg* d) { d->accept(); });
    panel->RouteCommand(cmd::SaveImage);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].text.find("none/g.png"), std::string::npos);
    EXPECT_NE(dialogs.messages[1].text.find("папка не найдена"), std::string::npos);
    EXPECT_EQ(dialogs.messages[1].icon, platform::MsgIcon::Error);
}

// Every colour comes back as written, whatever the row padding of the picture; a null picture is refused.
TEST(GraphImageFile, PngKeepsEveryPixel)
{
    testsupport::TempDir dir;
    QImage image(67, 3, QImage::Format_RGB32); // rows of 67 pixels, not a multiple of any alignment
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 3, y * 100, (x * y) % 256));
    const QImage view(image.constBits(), 60, 3, image.bytesPerLine(), QImage::Format_RGB32); // a stride wider than the row
    for (const QImage& picture : {image, view, image.convertToFormat(QImage::Format_ARGB32_Premultiplied)}) {
        const std::string path = dir.File("colours.png");
        ASSERT_TRUE(WritePngImage(path, picture).Ok());
        EXPECT_EQ(QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_FALSE(WritePngImage(dir.File("null.png"), QImage()).Ok());
}

// On a full disk the writer says so and the picture saved before stays whole.
TEST_F(GraphImageTest, FullDiskKeepsTheOldPicture)
{
    ONDRIX_SKIP_WITHOUT_FORK();
    ShowThree();
    const std::string path = dir.File("graph.png");
    ASSERT_TRUE(WritePngImage(path, DrawnGraphImage(*doc, ImageSize{320, 200})).Ok());
    const std::string before = ReadAll(path);
    const QImage other = DrawnGraphImage(*doc, ImageSize{640, 400});
    const int status = testsupport::RunOnFullDisk([&] {
        const platform::WriteResult written = WritePngImage(path, other);
        return written.Error() == platform::WriteError::TooLarge ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadAll(path), before);
}
