// The program told to stop by the system (SIGTERM, as at log-out, shut-down
// or `kill`), run as a process of its own against the paced simulator.
// During an HD send it ends the send as a close answered Yes does: whole
// rows, the trailer, then it ends by itself; an SD send runs to its end
// first; idle it ends as File > Exit.
//
// A send is started from inside the process: this test program, started
// again with "--send-child", builds the window as the program's main() does
// (the same QuitSignals wiring), loads a picture and sends it; the idle case
// runs the program itself.
#include "logosendrig.h"

#include "core/errorpanel.h"
#include "mainwin/quitsignals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

using namespace e2e;

namespace {

const QByteArray kErase("    KZE    ");
constexpr qsizetype kRowsStart = 11 + 7; // the erase, then "    KZW"

// The SD unit's 256 x 64 picture of 1-bit pixels.
TestPicture PictureSd()
{
    TestPicture p{256, 64, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int i = 0; i < 256 * 64; ++i)
        p.values << uint32_t((i / 3 + i / 256) & 1);
    return p;
}

QProcessEnvironment ProgramEnvironment(const UnitSimProcess &sim, const QString &config)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVRIX_COM_DIR", sim.portsDir());
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    return env;
}

// The settings of a program that opens the simulator's port and takes it for
// the HD unit.
void StoreSettings(const QString &config, int com)
{
    SettingsStore settings(config + "/Velmo");
    settings.save("ComPort", " " + QString::number(com));
    settings.save("TQ_Model", " 5");
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The child: the program as main() builds it, plus a send once the unit is
// identified: "hd" and a width x height picture from File > "Send Logo to
// QNDL", or "sd" and the SD picture as Diag > "Send Logo" sends it. Its exit
// code is the program's, or 3 when the send could not be started.
int RunSendChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int com = QByteArray(argv[2]).toInt();
    const bool hd = QByteArray(argv[3]) == "hd";
    const TestPicture picture =
        hd ? Picture24(QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt()) : PictureSd();

    QuitSignals quitSignals;
    SharedState state;
    SettingsStore settings;
    settings.save("ComPort", " " + QString::number(com));
    settings.save("TQ_Model", hd ? " 5" : " 4");
    ClockSource clock;
    ScriptedDialogs dialogs; // the caution box: OK
    SerialPortControl port;
    frmTavrix4 window({state, settings, clock, &dialogs, &port, {"tavrix"}, TestInstanceName()});
    quitSignals.setReceived([&window](int) { window.stopAndQuit(); });
    LoadWithoutSplash(window);
    window.show();
    if (!WaitFor([&] { return state.LinkReady && (!hd || window.w.mnuDownloadLogotoRam->isEnabled()); }, 20000))
        return 3;
    const QString path = QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath("slot1.bmp");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(BmpBytes(picture)) < 0)
        return 3;
    f.close();
    if (window.Read_File(1, path) != 0)
        return 3;
    QTimer::singleShot(0, &window, [&window, hd] {
        if (hd)
            window.w.mnuDownloadLogotoRam->trigger();
        else
            window.logoTransfer().PicToTQ(); // what Diag > "Send Logo" runs
    });
    const int code = app.exec();
    // What the panel said as the program ended, one line, for the test.
    const QString panel = window.w.frameError->state().text().replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    std::fprintf(stdout, "PANEL %s\n", panel.toUtf8().constData());
    std::fflush(stdout);
    return code;
}

} // namespace

class TestQuitSignalE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void sigtermEndsTheSendFirst_data();
    void sigtermEndsTheSendFirst();
    void sigtermLetsAnSdSendEnd();
    void idleSigtermEndsTheProgram();
};

void TestQuitSignalE2E::sigtermEndsTheSendFirst_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Picture bytes at the unit when the signal is sent; negative: counted
    // back from the end of the rows.
    QTest::addColumn<int>("signalAt");
    QTest::addColumn<int>("com");
    // 256 x 64: 32 KB, about 34 s on the line; about 5 s in.
    QTest::newRow("5 s into 32 KB") << 256 << 64 << 4800 << 6;
    // 128 x 32: 8 KB; every row handed to the line, the last on its way.
    QTest::newRow("last drain") << 128 << 32 << -300 << 7;
}

void TestQuitSignalE2E::sigtermEndsTheSendFirst()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, signalAt);
    QFETCH(int, com);
    UnitSimProcess sim({.model = "hd", .com = com, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir config;
    const TestPicture picture = Picture24(width, height);
    const QByteArray expected = kErase + ExpectedHdStream(picture, {});
    const qsizetype rowsEnd = expected.size() - kHdTrailer.size();

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(sim, config.path()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--send-child", QString::number(com), "hd", QString::number(width), QString::number(height)});
    QVERIFY(program.waitForStarted(10000));

    // The send's start at the unit: the erase and then the stream.
    qsizetype before = -1;
    QVERIFY(WaitFor(
        [&] {
            if (program.state() == QProcess::NotRunning)
                return true;
            const QByteArray got = sim.received();
            before = got.indexOf(kErase);
            return before >= 0 && got.size() - before >= kRowsStart;
        },
        30000));
    QVERIFY2(program.state() == QProcess::Running, qPrintable(QString::number(program.exitCode())));
    const qsizetype at = signalAt >= 0 ? kRowsStart + signalAt : rowsEnd + signalAt;
    QVERIFY(WaitFor([&] { return sim.received().size() - before >= at; }, 60000));

    const qsizetype atSignal = sim.received().size() - before;
    ::kill(pid_t(program.processId()), SIGTERM);
    // A second signal while the first is carried out ends the program at
    // once: what is queued (the rows in flight, the trailer) still goes out.
    QTest::qWait(300);
    if (program.state() == QProcess::Running)
        ::kill(pid_t(program.processId()), SIGTERM);

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    const qint64 endedMs = sinceSignal.elapsed() + 300;
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The send was stopped because the program was asked to quit, not by
    // the operator's CANCEL.
    const QString panel = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(!panel.contains("Download aborted by user."), qPrintable(panel));
    if (signalAt >= 0)
        QVERIFY2(panel.contains("The send was stopped because the program was asked to quit. The first"), qPrintable(panel));

    // At the unit: the erase, whole rows of the stream, then the trailer.
    QVERIFY(WaitFor([&] { return sim.received().mid(before).contains(kHdTrailer); }, 5000));
    const CutStream cut = ReadCutStream(sim.received().mid(before), expected, kRowsStart, 2 * width);
    QVERIFY2(cut.fault.isEmpty(), qPrintable(cut.fault));
    const qsizetype end = cut.trailerAt;
    const qsizetype trailerEnd = end + kHdTrailer.size();
    qInfo("signal at %lld bytes, trailer ended at %lld, program ended %lld ms after the signal", qint64(atSignal),
          qint64(trailerEnd), endedMs);
    if (signalAt < 0) {
        QCOMPARE(end, rowsEnd); // every row had gone: the picture went out whole
    } else {
        QVERIFY2(end < rowsEnd, qPrintable(QString::number(end)));
        // About a second of line time after the signal, no more.
        QVERIFY2(trailerEnd - atSignal <= 2500,
                 qPrintable(QStringLiteral("%1 bytes after the signal").arg(trailerEnd - atSignal)));
    }
}

// An SD send is not cut short (the unit counts the field bytes, and the
// restore must not fall into them): the rows, TAKE and the fade restored,
// then the program ends.
void TestQuitSignalE2E::sigtermLetsAnSdSendEnd()
{
    UnitSimProcess sim({.model = "4", .com = 9, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir config;
    const TestPicture picture = PictureSd();

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(sim, config.path()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {"--send-child", "9", "sd"});
    QVERIFY(program.waitForStarted(10000));
    // A third of the way through the field rows.
    qsizetype load = -1;
    QVERIFY(WaitFor(
        [&] {
            if (program.state() == QProcess::NotRunning)
                return true;
            const QByteArray got = sim.received();
            load = got.indexOf("ALD");
            return load >= 0 && got.size() - load >= 3 + 700;
        },
        30000));
    QVERIFY2(program.state() == QProcess::Running, qPrintable(QString::number(program.exitCode())));
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The whole transfer, the restore of what the unit had before it last.
    const bool takeOn = sim.statusValue("take") == "1";
    const int fadeBar = 100 - sim.statusValue("fade").toInt();
    const QByteArray expected = ExpectedSdStream(picture, false, takeOn, fadeBar);
    const qsizetype start = load - expected.indexOf("ALD");
    QVERIFY(start >= 0);
    QVERIFY(sim.waitForReceived(start + expected.size(), 5000));
    QVERIFY(sim.received().mid(start, expected.size()) == expected);
    QCOMPARE(sim.statusValue("transfer"), QByteArray("none"));
}

void TestQuitSignalE2E::idleSigtermEndsTheProgram()
{
    UnitSimProcess sim({.model = "hd", .com = 8, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir config;
    StoreSettings(config.path(), 8);
    const QString settingsFile = config.path() + "/Velmo/Quindle.ini";

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(sim, config.path()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TAVRIX_PATH), {});
    QVERIFY(program.waitForStarted(10000));
    // The unit identified and polled: the link is up.
    QVERIFY(WaitFor([&] { return program.state() != QProcess::Running || sim.received().count("ARC") >= 2; },
                    30000));
    QCOMPARE(program.state(), QProcess::Running);
    QTest::qWait(500);
    const QByteArray settingsBefore = FileBytes(settingsFile);
    QVERIFY(settingsBefore.contains("ComPort= 8"));

    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY2(program.waitForFinished(15000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Nothing is saved at the close (settings are saved as they change):
    // the file holds what it held, whole.
    QCOMPARE(FileBytes(settingsFile), settingsBefore);
}

int main(int argc, char **argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--send-child")
        return RunSendChild(argc, argv);
    QApplication app(argc, argv);
    TestQuitSignalE2E test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitsignal_e2e.moc"
