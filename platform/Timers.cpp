#include "platform/Timers.h"

#include <QPointer>
#include <QTimer>

void enableTimer(QTimer* timer) {
    // QTimer::start() on a running timer restarts its interval; the clocks
    // rely on enabling a running timer changing nothing.
    if (!timer->isActive())
        timer->start();
}

void disableTimer(QTimer* timer) {
    timer->stop();
}

void makeClockTimer(QTimer* timer, int intervalMs) {
    timer->stop();
    timer->setSingleShot(false);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
}

void connectTick(QTimer* timer, QObject* context, std::function<void()> handler) {
    QObject::connect(
        timer, &QTimer::timeout, context,
        [timer = QPointer<QTimer>(timer), handler = std::move(handler)] {
            if (timer && timer->isActive())
                handler();
        },
        Qt::QueuedConnection);
}
