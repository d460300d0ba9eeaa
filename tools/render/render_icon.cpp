// Renders the program's icon, as the window shows it, into a PNG for the desktop's icon theme.
// Usage: render_icon OUT.png SIZE
#include "app/Icons.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: render_icon OUT.png SIZE\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "render_icon: size %s is not 16 ... 1024\n", argv[2]);
        return 2;
    }
    // No display is needed to paint into an image; the build log wants no platform chatter.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "render_icon: %s\n", message.toLocal8Bit().constData());
    });
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (!icons::AboutPicture(size, 1.0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
