#include "linepacer.h"

#include "iport.h"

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

LinePacer::LinePacer(IPort &port) : port_(port) {}

qint64 LinePacer::lineMs(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    return (bytes * 1000 + IPort::kLineBytesPerSecond - 1) / IPort::kLineBytesPerSecond;
}

void LinePacer::wake()
{
    for (QEventLoop *loop : Sleepers())
        loop->quit();
}

void LinePacer::sleep(IPort &port, int ms, QEventLoop *given)
{
    QEventLoop own;
    QEventLoop &loop = given ? *given : own;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&port, &IPort::portFailed, &loop, &QEventLoop::quit);
    timer.start(qBound(kShortestSleepMs, ms, kLongestSleepMs));
    Sleepers().append(&loop);
    loop.exec();
    Sleepers().removeOne(&loop);
    QObject::disconnect(&port, &IPort::portFailed, &loop, &QEventLoop::quit);
}

LinePacer::Result LinePacer::waitForRoom(const std::function<bool()> &stop, const std::function<void()> &eachRound)
{
    if (!port_.isOpen())
        return Result::Closed;
    const qint64 limit = qMax(kAheadBytes - nextBytes_, qMin(kMinAheadBytes, kAheadBytes));
    qint64 pending = port_.outputPending();
    if (pending <= limit)
        return Result::Room;

    QElapsedTimer clock;
    if (!nowMs_)
        clock.start();
    const auto now = [&] { return nowMs_ ? nowMs_() : clock.elapsed(); };
    qint64 least = pending;
    qint64 movedAt = now();
    // The last round: how long it took and what the line carried in it.
    qint64 lastMs = 0;
    qint64 carried = 0;
    for (;;) {
        if (LineWaitsAbandoned)
            return Result::Stuck; // the program ends at once: no waiting on the line
        if (stop && stop())
            return Result::Stopped;
        // Until the line's clock says the next text fits; on a line slower
        // than its clock (a driver's queue that drains slowly), by what it
        // carried in the last round; on one that carried nothing, twice as
        // long as the last round.
        const qint64 excess = pending - limit;
        qint64 ms = lineMs(excess);
        if (lastMs > 0 && carried == 0)
            ms = qMax(ms, lastMs * 2);
        else if (lastMs > 0 && carried > 0)
            ms = qMax(ms, (excess * lastMs + carried - 1) / carried);
        const qint64 startedAt = now();
        if (round_)
            round_(int(qBound<qint64>(qint64(kShortestSleepMs), ms, qint64(kLongestSleepMs))));
        else
            defaultRound(int(qBound<qint64>(qint64(kShortestSleepMs), ms, qint64(kLongestSleepMs))));
        if (eachRound)
            eachRound();
        if (!port_.isOpen())
            return Result::Closed;
        if (LineWaitsAbandoned)
            return Result::Stuck;
        // Woken for a cancel or a close: no text goes after it.
        if (stop && stop())
            return Result::Stopped;
        const qint64 before = pending;
        pending = port_.outputPending();
        if (pending <= limit)
            return Result::Room;
        lastMs = now() - startedAt;
        carried = before - pending; // less than 0 when another sender wrote meanwhile: not a measure
        if (carried < 0)
            lastMs = 0;
        if (pending < least) {
            least = pending;
            movedAt = now();
        } else if (now() - movedAt > kNoProgressMs) {
            return Result::Stuck;
        }
    }
}

void LinePacer::defaultRound(int ms)
{
    // Bytes still in the port's own buffer leave as the driver takes them,
    // not by the line's clock: waiting for that is waiting on the port.
    if (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(kRoundMs)) {
        QCoreApplication::processEvents();
        return;
    }
    sleep(port_, ms);
}
