#include "platform/qt/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace platform {
namespace {

// A handler that gives up does so at once; one that exits later was a browser run in the
// foreground, whose exit says nothing about the address.
constexpr qint64 kAnswerWindowMs = 10000;

ShellOpenHook& Hook()
{
    static ShellOpenHook hook;
    return hook;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return QString::fromStdString(text).startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// xdg-open tells by its exit status whether anything could open the address (3: no program for
// it, 4: the program failed); Qt's own call starts it detached and only knows that it started.
bool OpenWithXdgOpen(const QString& opener, const QUrl& url, std::function<void()> failedLater)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    // No pipes to us: a browser that xdg-open leaves running must not depend on this program.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto clock = std::make_shared<QElapsedTimer>();
    QObject::connect(process, &QProcess::finished, process,
                     [process, clock, failedLater](int code, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || code != 0) && failedLater &&
                             clock->elapsed() < kAnswerWindowMs)
                             failedLater();
                         process->deleteLater();
                     });
    clock->start();
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

} // namespace

bool ShellOpen(const std::string& target, std::function<void()> failedLater)
{
    if (Hook())
        return Hook()(target);
    if (target.empty())
        return false;
    QUrl url;
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
        StartsWithNoCase(target, "mailto:"))
        url = QUrl(QString::fromStdString(target));
    else
        url = QUrl::fromLocalFile(QString::fromStdString(target));
    if (!url.isValid())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Sandboxed runs go through the desktop portal, which Qt's own call knows.
    if (opener.isEmpty() || QCoreApplication::instance() == nullptr || qEnvironmentVariableIsSet("FLATPAK_ID") ||
        qEnvironmentVariableIsSet("SNAP"))
        return QDesktopServices::openUrl(url);
    return OpenWithXdgOpen(opener, url, std::move(failedLater));
}

void SetShellOpenHookForTests(ShellOpenHook hook)
{
    Hook() = std::move(hook);
}

} // namespace platform
