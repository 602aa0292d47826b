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

// A row opens while a 32-KB picture goes out at 960 bytes a second: nothing
// is spliced into the picture, and once the unit has confirmed it ("KZPGM")
// the row's logo and "AT1" reach the unit within 8 s.
void TestScheduleE2E::rowOpensDuringAPacedSend()
{
    UnitSimProcess sim({.model = "hd", .com = 6, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // 2026-12-13 is a Sunday. The PC clock stands until the send starts.
    const QDateTime sendStarts(QDate(2026, 12, 13), QTime(11, 59, 45));
    SendProgram p(sim, " 5", sendStarts);
    auto &clock = static_cast<FixedClock &>(*p.clock);
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));

    // 256 x 64 at 24 bits: 32,802 bytes, about 34 s on the line.
    const TestPicture picture = Picture24(256, 64);
    QVERIFY(p.load(1, picture));
    const QByteArray stream = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    QVERIFY(stream.size() > 32000);
    // Row 0: 12:00 to 13:00, on throughout, logo 1, every day; it opens
    // some 15 s into the send.
    SetRow(p.state, 0, 2880, 3120, 240, 240, 1);
    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(p.state.SchedulerRunning);
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();

    // From here the PC clock runs; the moment the unit's word is in is noted.
    QElapsedTimer since;
    since.start();
    qint64 confirmedMs = -1;
    QTimer run;
    run.setInterval(50);
    QObject::connect(&run, &QTimer::timeout, [&] {
        clock.set(sendStarts.addMSecs(since.elapsed()));
        if (confirmedMs < 0 && p.state.StoreVerdict == 1)
            confirmedMs = since.elapsed();
    });
    run.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    QCOMPARE(p.state.StoreVerdict, 1);
    QVERIFY(!p.state.LogoTransferRunning);
    if (confirmedMs < 0)
        confirmedMs = since.elapsed();
    // The row opened during the send, which the scheduler did not count as switched.
    QVERIFY2(clock.now().time() > QTime(12, 0, 5), qPrintable(clock.now().toString()));
    QVERIFY(sim.received().size() >= before + stream.size());
    QVERIFY2(sim.received().mid(before, stream.size()) == stream, "the picture arrived changed");

    auto afterStream = [&] { return sim.received().mid(before + stream.size()); };
    QVERIFY2(WaitFor([&] { return afterStream().contains("AT1    "); }, 15000), afterStream().constData());
    const qint64 takeMs = since.elapsed();
    QVERIFY2(takeMs - confirmedMs <= 8000,
             qPrintable(QStringLiteral("AT1 %1 ms after the unit confirmed the picture").arg(takeMs - confirmedMs)));
    const QByteArray got = afterStream();
    QVERIFY2(got.indexOf("AJ01    ") >= 0 && got.indexOf("AJ01    ") < got.indexOf("AT1    "), got.constData());
    QVERIFY(WaitFor([&] { return sim.statusValue("take") == "1"; }, 8000));
    QCOMPARE(sim.statusValue("logo"), QByteArray("1"));
    QVERIFY(p.state.SchedTakeOn[0]);
    QCOMPARE(colour::backColour(p.window->w.optTAKE), colour::Green);
    run.stop();
    p.window->w.mnuScheduleOnOff->trigger();
    QVERIFY(Quiesce(p, sim));
    QCOMPARE(afterStream().count("AT1    "), 1);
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
