/*
 * Reads the unit's reply lines without touching any window. ClassifyReply picks a kind by the
 * first matching word, ParseStatusLine cuts the comma-ended fields after "Logo", and the
 * converters below map field values onto bars, percent texts and preview positions. Every function
 * here is free and keeps no state.
 */
#include "statusline.h"

#include "core/numtext.h"

#include <algorithm>

ReplyKind ClassifyReply(const QByteArray &line)
{
    // The order of the tests decides: a line holding both "Logo" and "KZERR" comes back as Status,
    // because the earlier test wins.
    if (line.contains("(C) Velmo"))
        return ReplyKind::Banner;
    if (line.contains("QNDL"))
        return ReplyKind::ModelWord;
    if (line.contains("KZ001M"))
        return ReplyKind::Firmware;
    if (line.contains("Logo"))
        return ReplyKind::Status;
    if (line.contains("Time="))
        return ReplyKind::ClockText;
    if (line.contains("KZERA"))
        return ReplyKind::Erased;
    if (line.contains("KZERR"))
        return ReplyKind::TransferError;
    if (line.contains("KZPGM"))
        return ReplyKind::Stored;
    if (line.contains("KZTIM"))
        return ReplyKind::TimingStored;
    if (line.contains("KZCLK"))
        return ReplyKind::ClockSet;
    if (line.contains("FOT") && line.contains("PPS"))
        return ReplyKind::FotPps;
    return ReplyKind::Other;
}

StatusFields ParseStatusLine(const QByteArray &line)
{
    StatusFields out;
    const qsizetype logo = line.indexOf("Logo");
    if (logo < 0)
        return out;
    // Fields start just after "Logo", and each ends at a comma. For "Logo5,,7,x": field 0 is 5,
    // field 1 is absent because it is empty, field 2 is 7, and "x" is never read because no comma
    // follows it.
    qsizetype s = logo + 4;
    for (int k = 0; k < 8; ++k) {
        const qsizetype e = line.indexOf(',', s);
        if (e < 0)
            break;
        if (e > s) {
            StatusField f;
            f.number = numtext::ReadNumber(line.mid(s, e - s));
            f.value = numtext::ToInt32(f.number);
            out.field[k] = f;
        }
        s = e + 1;
    }
    return out;
}

QString VideoModeName(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("SDTV 486i/M 4:3 4:4:4");
    case 2: return QStringLiteral("SDTV 486i 16:9 4:2:2");
    case 3: return QStringLiteral("SDTV 486i 4:3 4:2:2");
    case 9: return QStringLiteral("SDTV 568i/50 4:3 4:2:2");
    case 10: return QStringLiteral("SDTV 586i 16:9 4:2:2");
    case 11: return QStringLiteral("SDTV 586i 4:3 4:2:2");
    case 17: return QStringLiteral("HDTV 1035i/29.97/30 4:3 4:2:2");
    case 18: return QStringLiteral("HDTV 1080i/29.97/30 16:9 4:2:2");
    case 19: return QStringLiteral("HDTV 1080p/30 16:9 4:2:2");
    case 20: return QStringLiteral("HDTV 720p/M/60 16:9 4:2:2");
    case 25: return QStringLiteral("HDTV 1080i/25 16:9 4:2:2");
    case 26: return QStringLiteral("HDTV 1080p/25 16:9 4:2:2");
    case 28: return QStringLiteral("HDTV 1080i/50 16:9 4:2:2");
    case 29: return QStringLiteral("HDTV 1080i/23.98/24 16:9 4:2:2");
    default: return QStringLiteral("unknown");
    }
}

QString VideoModeText(int32_t value)
{
    // Only the low five bits pick the mode: a value of 50 gives 18, the 1080i/29.97/30 text.
    return QStringLiteral(" Video Mode:\r\n ") + VideoModeName(int(value & 31));
}

int IntensityBarFromField(double number)
{
    // The clamp applies to the raw number before scaling, so 51 gives round(51 * 100 / 255) = 20.
    if (number < 0)
        return 0;
    if (number > 99)
        return 99;
    return numtext::ToInt32(number * 100.0 / 255.0);
}

int FadeBarFromField(int32_t value)
{
    // A value of 0 gives 100 and 99 gives 1. Working in qint64 keeps 100 - value from overflowing
    // for the most negative int32.
    const qint64 v = 100 - qint64(value);
    return int(std::clamp<qint64>(v, 1, 100));
}

int MixBarFromField(int32_t value)
{
    return std::clamp(value, 0, 99);
}

QString HorizontalPercentText(int32_t h)
{
    return numtext::Plain(numtext::ToInt32(double(h) * 100.0 / 255.0));
}

QString VerticalPercentText(int32_t v)
{
    return numtext::Plain(numtext::ToInt32(double(v) / 255.0 * 100.0));
}

int PreviewLeftTwips(int32_t h)
{
    // An h of 0 gives 60 and 255 gives 4080; 128 gives round(2017.9 + 60) = 2078.
    return std::clamp(numtext::ToInt32(double(h) / 255.0 * 4020.0 + 60.0), 60, 4080);
}

int PreviewTopTwips(int32_t v)
{
    return std::clamp(numtext::ToInt32(double(v) / 255.0 * 2880.0 + 240.0), 240, 3120);
}

std::optional<QByteArray> ClockTextOf(const QByteArray &line)
{
    const qsizetype fot = line.indexOf("FOT");
    const qsizetype time = line.indexOf("Time");
    // For "Time=12:00 FOT", the result keeps the trailing space: "Time=12:00 ".
    if (fot < 0 || time < 0 || fot < time)
        return std::nullopt;
    return line.mid(time, fot - time);
}

QByteArray TextFromWord(const QByteArray &line, const QByteArray &word)
{
    const qsizetype p = line.indexOf(word);
    if (p < 0)
        return {};
    // For "KZPGM 3\r" with the word "KZPGM", the result is "KZPGM 3". The max keeps the length
    // from going below zero.
    return line.mid(p, std::max<qsizetype>(0, line.size() - p - 1));
}
