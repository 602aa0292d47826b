/*
 * Turns number text into values, and values into the program's fixed text forms. Both ReadNumber
 * overloads feed one scanner through a character accessor, ToInt32 rounds and clamps its result,
 * and ReadInt chains the two. The other functions format labels, times and booleans and share no
 * state.
 */
#include "numtext.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace numtext {

namespace {

template <typename CharAt>
double readImpl(qsizetype n, CharAt at)
{
    qsizetype i = 0;
    while (i < n && (at(i) == ' ' || at(i) == '\t'))
        ++i;
    QByteArray num;
    if (i < n && (at(i) == '+' || at(i) == '-'))
        num.append(at(i++));
    bool digits = false;
    while (i < n && at(i) >= '0' && at(i) <= '9') {
        num.append(at(i++));
        digits = true;
    }
    if (i < n && at(i) == '.') {
        num.append('.');
        ++i;
        while (i < n && at(i) >= '0' && at(i) <= '9') {
            num.append(at(i++));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // An exponent is kept only when a digit follows it, so "3e" and "3e+" read as 3; the exponent
    // text stops at 8 characters including its 'e' and sign, and any further digits are left
    // unread.
    if (i < n && (at(i) == 'e' || at(i) == 'E')) {
        qsizetype j = i + 1;
        QByteArray exp("e");
        if (j < n && (at(j) == '+' || at(j) == '-'))
            exp.append(at(j++));
        bool expDigits = false;
        while (j < n && at(j) >= '0' && at(j) <= '9' && exp.size() < 8) {
            exp.append(at(j++));
            expDigits = true;
        }
        if (expDigits)
            num.append(exp);
    }
    bool ok = false;
    const double v = num.toDouble(&ok); // C locale, whatever the process locale
    // A failed or non-finite conversion, as a very large exponent gives, becomes the largest
    // finite double with the number's sign instead of infinity.
    if (!ok || !std::isfinite(v))
        return num.startsWith('-') ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return v;
}

} // namespace

double ReadNumber(QStringView text)
{
    return readImpl(text.size(), [&](qsizetype i) -> char {
        const char16_t c = text[i].unicode();
        return c < 128 ? char(c) : '\x7f';
    });
}

double ReadNumber(const QByteArray &text)
{
    return readImpl(text.size(), [&](qsizetype i) { return text[i]; });
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}

int32_t ToInt32(double value)
{
    // Values beyond the int32 range, infinities included, clamp to the nearest limit: 3e9 gives
    // 2147483647.
    if (std::isnan(value))
        return 0;
    const double r = RoundHalfEven(value);
    if (r >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

int32_t ReadInt(QStringView text)
{
    return ToInt32(ReadNumber(text));
}

int32_t ReadInt(const QByteArray &text)
{
    return ToInt32(ReadNumber(text));
}

QString BlankSigned(qint64 n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString Plain(qint64 n)
{
    return QString::number(n);
}

// At 100, x = 0 gives t = 0.055, written "0.055", trimmed to ".055", then a blank is added and the
// text is cut to " .05"; at 1, x = 99 gives about 5.00005, which is cut to "5.00".
QString FadeLabel(int barValue)
{
    const int x = 100 - barValue;
    float t = float(x * 4.995 + 5.5);
    t = float(double(t) / 100.0);
    QString s = QString::number(double(t), 'g', 7); // locale-independent
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    if (t < 1.0f)
        return (QLatin1Char(' ') + s).left(4);
    return s.left(4);
}

QString HmsText(long hours, long minutes, long seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

bool IsTrue(const QString &text)
{
    return text.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<double> WholeNumber(const QString &text)
{
    static const QRegularExpression whole(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]{1,4})?$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toLatin1().toDouble(&ok); // C locale
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace numtext
