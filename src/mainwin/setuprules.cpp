/*
 * Reads stored setting texts as switches and bounded numbers, pairs service-switch lists, and maps
 * stored model and slot numbers to window choices; no function keeps state.
 */
#include "setuprules.h"

#include "core/numtext.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace setuprules {

bool SwitchOn(const QString &text)
{
    return text.trimmed().toUpper() == QLatin1String("TRUE");
}

bool SwitchNotFalse(const QString &text)
{
    return text.trimmed().toUpper() != QLatin1String("FALSE");
}

std::optional<qint32> NumberOf(const QString &text)
{
    // Rounding precedes the range check: 2.5 gives 2, 3.5 gives 4, and a non-finite reading is
    // refused.
    const double r = numtext::RoundHalfEven(numtext::ReadNumber(text));
    if (!std::isfinite(r) || r > double(std::numeric_limits<qint32>::max())
        || r < double(std::numeric_limits<qint32>::min()))
        return std::nullopt;
    return qint32(r);
}

std::optional<qint16> WholeInt16(const QString &text)
{
    const std::optional<double> v = numtext::WholeNumber(text);
    if (!v)
        return std::nullopt;
    const double r = numtext::RoundHalfEven(*v);
    if (!std::isfinite(r) || r > 32767.0 || r < -32768.0)
        return std::nullopt;
    return qint16(r);
}

QList<QPair<QString, QString>> ServiceSwitchPairs(const QString &names, const QString &values)
{
    const QString a = names.trimmed();
    const QString b = values.trimmed();
    QList<QPair<QString, QString>> pairs;
    qsizetype pA = 0;
    qsizetype pB = 0;
    // Names "A,B,C" with values "1,2," give (A,1) and (B,2); C has no comma after it, so the walk
    // stops.
    for (;;) {
        const qsizetype cA = a.indexOf(QLatin1Char(','), pA);
        const qsizetype cB = b.indexOf(QLatin1Char(','), pB);
        if (cA < 0 || cB < 0)
            break;
        pairs.append({a.mid(pA, cA - pA).toUpper(), b.mid(pB, cB - pB).toUpper()});
        pA = cA + 1;
        pB = cB + 1;
    }
    return pairs;
}

ModelRule StoredModelRule(const QString &text)
{
    // The leading number as it stands, not rounded: 3.5 is no model.
    const double n = numtext::ReadNumber(text.trimmed());
    ModelRule r;
    // Reading 0 stands for model 1 in the SD layout, with only Logo item 1 shown and checked.
    if (n == 0) {
        r.unitModel = 1;
        r.layout = ModelRule::Layout::SD;
        r.modelItem = 0;
        r.logoItems = 1;
        r.checkFirst = true;
        return r;
    }
    for (int m : {1, 3, 4, 7, 15, 31}) {
        if (n == m) {
            r.unitModel = m;
            r.layout = ModelRule::Layout::SD;
            r.modelItem = m;
            r.logoItems = m < 15 ? m : 15;
            return r;
        }
    }
    // Any other reading, such as 2 or 3.5, keeps the defaults: no model, layout unchanged.
    if (n == 5) {
        r.unitModel = 5;
        r.layout = ModelRule::Layout::HD;
        r.modelItem = 4;
        r.logoItems = 4;
    }
    return r;
}

int SlotPage(int slot)
{
    if (slot >= 29)
        return 7;
    // Slot 12 gives 11 / 4 = 2; slot 28 gives 6.
    return (slot - 1) / 4;
}

QByteArray LogoSelectParameter(int slot)
{
    // Slot 7 gives "07"; longer numbers are not cut.
    return QByteArray::number(slot).rightJustified(2, '0');
}

} // namespace setuprules
