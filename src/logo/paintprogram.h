#pragma once
// Which paint program "&PaintBrush" starts, and with what. The program is
// started directly with an argument list, never through a shell, so a file
// name is one argument whatever characters it holds. Only the first program
// found is started.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace logo {

struct PaintCommand {
    QString program;       // the program's full path
    QStringList arguments; // the logo file, or nothing
};

// Finds a program by name (searched in the PATH) or by path (it must be an
// executable file); the full path, or empty when there is none.
using ProgramFinder = std::function<QString(const QString &nameOrPath)>;
QString FindProgram(const QString &nameOrPath);

// The programs tried, in order: the configured one (when not empty), then
// the system's own paint programs.
QStringList PaintProgramCandidates(const QString &configured);

// The first candidate that is found, with the file as its one argument (made
// absolute, so that no name can pass for an option); no argument for an
// empty file name. Nothing when no candidate is found.
std::optional<PaintCommand> ChoosePaintProgram(const QString &configured, const QString &file,
                                               const ProgramFinder &find = FindProgram);

} // namespace logo
