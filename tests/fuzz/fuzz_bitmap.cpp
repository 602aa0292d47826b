// Arbitrary bytes through the logo bitmap reader, the model checks, the HD
// encoder and the transfer streams. Nothing may crash, read out of bounds or
// overflow; an accepted picture must encode to exactly one word per pixel.
#include "logo/bitmap.h"
#include "logo/hdencoder.h"
#include "logo/readcheck.h"
#include "logo/streams.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const logo::BitmapResult parsed = logo::ParseBitmap(bytes);

    if (parsed.ok()) {
        const logo::Picture &p = parsed.picture;
        if (p.rows.size() != qsizetype(p.height) * p.rowBytes)
            std::abort();
        unsigned sum = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const logo::Rgb c = p.colourAt(x, y);
                sum += c.r + c.g + c.b;
            }
        (void)sum;
    }

    // Key settings from the first bytes, so that keys sometimes match.
    logo::KeySettings keys;
    if (size >= 60) {
        keys.colorKeyR = data[54];
        keys.colorKeyG = data[55];
        keys.colorKeyB = data[56];
        keys.oneBitR = data[57] * 3 - 100;
        keys.oneBitG = data[58];
        keys.oneBitB = data[59];
    }

    for (const int model : {1, 5}) {
        const logo::ReadVerdict v = logo::JudgeParsedLogo(QStringLiteral("fuzz.bmp"), parsed, model, model == 5);
        if (!v.accepted())
            continue;
        if (model == 1) {
            if (v.logoData.size() != v.logoLines * 32)
                std::abort();
            const auto texts = logo::SdFieldStream(v.logoData, v.logoLines, logo::SdSendState{true, 50, true});
            if (texts.size() != 71)
                std::abort();
            continue;
        }
        int calls = 0;
        const logo::EncodedLogo e = logo::FetchLogo(v.picture, keys, [&](double percent) {
            if (percent < 0 || percent > 100)
                std::abort();
            ++calls;
            return true;
        });
        if (!e.complete || e.pixels.size() != qsizetype(v.imageWidth) * v.imageHeight)
            std::abort();
        for (const logo::PixelWord w : e.pixels)
            if (w < 0 || w > 0xFFFF)
                std::abort();
        const QByteArray stream = logo::Joined(logo::HdImageStream(e));
        if (stream.size() != 7 + 2 * e.pixels.size() + 27)
            std::abort();
    }
    return 0;
}
