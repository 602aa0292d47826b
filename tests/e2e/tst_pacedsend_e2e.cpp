// HD logo sends from "Send Logo to QNDL" against a simulator that takes
// bytes at the line's 960 a second, as a real unit does: a picture larger
// than every buffer between the program and the line arrives whole and
// unmixed, the run ends only when the unit has it, and a line pulled while
// the stream is still on its way is reported with the image.
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace e2e;

class TestPacedSendE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void wholeLogoAtLineSpeed();
    void lineLostWhileTheStreamDrains();
};

void TestPacedSendE2E::wholeLogoAtLineSpeed()
{
    UnitSimProcess sim({.model = "hd", .com = 11, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));

    // 256 x 64 at 24 bits: 32,802 bytes on the wire, about 34 s, more than
    // the port's, the driver's and the pseudo-terminal's buffers together.
    const TestPicture picture = Picture24(256, 64);
    QVERIFY(p.load(1, picture));
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    QVERIFY(expected.size() > 32000);
    const qsizetype before = sim.received().size();

    p.window->w.mnuDownloadLogotoRam->trigger();
    // The run is over only once the unit has every byte and said so.
    QVERIFY(!p.state.SuspendTraffic && !p.state.LogoTransferRunning);
    QCOMPARE(p.state.StoreVerdict, 1);
    QVERIFY2(sim.received().size() >= before + expected.size(),
             qPrintable(QStringLiteral("%1 of %2 bytes at the unit when the run ended")
                            .arg(sim.received().size() - before)
                            .arg(expected.size())));
    const QByteArray got = sim.received().mid(before, expected.size());
    if (got != expected) {
        qsizetype at = 0;
        while (at < got.size() && got[at] == expected[at])
            ++at;
        qWarning("first difference at byte %lld: got %s", qlonglong(at), got.mid(at, 24).toHex(' ').constData());
    }
    QVERIFY(got == expected);
    QVERIFY2(p.panel().contains("Image 1 has been downloaded and saved."), qPrintable(p.panel()));
    QVERIFY2(!p.panel().contains("Task incomplete"), qPrintable(p.panel()));

    // Polling resumes afterwards, on the same line.
    QVERIFY(WaitFor([&] { return sim.received().mid(before + expected.size()).contains("    "); }, 8000));
}

void TestPacedSendE2E::lineLostWhileTheStreamDrains()
{
    UnitSimProcess sim({.model = "hd", .com = 12, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));

    // 128 x 64: 16 KB, all of it handed to the line within a second, so the
    // line goes while the run waits for the stream to drain.
    const TestPicture picture = Picture24(128, 64);
    QVERIFY(p.load(2, picture));
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();

    bool pulled = false;
    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!pulled && sim.received().size() > before + 8000) {
            pulled = true;
            sim.hangup();
        }
    });
    watch.start();
    QElapsedTimer t;
    t.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    watch.stop();
    QVERIFY(pulled);
    QVERIFY(sim.received().size() - before < 16000);
    QVERIFY(!p.state.SuspendTraffic && !p.state.LogoTransferRunning);
    const QString panel = p.panel();
    QVERIFY2(panel.contains("Image 2 was not stored"), qPrintable(panel));
    QVERIFY2(panel.contains("The unit's store for image 2 was erased"), qPrintable(panel));
    QVERIFY2(p.window->w.frameError->state().title() == QStringLiteral("Task incomplete"), qPrintable(panel));
    QVERIFY2(!panel.contains("has been downloaded and saved"), qPrintable(panel));
    // It ended with the line, not at the end of the stream's line time.
    QVERIFY2(t.elapsed() < 16000, qPrintable(QString::number(t.elapsed())));
}

QTEST_MAIN(TestPacedSendE2E)
#include "tst_pacedsend_e2e.moc"
