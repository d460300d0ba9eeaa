#pragma once
#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C in a terminal), on Windows the
// console's Ctrl+C and close and the end of the session, into an orderly close of
// every window, so the frame and the document still write their settings on the way out.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // A signal asked the program to end.
    bool Signalled() const { return signalled; }

private Q_SLOTS:
    // Queued by name from the Windows console handler's thread.
    void OnSignal();

private:
    QSocketNotifier* notifier = nullptr;
    bool signalled = false;
};
