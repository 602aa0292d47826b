/*
 * Checks typed daylight-saving rules and turns the two stored rules into the unit's command.
 * encode is the one place where a rule "mm,dw,wk" becomes a month code and a week code, each as
 * upper-case hexadecimal text. CheckEncodable, RuleProblem and DstCommand all go through it, so a
 * rule accepted at entry is built the same way when it is sent. CheckAnswer looks only at length
 * and characters.
 */
#include "dstrules.h"

#include "core/numtext.h"

#include <QStringList>
#include <algorithm>

namespace dstrules {

namespace {

const QString kRanges = QStringLiteral(" mm(0-12), Dow (0-7; 0=sunday), week of month (1-5)");

// A field the codes can be made from: digits only, once blanks around them
// are cut off.
bool wholeNumber(const QString &field)
{
    // Only blanks are cut, so " 3" counts as a number but a tab before the digit does not.
    const QString t = TrimBlanks(field);
    if (t.isEmpty())
        return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

struct Codes {
    QByteArray month;
    QByteArray week;
    QString problem; // empty when the codes were made
};

// Problems are looked for field by field, in order, and the first one found is the one reported.
// For example, "3,0,2,1" reaches the field-count check only because its first three fields are
// present.
Codes encode(const QString &rule, bool spring)
{
    Codes c;
    const QStringList f = rule.split(QLatin1Char(','));
    // value(0) gives an empty string, rather than failing, when the list has no first entry.
    if (TrimBlanks(f.value(0)).isEmpty()) {
        c.problem = QStringLiteral("has no month");
        return c;
    }
    if (!wholeNumber(f.at(0))) {
        c.problem = QStringLiteral("has a month that is not a whole number");
        return c;
    }
    if (f.size() < 2 || TrimBlanks(f.at(1)).isEmpty()) {
        c.problem = QStringLiteral("has no day of the week");
        return c;
    }
    if (!wholeNumber(f.at(1))) {
        c.problem = QStringLiteral("has a day of the week that is not a whole number");
        return c;
    }
    if (f.size() < 3 || TrimBlanks(f.at(2)).isEmpty()) {
        c.problem = QStringLiteral("has no week of the month");
        return c;
    }
    if (f.size() > 3) {
        c.problem = QStringLiteral("has more than three fields");
        return c;
    }
    if (!wholeNumber(f.at(2))) {
        c.problem = QStringLiteral("has a week of the month that is not a whole number");
        return c;
    }

    int m = numtext::ReadInt(f.at(0));
    if (m >= 20) {
        // From 20 on the month code would carry hexadecimal letters.
        c.problem = QStringLiteral("has the month %1, which is out of range").arg(numtext::Plain(m));
        return c;
    }
    if (m > 9)
        m += 6; // 10, 11, 12 as the bytes 0x10, 0x11, 0x12
    if (spring)
        m += 128;
    // Spring sets the top bit: spring month 3 gives 131, written "83"; fall month 11 gives 17,
    // written "11".
    c.month = QByteArray::number(m, 16).toUpper();

    // Out-of-range values are clamped, not refused: a day of 9 is sent as 7, and a week of 0 as 1.
    const int dw = std::clamp(numtext::ReadInt(f.at(1)), 0, 7);
    const int wk = std::clamp(numtext::ReadInt(f.at(2)), 1, 5);
    // Worked: week 2, Sunday gives 2*8+0+64 = 80, written "50"; week 1, Sunday gives 72, written
    // "48".
    c.week = QByteArray::number(wk * 8 + dw + 64, 16).toUpper();
    return c;
}

QString refusal(const QString &which, const QString &rule, const QString &problem, const QString &example)
{
    return QStringLiteral("Daylight saving rules not sent: the %1 rule \"%2\" %3. Enter it as mm,dw,wk "
                          "(month 0-12, day of the week 0-7 with 0 for Sunday, week of the month 1-5), "
                          "for example %4.")
        .arg(which, rule, problem, example);
}

} // namespace

QString SpringQuestion()
{
    return QStringLiteral("Enter The spring Daylight Saving Time data:") + kRanges;
}

QString FallQuestion()
{
    return QStringLiteral("Enter The fall Daylight Saving Time data:") + kRanges;
}

QString DefaultSpringRule()
{
    return QStringLiteral("3, 0, 2");
}

QString DefaultFallRule()
{
    return QStringLiteral("11, 0, 1");
}

QString TrimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Example: "  3,0,2 " becomes "3,0,2", and a text of blanks only becomes empty.
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString FormatErrorTitle()
{
    return QStringLiteral("String Format Error!");
}

QString CheckAnswer(const QString &trimmed, bool fall)
{
    if (trimmed.isEmpty())
        return {};
    const QString which = fall ? QStringLiteral("Fall") : QStringLiteral("Spring");
    // The typed forms "3,0,2" and "11,0,1" are 5 and 6 characters long. Blanks allowed in a fall
    // answer count toward the limit of 7.
    if (trimmed.size() < 5 || trimmed.size() > 7)
        return QStringLiteral("invalid length %1 date string: Format mm,dw,wk").arg(which);
    for (const QChar c : trimmed) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',')
            || (fall && c == QLatin1Char(' '));
        if (!ok)
            return QStringLiteral("Invalid character in %1 date string ").arg(which) + trimmed;
    }
    return {};
}

QString CheckEncodable(const QString &trimmed, bool fall)
{
    if (trimmed.isEmpty())
        return {};
    // encode takes a spring flag, hence the negation; the flag changes only the month code, never
    // the problem found. Example: "13,,2" passes CheckAnswer but is refused here for having no day
    // of the week.
    const Codes c = encode(trimmed, !fall);
    if (c.problem.isEmpty())
        return {};
    return QStringLiteral("The %1 rule \"%2\" %3, so no command can be made from it; it was not stored and "
                          "nothing was sent. Enter it as mm,dw,wk (month 0-12, day of the week 0-7 with 0 for "
                          "Sunday, week of the month 1-5), for example %4.")
        .arg(fall ? QStringLiteral("fall") : QStringLiteral("spring"), trimmed, c.problem,
             fall ? QStringLiteral("11,0,1") : QStringLiteral("3,0,2"));
}

QString RuleProblem(const QString &rule, bool spring)
{
    return encode(rule, spring).problem;
}

Built DstCommand(const QString &springRule, const QString &fallRule)
{
    Built b;
    // The spring rule is checked first, so when both rules are wrong only the spring one is named.
    const Codes spring = encode(springRule, true);
    if (!spring.problem.isEmpty()) {
        b.refusal = refusal(QStringLiteral("spring"), springRule, spring.problem, QStringLiteral("3,0,2"));
        return b;
    }
    const Codes fall = encode(fallRule, false);
    if (!fall.problem.isEmpty()) {
        b.refusal = refusal(QStringLiteral("fall"), fallRule, fall.problem, QStringLiteral("11,0,1"));
        return b;
    }
    // With the rules 3,0,2 and 11,0,1, the command reads "ASC 20,83,50,0,82,11,48,0,82,Z" followed
    // by four blanks.
    b.command = "ASC 20," + spring.month + ',' + spring.week + ",0,82," + fall.month + ',' + fall.week
        + ",0,82,Z    ";
    return b;
}

} // namespace dstrules
