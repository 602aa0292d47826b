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
#include "iport.h"

#include <QtGlobal>

#include <functional>


class LinePacer
{
public:
    // About one second of line time.
    static constexpr qint64 kAheadBytes = IPort::kLineBytesPerSecond;
    // What must still be queued when a text too long to fit goes out: a
    // quarter of a second, so that the line does not run dry meanwhile.
    static constexpr qint64 kMinAheadBytes = IPort::kLineBytesPerSecond / 4;
    // One round of the wait: short, so that the line is refilled as soon as
    // it has room and never runs dry while a sender waits.
    static constexpr int kRoundMs = 2;
    // The wait gives up when nothing has left for this long.
    static constexpr int kNoProgressMs = 3000;

    enum class Result {
        Room,    // the next text fits (see setNextBytes): it may go
        Stopped, // stop() said so
        Closed,  // the port is closed (or closed during the wait)
        Stuck,   // nothing left for kNoProgressMs
    };

    explicit LinePacer(IPort &port);

    // What one round of waiting does (default: waits up to kRoundMs for the
    // port's buffer to move, then runs the window's events for kRoundMs).
    void setRound(std::function<void()> round) { round_ = std::move(round); }
    // Milliseconds from any fixed point (default: a monotonic clock).
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
    // The size of the text to go out next (default 0): there is room once
    // it and what is pending come to at most kAheadBytes, or, for a text
    // longer than kAheadBytes - kMinAheadBytes, once kMinAheadBytes are left.
    void setNextBytes(qint64 bytes) { nextBytes_ = qMax<qint64>(0, bytes); }

    // Waits until the port has room for the next text. stop() is asked
    // before every round; eachRound() runs after every round (a progress
    // display).
    Result waitForRoom(const std::function<bool()> &stop = {}, const std::function<void()> &eachRound = {});

private:
    void defaultRound();

    IPort &port_;
    std::function<void()> round_;
    std::function<qint64()> nowMs_;
    qint64 nextBytes_ = 0;
};
