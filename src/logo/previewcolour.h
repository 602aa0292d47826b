#pragma once
// The colours of the current slot's thumbnail, which imitate the keyer: the
// logo is a grey of the intensity's level mixed over the video (pure blue)
// in the mix's proportion. Colours are colour codes (red in the lowest byte,
// blue in the third).
#include <QtGlobal>

namespace logo {

// The video behind the logo.
constexpr quint32 PreviewBackground = 0xFF0000;

// The logo colour for intensity and mix values 0..100 (100 = full):
// grey g = round(i*m*255), blue b = round(((1-i)*(1-m)+i)*255), each value
// taken to single precision first and rounded halves to even.
quint32 LogoColour(int intensity, int mix);

struct PreviewColours {
    quint32 fore;
    quint32 back;
};

// The thumbnail's fore and back colours. A setting that does not enter the
// preview counts as 100; a negative logo swaps the two colours.
PreviewColours ThumbnailColours(bool showIntensity, int intensityBar, bool showMix, int mixBar, bool negative);

} // namespace logo
