/*
 * Turns the intensity and mix settings into the thumbnail's colour codes. The logo colour comes
 * from LogoColour, and a negative swaps it with the background.
 */
#include "previewcolour.h"

#include <cmath>

namespace logo {

namespace {

// To single precision, then to the nearest integer with halves to even.
int roundSingle(double value)
{
    // nearbyint rounds in the current rounding mode, which gives halves to even in the default
    // mode.
    return int(std::nearbyint(static_cast<float>(value)));
}

} // namespace

quint32 LogoColour(int intensity, int mix)
{
    const double i = intensity / 100.0;
    const double m = mix / 100.0;
    const int g = qBound(0, roundSingle(i * m * 255), 255);
    const int b = qBound(0, roundSingle(((1 - i) * (1 - m) + i) * 255), 255);
    // Example: intensity 100, mix 50 gives g = round(127.5) = 128 and b = 255, so the code is
    // 0xFF8080.
    return quint32(b) << 16 | quint32(g) << 8 | quint32(g);
}

PreviewColours ThumbnailColours(bool showIntensity, int intensityBar, bool showMix, int mixBar, bool negative)
{
    const quint32 logo = LogoColour(showIntensity ? intensityBar : 100, showMix ? mixBar : 100);
    if (negative)
        return {PreviewBackground, logo};
    return {logo, PreviewBackground};
}

} // namespace logo
