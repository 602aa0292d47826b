/*
 * Turns a box's text into a percentage limited to 0..100, then into the unit's NTSC or PAL
 * position value and its two-digit hex parameter, and converts between percentages and the
 * preview's twip edges in both directions. The text is checked by IsDecimalNumber before any
 * number is read from it. The functions keep no state.
 */
#include "positionrules.h"

#include "core/numtext.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace position {

Range VerticalRange(Standard s)
{
    return s == Standard::Ntsc ? Range{4, 55} : Range{6, 68};
}

Range HorizontalRange(Standard s)
{
    return s == Standard::Ntsc ? Range{34, 154} : Range{42, 206};
}

// One index walks leading blanks, an optional sign, digits with an optional fraction, and an
// exponent only once a mantissa digit was seen: " -.5e3 " passes, while ".", "5e" and "e5" fail.
bool IsDecimalNumber(QStringView text)
{
    const qsizetype n = text.size();
    auto blank = [&](qsizetype i) { return text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'); };
    auto digit = [&](qsizetype i) { return text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); };
    qsizetype i = 0;
    while (i < n && blank(i))
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (i < n && digit(i)) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && digit(i)) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        bool expDigits = false;
        while (i < n && digit(i)) {
            ++i;
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    while (i < n && blank(i))
        ++i;
    return i == n;
}

std::optional<int> PercentFromText(QStringView text)
{
    if (!IsDecimalNumber(text))
        return std::nullopt;
    // Limited before it becomes an integer, so that no number overflows.
    const double v = numtext::RoundHalfEven(numtext::ReadNumber(text));
    // "150" gives 100, "-3" gives 0, "2.5" gives 2.
    return int(std::clamp(v, 0.0, 100.0));
}

int VerticalUnitValue(int percent, Standard s)
{
    const double v = percent;
    // At 50% NTSC, 25.5+4 = 29.5 rounds to 30; at 50% PAL, 31+6 = 37.
    const double unit = s == Standard::Ntsc ? v * 51 / 100 + 4 : v * 62 / 100 + 6;
    return int(numtext::RoundHalfEven(unit));
}

int HorizontalUnitValue(int percent, Standard s)
{
    const double h = percent;
    // At 33% NTSC, 39.6 is cut to 39, plus 34 gives 73.
    return s == Standard::Ntsc ? int(std::floor(h * 120 / 100)) + 34 : int(std::floor(h * 164 / 100)) + 42;
}

int VerticalUnitValueLimited(int percent, Standard s)
{
    const Range r = VerticalRange(s);
    // For 0..100 the value already stays in range (100% gives 55 NTSC, 68 PAL); the clamp catches
    // percentages outside that.
    return std::clamp(VerticalUnitValue(percent, s), r.low, r.high);
}

int HorizontalUnitValueLimited(int percent, Standard s)
{
    const Range r = HorizontalRange(s);
    return std::clamp(HorizontalUnitValue(percent, s), r.low, r.high);
}

QByteArray HexParameter(int unitValue)
{
    QByteArray hex = QByteArray::number(unitValue, 16).toUpper();
    while (hex.size() < 2)
        hex.prepend('0');
    return hex;
}

int TopFromPercent(int percent)
{
    // 50% gives 1440+240 = 1680, and 100% reaches TopMax 3120.
    return int(numtext::RoundHalfEven(double(percent) / 100 * 2880)) + TopMin;
}

int LeftFromPercent(int percent)
{
    return int(std::floor(double(percent) * 4020 / 100)) + LeftMin;
}

int PercentFromTop(int top)
{
    return int(numtext::RoundHalfEven(double(top - TopMin) * 100 / 2880));
}

int PercentFromLeft(int left)
{
    // Reverses LeftFromPercent up to rounding: 1386 (from 33%) gives 32.985, which rounds back to
    // 33.
    return int(numtext::RoundHalfEven(double(left - LeftMin) * 100 / 4020));
}

int ClampTop(int top)
{
    return std::clamp(top, TopMin, TopMax);
}

int ClampLeft(int left)
{
    return std::clamp(left, LeftMin, LeftMax);
}

} // namespace position
