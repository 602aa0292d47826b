#pragma once
// Choosing the name a file is saved under without replacing an existing file
// unasked: Yes replaces it, No asks for another name, Cancel gives up.
#include <QString>

class Dialogs;

namespace logo {

// The box asked before an existing file is replaced.
QString OverwriteQuestion(const QString &name);
inline QString OverwriteTitle() { return QStringLiteral("Warning: overwite of existing file:"); }

// Shows the save dialog (caption, starting at `start`, with `filter`) until
// the operator picks a name that is new or that they agree to replace. When
// `first` is given it is tried before any dialog. The name comes back
// trimmed; empty when the operator cancelled.
QString AskSaveName(Dialogs &dialogs, const QString &caption, const QString &start, const QString &filter,
                    const QString &first = QString());

} // namespace logo
