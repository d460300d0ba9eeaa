#pragma once
#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C in a terminal) into an orderly close of
// every window, so the frame and the document still write their settings on the way out.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // A signal asked the program to end.
    bool Signalled() const { return signalled; }

private:
    void OnSignal();
    QSocketNotifier* notifier = nullptr;
    bool signalled = false;
};
