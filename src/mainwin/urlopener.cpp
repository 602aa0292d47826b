/*
 * Opens documents and links either through QDesktopServices or by running an opener program found
 * on the PATH as a child process. RunOpener reports that program's end once, through a callback,
 * and OpenerFailedText turns the status it gives into the operator's message. The last two helpers
 * build mailto and web links from label text.
 */
#include "urlopener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

bool OpenWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QString DesktopOpenerProgram()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // findExecutable gives an empty string when xdg-open is not on the PATH, the same answer the
    // other platforms get.
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
#else
    return {};
#endif
}

bool RunOpener(const QString &program, const QString &document, QObject *owner,
               std::function<void(int status)> ended)
{
    auto *process = new QProcess(owner);
    process->setProgram(program);
    process->setArguments({document});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Both signal handlers share this flag, so the callback runs and the process is released only
    // once, whichever signal comes first.
    auto told = std::make_shared<bool>(false);
    auto tell = [process, told, ended](int status) {
        if (*told)
            return;
        *told = true;
        if (ended)
            ended(status);
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [tell](int code, QProcess::ExitStatus how) {
        tell(how == QProcess::NormalExit ? code : -1);
    });
    // Only FailedToStart is reported here. After a crash the finished signal still follows, with
    // CrashExit, and gives -1; other errors do not end the process.
    QObject::connect(process, &QProcess::errorOccurred, process, [tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            tell(-1);
    });
    process->start();
    // False only when the start failure was reported before start() returned.
    return !*told;
}

QString OpenerFailedText(const QString &program, const QString &document, int status)
{
    // Only the program's file name is shown, so "/usr/bin/xdg-open" reads as "xdg-open".
    const QString name = QFileInfo(program).fileName();
    const QString doc = QDir::toNativeSeparators(document);
    if (status < 0)
        return QStringLiteral("%1 could not be opened: the opener %2 could not be run. Open the file with a PDF "
                              "reader yourself.")
            .arg(doc, name);
    // xdg-open: 3 = no program found to open it, 4 = the program it chose failed.
    const QString why = status == 3 ? QStringLiteral("found no program that reads this kind of file")
        : status == 4               ? QStringLiteral("started a program that failed")
                                    : QStringLiteral("ended with status %1").arg(status);
    return QStringLiteral("%1 was not opened: the desktop's opener (%2) %3. Install a PDF reader (or make one "
                          "the desktop's choice for PDF files), then choose Help > User Guide again, or open the "
                          "file with a reader yourself.")
        .arg(doc, name, why);
}

QUrl MailUrl(const QString &address)
{
    return QUrl(QStringLiteral("mailto:") + address.trimmed());
}

QUrl WebUrl(const QString &text)
{
    return QUrl::fromUserInput(text.trimmed());
}
