/*
 * Builds the byte commands that set, clear and nudge the unit's clock, along with the offset's
 * label and its clamp. ClockCommand takes every field from the one date and time it is given.
 */
#include "clockcommand.h"

#include "core/numtext.h"

#include <algorithm>

namespace clockrules {

namespace {

void appendTwoDigits(QByteArray &out, int v)
{
    // Any value is first brought to 0..99: a year of 2024 gives 24, and -3 gives 97. The value 47
    // is then written as '4' and '7'.
    v = ((v % 100) + 100) % 100;
    out += char('0' + (v - v % 10) / 10);
    out += char('0' + v % 10);
}

} // namespace

QDateTime ShiftedInstant(const QDateTime &pcNow, long offsetSeconds)
{
    // Worked: 2024-03-01 00:00:10 with an offset of 30 gives 2024-02-29 23:59:40. An offset of -5
    // moves the clock 5 seconds later.
    const QDateTime wall(pcNow.date(), pcNow.time(), Qt::UTC);
    return wall.addSecs(-qint64(offsetSeconds));
}

QByteArray ClockCommand(const QDate &date, const QTime &time)
{
    QByteArray out("    KZC");
    appendTwoDigits(out, time.second());
    appendTwoDigits(out, time.minute());
    appendTwoDigits(out, time.hour());
    appendTwoDigits(out, date.day());
    appendTwoDigits(out, date.month());
    appendTwoDigits(out, date.year());
    out += '0';
    // Sunday, 7, becomes 0; Monday to Saturday keep 1 to 6.
    out += char('0' + date.dayOfWeek() % 7); // Qt: Monday 1 .. Sunday 7
    out += ' ';
    out += QByteArray(4, char(0xFF));
    out += "    ";
    return out;
}

QByteArray ClockCommand(const QDateTime &instant)
{
    return ClockCommand(instant.date(), instant.time());
}

QByteArray ClearClockCommand()
{
    return ClockCommand(QDate(2000, 1, 1), QTime(0, 0, 0));
}

QByteArray NudgeCommand(bool sooner)
{
    return sooner ? QByteArray("    ASO+ ") : QByteArray("    ASO- ");
}

QByteArray NudgeTrailer()
{
    return QByteArray(6, char(0xFF));
}

QString OffsetText(long offset)
{
    if (offset < 0)
        return QStringLiteral("Logo %1 sec Sooner").arg(numtext::Plain(-qint64(offset)));
    if (offset == 0)
        return QStringLiteral("None");
    return QStringLiteral("Logo %1 sec Later").arg(numtext::Plain(offset));
}

int ClampOffset(long offset)
{
    // Keeps -30..30, so 45 becomes 30 and -100 becomes -30; the result always fits in an int.
    return int(std::clamp<long>(offset, kOffsetMin, kOffsetMax));
}

} // namespace clockrules
