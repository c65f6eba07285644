#pragma once
// The class library's timer: setting Enabled on a running timer does nothing
// (it does not restart the interval). Clocks use Qt::PreciseTimer.
#include <functional>

class QObject;
class QTimer;

void enableTimer(QTimer* timer);
void disableTimer(QTimer* timer);
void makeClockTimer(QTimer* timer, int intervalMs);

// Binds a timer's tick to its handler through the event queue. Qt does not
// deliver a timer's next tick while its own event is still being handled, so
// a box shown by a directly bound handler would hold that timer for as long
// as the box is up; queued, the timer's event is over before the handler
// runs, and the box's message loop goes on delivering the ticks. A tick
// still queued when its timer is stopped is dropped.
void connectTick(QTimer* timer, QObject* context, std::function<void()> handler);
