/*
 * Picks the name a file is saved under, looping between the save dialog and an overwrite question
 * until the name is new, the operator agrees to replace it, or the operator gives up.
 */
#include "savename.h"

#include "core/dialogs.h"

#include <QFileInfo>

namespace logo {

QString OverwriteQuestion(const QString &name)
{
    return QStringLiteral("File already exists:\n") + name + QStringLiteral("\nDo you want to overwrte it?");
}

QString AskSaveName(Dialogs &dialogs, const QString &caption, const QString &start, const QString &filter,
                    const QString &first)
{
    QString name = first.trimmed();
    QString from = start;
    for (;;) {
        if (name.isEmpty())
            name = dialogs.saveFile(caption, from, filter).trimmed();
        if (name.isEmpty())
            return QString();
        if (!QFileInfo::exists(name))
            return name;
        const auto answer = dialogs.message(OverwriteTitle(), OverwriteQuestion(name),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes)
            return name;
        // Cancel, or any answer other than Yes or No, gives up with an empty name.
        if (answer != QMessageBox::No)
            return QString();
        // After No the dialog reopens at the rejected name.
        from = name;
        name.clear();
    }
}

} // namespace logo
