#pragma once
// The one wait for the line: sleeps by the line's clock until what is
// pending at the port (IPort::outputPending()) is down to a number of bytes.
// The pacer waits for room for the next text, the output drain and the
// port's close for the line to be clear; each gives its own bounds.
//
// A round sleeps as long as the line's clock says the line needs to carry
// what is pending beyond the target; on a line that carried less than that
// in the last round, longer (by the rate it carried; twice the last round
// when it carried nothing). What a round does is the caller's choice: the
// default moves the port's own buffer on when it holds bytes and otherwise
// lets the window run for the round's time (sleep()), waking early on wake()
// and when the port fails.
#include "iport.h"

#include <QtGlobal>

#include <functional>

class QEventLoop;

class LineWait
{
public:
    struct Bounds {
        // The wait is over once no more than this is pending.
        qint64 pendingAtMost = 0;
        // It gives up after this long in all (negative: no limit).
        qint64 totalMs = -1;
        // It gives up when nothing has left for this long (negative: no limit).
        qint64 stillMs = -1;
        // The shortest and the longest round; a round never outlasts what
        // is left of totalMs by more than the shortest.
        int shortestRoundMs = 5;
        int longestRoundMs = 100;
    };

    enum class Result {
        Done,    // no more than pendingAtMost is pending
        Stopped, // stop() said so
        Closed,  // the port is closed (or closed during the wait)
        Expired, // totalMs ran out
        Stuck,   // nothing left for stillMs
        Failed,  // a round said the port failed
        Abandoned, // the program ends at once (LineWaitsAbandoned): nothing waits on the line
    };

    // How long a round waits at most for the port's own buffer to move in
    // the default round.
    static constexpr int kBufferRoundMs = 2;

    LineWait(IPort &port, Bounds bounds);

    // One round of the wait, given how long the line's clock says it may
    // take (within the bounds); false when the port failed and the wait
    // should end.
    void setRound(std::function<bool(int ms)> round) { round_ = std::move(round); }
    // Milliseconds from any fixed point (default: a monotonic clock).
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

    // Waits. stop() is asked before every round and after it; eachRound()
    // runs after every round (a progress display).
    Result run(const std::function<bool()> &stop = {}, const std::function<void()> &eachRound = {});
    // The rounds the last run took.
    int rounds() const { return rounds_; }

    // How long the line needs to carry `bytes`, in whole milliseconds.
    static qint64 lineMs(qint64 bytes);
    // Lets the window run for `ms` (between the bounds given), ending early
    // on wake() and when the port fails. With `loop`, that loop is run (a
    // caller may have it quit on more).
    static void sleep(IPort &port, int ms, int shortestMs, int longestMs, QEventLoop *loop = nullptr);
    // Something that a waiting sender's stop() looks at has changed (a
    // cancel, a closing window): every sleep on the line wakes now and asks
    // again. Safe to call when nothing waits.
    static void wake();

private:
    bool defaultRound(int ms);

    IPort &port_;
    Bounds bounds_;
    std::function<bool(int)> round_;
    std::function<qint64()> nowMs_;
    int rounds_ = 0;
};
