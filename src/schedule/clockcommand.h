#pragma once
// The unit's clock commands: setting its clock from one instant, the two
// one-second nudges and the cleared clock, and the texts of the clock
// offset. Plain rules, no widgets.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace clockrules {

// The offset the operator may choose, in seconds.
constexpr int kOffsetMin = -30;
constexpr int kOffsetMax = 30;

// The wall-clock instant to send: the PC's date and time as shown, less the
// offset. The arithmetic is on the date and time themselves (no time zone
// and no daylight-saving jump comes into it), so the clock the unit is given
// is the PC's clock shifted by exactly the offset, across midnight, month and
// year ends and leap days.
QDateTime ShiftedInstant(const QDateTime &pcNow, long offsetSeconds);

// "    KZC", seconds, minutes, hours, day, month, year modulo 100 (two digits
// each), "0", the weekday (0 = Sunday), a blank, four 0xFF and four blanks:
// 30 bytes, every field taken from the one instant given.
QByteArray ClockCommand(const QDate &date, const QTime &time);
QByteArray ClockCommand(const QDateTime &instant);

// The clock set to 00:00:00 on 2000-01-01 (a Saturday).
QByteArray ClearClockCommand();

// One-second nudges: the first text, then the six 0xFF that must follow it
// directly.
QByteArray NudgeCommand(bool sooner);
QByteArray NudgeTrailer();

// The offset label: "Logo 5 sec Sooner", "None", "Logo 12 sec Later".
QString OffsetText(long offset);

// The offset limited to the range the slider offers.
int ClampOffset(long offset);

} // namespace clockrules
