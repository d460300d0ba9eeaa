#include "platform/qt/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {
namespace {

ShellOpenHook& Hook()
{
    static ShellOpenHook hook;
    return hook;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return QString::fromStdString(text).startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

bool ShellOpen(const std::string& target)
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
    return QDesktopServices::openUrl(url);
}

void SetShellOpenHookForTests(ShellOpenHook hook)
{
    Hook() = std::move(hook);
}

} // namespace platform
