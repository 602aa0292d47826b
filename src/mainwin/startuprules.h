#pragma once
// Start-up rules that need no window.
#include <QString>
#include <QStringList>

// The COM port that the SKIPCOM switch leaves out of every port scan, or -1.
// The command line is upper-cased and trimmed; the first character after the
// word (blanks skipped) is read as a number, so "SKIPCOM 3" and "skipcom3"
// give 3, "SKIPCOM12" gives 1 and a non-digit gives 0.
int ParseSkipCom(const QString &commandLine);

// The command line as one text, as the program received it.
QString JoinCommandLine(const QStringList &arguments);

// "H:MM:SS" of a count of 15-second steps (100 -> "0:25:00").
QString StepsToTimeText(long steps);
