#pragma once
#include <QApplication>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs `act` on the modal dialog of type T as soon as it is up (tests never wait on a real user).
template <class T> void WhenModalShows(std::function<void(T*)> act)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

} // namespace testsupport
