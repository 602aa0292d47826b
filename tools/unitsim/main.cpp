// unitsim: stands in for a keyer unit on a pseudo-terminal, for tests of the
// program and for trying it without hardware. See README.md, "Unit simulator".
#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Parses and checks the simulator's command line, fills a Simulator::Options from it and runs the
// Qt event loop until the simulator emits finished. The optional rate of --pace is taken out of
// the argument list by hand first, so QCommandLineParser only ever sees a bare flag. Every bad
// value prints one line to standard error and exits with 2. A simulator that fails to start exits
// with 1; otherwise the exit code is the one passed with finished.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("unitsim"));

    // "--pace" takes an optional rate, which the parser cannot express: a
    // rate given with it is taken out here.
    QStringList args = app.arguments();
    // Used only when --pace is set. The loop runs over all arguments, so the last --pace that
    // carries a rate decides it.
    double paceRate = 960.0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString rate;
        if (args[i].startsWith(QLatin1String("--pace="))) {
            // "--pace=" is seven characters long, so mid(7) is the rate. The argument is rewritten
            // to the bare flag, which the parser accepts.
            rate = args[i].mid(7);
            args[i] = QStringLiteral("--pace");
        } else if (args[i] == QLatin1String("--pace") && i + 1 < args.size() && !args[i + 1].startsWith(QLatin1Char('-'))) {
            // The following word is the rate unless it starts with '-'. It is removed so the
            // parser does not take it as a positional argument: "--pace 1920 --com 2" becomes
            // "--pace --com 2" with a rate of 1920.
            rate = args.takeAt(i + 1);
        } else {
            continue;
        }
        bool ok = false;
        paceRate = rate.toDouble(&ok);
        if (!ok || paceRate < 10 || paceRate > 100000) {
            std::fprintf(stderr, "unitsim: --pace takes a rate of 10 to 100000 bytes a second\n");
            return 2;
        }
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Keyer unit simulator on a pseudo-terminal. Control lines on standard input "
        "or the --control FIFO: silent on|off, withhold KZTIM|KZCLK|off, release, garbage N, hangup, back, status, quit."));
    parser.addHelpOption();
    const QCommandLineOption portsDir(QStringLiteral("ports-dir"), QStringLiteral("Folder for the comN link."),
                                      QStringLiteral("dir"));
    const QCommandLineOption com(QStringLiteral("com"), QStringLiteral("Port number N (link comN), 1 to 16."),
                                 QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("hd, 1, 3, 4, 7, 15 or 31 (default hd)."),
                                   QStringLiteral("model"), QStringLiteral("hd"));
    const QCommandLineOption cutPicture(
        QStringLiteral("cut-picture"),
        QStringLiteral("What the HD unit makes of a picture cut short: refuse (answer KZERR, the default) or keep "
                       "(store the part it got, answer KZPGM)."),
        QStringLiteral("refuse|keep"), QStringLiteral("refuse"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Record every byte received in this file."),
                                 QStringLiteral("file"));
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("Take and send bytes at the line's pace: 960 bytes a second, or N "
                                                 "given as --pace N or --pace=N (a slower or faster line)."));
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("Also read control lines from this FIFO (made when missing)."),
                                     QStringLiteral("fifo"));
    const QCommandLineOption quitOnEof(QStringLiteral("quit-on-eof"),
                                       QStringLiteral("Exit when standard input ends."));
    parser.addOptions({portsDir, com, model, cutPicture, log, pace, control, quitOnEof});
    // This gets the edited list, not app.arguments(), so the rate is never seen as an unknown
    // argument. process itself ends the program on --help or on a parse error.
    parser.process(args);

    Simulator::Options options;
    options.portsDir = parser.value(portsDir);
    bool ok = false;
    // --com defaults to "1", so ok is false only when the value given is not a number.
    options.com = parser.value(com).toInt(&ok);
    if (options.portsDir.isEmpty() || !QDir(options.portsDir).exists()) {
        std::fprintf(stderr, "unitsim: --ports-dir must name an existing folder\n");
        return 2;
    }
    if (!ok || options.com < 1 || options.com > 16) {
        std::fprintf(stderr, "unitsim: --com must be 1 to 16\n");
        return 2;
    }
    // On success sdStores holds the store count, with 0 meaning the HD unit.
    if (!Unit::parseModel(parser.value(model).toLatin1(), &options.sdStores)) {
        std::fprintf(stderr, "unitsim: --model must be hd, 1, 3, 4, 7, 15 or 31\n");
        return 2;
    }
    if (!Unit::parseCutPicture(parser.value(cutPicture).toLatin1(), &options.cutPicture)) {
        std::fprintf(stderr, "unitsim: --cut-picture must be refuse or keep\n");
        return 2;
    }
    options.logPath = parser.value(log);
    options.pace = parser.isSet(pace);
    options.paceBytesPerSecond = paceRate;
    options.controlFifo = parser.value(control);
    options.quitOnEndOfInput = parser.isSet(quitOnEof);

    Simulator simulator(options);
    // Queued, so a finished emitted inside a control command ends the loop only after that handler
    // has returned. exit receives the signal's exit code.
    QObject::connect(&simulator, &Simulator::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QString error;
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "unitsim: %s\n", qPrintable(error));
        return 1;
    }
    // The exit code is the one given to finished.
    return app.exec();
}
