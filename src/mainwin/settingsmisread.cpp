#include "settingsmisread.h"

#include "setuprules.h"

#include "core/numtext.h"

#include <QRegularExpression>

namespace settingsmisread {

// A stored text as a message shows it (trimmed as the file's reader sees
// it): a character that cannot be shown as "?", and a long text cut.
QString ShownText(const QString &text)
{
    constexpr qsizetype kLongest = 40;
    QString t;
    for (const QChar c : text)
        t += c.isPrint() ? c : QLatin1Char('?');
    if (t.size() > kLongest)
        t = t.left(kLongest - 3) + QStringLiteral("...");
    return t;
}

// The value of a text that is wholly a whole number (blanks around it
// allowed), as the program writes numbers.
std::optional<long> WholeInteger(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    return t.toLong();
}

// The bar a stored level or TAKE time is restored to.
QString BarName(const QString &key)
{
    if (key == QLatin1String("Slider-INT"))
        return QStringLiteral("intensity bar");
    if (key == QLatin1String("Slider-MIX"))
        return QStringLiteral("mix bar");
    if (key == QLatin1String("Slider-FADE"))
        return QStringLiteral("fade bar");
    if (key == QLatin1String("TimeInt"))
        return QStringLiteral("TAKE interval bar");
    return QStringLiteral("TAKE on-time bar");
}

// A switch that only "True" turns on, or only "False" turns off: what a
// stored text other than those two words was read as; empty for those two.
QString SwitchReading(const QString &text, bool onlyTrueTurnsOn)
{
    const QString word = text.trimmed().toUpper();
    if (word == QLatin1String("TRUE") || word == QLatin1String("FALSE"))
        return {};
    return onlyTrueTurnsOn ? QStringLiteral("read as False (only True turns it on)")
                           : QStringLiteral("read as True (only False turns it off)");
}

QString PortReading(const QString &trimmed, long read, int port, int maxPort)
{
    if (trimmed.isEmpty())
        return {};
    const std::optional<long> whole = WholeInteger(trimmed);
    if (whole && *whole == port)
        return {};
    if (port > 0)
        return QStringLiteral("read as %1, the port COM%1").arg(numtext::Plain(port));
    return QStringLiteral("read as %1, which is no port (port numbers are 1 to %2, for COM1 to COM%2; 0 is none): "
                          "no port is opened until one is chosen in the Com Select menu")
        .arg(numtext::Plain(read), numtext::Plain(maxPort));
}

// What a stored TQ_Model was read as, when it is not one of the model
// numbers as the program writes them.
QString ModelReading(const QString &trimmed)
{
    const setuprules::ModelRule rule = setuprules::StoredModelRule(trimmed);
    if (rule.unitModel == 0)
        return QStringLiteral("names no unit model: the HD layout stays, and no logo can be chosen until the unit "
                              "says it is the QNDL");
    if (WholeInteger(trimmed))
        return {};
    QString model;
    switch (rule.unitModel) {
    case 1:
        model = QStringLiteral("the VO-1 with one logo store (SD layout)");
        break;
    case 5:
        model = QStringLiteral("the QNDL with 4 logo stores (HD layout)");
        break;
    default:
        model = QStringLiteral("the %1-%2 with %2 logo stores (SD layout)")
                    .arg(rule.unitModel == 15   ? QStringLiteral("RO")
                             : rule.unitModel == 31 ? QStringLiteral("ZA")
                                                    : QStringLiteral("TQ"),
                         numtext::Plain(rule.unitModel));
        break;
    }
    const qint64 number = qint64(numtext::ReadNumber(trimmed));
    return QStringLiteral("read as %1, %2").arg(numtext::Plain(number), model);
}

QString Entry(const QString &key, const QString &text, const QString &reading)
{
    return QStringLiteral("%1 was \"%2\": %3").arg(key, ShownText(text.trimmed()), reading);
}

QString KeyPartReplaced(const QString &key, const QString &text, const QString &cause, const QString &now)
{
    return QStringLiteral("%1 held \"%2\" and was replaced by %3, because %4 was missing or 0")
        .arg(key, ShownText(text.trimmed()), now, cause);
}

QString Message(const QStringList &misread, const QString &place, const QStringList &replaced)
{
    QString text;
    if (!misread.isEmpty()) {
        const bool one = misread.size() == 1;
        text = (one ? QStringLiteral("This stored setting was read as something other than what it holds: ")
                    : QStringLiteral("These stored settings were read as something other than what they hold: "))
            + misread.join(QStringLiteral("; "))
            + (one ? QStringLiteral(". Tavrix uses this reading until the setting is corrected: close Tavrix, "
                                    "correct it in ")
                   : QStringLiteral(". Tavrix uses these readings until the settings are corrected: close Tavrix, "
                                    "correct them in "))
            + place + QStringLiteral(", then start Tavrix again.");
    }
    if (!replaced.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("A stored key colour was replaced at start: ") + replaced.join(QStringLiteral("; "))
            + QStringLiteral(". Its red part is now 0 and saved so; set the key colour again with Logo > \"Color "
                             "Key R,G,B = (...)\".");
    }
    return text;
}

} // namespace settingsmisread
