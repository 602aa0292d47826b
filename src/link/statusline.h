#pragma once
// Reading the unit's reply lines without a window: which word a line
// carries, the eight fields of the status line, the video-mode texts.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

enum class ReplyKind {
    Banner,    // "(C) Velmo"
    ModelWord, // "QNDL"
    Firmware,  // "KZ001M"
    Status,    // "Logo" and the eight fields
    ClockText, // "Time="
    Erased,    // "KZERA"
    TransferError, // "KZERR"
    Stored,    // "KZPGM"
    TimingStored,  // "KZTIM"
    ClockSet,  // "KZCLK"
    FotPps,    // "FOT" and "PPS"
    Other
};

// The first word found decides, in the order above.
ReplyKind ClassifyReply(const QByteArray &line);

struct StatusField {
    double number = 0; // as read, not rounded
    int32_t value = 0; // rounded halves to even, limited to 32 bits
};

// Fields 1..8 (index 0..7) of a status line: absent when the field was empty
// or the line ended before its comma.
struct StatusFields {
    std::array<std::optional<StatusField>, 8> field;
};

StatusFields ParseStatusLine(const QByteArray &line);

// " Video Mode:" CR LF " " + the mode's text, for the low five bits of value.
QString VideoModeText(int32_t value);
QString VideoModeName(int mode);

// What a status line makes of the window's values.
int IntensityBarFromField(double number);  // 0..99
int FadeBarFromField(int32_t value);       // 1..100
int MixBarFromField(int32_t value);        // 0..99
QString HorizontalPercentText(int32_t h);  // round(h * 100 / 255)
QString VerticalPercentText(int32_t v);    // round(v / 255 * 100)
int PreviewLeftTwips(int32_t h);           // 60..4080
int PreviewTopTwips(int32_t v);            // 240..3120

// The text between the first "Time" and the first "FOT", or nothing when
// "FOT" is missing or stands before "Time".
std::optional<QByteArray> ClockTextOf(const QByteArray &line);

// The text of a line from position p of its word up to, not including, the
// line's last character.
QByteArray TextFromWord(const QByteArray &line, const QByteArray &word);
