#pragma once
// The HD unit's pixel encoder: a parsed picture and the key settings in, one
// 16-bit YCbCr 4:2:2 word per pixel out (0 = transparent), with the picture's
// size in the first two words of its top row.
#include "logo/bitmap.h"

#include <QList>
#include <cstdint>
#include <functional>

namespace logo {

// One HD pixel as sent: bits 15-8 the luma, bits 7-0 the chroma of the
// pixel's pair (Cb at an even index, Cr at an odd index). 0 is transparent.
using PixelWord = int32_t;

struct KeySettings {
    // The key colour: a palette or pixel colour equal to it is transparent
    // (4-, 8- and 24-bit pictures). ColorKeyR/G/B.
    int32_t colorKeyR = 0;
    int32_t colorKeyG = 0;
    int32_t colorKeyB = 0;
    // The colour of the clear bits of a 1-bit picture (OneBitR/G/B);
    // all three 0 means grey 192, 192, 192.
    int32_t oneBitR = 0;
    int32_t oneBitG = 0;
    int32_t oneBitB = 0;
};

struct Ycc {
    int32_t y = 0;
    int32_t cb = 0;
    int32_t cr = 0;
    friend bool operator==(const Ycc &, const Ycc &) = default;
};

// Colour conversion of 1-, 4- and 8-bit pictures (no limits applied).
Ycc ToYcc(int32_t r, int32_t g, int32_t b);
// Colour conversion of 24-bit pictures: the chroma without the inner 128,
// and Y, Cb, Cr each limited to 16..240.
Ycc ToYcc24(int32_t r, int32_t g, int32_t b);

struct EncodedLogo {
    int32_t width = 0;
    int32_t height = 0;
    // width * height words when complete; element row * width + column, row 0
    // the bottom row of the picture. Element (height - 1) * width holds
    // width - 1 and the next one height - 1 (the top row goes out first).
    QList<PixelWord> pixels;
    bool complete = false;  // words are ready to send
    bool cancelled = false; // the progress callback asked to stop; no words
};

// Told the progress-bar value (0 to 100): 5 once the picture is at hand,
// then, for a 24-bit picture, before every 512th pixel (the moment to let the
// window run), and 100 at the end. Returning false stops the encoding.
using EncodeProgress = std::function<bool(double percent)>;

// Encodes a picture accepted under the HD rule (width even and at least 2,
// at most 262144 pixels; 1, 4, 8 or 24 bits). Any other picture gives no
// words (complete false, cancelled false).
//
// The 1-bit colour parts are limited to 0..255 before the conversion, so that
// every word fits its two bytes on the wire (a part of 300 would otherwise
// wrap into a dark luma byte).
EncodedLogo FetchLogo(const Picture &picture, const KeySettings &keys, const EncodeProgress &progress = {});

} // namespace logo
