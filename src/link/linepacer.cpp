#include "linepacer.h"

#include "iport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

LinePacer::LinePacer(IPort &port) : port_(port) {}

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
    for (;;) {
        if (stop && stop())
            return Result::Stopped;
        if (round_)
            round_();
        else
            defaultRound();
        if (eachRound)
            eachRound();
        if (!port_.isOpen())
            return Result::Closed;
        pending = port_.outputPending();
        if (pending <= limit)
            return Result::Room;
        if (pending < least) {
            least = pending;
            movedAt = now();
        } else if (now() - movedAt > kNoProgressMs) {
            return Result::Stuck;
        }
    }
}

void LinePacer::defaultRound()
{
    if (port_.bytesToWrite() > 0)
        port_.waitForBytesWritten(kRoundMs);
    QEventLoop loop;
    QTimer::singleShot(kRoundMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
