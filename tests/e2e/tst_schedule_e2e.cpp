// "Send Timing Schedule" from the main window to the unit simulator: the
// bytes the unit received, exactly, and the unit's acknowledgement shown.
// The local scheduler against the simulator: what reaches the unit, also
// when a row opens while a logo goes out at line speed.
#include "logosendrig.h"

#include "core/colour.h"
#include "core/errorpanel.h"
#include "logo/romexport.h"
#include "schedule/localscheduler.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace e2e;

namespace {

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}


// Every "AJ" word in the bytes, with its parameter and blanks.
QByteArrayList LogoSelects(const QByteArray &bytes)
{
    QByteArrayList out;
    for (qsizetype i = bytes.indexOf("AJ"); i >= 0; i = bytes.indexOf("AJ", i + 2)) {
        const qsizetype end = bytes.indexOf("    ", i);
        out << bytes.mid(i, end < 0 ? -1 : end + 4 - i);
    }
    return out;
}

// Row `row` of the schedule: from `start` to `end` (quarter minutes), on for
// `onTime` of every `repeat`, with `logo`, every day.
void SetRow(SharedState &st, int row, long start, long end, long onTime, long repeat, long logo)
{
    st.SchedStart[row] = start;
    st.SchedEnd[row] = end;
    st.SchedOnTime[row] = onTime;
    st.SchedRepeat[row] = repeat;
    st.SchedLogo[row] = logo;
    st.SchedDays[row] = 127;
}

} // namespace

class TestScheduleE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void sendsTheTable();
    void schedulerSkipsLogosTheUnitHasNot();
    void schedulerRunsWithoutAModel_data();
    void schedulerRunsWithoutAModel();
    void rowOpensDuringAPacedSend();
    void exportQuestionOpenOverADueRow();
};

void TestScheduleE2E::sendsTheTable()
{
    UnitSimProcess sim({.model = "hd", .com = 9});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));

    // The worked row in row 6; every other row as first start leaves it.
    const int row = 6;
    p.state.SchedStart[row] = 5759;
    p.state.SchedEnd[row] = 5760;
    p.state.SchedOnTime[row] = 480;
    p.state.SchedRepeat[row] = 480;
    p.state.SchedLogo[row] = 3;
    p.state.SchedDays[row] = (1 << 0) | (1 << 6); // Sunday, Saturday

    QByteArray expected("     KZT");
    for (int r = 0; r < 20; ++r)
        expected += r == row ? Hex("00 16 00 7F") : Hex("00 FF 00 FF");
    for (int r = 0; r < 20; ++r)
        expected += r == row ? Hex("01 16 01 80") : Hex("01 00 01 00");
    for (int r = 0; r < 20; ++r)
        expected += r == row ? Hex("02 01 02 E0") : Hex("02 00 02 00");
    for (int r = 0; r < 20; ++r)
        expected += r == row ? Hex("03 01 03 E0") : Hex("03 00 03 00");
    for (int r = 0; r < 20; ++r)
        expected += r == row ? Hex("04 03") : Hex("04 00");
    for (int r = 0; r < 20; ++r)
        expected += r == row ? Hex("05 41") : Hex("05 00");
    expected += Hex("FF FF FF FF 20 20 20 20");
    QCOMPARE(expected.size(), 416);

    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();
    p.dialogs.buttons << QMessageBox::Ok;
    p.window->w.mnu_send_timing_schedule->trigger();
    QVERIFY(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 10000));
    const QByteArray got = sim.received().mid(before, expected.size());
    if (got != expected)
        qWarning(" got %s\nwant %s", got.toHex(' ').constData(), expected.toHex(' ').constData());
    QVERIFY(got == expected);
    QVERIFY2(WaitFor([&] { return p.panel().contains("Timing table has been downloaded and saved."); }, 8000),
             qPrintable(p.panel()));
}

void TestScheduleE2E::schedulerSkipsLogosTheUnitHasNot()
{
    UnitSimProcess sim({.model = "hd", .com = 8});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // 2026-12-13 is a Sunday.
    SendProgram p(sim, " 5", QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0)));
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    QCOMPARE(p.state.UnitModel, 5);

    // Two rows on all day, every day: logo 300 (the HD unit has stores 1 to
    // 4) and, after it, logo 2.
    for (const auto &[row, logo] : {std::pair{0, 300L}, std::pair{1, 2L}}) {
        p.state.SchedStart[row] = 0;
        p.state.SchedEnd[row] = 5760;
        p.state.SchedOnTime[row] = 240;
        p.state.SchedRepeat[row] = 240;
        p.state.SchedLogo[row] = logo;
        p.state.SchedDays[row] = 127;
    }
    QVERIFY(WaitFor([&] { return p.port.bytesToWrite() == 0; }, 8000));
    QTest::qWait(300);
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();

    // The scheduler on, as the operator switches it; its own timer runs.
    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(p.state.SchedulerRunning);
    QVERIFY(WaitFor([&] { return sim.statusValue("take") == "1"; }, 8000));
    QTest::qWait(2500); // a few more passes of both kinds
    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(WaitFor([&] { return p.port.bytesToWrite() == 0; }, 8000));
    QTest::qWait(300);

    const QByteArray got = sim.received().mid(before);
    const QByteArrayList selects = LogoSelects(got);
    QVERIFY2(!selects.isEmpty(), got.constData());
    for (const QByteArray &s : selects)
        QVERIFY2(s == "AJ02    ", got.constData());
    QCOMPARE(got.count("AT1    "), 1);
    QVERIFY2(!got.contains("AT0"), got.constData());
    QCOMPARE(sim.statusValue("logo"), QByteArray("2"));
    QVERIFY(!p.state.SchedTakeOn[0]);
    QVERIFY(p.state.SchedTakeOn[1]);
    const QString panel = p.panel();
    QCOMPARE(panel.count("was skipped"), 1);
    QVERIFY2(panel.contains("Schedule row 1 (START 0:00:00, LOGO 300) was skipped: the unit has no logo store 300"),
             qPrintable(panel));
}

void TestScheduleE2E::schedulerRunsWithoutAModel_data()
{
    QTest::addColumn<QString>("stored"); // TQ_Model
    QTest::addColumn<int>("model");      // what the program takes it for
    QTest::addColumn<long>("logo");
    // "2" names no model; an SD unit never names itself, so it stays unknown.
    QTest::newRow("no model, logo 3") << "2" << 0 << 3L;
    // "0" is taken for the VO-1: its one store runs.
    QTest::newRow("stored 0, logo 1") << "0" << 1 << 1L;
}

// A TQ-4 at the line while the program knows no model (or takes it for
// another SD model): a due row whose logo the program runs selects its logo
// and switches TAKE on at the unit.
void TestScheduleE2E::schedulerRunsWithoutAModel()
{
    QFETCH(QString, stored);
    QFETCH(int, model);
    QFETCH(long, logo);
    UnitSimProcess sim({.model = "4", .com = 7});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // 2026-12-13 is a Sunday.
    SendProgram p(sim, stored, QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0)));
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    QCOMPARE(p.state.UnitModel, model);

    // One row on all day, every day.
    p.state.SchedStart[0] = 0;
    p.state.SchedEnd[0] = 5760;
    p.state.SchedOnTime[0] = 240;
    p.state.SchedRepeat[0] = 240;
    p.state.SchedLogo[0] = logo;
    p.state.SchedDays[0] = 127;
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();

    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(p.state.SchedulerRunning);
    QVERIFY2(WaitFor([&] { return sim.statusValue("take") == "1"; }, 8000), qPrintable(p.panel()));
    QTest::qWait(2500); // a few more passes of both kinds
    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(Quiesce(p, sim));

    const QByteArray got = sim.received().mid(before);
    const QByteArray select = "AJ" + QByteArray::number(logo).rightJustified(2, '0') + "    ";
    const QByteArrayList selects = LogoSelects(got);
    QVERIFY2(!selects.isEmpty(), got.constData());
    for (const QByteArray &s : selects)
        QVERIFY2(s == select, got.constData());
    QCOMPARE(got.count("AT1    "), 1);
    QVERIFY2(!got.contains("AT0"), got.constData());
    QCOMPARE(sim.statusValue("logo"), QByteArray::number(logo));
    QVERIFY(p.state.SchedTakeOn[0]);
    QVERIFY2(!p.panel().contains("was skipped"), qPrintable(p.panel()));
}

// A row whose logo is not the unit's opens while a picture goes out at 960
// bytes a second, too late for the logo to be selected ahead of it: nothing
// is spliced into the picture, and once the unit has confirmed it ("KZPGM")
// the switch goes out whole, the row's logo and then "AT1"; "AT0" keeps the
// row's own time. The note that the switch waits goes once it has gone out.
void TestScheduleE2E::rowOpensDuringAPacedSend()
{
    UnitSimProcess sim({.model = "hd", .com = 6, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // 2026-12-13 is a Sunday. The PC clock stands until the send starts.
    const QDate day(2026, 12, 13);
    SendProgram p(sim, " 5", QDateTime(day, QTime(11, 59, 50)));
    auto &clock = static_cast<FixedClock &>(*p.clock);
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));
    QCOMPARE(sim.statusValue("logo"), QByteArray("1"));

    // 64 x 32 at 24 bits: 4,107 bytes, over 4 s on the line.
    const TestPicture picture = Picture24(64, 32);
    QVERIFY(p.load(1, picture));
    const QByteArray stream = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    // Row 0: on from 12:00:00 to 12:00:15, logo 2, every day.
    SetRow(p.state, 0, 2880, 2881, 1, 1, 2);
    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(p.state.SchedulerRunning);
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();
    auto afterStream = [&] { return sim.received().mid(before + stream.size()); };

    // The clock as the send makes it: once the send runs, the row is due
    // (12:00:02); a second and a half later, the look-ahead no longer sees it
    // (12:00:09); from the end of the send on it runs.
    QElapsedTimer sendRuns, sendEnded;
    QTime takeOnAt, takeOffAt;
    QTimer run;
    run.setInterval(50);
    QObject::connect(&run, &QTimer::timeout, [&] {
        if (p.state.LogoTransferRunning && !sendRuns.isValid())
            sendRuns.start();
        if (sendRuns.isValid() && !p.state.LogoTransferRunning && !sendEnded.isValid())
            sendEnded.start();
        if (sendEnded.isValid())
            clock.set(QDateTime(day, QTime(12, 0, 9)).addMSecs(sendEnded.elapsed()));
        else if (sendRuns.isValid())
            clock.set(QDateTime(day, sendRuns.elapsed() < 1500 ? QTime(12, 0, 2) : QTime(12, 0, 9)));
        const QByteArray got = afterStream();
        if (!takeOnAt.isValid() && got.contains("AT1    "))
            takeOnAt = clock.now().time();
        if (!takeOffAt.isValid() && got.contains("AT0    "))
            takeOffAt = clock.now().time();
    });
    run.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    // The send has ended on the unit's word, and the scheduler has not run
    // since: whatever it sends comes after "KZPGM". The switch waits, told.
    QCOMPARE(p.state.StoreVerdict, 1);
    QVERIFY(!p.state.LogoTransferRunning);
    QVERIFY(!p.state.SchedTakeOn[0]);
    QVERIFY2(p.panel().contains("Scheduled TAKE on for row 1 waits"), qPrintable(p.panel()));
    QVERIFY2(sendRuns.isValid() && sendRuns.elapsed() > 3000, "the send was over too soon to test");
    QVERIFY(sim.waitForReceived(before + stream.size()));
    QVERIFY2(sim.received().mid(before, stream.size()) == stream, "the picture arrived changed");

    QVERIFY2(WaitFor([&] { return takeOffAt.isValid(); }, 15000), afterStream().constData());
    const QByteArray got = afterStream();
    const qsizetype select = got.indexOf("AJ02    "), on = got.indexOf("AT1    "), off = got.indexOf("AT0    ");
    QVERIFY2(select >= 0 && select < on && on < off, got.constData());
    QCOMPARE(got.count("AT1    "), 1);
    QVERIFY2(takeOnAt < QTime(12, 0, 14), qPrintable(takeOnAt.toString()));
    // The scheduler reads the clock to the nearest second: 12:00:14.5 is
    // already the row's end.
    QVERIFY2(takeOffAt >= QTime(12, 0, 14, 500), qPrintable(takeOffAt.toString("hh:mm:ss.zzz")));
    QVERIFY(WaitFor([&] { return sim.statusValue("take") == "0"; }, 8000));
    QCOMPARE(sim.statusValue("logo"), QByteArray("2"));
    QVERIFY(!p.state.SchedTakeOn[0]);
    QVERIFY2(!p.panel().contains("waits"), qPrintable(p.panel()));
    run.stop();
    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(Quiesce(p, sim));
}

// Diag > "Create image Txt File" over a file that is there already: its
// overwrite question stays open while a row becomes due. Nothing is held
// meanwhile: the polls go on, the row's logo and TAKE on reach the unit on
// time, the status line shows no transfer, and the file is written after.
void TestScheduleE2E::exportQuestionOpenOverADueRow()
{
    UnitSimProcess sim({.model = "4", .com = 10});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // 2026-12-13 is a Sunday; the row opens at 12:00.
    const QDateTime asked(QDate(2026, 12, 13), QTime(11, 59, 45));
    SendProgram p(sim, " 4", asked);
    auto &clock = static_cast<FixedClock &>(*p.clock);
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    MainWidgets &w = p.window->w;
    TestPicture picture{256, 64, 1, {{255, 255, 255}, {0, 0, 0}}, {}};
    for (int i = 0; i < 256 * 64; ++i)
        picture.values << uint32_t(i % 7 == 0 ? 1 : 0);
    QVERIFY(p.load(1, picture));
    p.window->romExport().folder = p.config.path();
    const QString file = p.config.filePath(logo::RomInitFileName(w.lblLogoName[1]->text()));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    SetRow(p.state, 0, 2880, 3120, 240, 240, 2); // 12:00 to 13:00, logo 2
    w.mnuScheduleOnOff->trigger();
    QVERIFY(Quiesce(p, sim));
    w.frameError->cmdErrOK_Click();

    // From the question on, the PC clock runs three times as fast.
    QElapsedTimer since;
    QTimer run;
    run.setInterval(50);
    QObject::connect(&run, &QTimer::timeout, [&] { clock.set(asked.addMSecs(3 * since.elapsed())); });
    QByteArray whileOpen;
    QTime takeAt;
    QStringList heldThen;
    p.dialogs.whileOpen = [&](const QString &question) {
        if (!question.startsWith("Warning: overwite of existing file:|"))
            return;
        const qsizetype at = sim.received().size();
        since.start();
        run.start();
        WaitFor([&] {
            if (p.state.LogoTransferRunning || p.state.SuspendTraffic || !w.lblUpLoadStatus->text().isEmpty()
                || !w.ProgressBar1->isHidden())
                heldThen << w.lblUpLoadStatus->text();
            return sim.received().mid(at).contains("AT1    ");
        }, 15000);
        takeAt = clock.now().time();
        QTest::qWait(1500); // a poll more
        whileOpen = sim.received().mid(at);
        run.stop();
    };
    p.dialogs.buttons << QMessageBox::Yes;
    w.mnuXilinxLogo->trigger();
    p.dialogs.whileOpen = nullptr;

    QVERIFY2(heldThen.isEmpty(), qPrintable(heldThen.join(" / ")));
    const qsizetype select = whileOpen.indexOf("AJ02    ");
    QVERIFY2(select >= 0 && select < whileOpen.indexOf("AT1    "), whileOpen.constData());
    QVERIFY2(takeAt.isValid() && takeAt <= QTime(12, 0, 4), qPrintable(takeAt.toString()));
    QVERIFY2(whileOpen.contains("ARS    ") || whileOpen.contains("ART    ") || whileOpen.contains("ARC    "),
             whileOpen.constData());
    QVERIFY2(!p.panel().contains("waits"), qPrintable(p.panel()));
    QVERIFY(p.state.SchedTakeOn[0]);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("BOXROM.INIT_00"));
    w.mnuScheduleOnOff->trigger();
}

QTEST_MAIN(TestScheduleE2E)
#include "tst_schedule_e2e.moc"
