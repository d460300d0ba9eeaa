#include "app/Icons.h"
#include "app/QuitOnSignal.h"
#include "app/VelmarApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Platforms that draw on a display server need one to talk to.
bool DisplayMissing()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = platform ? platform : "";
    const bool needsServer = name.empty() || name.rfind("xcb", 0) == 0 || name.rfind("wayland", 0) == 0;
    auto set = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    return needsServer && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// Messages of the start-up, kept back so that a failing platform ends in one line.
std::vector<std::pair<QtMsgType, QString>>& StartupMessages()
{
    static std::vector<std::pair<QtMsgType, QString>> messages;
    return messages;
}

void StartupHandler(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "ondrix: cannot open the display: %s\n",
                     message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit().constData());
        std::_Exit(1);
    }
    StartupMessages().emplace_back(type, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (DisplayMissing()) {
        std::fputs("ondrix: no display (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)\n",
                   stderr);
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartupHandler);
    QApplication qtApp(argc, argv);
    qInstallMessageHandler(previous);
    for (const auto& [type, message] : StartupMessages())
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QApplication::setWindowIcon(icons::AppIcon());

    QuitOnSignal quitOnSignal;
    CVelmarApp app;
    if (!app.InitInstance())
        return 1;
    return QApplication::exec();
}
