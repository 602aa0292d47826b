// The diagnostics menu and the terminal against the unit simulator: an SD
// unit's logo sent from "Send Logo" (64 and 32 rows), checked byte for byte
// at the unit; on the HD unit, "Send Logo" stopped by a click on CANCEL
// Download at the line's pace (whole rows, then the trailer); and a line
// typed into the terminal with the unit's answer in its log.
#include "logosendrig.h"

#include "diag/frmterm.h"
#include "diag/terminalmenu.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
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

TestPicture DiagPicture24(int width, int height)
{
    TestPicture p{width, height, 24, {}, {}};
    for (int i = 0; i < width * height; ++i)
        p.values << uint32_t(((i * 31) & 0xFF) << 16 | ((i * 7 + i / width) & 0xFF) << 8 | ((i * 5 + 3) & 0xFF));
    return p;
}


} // namespace

class TestDiagE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void sdSendsFromSendLogo();
    void hdSendLogoCancels();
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

// "Send Logo" on the HD unit streams the picture without the erase; CANCEL
// Download is there as for "Send Logo to QNDL" and stops it the same way.
void TestDiagE2E::hdSendLogoCancels()
{
    UnitSimProcess sim({.model = "hd", .com = 11, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    MainWidgets &w = p.window->w;
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.state.HDUnit; }, 10000));

    // 256 x 64 at 24 bits: rows of 512 bytes.
    const int rowBytes = 512, rows = 64;
    const TestPicture picture = DiagPicture24(256, rows);
    QVERIFY(p.load(1, picture));
    QVERIFY(Quiesce(p, sim));
    w.frameError->cmdErrOK_Click();
    const QByteArray expected = ExpectedHdStream(picture, {}); // no erase
    const qsizetype head = 7;
    const qsizetype before = sim.received().size();

    QPushButton *cancel = w.btn_download;
    qsizetype atClick = -1;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (atClick >= 0 || sim.received().size() - before < 3000)
            return;
        QVERIFY(cancel->isVisible());
        atClick = sim.received().size() - before;
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
    watch.start();
    w.mnuDiagSub[8]->trigger();
    watch.stop();
    QVERIFY2(atClick >= 0, "the run ended before the click");
    QVERIFY(!p.state.SuspendTraffic && !p.state.LogoTransferRunning);
    QVERIFY(cancel->isHidden());
    QVERIFY(p.dialogs.asked.isEmpty()); // no caution box: nothing is erased

    // At the unit: the stream's start, whole rows, the trailer.
    QVERIFY(WaitFor([&] { return sim.received().mid(before).contains(kHdTrailer); }, 5000));
    const CutStream cut = ReadCutStream(sim.received().mid(before), expected, head, rowBytes);
    QVERIFY2(cut.fault.isEmpty(), qPrintable(cut.fault));
    const qsizetype trailerAt = cut.trailerAt;
    const int rowsSent = int(cut.rows);
    QVERIFY2(rowsSent < rows, "every row went out");
    QVERIFY2(trailerAt - atClick <= 1200,
             qPrintable(QStringLiteral("%1 bytes after the click").arg(trailerAt - atClick)));

    // What went out, then the unit's word; no erase to speak of.
    const QString panel = p.panel();
    QVERIFY2(panel.contains(QStringLiteral("Download aborted by user. The first %1 of the 64 rows of image 1 went out, "
                                           "whole, before the end of the picture.\r\nImage 1 was cut short and the "
                                           "unit refused it (\"KZERR\"). Send the logo again.")
                                .arg(rowsSent)),
             qPrintable(panel));
    QVERIFY2(!panel.contains("erased"), qPrintable(panel));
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
