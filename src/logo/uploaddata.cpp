/*
 * Turns what a unit sends back into picture data. The SD block is unscrambled into slot order. For
 * the HD stream, the functions find where the picture starts, read its size from the first four
 * stored bytes, report progress and convert 4:2:2 groups to blue, green and red. UploadSizeOf's N
 * bounds both HdStreamBytes and ConvertUpload, and no function keeps state between calls.
 */
#include "uploaddata.h"

#include "logo/streams.h"

#include <algorithm>
#include <cmath>

namespace logo {

bool SdBlockToLogoData(const QByteArray &block, QByteArray *logoData)
{
    const qsizetype at = block.indexOf("SD");
    if (at < 0)
        return false;
    const qsizetype from = at + 2;
    if (block.size() - from < 2048)
        return false;
    QByteArray out(2048, '\0');
    const std::array<int, 64> &order = FieldOrder();
    // Chunk k of the block, counted from just after "SD", lands at chunk order[k] of the output,
    // with each byte complemented.
    for (int k = 0; k < 64; ++k) {
        const char *src = block.constData() + from + k * 32;
        char *dst = out.data() + order[size_t(k)] * 32;
        for (int i = 0; i < 32; ++i)
            dst[i] = char(uint8_t(src[i]) ^ 0xFF);
    }
    *logoData = out;
    return true;
}

qsizetype HdPictureStart(const QByteArray &firstChunk)
{
    const qsizetype at = firstChunk.indexOf(kHdUploadWord);
    // sizeof counts the terminating null, so sizeof - 1 is the word's length, and the extra 1
    // skips the character after it: a word found at 10 gives 10 + 6 + 1 = 17.
    return at < 0 ? -1 : at + qsizetype(sizeof kHdUploadWord - 1) + 1;
}

int HdUploadProgress(qsizetype storedBytes)
{
    const double v = std::nearbyint(double(storedBytes) / 5242.0);
    return int(std::min(v, 100.0));
}

qsizetype HdStreamBytes(const QByteArray &stored)
{
    if (stored.size() < 4)
        return 0;
    const UploadSize size = UploadSizeOf(stored);
    // Size bytes 0x3F 0x01 0xEF 0x00 give W = 320 and H = 240, so 153,600 picture bytes plus the
    // end byte: 153,601.
    return std::min<qsizetype>(qsizetype(size.width) * 2 * size.height, kUploadMaxPictureBytes) + 1;
}

int HdUploadProgress(qsizetype storedBytes, qsizetype streamBytes)
{
    if (streamBytes <= 0)
        return HdUploadProgress(storedBytes);
    const qsizetype part = std::clamp<qsizetype>(storedBytes, 0, streamBytes);
    // Clamping first keeps the share within 0..100: 153,600 of 153,601 stored bytes gives 99, and
    // only the last byte gives 100.
    return int(part * 100 / streamBytes);
}

UploadSize UploadSizeOf(const QByteArray &stored)
{
    UploadSize s;
    if (stored.size() < 4)
        return s;
    const auto b = [&](int i) { return int32_t(uint8_t(stored.at(i))); };
    // Plain ints: a high byte of 128 or more is a size, not an overflow.
    s.width = b(1) * 256 + b(0) + 1;
    s.height = b(3) * 256 + b(2) + 1;
    const qsizetype n = qsizetype(s.width) * 2 * s.height;
    s.pictureBytes = std::clamp<qsizetype>(n, kUploadMinPictureBytes, kUploadMaxPictureBytes);
    return s;
}

namespace {

inline int16_t channel(double v)
{
    const double r = std::nearbyint(v);
    return int16_t(r < 0 ? 0 : r > 255 ? 255 : r);
}

} // namespace

QList<int16_t> ConvertUpload(const QByteArray &stored, qsizetype received, const UploadSize &size,
                             const KeyColour &key)
{
    received = std::min(received, stored.size());
    const qsizetype limit = std::min(size.pictureBytes, received);
    QList<int16_t> rgb;
    if (limit <= 0)
        return rgb;
    // Only groups all of whose bytes were received.
    const qsizetype groups = std::min((limit + 3) / 4, received / 4);
    rgb.resize(groups * 6);
    int16_t *out = rgb.data();
    const uint8_t *in = reinterpret_cast<const uint8_t *>(stored.constData());
    // Only the low byte of each key channel counts, so 300 gives 44.
    const int16_t kb = int16_t(key.b & 0xFF), kg = int16_t(key.g & 0xFF), kr = int16_t(key.r & 0xFF);
    for (qsizetype g = 0; g < groups; ++g) {
        const uint8_t *q = in + g * 4;
        int u = q[0], y0 = q[1], v = q[2], y1 = q[3];
        const bool firstKeyed = u == 0 || y0 == 0;
        const bool secondKeyed = v == 0 || y1 == 0;
        // A keyed Y0 of 0 is replaced by 128, so the second pixel's y1 / y0 scale never divides by
        // zero.
        if (firstKeyed)
            u = y0 = 128;
        if (secondKeyed)
            v = y1 = 128;
        const double R = std::nearbyint(y0 + 1.370705 * (v - 128));
        const double G = std::nearbyint(y0 - 0.698001 * (v - 128) - 0.337633 * (u - 128));
        const double B = std::nearbyint(y0 + 1.732446 * (u - 128));
        int16_t *o = out + g * 6;
        if (firstKeyed) {
            o[0] = kb;
            o[1] = kg;
            o[2] = kr;
        } else {
            o[0] = channel(B * 1.16);
            o[1] = channel(G * 1.16);
            o[2] = channel(R * 1.16);
        }
        if (secondKeyed) {
            o[3] = kb;
            o[4] = kg;
            o[5] = kr;
        } else {
            // The second pixel reuses the first pixel's channels, scaled by its own luma: y0 = 100
            // and y1 = 150 make it 1.5 times as bright before the limit.
            o[3] = channel(B * 1.16 * y1 / y0);
            o[4] = channel(G * 1.16 * y1 / y0);
            o[5] = channel(R * 1.16 * y1 / y0);
        }
    }
    return rgb;
}

} // namespace logo
