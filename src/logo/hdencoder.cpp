/*
 * Turns a parsed picture into the HD unit's pixel words: luma in the high byte and the chroma of
 * the pixel's pair in the low byte, with 0 wherever a pixel is transparent. FetchLogo walks the
 * rows bottom first and picks a conversion by depth: a fixed colour for 1 bit, the palette for 4
 * and 8 bits, the pixel bytes for 24. It then writes the size over the first two words of the top
 * row. The progress callback can cancel at set points before any words are kept.
 */
#include "hdencoder.h"

#include "logo/readcheck.h"

#include <algorithm>
#include <cmath>

namespace logo {

namespace {

// Nearest integer, halves to even (the default rounding mode).
int32_t roundEven(double x)
{
    return int32_t(std::nearbyint(x));
}

int32_t limit(int32_t v, int32_t lo, int32_t hi)
{
    return std::clamp(v, lo, hi);
}

int32_t luma(int32_t r, int32_t g, int32_t b)
{
    // The 128 inside rounds the scaled sum. White gives (220 * 255 + 128) / 256 = 219.6, so 220,
    // and black gives 0.5, which rounds to 0.
    return roundEven((66.0 * r + 129.0 * g + 25.0 * b + 128.0) / 256.0);
}

bool isKey(const Rgb &c, const KeySettings &k)
{
    return c.r == k.colorKeyR && c.g == k.colorKeyG && c.b == k.colorKeyB;
}

PixelWord word(int32_t y, int32_t chroma)
{
    return y * 256 + chroma;
}

} // namespace

Ycc ToYcc(int32_t r, int32_t g, int32_t b)
{
    return Ycc{luma(r, g, b), roundEven((-38.0 * r - 74.0 * g + 112.0 * b + 128.0) / 256.0 + 128.0),
               roundEven((112.0 * r - 94.0 * g - 18.0 * b + 128.0) / 256.0 + 128.0)};
}

Ycc ToYcc24(int32_t r, int32_t g, int32_t b)
{
    return Ycc{limit(luma(r, g, b), 16, 240), limit(roundEven((-38.0 * r - 74.0 * g + 112.0 * b) / 256.0 + 128.0), 16, 240),
               limit(roundEven((112.0 * r - 94.0 * g - 18.0 * b) / 256.0 + 128.0), 16, 240)};
}

EncodedLogo FetchLogo(const Picture &p, const KeySettings &keys, const EncodeProgress &progress)
{
    EncodedLogo out;
    out.width = p.width;
    out.height = p.height;
    const auto report = [&](double percent) { return !progress || progress(percent); };

    if (!report(5)) {
        out.cancelled = true;
        return out;
    }
    const int bits = p.bitsPerPixel;
    if (p.isNull() || p.width < 2 || p.width % 2 != 0 || p.pixelCount() > HdMaxPixels
        || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return out;

    const int32_t w = p.width;
    const int32_t h = p.height;
    // Every word starts as 0, so a pixel skipped as transparent stays 0.
    QList<PixelWord> px(qsizetype(w) * h, 0);

    // The chroma of a pair comes from its even pixel; a transparent even pixel
    // leaves the values of the last opaque one (0 before the first).
    int32_t cb = 0;
    int32_t cr = 0;

    if (bits == 1) {
        int32_t r = keys.oneBitR, g = keys.oneBitG, b = keys.oneBitB;
        if (r == 0 && g == 0 && b == 0)
            r = g = b = 192;
        const Ycc c = ToYcc(limit(r, 0, 255), limit(g, 0, 255), limit(b, 0, 255));
        for (int32_t row = 0; row < h; ++row) {
            const uint8_t *src = p.rowFromBottom(row);
            for (int32_t col = 0; col < w; ++col) {
                // With the width even, the parity of the flat index k equals the column's, so each
                // Cb/Cr pair lies within one row.
                const qsizetype k = qsizetype(row) * w + col;
                if (!p.indexAt(src, col)) // a set bit is transparent
                    px[k] = word(c.y, (k & 1) ? c.cr : c.cb);
            }
        }
    } else if (bits == 4 || bits == 8) {
        for (int32_t row = 0; row < h; ++row) {
            const uint8_t *src = p.rowFromBottom(row);
            for (int32_t col = 0; col < w; ++col) {
                const qsizetype k = qsizetype(row) * w + col;
                const Rgb c = p.paletteColour(p.indexAt(src, col));
                if (isKey(c, keys))
                    continue;
                const int32_t y = luma(c.r, c.g, c.b);
                // cb and cr carry over between pairs and rows, so an odd pixel whose even partner
                // is the key colour takes the chroma of the last opaque even pixel.
                if (!(k & 1)) {
                    const Ycc full = ToYcc(c.r, c.g, c.b);
                    cb = full.cb;
                    cr = full.cr;
                }
                px[k] = word(y, (k & 1) ? cr : cb);
            }
        }
    } else { // 24 bits
        const double dataBytes = double(ImageDataBytesFor(w, h, 24));
        for (int32_t row = 0; row < h; ++row) {
            const uint8_t *src = p.rowFromBottom(row);
            for (int32_t col = 0; col < w; ++col) {
                const qsizetype k = qsizetype(row) * w + col;
                // This is asked only every 512th pixel. The percent grows with three bytes per
                // pixel done, measured against ImageDataBytesFor's count, and a cancel here
                // returns with no words.
                if (k % 512 == 0 && !report(5.0 + 95.0 * 3.0 * double(k) / dataBytes)) {
                    out.cancelled = true;
                    return out;
                }
                const Rgb c{src[3 * col + 2], src[3 * col + 1], src[3 * col]};
                if (isKey(c, keys))
                    continue;
                if (!(k & 1)) {
                    const Ycc full = ToYcc24(c.r, c.g, c.b);
                    cb = full.cb;
                    cr = full.cr;
                }
                // The stored chroma is limited again: an odd pixel before any
                // opaque even one takes 0, limited to 16.
                px[k] = word(limit(luma(c.r, c.g, c.b), 16, 240), limit((k & 1) ? cr : cb, 16, 240));
            }
        }
    }

    const qsizetype top = qsizetype(h - 1) * w;
    // The check above makes w at least 2, so both size words fall inside the top row. A 720 by 480
    // picture gets 719 and 479 there, replacing its first two pixels.
    px[top] = w - 1;
    px[top + 1] = h - 1;

    if (!report(100)) {
        out.cancelled = true;
        return out;
    }
    // The words are handed over only after the last report, so a cancel at 100 still leaves none.
    out.pixels = std::move(px);
    out.complete = true;
    return out;
}

} // namespace logo
