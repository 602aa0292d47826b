#pragma once
// Keeps what is queued for the unit to about a second of the line's time.
//
// The port, the driver and a pseudo-terminal take bytes far faster than the
// 9600-baud line carries them. IPort::outputPending() counts what is queued
// beyond what the line can have carried (the port's buffer, the driver's
// queue and the line clock of the writes); a sender waits here, letting the
// window run, until the next text fits within kAheadBytes beside what is
// pending before it hands that text over. So a cancel, a closing window or a
// lost line stops the sender with no more than about a second of line time
// still to go out, and the texts themselves are never split. A text longer
// than that goes out whole once the line is down to kMinAheadBytes, which
// keeps it fed.
//
// The wait sleeps: a timer set from the line's clock (the time the line
// needs to carry what is pending beyond the room; longer on a line that
// carried less than that in the last round) wakes it when the next text
// fits. It wakes early when the port fails and when wake() says that
// something a sender's stop() looks at has changed (a cancel, a closing
// window); anything else that stop() looks at is seen within kLongestSleepMs.
// The wait is LineWait's, the one wait for the line, with the bounds below.
#include "iport.h"
#include "linewait.h"

#include <QtGlobal>

#include <functional>

class QEventLoop;

class LinePacer
{
public:
    // About one second of line time.
    static constexpr qint64 kAheadBytes = IPort::kLineBytesPerSecond;
    // What must still be queued when a text too long to fit goes out: a
    // quarter of a second, so that the line does not run dry meanwhile.
    static constexpr qint64 kMinAheadBytes = IPort::kLineBytesPerSecond / 4;
    // The longest sleep of a wait: what a stop() looks at and nothing
    // announces (see wake()) is seen within this.
    static constexpr int kLongestSleepMs = 100;
    // The shortest: a line a little slower than its clock is not chased in
    // rounds of a millisecond or two.
    static constexpr int kShortestSleepMs = 5;
    // How long a round waits at most for the port's own buffer to move (the
    // default round, and a caller's own round, see setRound).
    static constexpr int kRoundMs = LineWait::kBufferRoundMs;
    // The wait gives up when nothing has left for this long.
    static constexpr int kNoProgressMs = 3000;

    enum class Result {
        Room,    // the next text fits (see setNextBytes): it may go
        Stopped, // stop() said so
        Closed,  // the port is closed (or closed during the wait)
        Stuck,   // nothing left for kNoProgressMs
    };

    explicit LinePacer(IPort &port);

    // What one round of waiting does instead of the default (which moves
    // the port's own buffer on when it holds bytes, else sleeps; see
    // sleep()). The round is given how long the line's clock says it may
    // sleep (at most kLongestSleepMs). A round without that argument is a
    // test's own step that drives the window itself.
    void setRound(std::function<void(int ms)> round) { round_ = std::move(round); }
    void setRound(std::function<void()> round)
    {
        round_ = [round = std::move(round)](int) { round(); };
    }
    // Milliseconds from any fixed point (default: a monotonic clock).
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
    // The size of the text to go out next (default 0): there is room once
    // it and what is pending come to at most kAheadBytes, or, for a text
    // longer than kAheadBytes - kMinAheadBytes, once kMinAheadBytes are left.
    void setNextBytes(qint64 bytes) { nextBytes_ = qMax<qint64>(0, bytes); }

    // Waits until the port has room for the next text. stop() is asked
    // before every round and after it; eachRound() runs after every round
    // (a progress display).
    Result waitForRoom(const std::function<bool()> &stop = {}, const std::function<void()> &eachRound = {});

    // Something that a waiting sender's stop() looks at has changed (a
    // cancel, a closing window): every wait on the line wakes now and asks
    // again. Safe to call when nothing waits.
    static void wake() { LineWait::wake(); }
    // How long the line needs to carry `bytes`, in whole milliseconds.
    static qint64 lineMs(qint64 bytes) { return LineWait::lineMs(bytes); }
    // Lets the window run for `ms` (between kShortestSleepMs and
    // kLongestSleepMs), ending early on wake() and when the port fails.
    // With `loop`, that loop is run (a caller may have it quit on more).
    static void sleep(IPort &port, int ms, QEventLoop *loop = nullptr)
    {
        LineWait::sleep(port, ms, kShortestSleepMs, kLongestSleepMs, loop);
    }

private:
    IPort &port_;
    std::function<void(int)> round_;
    std::function<qint64()> nowMs_;
    qint64 nextBytes_ = 0;
};
