#include "platform/qt/QuitOnSignal.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <windows.h>

namespace {

QPointer<QuitOnSignal> instance;
HANDLE doneEvent = nullptr;

// Runs on a thread of its own: the event loop does the closing. A closed console or a logoff ends
// the process when this returns, so it waits for the settings to be written first.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
        event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
        return FALSE;
    if (QuitOnSignal* target = instance.data())
        QMetaObject::invokeMethod(target, "OnSignal", Qt::QueuedConnection);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(doneEvent, 4000);
    return TRUE;
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    instance = this;
    doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    // The session ends (logoff, shutdown): the window's own way to hear it.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &QuitOnSignal::OnSignal, Qt::DirectConnection);
}

QuitOnSignal::~QuitOnSignal()
{
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    instance = nullptr;
    if (doneEvent != nullptr) {
        SetEvent(doneEvent); // the program has written what it keeps
        CloseHandle(doneEvent);
        doneEvent = nullptr;
    }
}

void QuitOnSignal::OnSignal()
{
    signalled = true;
    QApplication::closeAllWindows();
    QApplication::quit();
}
