#pragma once
// What start-up tells about stored settings it could not take as they are:
// a setting read as something other than what it holds. Plain functions of
// the facts, so each text can be checked on its own; SettingsRestore decides
// when to say them.
#include <QString>
#include <QStringList>
#include <optional>

namespace settingsmisread {

// A stored text as a message shows it (trimmed as the file's reader sees
// it): a character that cannot be shown as "?", and a long text cut.
QString ShownText(const QString &text);

// The value of a text that is wholly a whole number (blanks around it
// allowed), as the program writes numbers.
std::optional<long> WholeInteger(const QString &text);

// The bar a stored level or TAKE time is restored to ("fade bar", ...).
QString BarName(const QString &key);

// A switch that only "True" turns on, or only "False" turns off: what a
// stored text other than those two words was read as; empty for those two.
QString SwitchReading(const QString &text, bool onlyTrueTurnsOn);

// What a stored ComPort was read as (`read`, its number read leniently)
// and which port that makes (`port`, 0 for none), when it is not empty nor
// a port number 0 to `maxPort` as the program writes them; empty when it is.
QString PortReading(const QString &trimmed, long read, int port, int maxPort);

// What a stored TQ_Model was read as, when it is not one of the model
// numbers as the program writes them; empty when it is.
QString ModelReading(const QString &trimmed);

// One entry of the message: "<key> was \"<text>\": <reading>".
QString Entry(const QString &key, const QString &text, const QString &reading);

// A stored key colour part that start-up replaced because another setting
// (`cause`) was missing or 0: "<key> held \"<text>\" and was replaced by
// <now> ...".
QString KeyPartReplaced(const QString &key, const QString &text, const QString &cause, const QString &now);

// The message for the settings read as something else; `misread` holds one
// Entry per setting, `place` says where the settings are kept, and
// `replaced` holds one KeyPartReplaced per key colour part replaced. Empty
// when there is nothing to tell.
QString Message(const QStringList &misread, const QString &place, const QStringList &replaced = {});
inline QString Title() { return QStringLiteral("Settings Not Understood!"); }

} // namespace settingsmisread
