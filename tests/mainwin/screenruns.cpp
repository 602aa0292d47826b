/*
 * For each screen, writes a JSON screen description into dir, then starts this same executable
 * again with the given arguments. The child runs on the offscreen platform pointed at that file,
 * with TAVRIX_SCREEN and QT_SCALE_FACTOR set, and InScreenRun lets it recognise such a run.
 */
#include "screenruns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

bool InScreenRun()
{
    return qEnvironmentVariableIsSet("TAVRIX_SCREEN");
}

int RunOnScreens(const QList<ScreenRun> &screens, const QStringList &args, const QString &dir)
{
    int failed = 0;
    for (const ScreenRun &s : screens) {
        const QString config = QDir(dir).filePath(QStringLiteral("screen-%1x%2.json").arg(s.width).arg(s.height));
        QFile f(config);
        // A failed open or write ends the whole loop with 1, even when earlier screens already ran
        // and failed.
        if (!f.open(QIODevice::WriteOnly)
            || f.write(QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": %1, "height": %2,
                                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(s.width)
                           .arg(s.height)
                           .toLatin1())
                   < 0)
            return 1;
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVRIX_SCREEN", QStringLiteral("%1x%2").arg(s.width).arg(s.height));
        env.insert("QT_SCALE_FACTOR", s.scale);
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        child.setProcessEnvironment(env);
        // Forwarding makes the child's test output appear in this process's own output.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), args);
        // A child that runs past five minutes, crashes or exits non-zero counts as one failure,
        // and the loop goes on to the next screen.
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            ++failed;
    }
    return failed;
}
