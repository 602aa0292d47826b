#pragma once
// The command set: the text sent for each selector, as a pure function of
// the selector, its parameter, the three level bars and the unit model.
#include <QByteArray>
#include <optional>

namespace commandtext {

// The level bars' values as read at the moment of sending.
struct Bars {
    int fade = 100;     // hscrFade 1..100
    int mix = 0;        // hscrMix 0..99
    int intensity = 0;  // hscrIntensity 0..99
};

constexpr int kSelectorCount = 30; // 0..29

// The parameter selector 12 actually uses: "01" when shorter than 2.
QByteArray nodeIdParameter(const QByteArray &parameter);

// The bytes for one selector; nullopt when the selector sends nothing.
// Raw-byte levels are clamped to 0..255 so that an out-of-range bar value
// can never wrap into another byte.
std::optional<QByteArray> build(int selector, const QByteArray &parameter, const Bars &bars, int unitModel);

} // namespace commandtext
