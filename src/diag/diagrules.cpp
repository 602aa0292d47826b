/*
 * Turns a diagnostics menu item and its typed answer into the bytes handed to the command builder.
 * Captions come from a table, questions from a switch. Parameter reads the answer as a whole
 * number, clamps it to the item's range, scales it where the unit counts in its own units, and
 * encodes it with RawByte, Hex2 or Dec2. Whether an item asks is judged by Question, so Parameter
 * must be given the same setting the question was asked with.
 */
#include "diagrules.h"

#include "core/numtext.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace diag {

namespace {

// Indexed by item number, so the order must stay that of mnuDiagSub.
const char *const kCaptions[kItemCount] = {
    "Toggle TAKE",   "TAKE OFF",          "TAKE ON",      "Fade Rate",     "Mix Level",
    "IRE Level",     "Horiz Posn",        "Vert Posn",    "Send Logo",     "Save Settings to EEPROM",
    "Save Logo to EEPROM", "Blink Test",  "Change ID Num", "Set Time ON",  "Set Time OFF",
    "Wakeup TQ",     "Sleep TQ",          "Retreive Settings", "Select Logo", "Retreive Logo",
    "Factory Reset", "Set Model #",       "Retreive Copyright", "Show Dialog"};

int units(double v)
{
    return int(numtext::RoundHalfEven(v));
}

QByteArray lastTwo(const QString &digits)
{
    // Pads one digit to two and cuts longer text to its last two: "A" gives "0A", "1F4" gives
    // "F4".
    return (QStringLiteral("0") + digits).right(2).toLatin1();
}

} // namespace

QString Caption(int index)
{
    if (index < 0 || index >= kItemCount)
        return QString();
    return QString::fromLatin1(kCaptions[index]);
}

QString Question(int index, const ItemSetting &s)
{
    switch (index) {
    case 3: return QStringLiteral("Enter a Fade Rate (0-99)");
    case 4: return QStringLiteral("Enter a Mix Percent (0-99)");
    case 5: return QStringLiteral("Enter an Intensity Percent (0-99)");
    case 6: return QStringLiteral("Enter a Horizontal Position Percent (0-99)");
    case 7: return QStringLiteral("Enter a Vertical Position Percent (0-99)");
    case 12: return QStringLiteral("Enter an ID Number (1-255)");
    case 13: return QStringLiteral("Enter Take ON Time (15-3825)Seconds");
    case 14: return QStringLiteral("Enter Take OFF Time (15-3825)Seconds");
    case 15:
        return s.wakeNodeAsked ? QStringLiteral("Enter Node to Wake-up (1-255) 0=All.") : QString();
    case 18: return QStringLiteral("Enter a Logo number (1-%1)").arg(LogoLimit(s.unitModel));
    case 21: return QStringLiteral("Enter a Model number (01,04,07,15,31)");
    default: return QString();
    }
}

QByteArray RawByte(int v)
{
    return QByteArray(1, char(uint8_t(std::clamp(v, 0, 255))));
}

QByteArray Hex2(int v)
{
    // The absolute value keeps a minus sign out; 256 gives "100" and so "00".
    return lastTwo(QString::number(std::abs(qint64(v)), 16).toUpper());
}

QByteArray Dec2(int v)
{
    return lastTwo(QString::number(std::abs(qint64(v))));
}

int HorizontalUnits(int percent, bool ntsc)
{
    // For 50 percent: NTSC 50/99*120+34 = 94.6, so 95 ("5F"); PAL 50/99*164+42 = 124.8, so 125.
    return ntsc ? units(percent / 99.0 * 120.0 + 34.0) : units(percent / 99.0 * 164.0 + 42.0);
}

int VerticalUnits(int percent, bool ntsc)
{
    return ntsc ? units(percent / 99.0 * 51.0 + 4.0) : units(percent / 99.0 * 64.0 + 4.0);
}

int TimeUnits(int seconds)
{
    // 15 s gives 1, 3825 s gives 3810*255/3825+1 = 255, and 60 s gives 45*255/3825+1 = 4.
    return units((seconds - 15.0) * 255.0 / 3825.0 + 1.0);
}

int LogoLimit(int unitModel)
{
    return unitModel == 5 ? 4 : unitModel;
}

std::optional<QByteArray> Parameter(int index, const QString &answer, const ItemSetting &s)
{
    // An asking item with an empty answer stops here, before the answer is read.
    const bool asks = !Question(index, s).isEmpty();
    if (asks && answer.isEmpty())
        return std::nullopt;
    const int n = asks ? numtext::ReadInt(answer) : 0;
    const auto clamped = [n](int lo, int hi) { return std::clamp(n, lo, hi); };

    switch (index) {
    case 3:
    // Fade rate and mix are sent inverted: 0 goes as 99, 99 as 0.
    case 4: return RawByte(99 - clamped(0, 99));
    case 5: return RawByte(clamped(0, 99));
    case 6: return Hex2(HorizontalUnits(clamped(0, 99), s.ntsc));
    case 7: return Hex2(VerticalUnits(clamped(0, 99), s.ntsc));
    case 12: return Hex2(clamped(0, 255));
    case 13:
    case 14: return RawByte(TimeUnits(clamped(15, 3825)));
    case 15: return asks ? Hex2(clamped(0, 255)) : QByteArrayLiteral("00");
    case 16:
    case 17: return QByteArrayLiteral("    ");
    case 18: {
        // Above the limit first, then below 1: with no model the limit is 0
        // and every answer becomes 1.
        int v = std::min(n, LogoLimit(s.unitModel));
        v = std::max(v, 1);
        return Dec2(v);
    }
    case 21: {
        // Any number but the five listed becomes model 4.
        const int v = (n == 1 || n == 4 || n == 7 || n == 15 || n == 31) ? n : 4;
        return Dec2(v);
    }
    default: return QByteArray();
    }
}

} // namespace diag
