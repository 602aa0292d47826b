#pragma once
// The bitmap files a logo got back from the unit is saved as, built in memory
// and written whole: the 256x64 1-bit picture of an SD unit and the
// 24-bit picture of the HD unit. Nothing here touches a window.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace logo {

// The 1-bit file is always this long: headers 54, palette 8, pixels 2048.
constexpr qsizetype kMonoBitmapBytes = 2110;

// The 1-bit file of a slot's SD picture (LogoData: 32 bytes a row, bottom row
// first). Palette black, white. Each pixel byte is the slot's byte
// exclusive-or 255, unchanged when negate (the Negative box) is ticked.
// Bytes missing from logoData count as 0.
QByteArray MonoLogoBitmap(const QByteArray &logoData, bool negate);

// The largest picture a saved 24-bit file may describe: a full HD frame.
// A reported size beyond it is not the unit's picture but a damaged header.
constexpr int64_t kMaxColourPixels = int64_t(1920) * 1080;

// Bytes of one 24-bit file row for a picture `width` pixels wide: 3 x width
// rounded up to a multiple of 4.
int64_t ColourRowBytes(int64_t width);
// The whole 24-bit file's length: 54 + height x row bytes.
int64_t ColourBitmapBytes(int64_t width, int64_t height);

// The 24-bit file of a picture width x height whose converted channels are
// `rgb`: blue, green, red for each pixel, pixels row by row from the top.
// Each channel is stored as its low 8 bits. Pixels beyond the end of `rgb`
// (not received) are written as 0. Empty when the size is not positive or
// exceeds kMaxColourPixels.
QByteArray ColourLogoBitmap(int32_t width, int32_t height, const QList<int16_t> &rgb);

// Replaces `path` with `bytes` through a temporary file in the same folder
// renamed over it at the end, so that a failure leaves any earlier file of
// that name as it was. On failure returns false with a sentence in *error.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace logo
