/*
 * Reads the SKIPCOM switch and formats the command line and step counts.
 */
#include "startuprules.h"

#include "core/numtext.h"

int ParseSkipCom(const QString &commandLine)
{
    const QString L = commandLine.toUpper().trimmed();
    const qsizetype p = L.indexOf(QLatin1String("SKIPCOM"));
    if (p < 0)
        return -1;
    const QString s = L.mid(p + 7).trimmed().left(1);
    if (s.isEmpty())
        return -1;
    return numtext::ReadInt(s);
}

QString JoinCommandLine(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString StepsToTimeText(long steps)
{
    // 250 steps: 250 / 240 = 1 hour, 62 % 60 = 2 minutes, 2 × 15 = 30 seconds.
    return numtext::HmsText(steps / 240, (steps / 4) % 60, (steps % 4) * 15);
}
