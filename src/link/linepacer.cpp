/*
 * Runs one LineWait bounded by the pacer's constants and the size of the next text, passes on a
 * caller's round and clock when set, and maps the wait's results onto the pacer's four.
 */
#include "linepacer.h"

LinePacer::LinePacer(IPort &port) : port_(port) {}

LinePacer::Result LinePacer::waitForRoom(const std::function<bool()> &stop, const std::function<void()> &eachRound)
{
    // The target leaves room for the next text but never drops below kMinAheadBytes: a 200-byte
    // text may go once 760 bytes are pending, a 900-byte one only at 240.
    LineWait wait(port_, {.pendingAtMost = qMax(kAheadBytes - nextBytes_, qMin(kMinAheadBytes, kAheadBytes)),
                          .stillMs = kNoProgressMs,
                          .shortestRoundMs = kShortestSleepMs,
                          .longestRoundMs = kLongestSleepMs});
    if (round_)
        wait.setRound([this](int ms) {
            round_(ms);
            return true;
        });
    if (nowMs_)
        wait.setClock(nowMs_);
    switch (wait.run(stop, eachRound)) {
    case LineWait::Result::Done:
        // Woken for a cancel or a close: no text goes after it.
        return wait.rounds() > 0 && stop && stop() ? Result::Stopped : Result::Room;
    case LineWait::Result::Stopped:
        return Result::Stopped;
    case LineWait::Result::Closed:
    case LineWait::Result::Failed:
        return Result::Closed;
    case LineWait::Result::Expired:
    case LineWait::Result::Stuck:
    case LineWait::Result::Abandoned:
        break;
    }
    return Result::Stuck;
}
