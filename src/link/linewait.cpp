#include "linewait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>

namespace {

// The event loops of the sleeps in progress (a sleep may run inside another
// one's event), for wake().
QList<QEventLoop *> &Sleepers()
{
    static QList<QEventLoop *> loops;
    return loops;
}

} // namespace

LineWait::LineWait(IPort &port, Bounds bounds) : port_(port), bounds_(bounds) {}

qint64 LineWait::lineMs(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    return (bytes * 1000 + IPort::kLineBytesPerSecond - 1) / IPort::kLineBytesPerSecond;
}

void LineWait::wake()
{
    for (QEventLoop *loop : Sleepers())
        loop->quit();
}

void LineWait::sleep(IPort &port, int ms, int shortestMs, int longestMs, QEventLoop *given)
{
    QEventLoop own;
    QEventLoop &loop = given ? *given : own;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&port, &IPort::portFailed, &loop, &QEventLoop::quit);
    timer.start(qBound(shortestMs, ms, longestMs));
    Sleepers().append(&loop);
    loop.exec();
    Sleepers().removeOne(&loop);
    QObject::disconnect(&port, &IPort::portFailed, &loop, &QEventLoop::quit);
}

bool LineWait::defaultRound(int ms)
{
    // Bytes still in the port's own buffer leave as the driver takes them,
    // not by the line's clock: waiting for that is waiting on the port.
    if (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(kBufferRoundMs)) {
        QCoreApplication::processEvents();
        return true;
    }
    sleep(port_, ms, bounds_.shortestRoundMs, bounds_.longestRoundMs);
    return true;
}

LineWait::Result LineWait::run(const std::function<bool()> &stop, const std::function<void()> &eachRound)
{
    rounds_ = 0;
    if (!port_.isOpen())
        return Result::Closed;
    const qint64 target = bounds_.pendingAtMost;
    qint64 pending = port_.outputPending();
    if (pending <= target)
        return Result::Done;

    QElapsedTimer clock;
    if (!nowMs_)
        clock.start();
    const auto now = [&] { return nowMs_ ? nowMs_() : clock.elapsed(); };
    const qint64 startedAt = now();
    qint64 least = pending;
    qint64 movedAt = startedAt;
    // The last round: how long it took and what the line carried in it.
    qint64 lastMs = 0;
    qint64 carried = 0;
    for (;;) {
        if (LineWaitsAbandoned)
            return Result::Abandoned;
        if (stop && stop())
            return Result::Stopped;
        const qint64 left = bounds_.totalMs < 0 ? -1 : bounds_.totalMs - (now() - startedAt);
        if (bounds_.totalMs >= 0 && left <= 0)
            return Result::Expired;
        if (bounds_.stillMs >= 0 && now() - movedAt > bounds_.stillMs)
            return Result::Stuck;
        // Until the line's clock says the target is reached; on a line
        // slower than its clock (a driver's queue that drains slowly), by
        // what it carried in the last round; on one that carried nothing,
        // twice as long as the last round.
        const qint64 excess = pending - target;
        qint64 ms = lineMs(excess);
        if (lastMs > 0 && carried == 0)
            ms = qMax(ms, lastMs * 2);
        else if (lastMs > 0 && carried > 0)
            ms = qMax(ms, (excess * lastMs + carried - 1) / carried);
        if (left >= 0)
            ms = qMin(ms, left);
        ms = qBound(qint64(bounds_.shortestRoundMs), ms, qint64(bounds_.longestRoundMs));
        const qint64 roundStart = now();
        const bool alive = round_ ? round_(int(ms)) : defaultRound(int(ms));
        ++rounds_;
        if (eachRound)
            eachRound();
        if (!alive)
            return Result::Failed;
        if (!port_.isOpen())
            return Result::Closed;
        if (LineWaitsAbandoned)
            return Result::Abandoned;
        const qint64 before = pending;
        pending = port_.outputPending();
        if (pending <= target)
            return Result::Done;
        lastMs = now() - roundStart;
        carried = before - pending; // less than 0 when another sender wrote meanwhile: not a measure
        if (carried < 0)
            lastMs = 0;
        if (pending < least) {
            least = pending;
            movedAt = now();
        }
    }
}
