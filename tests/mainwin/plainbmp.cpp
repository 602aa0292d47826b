/*
 * Writes the 14-byte file header and the 40-byte info header field by field, low byte first, then
 * the rows. Each pixel's blue, green and red are x*7, y*11 and x+y cut to a byte, so a test can
 * rebuild the expected colours.
 */
#include "plainbmp.h"

#include <cstdint>

QByteArray PlainBmp24(int width, int height)
{
    auto put = [](QByteArray &b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    // Rows are padded to whole 32-bit words: width 5 needs 15 bytes and is stored as 16.
    const int stride = ((width * 24 + 31) / 32) * 4;
    QByteArray b("BM");
    put(b, uint32_t(54 + stride * height), 4);
    put(b, 0, 4);
    put(b, 54, 4);
    put(b, 40, 4);
    put(b, uint32_t(width), 4);
    put(b, uint32_t(height), 4);
    put(b, 1, 2);
    put(b, 24, 2);
    put(b, 0, 4);
    put(b, uint32_t(stride * height), 4);
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, 0, 4);
    put(b, 0, 4);
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            row[3 * x] = char(x * 7);
            row[3 * x + 1] = char(y * 11);
            row[3 * x + 2] = char(x + y);
        }
        b += row;
    }
    return b;
}
