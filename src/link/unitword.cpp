/*
 * Keeps one countdown per confirmable word in the shared state. Await sets it, Tick lowers it each
 * heartbeat and, on reaching zero, shows and stores a warning, and Heard stops it and withdraws
 * that stored warning.
 */
#include "unitword.h"

#include "heartbeat.h"
#include "iport.h"
#include "linkcontext.h"

#include "core/sharedstate.h"

namespace unitword {

namespace {

constexpr long kTicksPerSecond = 1000 / Heartbeat::kIntervalMs;

SharedState::AwaitedWord &awaited(SharedState &st, Word word)
{
    return word == Word::Schedule ? st.AwaitedSchedule : st.AwaitedClock;
}

void tick(LinkContext &ctx, Word word)
{
    SharedState::AwaitedWord &a = awaited(ctx.state, word);
    // A count of 0 or below means nothing is awaited, so the warning fires only on the tick that
    // takes the count from 1 to 0.
    if (a.ticks <= 0 || --a.ticks > 0)
        return;
    // The full wait in seconds, rounded up: 401 ticks at 40 a second give (401 + 39) / 40 = 11 s.
    const QString text = NotConfirmed(word, (a.waited + kTicksPerSecond - 1) / kTicksPerSecond);
    a.warning = text;
    ctx.ShowError(text, 0, kNotConfirmedTitle);
}

} // namespace

long ReplyTicks(qint64 bytes)
{
    // 5% of the line time: at 960 bytes a second and 40 ticks a second, a
    // tick for every 480 bytes.
    constexpr qint64 bytesPerTick = IPort::kLineBytesPerSecond * (100 / kReplyLineTimePercent) / kTicksPerSecond;
    static_assert(100 % kReplyLineTimePercent == 0);
    // For example, 1000 bytes give 400 + ceil(1000 / 480) = 403 ticks, and negative bytes count as
    // 0.
    return kReplyToleranceSeconds * kTicksPerSecond
        + long((qMax<qint64>(0, bytes) + bytesPerTick - 1) / bytesPerTick);
}

long WaitTicks(qint64 bytes, qint64 pending)
{
    // The command's own bytes count even if the port reports fewer pending. For example, 20 bytes
    // behind 980 pending give ceil(980 * 40 / 960) = 41 line ticks plus ReplyTicks(20) = 401, so
    // 442 in all.
    const qint64 queued = qMax(bytes, pending);
    const qint64 lineTicks = (queued * kTicksPerSecond + IPort::kLineBytesPerSecond - 1) / IPort::kLineBytesPerSecond;
    return long(lineTicks) + ReplyTicks(bytes);
}

void Await(LinkContext &ctx, Word word, qint64 bytes)
{
    SharedState::AwaitedWord &a = awaited(ctx.state, word);
    a.ticks = WaitTicks(bytes, ctx.port.outputPending());
    a.waited = a.ticks;
}

void Tick(LinkContext &ctx)
{
    tick(ctx, Word::Schedule);
    tick(ctx, Word::Clock);
}

void Heard(LinkContext &ctx, Word word)
{
    SharedState::AwaitedWord &a = awaited(ctx.state, word);
    a.ticks = 0;
    if (a.warning.isEmpty())
        return;
    ctx.WithdrawError(a.warning);
    a.warning.clear();
}

QString NotConfirmed(Word word, long seconds)
{
    if (word == Word::Schedule)
        return QStringLiteral("The timing schedule went out, but the unit did not confirm that it stored it (no "
                              "\"KZTIM\" within %1 s). Check the unit, then send the schedule again.")
            .arg(seconds);
    return QStringLiteral("The clock command went out, but the unit did not confirm that its clock was set (no "
                          "\"KZCLK\" within %1 s). Check the unit, then send the time again.")
        .arg(seconds);
}

} // namespace unitword
