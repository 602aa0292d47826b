#pragma once
// The daylight-saving rules: the two questions, the checks of a typed rule
// and the command built from the two stored rules. A rule is "mm,dw,wk":
// month, day of the week (0 = Sunday) and week of the month.
#include <QByteArray>
#include <QString>

namespace dstrules {

QString SpringQuestion();
QString FallQuestion();

// What the settings hold when nothing was ever stored, as this dialog reads
// them.
QString DefaultSpringRule();
QString DefaultFallRule();

// Blanks cut off at both ends (blanks only, as typed answers are trimmed).
QString TrimBlanks(const QString &text);

// The check of one trimmed answer. Empty text passes (the stored rule is
// kept). A wrong length or a character other than digits and "," (for the
// fall rule blanks too) gives the message to show under FormatErrorTitle().
// Empty message: the answer passes.
QString CheckAnswer(const QString &trimmed, bool fall);
// The check of a trimmed answer that passed CheckAnswer: one that no command
// can be made from (as DstCommand refuses it) gives the message to show
// under FormatErrorTitle(); such an answer is not stored. Empty text passes.
QString CheckEncodable(const QString &trimmed, bool fall);

QString FormatErrorTitle();

// What keeps a stored rule from being sent ("has no month", "has a month
// that is not a whole number", ...); empty when a command can be made from it.
QString RuleProblem(const QString &rule, bool spring);

struct Built {
    QByteArray command; // empty when refused
    QString refusal;    // what to tell the operator when refused
};

// "ASC 20," spring month code "," week code ",0,82," fall month code ","
// week code ",0,82,Z" and four blanks. A rule the codes cannot be made from
// (a missing or non-numeric field, a fourth field, a month of 20 or more)
// gives no command and a refusal that names the rule and what is wrong.
Built DstCommand(const QString &springRule, const QString &fallRule);

} // namespace dstrules
