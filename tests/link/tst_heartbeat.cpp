// The heartbeat, tick by tick.
#include "linkfixture.h"

#include "core/colour.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

namespace {

// Runs ticks and notes, by tick number, what reached the wire and how the
// port box and the port ended each tick.
struct Recording {
    QStringList events;
    QStringList polls;
};

Recording record(LinkFixture &f, int ticks, bool skipPollTicks)
{
    Recording r;
    quint32 box = f.box();
    for (int t = 1; t <= ticks; ++t) {
        const bool wasOpen = f.port.isOpen();
        f.port.clearRecord();
        f.ticks(1);
        const QByteArray sent = f.port.sent();
        if (!sent.isEmpty()) {
            if (skipPollTicks && t % 51 == 0)
                r.polls << QStringLiteral("%1:%2").arg(t).arg(QString::fromLatin1(sent));
            else
                r.events << QStringLiteral("%1:%2").arg(t).arg(QString::fromLatin1(sent));
        }
        if (f.box() != box) {
            box = f.box();
            if (box == colour::Cyan)
                r.events << QStringLiteral("%1:cyan").arg(t);
            else if (box == colour::Red)
                r.events << QStringLiteral("%1:red").arg(t);
        }
        if (wasOpen && !f.port.isOpen())
            r.events << QStringLiteral("%1:closed").arg(t);
    }
    return r;
}

} // namespace

class TestHeartbeat : public QObject
{
    Q_OBJECT
private slots:
    void silentUnit();
    void answeringUnitGetsNoKeepAlive();
    void noPortChosen();
    void transferHoldsTheSilenceWatch();
    void silenceToldOnceEachWay();
    void closedPortTimeIsNoSilence_data();
    void closedPortTimeIsNoSilence();
    void lineBackTakesTheOutageAway_data();
    void lineBackTakesTheOutageAway();
    void pollCycle();
    void pollWaitsForTheLine();
    void uploadStopsPollsAndDefersRescan();
    void reopenEvery41TicksWhileDown();
    void clockLabel();
    void bannerCountdown();
    void errorPanelCountsDown();
    void failingDutyDoesNotStopTheRest();
    void waitDelayTicks();
    void waitSleepsUntilTheTick();
};

void TestHeartbeat::silentUnit()
{
    LinkFixture f;
    f.makeReady();
    f.state.LinkIdleTicks = 0;
    const Recording r = record(f, 1800, true);
    QCOMPARE(r.events, (QStringList{
                           "700:ARS    ", "800:cyan", "900:ARS    ", "1100:ARS    ", "1200:red", "1200:closed",
                           // restart at 601
                           "1299:ARS    ", "1399:cyan", "1499:ARS    ", "1699:ARS    ", "1799:red", "1799:closed"}));
    QVERIFY(!f.w.mnuUpLoadLogo->isEnabled());
    QVERIFY(f.state.LinkReady); // the watch leaves LinkReady alone
    QVERIFY(!r.polls.isEmpty());
}

// The operator is told once that the unit fell silent, when the second
// settings request goes out (22.5 s), not at each request nor after the
// close; and once when it answers again. The port box keeps its colours.
void TestHeartbeat::silenceToldOnceEachWay()
{
    LinkFixture f;
    f.makeReady(3);
    f.state.LinkIdleTicks = 0;
    const QString silent = QStringLiteral("The unit on COM3 has not answered for 22 s. Check that it is switched on "
                                          "and connected; the program keeps asking it.");
    const QString back = QStringLiteral("The unit on COM3 answers again.");
    QStringList told; // every message as it was given, with its tick
    const auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const QString before = f.w.frameError->state().newest();
            const bool shown = f.panelShown();
            f.ticks(1);
            const QString now = f.w.frameError->state().newest();
            if (f.panelShown() && (!shown || now != before))
                told << QStringLiteral("%1:%2: %3").arg(f.state.LinkIdleTicks).arg(f.panelTitle(), now);
        }
    };
    run(1800);
    QCOMPARE(told, QStringList{"900:Communication Error!: " + silent});
    QCOMPARE(f.box(), colour::Red); // closed at 30 s, as before
    // The next request opens the port again, and the unit answers it.
    for (int i = 0; i < 300 && !f.port.isOpen(); ++i)
        run(1);
    QVERIFY(f.port.isOpen());
    told.clear();
    f.port.feed("Logo 1,50,20,30,128,64,1,3,\r");
    run(100);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().endsWith(": " + back), qPrintable(told.first()));
    // The failure went with its cause.
    QVERIFY(!f.w.frameError->state().text().contains(silent));
    told.clear();
    run(500);
    QVERIFY2(told.isEmpty(), qPrintable(told.join("; ")));
}

void TestHeartbeat::closedPortTimeIsNoSilence_data()
{
    QTest::addColumn<bool>("unitAnswers"); // after the port is back
    // Unplugged 1 s after the unit's last reply, plugged in again at 21 s:
    // the 20 s of closed port were the outage's, told as such.
    QTest::newRow("the unit answers 1.5 s after the port is back") << true;
    // Told once the port has been open 22.5 s in all since the last reply:
    // 1 s before the unplug, the rest after the reopen (less the 2.5 s the
    // watch closes it at 30 s).
    QTest::newRow("the unit stays silent") << false;
}

// The silence told is the time the port was open without a reply: the
// time a port was closed (a lost line, a device unplugged) has its own
// message.
void TestHeartbeat::closedPortTimeIsNoSilence()
{
    QFETCH(bool, unitAnswers);
    LinkFixture f;
    f.port.devices[3] = "/dev/ttyUSB0";
    f.makeReady(3);
    f.port.feed("Logo 1,50,20,30,128,64,1,3,\r");
    f.ticks(3);
    QVERIFY(f.state.LinkIdleTicks <= 2);
    f.ticks(39); // 1 s after the reply
    f.port.present.clear();
    f.port.fail("Input/output error");
    while (f.state.LinkIdleTicks < 840) // 21 s after the reply
        f.ticks(1);
    QVERIFY(!f.port.isOpen());
    f.w.frameError->cmdErrOK_Click(); // the lost line was read
    f.port.present = {3};
    int t = 0;
    for (; t < 50 && !f.port.isOpen(); ++t)
        f.ticks(1);
    QVERIFY(f.port.isOpen());
    for (int i = 0; i < 30 && !f.state.LinkReady; ++i)
        f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
    int told = -1;
    // Answered: 20 s after the answer, well past where the closed time
    // would have made it 22.5 s.
    for (const int end = unitAnswers ? 60 + 800 : 1200; t < end && told < 0; ++t) {
        if (unitAnswers && t == 60)
            f.port.feed("Logo 1,50,20,30,128,64,1,3,\r");
        f.ticks(1);
        if (f.panelShown() && f.panelText().contains("has not answered"))
            told = t;
        QVERIFY2(!f.panelText().contains("answers again"), qPrintable(f.panelText()));
    }
    if (unitAnswers)
        QCOMPARE(told, -1);
    else
        QVERIFY2(told > 21 * 40 - 40 && told < 1100, qPrintable(QString::number(told)));
    if (told >= 0)
        QCOMPARE(f.panelText(), QStringLiteral("The unit on COM3 has not answered for 22 s. Check that it is switched "
                                               "on and connected; the program keeps asking it."));
}

void TestHeartbeat::lineBackTakesTheOutageAway_data()
{
    QTest::addColumn<QString>("outage");
    QTest::addColumn<QString>("told"); // how the message begins
    QTest::addColumn<bool>("notSent"); // a TAKE clicked during the outage
    QTest::addColumn<QString>("back");  // the note once the line is back
    QTest::newRow("line lost") << "lost" << "The line to COM3 (/dev/ttyUSB0) was lost" << false
                               << "The line to COM3 is back.";
    QTest::newRow("no device") << "missing" << "Invalid Port Number - Com-3 can't be used" << false
                               << "The line to COM3 is back.";
    QTest::newRow("port in use") << "in use" << "Port in use by another process - Com-3 is not available." << false
                                 << "The line to COM3 is back.";
    QTest::newRow("line lost, a click not sent") << "lost" << "The line to COM3 (/dev/ttyUSB0) was lost" << true
                                                 << NotSentSettled(3, {"TAKE"});
}

// A failure that the line is down stays until OK or until the line is back
// (the port open and the link ready): then it goes, and a short note says
// that the line is back (the "Not Sent" note, settled, says it instead),
// which goes once read.
void TestHeartbeat::lineBackTakesTheOutageAway()
{
    QFETCH(QString, outage);
    QFETCH(QString, told);
    QFETCH(bool, notSent);
    QFETCH(QString, back);
    LinkFixture f;
    f.port.devices[3] = "/dev/ttyUSB0";
    if (outage == "lost") {
        f.makeReady(3);
        f.port.present.clear();
        f.port.fail("Input/output error");
    } else {
        f.state.CommPortNo = 3;
        if (outage == "in use") {
            f.port.present = {3};
            f.port.openErrors[3] = IPort::OpenError::InUse;
        }
        f.ticks(41);
    }
    QVERIFY(!f.port.isOpen());
    if (notSent)
        TellNotSent(f.state, f.w, "TAKE");
    f.ticks(2000); // 50 s: a failure stays
    QVERIFY2(f.panelText().startsWith(told), qPrintable(f.panelText()));

    f.port.openErrors.clear();
    f.port.present = {3};
    f.ticks(41);
    QVERIFY(f.port.isOpen());
    QVERIFY(f.panelText().startsWith(told)); // not yet: the link settles first
    for (int i = 0; i < 30 && !f.state.LinkReady; ++i)
        f.ports.tmrComInit_Timer();
    f.ticks(1);
    QCOMPARE(f.panelText(), back);
    f.ticks(int(ErrorPanelState::ReadingTicks(back)) + 1);
    QVERIFY(!f.panelShown());
}

void TestHeartbeat::answeringUnitGetsNoKeepAlive()
{
    LinkFixture f;
    f.makeReady();
    for (int t = 1; t <= 3000; ++t) {
        f.port.clearRecord();
        f.ticks(1);
        if (!f.port.sent().isEmpty()) {
            QCOMPARE(t % 51, 0); // only polls go out
            f.port.feed("Logo 1,50,20,30,128,64,1,3,\r");
        }
        QVERIFY(f.state.LinkIdleTicks < 700);
    }
}

void TestHeartbeat::noPortChosen()
{
    LinkFixture f;
    f.state.CommPortNo = 0;
    f.ticks(699);
    QVERIFY(!f.state.ResetPortBeforeSend);
    f.ticks(1);
    QVERIFY(f.state.ResetPortBeforeSend); // the request went nowhere
    f.ticks(100);
    QCOMPARE(f.box(), colour::Cyan);
    f.ticks(1000);
    QCOMPARE(f.port.opens, 0);
    QVERIFY(f.port.sent().isEmpty());
    QVERIFY(!f.state.LinkReady);
}

void TestHeartbeat::transferHoldsTheSilenceWatch()
{
    LinkFixture f;
    f.makeReady();
    f.state.LinkIdleTicks = 650;
    f.state.SuspendTraffic = true; // a logo send holds the line
    f.port.clearRecord();
    f.ticks(4000);
    QCOMPARE(f.state.LinkIdleTicks, 650L);
    QVERIFY(!f.state.ResetPortBeforeSend);
    QVERIFY(f.port.isOpen());
    QVERIFY(f.port.log.filter("close").isEmpty());
    f.state.SuspendTraffic = false;
    f.ticks(50);
    QVERIFY(f.state.ResetPortBeforeSend); // the watch goes on where it stood: 700
}

void TestHeartbeat::pollCycle()
{
    LinkFixture f;
    f.makeReady();
    QStringList writes;
    for (int t = 1; t <= 408; ++t) {
        f.port.clearRecord();
        f.ticks(1);
        if (!f.port.sent().isEmpty()) {
            writes << QStringLiteral("%1:%2").arg(t).arg(QString::fromLatin1(f.port.sent()));
            // every poll on a freshly reopened port
            const QStringList ops = f.port.log.filter(QRegularExpression("^(open|close|write)"));
            QCOMPARE(ops, (QStringList{"close 1", "open 1", QStringLiteral("write 1 %1").arg(f.port.sent().size())}));
        }
    }
    QCOMPARE(writes, (QStringList{"51:ARC    KZS    ", "102:ARS    ", "153:ART    ", "255:ARC    KZS    ",
                                  "306:ARS    ", "357:ART    "}));
    QCOMPARE(f.state.CopyrightTicks > 0, true);
}

void TestHeartbeat::pollWaitsForTheLine()
{
    // A long command is still going out (the driver's queue, the line time of
    // its last bytes) when the first poll falls due: the poll waits, and so
    // do the silence watch and the port's reset, until the line is clear.
    LinkFixture f;
    f.makeReady();
    f.state.LinkIdleTicks = 100;
    QByteArray table(416, char(0xFF));
    f.transport.SendCom(table);
    f.port.linePending = 300;
    f.port.clearRecord();
    f.ticks(400);
    QVERIFY(f.port.sent().isEmpty());
    QVERIFY(f.port.log.filter(QRegularExpression("^(open|close)")).isEmpty());
    QCOMPARE(f.state.LinkIdleTicks, 100L);
    QVERIFY(f.transport.OutputInFlight());

    // A command that asks for the reset meanwhile goes out behind the
    // pending bytes on the same port.
    f.commands.CmdTree(17);
    QCOMPARE(f.port.sent(), QByteArray("ARS    "));
    QVERIFY(f.port.log.filter(QRegularExpression("^(open|close)")).isEmpty());

    f.port.linePending = 0;
    f.port.clearRecord();
    for (int t = 1; t <= 51 && f.port.sent().isEmpty(); ++t)
        f.ticks(1);
    QCOMPARE(f.port.sent(), QByteArray("ARC    KZS    "));
    QCOMPARE(f.port.log.filter(QRegularExpression("^(open|close)")), (QStringList{"close 1", "open 1"}));
}

void TestHeartbeat::uploadStopsPollsAndDefersRescan()
{
    LinkFixture f;
    f.makeReady();
    f.state.HDUploadMode = true;
    f.state.ComRescanRequest = true;
    f.port.clearRecord();
    f.ticks(200);
    QVERIFY(f.port.sent().isEmpty());
    QCOMPARE(f.port.opens, 0);
    QVERIFY(f.state.ComRescanRequest);
    f.state.HDUploadMode = false;
    f.ticks(1);
    QVERIFY(!f.state.ComRescanRequest);
    QVERIFY(f.port.opens >= 16); // probed, then reopened
}

void TestHeartbeat::reopenEvery41TicksWhileDown()
{
    LinkFixture f;
    f.state.CommPortNo = 2;
    QList<int> attempts;
    for (int t = 1; t <= 130; ++t) {
        const int before = f.port.opens;
        f.ticks(1);
        if (f.port.opens != before)
            attempts << t;
    }
    QCOMPARE(attempts, (QList<int>{41, 82, 123}));
    QCOMPARE(f.box(), colour::Red);
    // The missing port was reported once.
    QCOMPARE(f.panelText(), QStringLiteral("Invalid Port Number - Com-2 can't be used as a device interface. There is "
                                           "no device /dev/fake2. Plug the unit's cable in (the port is opened as "
                                           "soon as the device is there), or choose the unit's port in the Com "
                                           "Select menu."));
}

void TestHeartbeat::clockLabel()
{
    LinkFixture f;
    f.ticks(1);
    QCOMPARE(f.w.lblCurrentTime->text(), QStringLiteral("9:05:07"));
    f.clock.set(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 0)));
    f.ticks(5);
    QCOMPARE(f.w.lblCurrentTime->text(), QStringLiteral("9:05:07"));
    f.ticks(1);
    QCOMPARE(f.w.lblCurrentTime->text(), QStringLiteral("23:59:00"));
    QCOMPARE(Heartbeat::ClockText(0, 0, 5), QStringLiteral("0:00:05"));
}

void TestHeartbeat::bannerCountdown()
{
    LinkFixture f;
    f.state.CopyrightTicks = 200;
    f.w.lblCopyRight->setText("(C) Velmo");
    f.ticks(200);
    QCOMPARE(f.w.lblCopyRight->text(), QStringLiteral("(C) Velmo"));
    f.ticks(1);
    QCOMPARE(f.w.lblCopyRight->text(), QString());
    QCOMPARE(f.state.CopyrightTicks, -1L);
}

void TestHeartbeat::errorPanelCountsDown()
{
    LinkFixture f;
    f.ctx.ShowNote("something", "Note!");
    QVERIFY(f.panelShown());
    // 26 ticks and the reading time of its 9 characters.
    f.ticks(25 + 2 * 9);
    QVERIFY(f.panelShown());
    f.ticks(1);
    QVERIFY(!f.panelShown());
    // A failure does not count down: it stays until OK.
    f.ctx.ShowError("not done", 0, "Communication Error!");
    f.ticks(800);
    QVERIFY(f.panelShown());
}

void TestHeartbeat::failingDutyDoesNotStopTheRest()
{
    LinkFixture f;
    f.port.present << 1;
    f.state.CommPortNo = 1;
    f.port.throwOnOpen = true; // the reopen duty fails on tick 41
    f.ticks(40);
    f.state.CopyrightTicks = 0;
    f.w.lblCopyRight->setText("banner");
    f.state.DelayTicks = 5;
    f.ticks(1);
    QCOMPARE(f.panelTitle(), QStringLiteral("Tmr_Delay_Timer"));
    QCOMPARE(f.panelText(), QStringLiteral("port layer failure"));
    QCOMPARE(f.state.DelayTicks, 4L);                         // before it
    QCOMPARE(f.w.lblCopyRight->text(), QString());           // after it
    QCOMPARE(f.w.frameError->state().ticks(), 24L + 2 * 18); // after it, same tick
    QCOMPARE(f.state.LinkIdleTicks, 41L);                    // after it
    // And again on the next attempt: every tick starts afresh.
    f.port.throwOnOpen = false;
    f.ticks(41);
    QVERIFY(f.port.isOpen());
}

void TestHeartbeat::waitDelayTicks()
{
    LinkFixture f;
    int pumped = 0;
    f.heartbeat.setPump([&] {
        ++pumped;
        f.heartbeat.tmr_Delay_Timer();
    });
    QVERIFY(f.heartbeat.WaitDelayTicks(30));
    QCOMPARE(pumped, 30);
    QCOMPARE(f.state.DelayTicks, 0L);
    pumped = 0;
    QVERIFY(!f.heartbeat.WaitDelayTicks(30, [&] { return pumped >= 10; }));
    QCOMPARE(pumped, 10);
}

// On the running heartbeat the wait sleeps from tick to tick: cancel() is
// asked about once a tick (a few more for other events), not every few
// milliseconds.
void TestHeartbeat::waitSleepsUntilTheTick()
{
    LinkFixture f;
    f.heartbeat.start();
    int asked = 0;
    QVERIFY(f.heartbeat.WaitDelayTicks(20, [&] {
        ++asked;
        return false;
    }));
    QCOMPARE(f.state.DelayTicks, 0L);
    QVERIFY2(asked >= 1 && asked <= 30, qPrintable(QString::number(asked)));
    f.heartbeat.stop();
}

QTEST_MAIN(TestHeartbeat)
#include "tst_heartbeat.moc"
