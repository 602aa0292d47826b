/*
 * Builds the prompt texts, presets and captions for the two key-colour questions, and turns an
 * answer into the values, setting writes and caption to apply, touching no widget or state. The
 * transparent key takes one number, clamped to 0..255 and written under four value names; the
 * 1-bit colour takes three comma-separated parts, checked for length, characters and commas before
 * any is read.
 */
#include "keycolours.h"

#include "core/numtext.h"

#include <algorithm>

namespace logo {

using numtext::BlankSigned;
using numtext::Plain;

QString TransparentKeyQuestion()
{
    return QStringLiteral("Enter a Color Key value to use as transparent  (0-255)");
}

QString TransparentKeyPreset(int32_t transparentKey)
{
    return Plain(transparentKey);
}

QString TransparentKeyCaption(int32_t r, int32_t g, int32_t b)
{
    return QStringLiteral("Color Key R,G,B = (") + Plain(r) + QLatin1Char(',') + Plain(g) + QLatin1Char(',') + Plain(b)
        + QLatin1Char(')');
}

TransparentKeyAnswer ParseTransparentKeyAnswer(const QString &answer)
{
    TransparentKeyAnswer a;
    // An empty answer is a cancel, which the default answer already says.
    if (answer.isEmpty())
        return a;
    a.cancelled = false;
    // Whatever number is read is clamped: 300 becomes 255, -5 becomes 0.
    a.value = std::clamp(numtext::ToInt32(numtext::ReadNumber(answer)), 0, 255);
    // 0 is stored as "-1", which start-up reads back as 0.
    const QString stored = a.value != 0 ? BlankSigned(a.value) : QStringLiteral("-1");
    // The same text goes to all four value names, in this order.
    for (const char *name : {"Transparent", "glColor_1_Key", "glColor_2_Key", "glColor_3_Key"})
        a.settings.append({QString::fromLatin1(name), stored});
    a.caption = TransparentKeyCaption(a.value, a.value, a.value);
    return a;
}

QString OneBitColourQuestion()
{
    return QStringLiteral("Enter Red, Green, Blue values for desired color")
        + QStringLiteral(" 0-255, 0-255, 0-255; <Return> to exit");
}

QString OneBitColourPreset(int32_t r, int32_t g, int32_t b)
{
    return Plain(r) + QLatin1Char(',') + Plain(g) + QLatin1Char(',') + Plain(b);
}

QString OneBitColourCaption(int32_t r, int32_t g, int32_t b)
{
    return QStringLiteral("Set 1 bit Color (R,G,B = ") + Plain(r) + QLatin1Char(',') + Plain(g) + QLatin1Char(',')
        + Plain(b) + QLatin1Char(')');
}

OneBitColourAnswer ParseOneBitColourAnswer(const QString &answer, int32_t oldR, int32_t oldG, int32_t oldB)
{
    using Outcome = OneBitColourAnswer::Outcome;
    OneBitColourAnswer a;
    // Blank and whitespace-only answers are cancels.
    const QString trimmed = answer.trimmed();
    if (trimmed.isEmpty())
        return a;

    const auto refuse = [&](const QString &message) {
        a.outcome = Outcome::Refused;
        a.message = message;
        a.title = QStringLiteral("String Format Error!");
        return a;
    };

    QString s = trimmed;
    s.remove(QLatin1Char(' '));
    // Length is counted with spaces removed: "1,2,3" (5) is the shortest accepted, "255,255,255"
    // (11) the longest.
    if (s.size() < 5 || s.size() > 11)
        return refuse(QStringLiteral("invalid length: Format nnn,nnn,nnn"));
    for (const QChar ch : s) {
        // Only digits and commas pass, so no part can carry a sign.
        if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) && ch != QLatin1Char(','))
            return refuse(QStringLiteral("Invalid character in data ") + s);
    }
    // Three parts, each may be left out ("12,,40"). With two commas and at
    // most eleven characters no part can exceed nine digits.
    if (s.count(QLatin1Char(',')) != 2)
        return refuse(QStringLiteral("invalid format: Format nnn,nnn,nnn"));

    a.outcome = Outcome::Accepted;
    // Start from the old colour; each part given overwrites its channel.
    a.r = oldR;
    a.g = oldG;
    a.b = oldB;
    const qsizetype c1 = s.indexOf(QLatin1Char(','));
    const qsizetype c2 = s.indexOf(QLatin1Char(','), c1 + 1);
    // With s = "12,,40", c1 is 2 and c2 is 3, giving "12", "" and "40".
    const QString parts[3] = {s.left(c1), s.mid(c1 + 1, c2 - c1 - 1), s.mid(c2 + 1)};
    int32_t *values[3] = {&a.r, &a.g, &a.b};
    const char *names[3] = {"one_bit_RD", "one_bit_GR", "one_bit_BL"};
    for (int i = 0; i < 3; ++i) {
        if (parts[i].isEmpty())
            continue;
        *values[i] = parts[i].toInt();
        // Only the parts given are saved, so an empty part leaves its stored setting as it was.
        a.settings.append({QString::fromLatin1(names[i]), BlankSigned(*values[i])});
    }
    a.caption = OneBitColourCaption(a.r, a.g, a.b);
    return a;
}

} // namespace logo
