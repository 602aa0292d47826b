#pragma once
// The bytes of a logo transfer, built in one place so that the send and the
// tests share one definition. Each QByteArray in a list is one text handed to
// the port as it is; nothing is added to it.
#include "logo/hdencoder.h"

#include <QByteArray>
#include <QList>
#include <array>

namespace logo {

// ---- SD unit ----

// The order of the 64 rows of an SD picture on the wire, as stored row
// indices (0 = bottom row): 62, 60, ..., 0, then 63, 61, ..., 1. Counted from
// the top, the first field is picture rows 1, 3, ..., 63 and the second rows
// 0, 2, ..., 62, each running top to bottom.
const std::array<int, 64> &FieldOrder();

// A 32-row picture goes out as two passes of its 32 rows, and each pass must
// run top to bottom like a field of a 64-row picture: stored rows 31, 30, ...,
// 0. Each picture row thus fills one line of both fields, so the picture shows
// the right way up at the full height. (Taking the 1024 stored bytes in their
// own order, bottom row first, would send it upside down.)
const std::array<int, 32> &HalfHeightRowOrder();

// The picture rows of an SD transfer: 64 texts of 32 bytes, each byte of the
// slot's LogoData (32 bytes per row, bottom row first) exclusive-or 255 when
// negative. logoLines 32: HalfHeightRowOrder twice; any other value:
// FieldOrder. Bytes missing from logoData count as 0.
QList<QByteArray> SdFieldRows(const QByteArray &logoData, int logoLines, bool negative);

inline QByteArray SdStatusRequest() { return QByteArrayLiteral("ARS    "); }
inline QByteArray SdTakeOff() { return QByteArrayLiteral("AT0"); }
inline QByteArray SdLoadCommand() { return QByteArrayLiteral("ALD"); }
inline QByteArray SdTakeOn() { return QByteArrayLiteral("AT1"); }
// "AFR" and one byte 100 - fadeBar (fadeBar 0..100; 100 gives the byte 0).
QByteArray SdFadeCommand(int fadeBar);

struct SdSendState {
    bool takeWasOn = false; // TAKE was on when the transfer began: restored after it
    int fadeBar = 100;      // the fade bar's value read at the start (1..100)
    bool negative = false;  // the Negative box
};

// The whole SD transfer, text by text: the status request, "AFR" with 0,
// "AT0", "ALD", the 64 row texts, "AT1" when TAKE was on, and the fade
// command twice. The waits between them are the sender's.
QList<QByteArray> SdFieldStream(const QByteArray &logoData, int logoLines, const SdSendState &state);

// ---- HD unit ----

inline QByteArray HdEraseCommand() { return QByteArrayLiteral("    KZE    "); }
inline QByteArray HdStreamStart() { return QByteArrayLiteral("    KZW"); }
// Six bytes 255, "end of transfer", four blanks, CR LF (27 bytes).
QByteArray HdStreamTrailer();

// One row text of the HD stream: for each pixel left to right, bits 0-7 of its
// word, then bits 8-15. storedRow counts from the bottom (0 = bottom row).
QByteArray HdImageRow(const QList<PixelWord> &pixels, int width, int storedRow);

// The whole HD transfer, text by text: "    KZW", the rows top row first,
// the trailer. Needs complete words.
QList<QByteArray> HdImageStream(const EncodedLogo &logo);

// All texts of a transfer joined: the bytes that reach the wire.
QByteArray Joined(const QList<QByteArray> &texts);

} // namespace logo
