// The SD picture transfer and the schedule command against a simulator that
// takes bytes at the line's 960 a second: every byte arrives in order, the
// run ends when the unit has them, and no poll or reopen of the port falls
// into them.
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace e2e;

class TestPacedLineE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void sdSendAtLineSpeed();
    void scheduleAtLineSpeed();
};

void TestPacedLineE2E::sdSendAtLineSpeed()
{
    UnitSimProcess sim({.model = "4", .com = 13, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 10000));
    TestPicture picture{256, 64, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int i = 0; i < 256 * 64; ++i)
        picture.values << uint32_t((i / 3 + i / 256) & 1);
    QVERIFY(p.load(1, picture));
    p.window->w.hscrFade->setValue(60);
    QVERIFY(WaitFor([&] { return sim.statusValue("fade") == "40"; }, 5000));
    if (sim.statusValue("take") != "1") {
        p.window->w.optTAKE->click();
        QVERIFY(WaitFor([&] { return sim.statusValue("take") == "1"; }, 5000));
    }
    QVERIFY(Quiesce(p, sim));
    const QByteArray expected = ExpectedSdStream(picture, false, true, 60);
    const qsizetype before = sim.received().size();

    p.transfer->PicToTQ(); // the diagnostics "Send Logo"
    QVERIFY(!p.state.SuspendTraffic && !p.state.LogoTransferRunning);
    QVERIFY2(sim.received().size() >= before + expected.size(),
             qPrintable(QStringLiteral("%1 of %2 bytes at the unit when the run ended")
                            .arg(sim.received().size() - before)
                            .arg(expected.size())));
    QCOMPARE(sim.received().mid(before, expected.size()), expected);
    QVERIFY(WaitFor([&] { return sim.statusValue("transfer") == "none"; }, 3000));
    QCOMPARE(sim.statusValue("take"), QByteArray("1"));
    QCOMPARE(sim.statusValue("fade"), QByteArray("40"));
}

void TestPacedLineE2E::scheduleAtLineSpeed()
{
    UnitSimProcess sim({.model = "hd", .com = 14, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 10000));
    p.state.SchedStart[2] = 600;
    p.state.SchedEnd[2] = 1200;
    p.state.SchedOnTime[2] = 60;
    p.state.SchedRepeat[2] = 120;
    p.state.SchedLogo[2] = 2;
    p.state.SchedDays[2] = 0x7F;

    // Five sends back to back, each 416 bytes (0.43 s on the line), with the
    // polls falling due among them: each table arrives whole.
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();
    for (int i = 0; i < 5; ++i) {
        p.dialogs.buttons << QMessageBox::Ok;
        p.window->w.mnu_send_timing_schedule->trigger();
        QTest::qWait(300);
    }
    QVERIFY(Quiesce(p, sim, 15000));
    const QByteArray got = sim.received().mid(before);
    const QByteArray table = got.mid(got.indexOf("     KZT"), 416);
    QCOMPARE(table.size(), 416);
    QVERIFY(table.endsWith(QByteArray::fromHex("FFFFFFFF20202020")));
    QCOMPARE(got.count(table), 5);
    // Whatever else went out (polls) lies between the tables, never inside.
    QByteArray rest = got;
    rest.replace(table, "|");
    QCOMPARE(rest.count('|'), 5);
    QVERIFY2(!rest.contains(char(0xFF)), rest.toHex(' ').constData());
    QVERIFY2(WaitFor([&] { return p.panel().contains("Timing table has been downloaded and saved."); }, 8000),
             qPrintable(p.panel()));
}

QTEST_MAIN(TestPacedLineE2E)
#include "tst_pacedline_e2e.moc"
