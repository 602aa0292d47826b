/*
 * Maps each selector to the bytes sent for it, as a function with no state. Most commands are a
 * word, the parameter, and four trailing blanks. Selector 12 has no blanks, selector 22 sends two
 * framed commands, and selector 19 for unit model 5 sends a different fixed text.
 */
#include "commandtext.h"

#include <algorithm>

namespace commandtext {

namespace {

const QByteArray kBlanks(4, ' ');

QByteArray framed(const char *word, const QByteArray &param = QByteArray())
{
    // framed("ATT") gives "ATT" followed by four spaces: 7 bytes.
    return QByteArray(word) + param + kBlanks;
}

QByteArray rawByte(int v)
{
    // The value is clamped before narrowing to one byte, so 300 is sent as 255 and -5 as 0.
    return QByteArray(1, char(std::clamp(v, 0, 255)));
}

} // namespace

QByteArray nodeIdParameter(const QByteArray &parameter)
{
    return parameter.size() < 2 ? QByteArrayLiteral("01") : parameter;
}

std::optional<QByteArray> build(int selector, const QByteArray &p, const Bars &bars, int unitModel)
{
    switch (selector) {
    case 0: return framed("ATT");
    case 1: return framed("AT0");
    case 2: return framed("AT1");
    // An empty parameter means the bar's value is sent. Fade and mix are inverted (fade 30 sends
    // 70), while intensity is sent as it is.
    case 3: return framed("AFR", p.isEmpty() ? rawByte(100 - bars.fade) : p);
    case 4: return framed("AFL", p.isEmpty() ? rawByte(100 - bars.mix) : p);
    case 5: return framed("AIR", p.isEmpty() ? rawByte(bars.intensity) : p);
    case 6: return framed("AHP", p);
    case 7: return framed("AVP", p);
    case 8: return framed("ALD");
    case 9: return framed("ASS");
    case 10: return framed("ASI");
    case 11: return framed("ACI");
    // Unlike the other commands, this one has no trailing blanks.
    case 12: return QByteArray("ANI,") + nodeIdParameter(p);
    case 13: return framed("APA", p);
    case 14: return framed("API", p);
    // An empty parameter is sent as "00".
    case 15: return framed("WK,", p.isEmpty() ? QByteArrayLiteral("00") : p);
    case 16: return framed("SP");
    case 17: return framed("ARS");
    case 18: return framed("AJ", p);
    case 19: return unitModel == 5 ? QByteArrayLiteral("    KZU") : framed("ARM");
    case 20: return framed("ACM");
    case 21: return framed("ACT", p);
    case 22: return framed("ARC") + framed("KZS");
    case 24: return framed("ATN");
    case 25: return framed("ATP");
    case 26: return framed("ART");
    case 29: return framed("AGP", p);
    default: return std::nullopt; // 23, 27, 28 and anything outside 0..29
    }
}

} // namespace commandtext
