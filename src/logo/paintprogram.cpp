/*
 * Chooses the program that opens a logo file for editing. The candidates are the configured
 * program first, then the platform's usual paint programs. Each is resolved by a finder,
 * FindProgram by default, and the first one found is returned. The file, made absolute, is its
 * only argument.
 */
#include "paintprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace logo {

QString FindProgram(const QString &nameOrPath)
{
    const QString p = nameOrPath.trimmed();
    if (p.isEmpty())
        return QString();
    // A name holding a separator is taken as a path and checked directly, with no PATH search.
    if (p.contains(QLatin1Char('/')) || p.contains(QDir::separator())) {
        const QFileInfo fi(p);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    // A bare name is searched in PATH; empty when it is not found.
    return QStandardPaths::findExecutable(p);
}

QStringList PaintProgramCandidates(const QString &configured)
{
    QStringList list;
    if (!configured.trimmed().isEmpty())
        list << configured.trimmed();
#ifdef Q_OS_WIN
    // On Windows the fixed install paths are tried, each checked as a path by FindProgram.
    list << QStringLiteral("C:\\winnt\\System32\\mspaint.exe") << QStringLiteral("C:\\windows\\System32\\mspaint.exe")
         << QStringLiteral("C:\\Windows\\Pbrush.exe");
#else
    // The desktops' own paint programs first, then the larger editors.
    list << QStringLiteral("kolourpaint") << QStringLiteral("pinta") << QStringLiteral("drawing")
         << QStringLiteral("mtpaint") << QStringLiteral("gimp") << QStringLiteral("krita");
#endif
    return list;
}

std::optional<PaintCommand> ChoosePaintProgram(const QString &configured, const QString &file,
                                               const ProgramFinder &find)
{
    for (const QString &candidate : PaintProgramCandidates(configured)) {
        // With an empty finder no candidate is found, and the result is nothing.
        const QString program = find ? find(candidate) : QString();
        if (program.isEmpty())
            continue;
        PaintCommand c{program, {}};
        if (!file.isEmpty())
            c.arguments << QFileInfo(file).absoluteFilePath();
        return c;
    }
    return std::nullopt;
}

} // namespace logo
