#include "platform/Timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Timers, ClockTimerIsPreciseStoppedAndRepeating) {
    QTimer timer;
    timer.start(50);
    makeClockTimer(&timer, 1000);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(timer.isSingleShot());
}

TEST(Timers, EnablingARunningTimerDoesNotRestartItsInterval) {
    QTimer timer;
    makeClockTimer(&timer, 60000);
    enableTimer(&timer);
    ASSERT_TRUE(timer.isActive());
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 5) {
    }
    const int before = timer.remainingTime();
    ASSERT_LT(before, 60000);
    enableTimer(&timer);
    EXPECT_TRUE(timer.isActive());
    EXPECT_LE(timer.remainingTime(), before);
}

TEST(Timers, DisableStopsAndEnableStartsAgain) {
    QTimer timer;
    makeClockTimer(&timer, 1000);
    enableTimer(&timer);
    disableTimer(&timer);
    EXPECT_FALSE(timer.isActive());
    disableTimer(&timer);
    EXPECT_FALSE(timer.isActive());
    enableTimer(&timer);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000);
}

// The handler runs once the timer's own event is over, so a nested message
// loop in it (a box) goes on delivering the timer's ticks; a tick still
// queued when the timer was stopped is dropped.
TEST(Timers, TickHandlerRunsAfterTheTimersEventAndNotOnceStopped) {
    QObject context;
    QTimer timer;
    makeClockTimer(&timer, 1);
    int handled = 0;
    int nestedTicks = 0;
    bool stopAtNextTick = false;
    connectTick(&timer, &context, [&] {
        if (++handled > 1)
            return;
        QEventLoop box;
        QObject::connect(&timer, &QTimer::timeout, &box, [&] {
            if (++nestedTicks == 3)
                box.quit();
        });
        QTimer::singleShot(2000, &box, &QEventLoop::quit);
        box.exec();
    });
    QObject::connect(&timer, &QTimer::timeout, &context, [&] {
        if (stopAtNextTick)
            timer.stop();
    });
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (nestedTicks >= 3)
            loop.quit();
    });
    enableTimer(&timer);
    loop.exec();
    EXPECT_EQ(nestedTicks, 3);

    disableTimer(&timer);
    QCoreApplication::processEvents();
    const int before = handled;
    stopAtNextTick = true;
    enableTimer(&timer);
    QElapsedTimer elapsed;
    elapsed.start();
    while (timer.isActive() && elapsed.elapsed() < 2000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(handled, before);
}

} // namespace
