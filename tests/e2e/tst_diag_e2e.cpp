// The diagnostics menu and the terminal against the unit simulator: an SD
// unit's logo sent from "Send Logo" (64 and 32 rows), checked byte for byte
// at the unit; on the HD unit, "Send Logo" stopped by a click on CANCEL
// Download at the line's pace (whole rows, then the trailer); a line typed
// into the terminal with the unit's answer in its log; and the slot a send
// or text export takes being the one the window shows, after a restart, a
// choice, the unit's report and "Retreive Logo".
#include "logosendrig.h"

#include "diag/frmterm.h"
#include "diag/terminalmenu.h"

#include "core/errorpanel.h"
#include "logo/romexport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace e2e;

namespace {

// Pictures of different `seed`s differ in most rows.
TestPicture SdPicture(int rows, int seed = 0)
{
    TestPicture p{256, rows, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 256; ++x)
            p.values << uint32_t((((x * 5 + y * 3) / 7 + (x & y)) ^ ((x * seed + y) / 5)) & 1);
    return p;
}

const QString kNoSlot = QStringLiteral("No logo was selected for download");

// Where each of the window's marks of the current slot stands: the Logo
// menu's tick, the slot option and the preview shown (0: on no slot, -1: on
// more than one).
struct SlotMarks {
    int tick = 0;
    int option = 0;
    int preview = 0;
    int current = 0;
    bool operator==(const SlotMarks &) const = default;
};

SlotMarks Marks(const SendProgram &p)
{
    const MainWidgets &w = p.window->w;
    const auto mark = [](auto on) {
        int at = 0;
        for (int i = 1; i <= 15; ++i)
            if (on(i))
                at = at == 0 ? i : -1;
        return at;
    };
    return {mark([&](int i) { return w.mnuLogoSel[i]->isChecked(); }),
            mark([&](int i) { return w.optLOGO[i]->isChecked(); }),
            mark([&](int i) { return !w.picPicture2[i]->isHidden(); }), p.state.CurrentLogo};
}

SlotMarks On(int slot)
{
    return {slot, slot, slot, slot};
}

char *describe(const SlotMarks &m)
{
    return QTest::toString(QStringLiteral("tick %1, option %2, preview %3, CurrentLogo %4")
                               .arg(m.tick)
                               .arg(m.option)
                               .arg(m.preview)
                               .arg(m.current));
}

#define COMPARE_MARKS(actual, expected) QVERIFY2((actual) == (expected), describe(actual))

// The fade bar at 100 (the unit's fade 0), so that a send's restore is known.
bool FadeAt100(SendProgram &p, UnitSimProcess &sim)
{
    p.window->w.hscrFade->setValue(50);
    p.window->w.hscrFade->setValue(100);
    return WaitFor([&] { return sim.statusValue("fade") == "0"; }, 5000);
}

// Diag > "Send Logo" on a quiet line: true when the unit received exactly
// the SD transfer of `picture` (64 rows, TAKE as the unit has it).
bool DiagSendPuts(SendProgram &p, UnitSimProcess &sim, const TestPicture &picture)
{
    if (!Quiesce(p, sim))
        return false;
    const bool takeOn = sim.statusValue("take") == "1";
    const QByteArray expected = ExpectedSdStream(picture, false, takeOn, 100);
    const qsizetype before = sim.received().size();
    p.window->w.mnuDiagSub[8]->trigger();
    if (!WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 10000)
        || !WaitFor([&] { return sim.statusValue("transfer") == "none"; }, 3000))
        return false;
    return sim.received().mid(before, expected.size()) == expected;
}

// A Logo menu choice taken by the unit and settled in the window: a status
// line asked for before the choice may still arrive and name the old logo
// (the window follows the unit's report), so wait for two replies read
// after the unit switched.
bool ChosenAndSettled(SendProgram &p, UnitSimProcess &sim, int slot)
{
    p.window->w.mnuLogoSel[slot]->trigger();
    if (!WaitFor([&] { return sim.statusValue("logo") == QByteArray::number(slot); }, 5000))
        return false;
    const int count = p.window->w.lblCount->text().toInt();
    return WaitFor([&] { return p.window->w.lblCount->text().toInt() >= count + 2; }, 10000)
        && WaitFor([&] { return p.state.CurrentLogo == slot; }, 5000);
}

// A send or text export refused: the panel says `why` and no picture goes
// to the unit.
bool Refused(SendProgram &p, UnitSimProcess &sim, QAction *item, const QString &why)
{
    if (!Quiesce(p, sim))
        return false;
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();
    item->trigger();
    if (!Quiesce(p, sim))
        return false;
    const QByteArray after = sim.received().mid(before);
    if (after.contains("ALD") || after.contains("AT0")) {
        qWarning("sent: %s", after.toHex(' ').constData());
        return false;
    }
    return p.panel().contains(why);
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
    void restartOnAStoreAboveFour();
    void retrievedThenChosenByTheTerminal();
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

// A TQ-7 with Logo5 chosen and only store 1's file loaded, then started
// again: whichever slot the window shows, the send takes it, or refuses it
// when it is above 4.
void TestDiagE2E::restartOnAStoreAboveFour()
{
    UnitSimProcess sim({.model = "7", .com = 12});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 7");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    const TestPicture one = SdPicture(64, 3);
    QVERIFY(p.load(1, one));
    QVERIFY(ChosenAndSettled(p, sim, 5));
    COMPARE_MARKS(Marks(p), On(5));
    QVERIFY2(Refused(p, sim, p.window->w.mnuDiagSub[8], kNoSlot), qPrintable(p.panel()));

    p.restart();
    QCOMPARE(p.settings.get("LogoSelect", ""), QString(" 5"));
    // Started: the stored files are read, and the first one read makes its
    // slot current until the unit says which logo it keys.
    COMPARE_MARKS(Marks(p), On(1));
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.state.CurrentLogo == 5; }, 10000));
    COMPARE_MARKS(Marks(p), On(5));
    QVERIFY2(Refused(p, sim, p.window->w.mnuDiagSub[8], kNoSlot), qPrintable(p.panel()));
    QTemporaryDir out;
    p.window->romExport().folder = out.path();
    QVERIFY2(Refused(p, sim, p.window->w.mnuXilinxLogo, kNoSlot), qPrintable(p.panel()));
    QVERIFY(QDir(out.path()).isEmpty());

    // Logo1 chosen: store 1's picture goes.
    QVERIFY(ChosenAndSettled(p, sim, 1));
    COMPARE_MARKS(Marks(p), On(1));
    QVERIFY(FadeAt100(p, sim));
    QVERIFY2(DiagSendPuts(p, sim, one), qPrintable(p.panel()));
}

// Store 1 (which has a file) and store 2 (which has none) got back with
// "Retreive Logo", the second after the terminal's AJ02 moved the unit, and
// with it the window, to logo 2: the send and the text file take store 2,
// which has no picture to send or write, and so refuse; nothing of store 1
// goes.
void TestDiagE2E::retrievedThenChosenByTheTerminal()
{
    UnitSimProcess sim({.model = "4", .com = 13});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    QVERIFY(FadeAt100(p, sim));

    // The unit's stores 1 and 2 get pictures; then the program keeps a file
    // for store 1 only, and is started again.
    QVERIFY(p.load(1, SdPicture(64, 5)));
    QVERIFY(DiagSendPuts(p, sim, SdPicture(64, 5)));
    QVERIFY(p.load(2, SdPicture(64, 7)));
    QVERIFY(DiagSendPuts(p, sim, SdPicture(64, 7)));
    QVERIFY(p.load(1, SdPicture(64, 9)));
    QVERIFY(WaitFor([&] { return sim.statusValue("logo") == "1"; }, 5000));
    p.settings.save("BMPpath2", "");
    p.restart();
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    MainWidgets &w = p.window->w;

    const auto retrieve = [&](const QString &name) {
        const QString saved = p.config.filePath(name);
        p.dialogs.files << saved;
        w.mnuDiagSub[19]->trigger();
        return WaitFor([&] { return QFile::exists(saved) && !p.state.SDUploadMode; }, 15000);
    };
    QVERIFY2(retrieve("back1.bmp"), qPrintable(p.panel()));
    COMPARE_MARKS(Marks(p), On(1));

    w.mnuTerm->trigger();
    frmTerm *t = p.window->terminal().window();
    QVERIFY(t);
    QTest::keyClicks(t->txtKbd, "AJ02");
    QTest::keyClick(t->txtKbd, Qt::Key_Return);
    QVERIFY(WaitFor([&] { return sim.statusValue("logo") == "2"; }, 5000));
    QVERIFY(WaitFor([&] { return p.state.CurrentLogo == 2; }, 10000));
    t->Command1_Click(0);
    COMPARE_MARKS(Marks(p), On(2));

    QVERIFY2(retrieve("back2.bmp"), qPrintable(p.panel()));
    COMPARE_MARKS(Marks(p), On(2));
    QTemporaryDir out;
    p.window->romExport().folder = out.path();
    for (QAction *item : {w.mnuDiagSub[8], w.mnuXilinxLogo})
        QVERIFY2(Refused(p, sim, item, "You Need to Open a Logo File First!"), qPrintable(p.panel()));
    QVERIFY(QDir(out.path()).isEmpty());
}

QTEST_MAIN(TestDiagE2E)
#include "tst_diag_e2e.moc"
