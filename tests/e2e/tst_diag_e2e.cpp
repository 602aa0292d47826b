// The diagnostics menu and the terminal against the unit simulator: an SD
// unit's logo sent from "Send Logo" (64 and 32 rows), checked byte for byte
// at the unit, and a line typed into the terminal with the unit's answer in
// its log.
#include "logosendrig.h"

#include "diag/frmterm.h"
#include "diag/terminalmenu.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace e2e;

namespace {

TestPicture SdPicture(int rows)
{
    TestPicture p{256, rows, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 256; ++x)
            p.values << uint32_t(((x * 5 + y * 3) / 7 + (x & y)) & 1);
    return p;
}

} // namespace

class TestDiagE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void sdSendsFromSendLogo();
    void terminalLineAndAnswer();
};

void TestDiagE2E::sdSendsFromSendLogo()
{
    UnitSimProcess sim({.model = "4", .com = 9});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    MainWidgets &w = p.window->w;
    // On an SD unit the File menu's send stays disabled: the diagnostics
    // item is the way.
    QVERIFY(!w.mnuDownloadLogotoRam->isEnabled());

    w.hscrFade->setValue(50);
    w.hscrFade->setValue(100);
    QVERIFY(WaitFor([&] { return sim.statusValue("fade") == "0"; }, 5000));

    struct Case {
        const char *name;
        int rows;
        bool takeOn;
        bool negative;
    };
    for (const Case &c : {Case{"64 rows, TAKE on", 64, true, false}, Case{"32 rows, TAKE on", 32, true, false},
                          Case{"32 rows, TAKE off, Negative", 32, false, true}}) {
        const TestPicture picture = SdPicture(c.rows);
        QVERIFY2(p.load(1, picture), c.name);
        QCOMPARE(p.state.LogoLines, c.rows);
        if ((sim.statusValue("take") == "1") != c.takeOn) {
            w.optTAKE->click();
            QVERIFY(WaitFor([&] { return (sim.statusValue("take") == "1") == c.takeOn; }, 5000));
        }
        w.NEGATE->setChecked(c.negative);
        QVERIFY(Quiesce(p, sim));
        const qsizetype before = sim.received().size();
        const QByteArray expected = ExpectedSdStream(picture, c.negative, c.takeOn, 100, c.rows);

        w.mnuDiagSub[8]->trigger();
        QVERIFY2(!p.state.SuspendTraffic && !p.state.LogoTransferRunning, c.name);
        QVERIFY2(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 10000), c.name);
        const QByteArray got = sim.received().mid(before, expected.size());
        if (got != expected)
            qWarning("%s\n got %s\nwant %s", c.name, got.toHex(' ').constData(), expected.toHex(' ').constData());
        QVERIFY2(got == expected, c.name);
        QVERIFY(WaitFor([&] { return sim.statusValue("transfer") == "none"; }, 3000));
        QCOMPARE(sim.statusValue("take"), QByteArray(c.takeOn ? "1" : "0"));
        QCOMPARE(sim.statusValue("fade"), QByteArray("0"));
    }
}

void TestDiagE2E::terminalLineAndAnswer()
{
    UnitSimProcess sim({.model = "4", .com = 10});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    p.window->w.mnuTerm->trigger();
    frmTerm *t = p.window->terminal().window();
    QVERIFY(t);
    t->Command1_Click(2); // Pause: the line is the technician's
    QVERIFY(Quiesce(p, sim));
    const qsizetype before = sim.received().size();
    t->Command1_Click(1);
    QTest::keyClicks(t->txtKbd, "ARC");
    QTest::keyClick(t->txtKbd, Qt::Key_Return);
    QVERIFY(WaitFor([&] { return t->logText().contains("keyer\r"); }, 5000));
    QVERIFY(Quiesce(p, sim));
    QCOMPARE(sim.received().mid(before), QByteArray("ARC    "));
    QVERIFY2(t->logText().contains("ARC    (C) Velmo Systems 2003 "), qPrintable(t->logText()));
    t->Command1_Click(0);
    QVERIFY(!p.state.SuspendTraffic && !p.state.TerminalOpen);
}

QTEST_MAIN(TestDiagE2E)
#include "tst_diag_e2e.moc"
