#pragma once
// The unit's word on a command that it confirms: "KZTIM" once it has stored
// the timing schedule, "KZCLK" once its clock is set. After such a command
// has been handed to the port, the heartbeat counts down the time the unit
// has to answer (the line time of what is queued, then the reply tolerance,
// ReplyTicks, as for a logo). Should the wait run out, the
// operator is told that the unit did not confirm and what to do; should the
// word come after all, that is taken back. Nothing is held meanwhile: the
// wait is a count in the shared state, not a loop.
#include <QString>
#include <QtGlobal>

struct LinkContext;
struct SharedState;

namespace unitword {

enum class Word {
    Schedule, // "KZTIM"
    Clock,    // "KZCLK"
};

// The unit's reply tolerance: once the last byte of a command or stream it
// answers has left, the unit has this many seconds, and a share of the line
// time of that command or stream at 960 bytes a second (5%, for a line a
// little slower than that), to say its word.
inline constexpr long kReplyToleranceSeconds = 10;
inline constexpr long kReplyLineTimePercent = 5;
// That tolerance for a command or stream of this many bytes, in heartbeat
// ticks. Every wait for the unit's word (schedule, clock, HD picture) uses it.
long ReplyTicks(qint64 bytes);
// The whole wait for a command of `bytes` handed to the port with `pending`
// bytes (the command's among them) still queued for the line.
long WaitTicks(qint64 bytes, qint64 pending);

// The command went out: its word is awaited from now on (again, if it was
// already).
void Await(LinkContext &ctx, Word word, qint64 bytes);
// One heartbeat tick: counts the waits down and says so when one runs out.
void Tick(LinkContext &ctx);
// The unit's word came: the wait ends, and a warning that it never came is
// taken back.
void Heard(LinkContext &ctx, Word word);

// Said when the word did not come within `seconds`.
QString NotConfirmed(Word word, long seconds);
inline const QString kNotConfirmedTitle = QStringLiteral("Task incomplete");

} // namespace unitword
