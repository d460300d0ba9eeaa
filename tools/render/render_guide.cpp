// Renders the pictures of the user guide from the program itself: the main graph with sample traces,
// the library and the scale-grid page; and, when asked, the whole window for software centres
// (resources/desktop/ondrix-window.png).
// Usage: render_guide SAMPLES_FOLDER OUT_FOLDER [WINDOW.png]
//   (writes main_graph.png, library.png, grids.png into OUT_FOLDER)
#include "app/MainFrame.h"
#include "controls/ReportCtrl.h"
#include "core/files/TraceSlot.h"
#include "core/document/VelmarDoc.h"
#include "panels/graph/FormDraw.h"
#include "panels/library/FormMemory.h"
#include "panels/library/GridPage.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fputs("usage: render_guide SAMPLES_FOLDER OUT_FOLDER [WINDOW.png]\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "render_guide: %s\n", message.toLocal8Bit().constData());
    });
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    // Default settings from an empty folder, never the user's.
    char scratch[] = "/tmp/ondrix-guide-XXXXXX";
    if (!mkdtemp(scratch))
        return 1;
    platform::SetExecutableDirForTests(scratch);
    std::string samples = std::filesystem::absolute(argv[1]).string();
    if (samples.back() != '/')
        samples += '/';
    // The library's folders point at the samples.
    if (const platform::WriteResult written =
            platform::WriteProfileString("Zaltor", "OPEN_PIECE", samples, platform::SettingsFile());
        !written) {
        std::fprintf(stderr, "render_guide: %s\n",
                     platform::WriteFailureText(platform::SettingsFile(), written).c_str());
        return 1;
    }

    int result = 0;
    {
        CVelmarDoc doc;
        doc.range = 2000;
        doc.cursor1.position = 1000;
        doc.cursor2.position = 250;
        const char* names[] = {"line_A_open_1km", "line_A_open_2km"};
        for (int k = 0; k < 2; ++k) {
            TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
            if (!LoadTraceFile(slot, samples, names[k])) {
                std::fprintf(stderr, "render_guide: cannot read %s%s.tdr\n", samples.c_str(), names[k]);
                result = 1;
            }
            slot.shown = true;
        }
        doc.slots[1].offsetY = -50; // apart, so both traces are seen
        CMainFrame frame(doc);
        frame.InitialUpdateFrame();
        frame.resize(1100, 900);
        frame.show();
        QApplication::processEvents();
        doc.UpdateAllViews(nullptr, 4);
        QApplication::processEvents();
        const auto write = [&](const QImage& picture, const std::string& out) {
            if (!picture.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither)
                     .save(QString::fromLocal8Bit(out.c_str()), "PNG", 9)) {
                std::fprintf(stderr, "render_guide: cannot write %s\n", out.c_str());
                result = 1;
            }
        };
        const auto save = [&](QWidget* widget, const char* name) {
            write(widget->grab().toImage().scaledToWidth(640, Qt::SmoothTransformation),
                  std::string(argv[2]) + "/" + name);
        };
        save(frame.FormDraw(), "main_graph.png");

        // The library with two files in П1 and П2 and the preview of the selected one.
        CFormMemory* library = frame.FormMemory();
        library->OpenFolder(samples);
        library->ShowInSlot(0, names[0]);
        library->ShowInSlot(1, names[1]);
        library->TogglePreview();
        QApplication::processEvents();
        library->PreviewRow(library->FileList().GetFirstSelected());
        QApplication::processEvents();
        save(library, "library.png");

        // The scale-grid page with the sample grid selected and applied.
        library->TogglePreview();
        library->SwitchPage(1);
        library->Grid().GridList()->SetRowSelected(0, true);
        library->Grid().SelectGrid(0);
        library->Grid().ToggleGrid();
        QApplication::processEvents();
        save(library, "grids.png");

        if (argc == 4) {
            // 16:9 at a size software centres show: the graph over the reflectogram list.
            library->Grid().ToggleGrid();
            library->SwitchPage(0);
            frame.resize(1280, 720);
            QApplication::processEvents();
            write(frame.grab().toImage(), argv[3]);
        }
    }
    platform::SetExecutableDirForTests("");
    std::filesystem::remove_all(scratch);
    return result;
}
