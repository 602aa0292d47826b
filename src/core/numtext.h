#pragma once
#include <optional>
// Number-text rules shared by the whole program: the lenient reading of a
// number typed, stored or received, rounding with halves to even, and the two
// written forms (blank-signed " 3" / "-1" and plain "3").
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace numtext {

// Reads a decimal number leniently: leading blanks are skipped, an optional
// sign, digits, an optional fraction and an optional exponent; reading stops
// at the first character that cannot continue the number. No number reads 0.
double ReadNumber(QStringView text);
double ReadNumber(const QByteArray &text);

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
// A text that is wholly a decimal number (blanks around it allowed, an
// exponent too), read in the C locale; nothing when it is anything else.
std::optional<double> WholeNumber(const QString &text);

// Rounds halves to even and limits the result to the range of a 32-bit int
// (so that hostile input never overflows a conversion).
int32_t ToInt32(double value);

// Lenient read followed by rounding to a 32-bit integer.
int32_t ReadInt(QStringView text);
int32_t ReadInt(const QByteArray &text);

// " 3" for 3, "-1" for -1.
QString BlankSigned(qint64 n);
// "3", "-1".
QString Plain(qint64 n);

// The 4-character fade-time label for a fade bar value 1..100
// (" .05" at 100, " .95" at 82, "1.00" at 81, "5.00" at 1).
QString FadeLabel(int barValue);

// "H:MM:SS": the hour without a leading zero, minutes and seconds in two digits.
QString HmsText(long hours, long minutes, long seconds);

// Booleans as stored: trimmed text compared case-insensitively with "TRUE".
bool IsTrue(const QString &text);
QString BoolText(bool value);

} // namespace numtext
