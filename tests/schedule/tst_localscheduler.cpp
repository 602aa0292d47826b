// The local scheduler in the program, driven by a set clock and ticks by
// hand: what it sends, when, and what it shows.
#include "schedrig.h"

#include "core/colour.h"
#include "core/mainwidgets.h"
#include "link/linkcontext.h"
#include "schedule/forecolour.h"
#include "schedule/localscheduler.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

namespace {

struct Sent {
    QTime at;
    QByteArray command;
};

// Runs the scheduler's ticks, 500 ms apart, until the clock reaches `until`,
// and returns every command sent with the PC time of its tick.
QList<Sent> Run(SchedRig &rig, const QDateTime &until)
{
    QList<Sent> out;
    LocalScheduler &s = rig.window->scheduler();
    while (rig.clock.now() < until) {
        rig.clock.advance(500);
        const qsizetype before = rig.port.sent().size();
        s.tmrSchedule_Timer();
        QByteArray fresh = rig.port.sent().mid(before);
        // Every command here is a framed word with four blanks.
        while (!fresh.isEmpty()) {
            const qsizetype end = fresh.indexOf("    ");
            const qsizetype n = end < 0 ? fresh.size() : end + 4;
            out << Sent{rig.clock.now().time(), fresh.left(n)};
            fresh.remove(0, n);
        }
    }
    return out;
}

void SetRow(SharedState &s, int row, long start, long end, long ton, long repeat, long logo, long days)
{
    s.SchedStart[row] = start;
    s.SchedEnd[row] = end;
    s.SchedOnTime[row] = ton;
    s.SchedRepeat[row] = repeat;
    s.SchedLogo[row] = logo;
    s.SchedDays[row] = days;
}

QString Describe(const QList<Sent> &sent)
{
    QStringList l;
    for (const Sent &s : sent)
        l << s.at.toString("HH:mm:ss.zzz") + " " + QString::fromLatin1(s.command);
    return l.join(" | ");
}

QDateTime Sunday(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 13), QTime(h, m, s, ms));
}

} // namespace

class TestLocalScheduler : public QObject
{
    Q_OBJECT
private slots:
    void midnightRow();
    void wholeWindowRowSwitchesOnceAndStays();
    void syncAdjustEvaluatesTheDayBefore();
    void idleRowsNeverSwitch_data();
    void idleRowsNeverSwitch();
    void logoWithoutSlotControls();
    void logoOutsideTheStoresIsSkipped_data();
    void logoOutsideTheStoresIsSkipped();
    void takeLeftOnByAnotherModelIsSwitchedOff();
    void noModelKnownStillSwitches();
    void takeRefusedDuringTransfer();
    void dueTakeWaitsForTheLine_data();
    void dueTakeWaitsForTheLine();
    void noPortNoEchoNoCountNoLookups();
    void rowChangesDuringTransfer_data();
    void rowChangesDuringTransfer();
    void waitingNoteGoesWithTheSwitch_data();
    void waitingNoteGoesWithTheSwitch();
    void twoRowsBothSelectEverySecond();
    void rowMadeInactiveByAnEditIsSwitchedOff();
    void switchingOnAndOffSendsNothing();
    void failureEndsThePassWithItsMark();
    void startUpRunsTheStoredScheduler();
    void startUpWithSchedulerOff();
};

void TestLocalScheduler::midnightRow()
{
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 4, 240, 2, 127);
    rig.clock.set(Sunday(23, 59, 50));
    const QList<Sent> sent = Run(rig, Sunday(23, 59, 50).addSecs(3615)); // to 01:00:05
    QVERIFY2(sent.size() >= 4, qPrintable(Describe(sent)));
    // The logo first, about 8 s ahead; the slot selector tells the unit once more.
    QCOMPARE(sent[0].command, QByteArray("AJ02    "));
    QVERIFY2(sent[0].at >= QTime(23, 59, 51) && sent[0].at < QTime(23, 59, 53), qPrintable(Describe(sent)));
    QList<Sent> take;
    for (const Sent &s : sent) {
        if (s.command.startsWith("AT"))
            take << s;
        else
            QVERIFY2(s.command == "AJ02    " && s.at < QTime(23, 59, 53), qPrintable(Describe(sent)));
    }
    QVERIFY2(take.size() == 3, qPrintable(Describe(sent)));
    QCOMPARE(take[0].command, QByteArray("AT1    "));
    QCOMPARE(take[0].at, QTime(0, 0, 0));
    QCOMPARE(take[1].command, QByteArray("AT0    "));
    QCOMPARE(take[1].at, QTime(0, 1, 0));
    QCOMPARE(take[2].command, QByteArray("AT1    "));
    QCOMPARE(take[2].at, QTime(1, 0, 0));
    QCOMPARE(rig.state.CurrentLogo, 2);
    QVERIFY(rig.window->w.mnuLogoSel[2]->isChecked());
    QVERIFY(rig.state.SchedTakeOn[0]);
    QCOMPARE(colour::backColour(rig.window->w.optTAKE), colour::Green);
    QVERIFY(!rig.window->w.Shape1[2]->isHidden());
    QCOMPARE(colour::backColour(rig.window->w.Shape1[2]), colour::Red);
}

void TestLocalScheduler::wholeWindowRowSwitchesOnceAndStays()
{
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 240, 240, 2, 127);
    rig.clock.set(Sunday(23, 58, 0));
    const QList<Sent> sent = Run(rig, Sunday(23, 58, 0).addSecs(240));
    QList<QByteArray> take;
    for (const Sent &s : sent)
        if (s.command.startsWith("AT"))
            take << s.command;
    QCOMPARE(take, QList<QByteArray>{"AT1    "});
}

void TestLocalScheduler::syncAdjustEvaluatesTheDayBefore()
{
    SchedRig rig;
    rig.linkUp();
    // Saturday's last step only.
    SetRow(rig.state, 0, 5759, 5760, 1, 1, 1, 1 << 6);
    rig.state.SyncAdjust = -5;
    rig.window->scheduler().LookAheadPhase = true; // the next tick is a normal pass
    rig.clock.set(Sunday(0, 0, 2));
    rig.window->scheduler().tmrSchedule_Timer();
    QCOMPARE(rig.port.sent(), QByteArray("AT1    "));
    QVERIFY(rig.state.SchedTakeOn[0]);
}

void TestLocalScheduler::idleRowsNeverSwitch_data()
{
    QTest::addColumn<QList<long>>("row"); // start, end, ton, repeat, logo, days
    QTest::newRow("end off") << QList<long>{0, -1, 4, 240, 2, 127};
    QTest::newRow("T-ON 0") << QList<long>{0, 5760, 0, 240, 2, 127};
    QTest::newRow("repeat 0") << QList<long>{0, 5760, 4, 0, 2, 127};
    QTest::newRow("logo off") << QList<long>{0, 5760, 4, 240, 0, 127};
    QTest::newRow("logo -1 (failed read)") << QList<long>{0, 5760, 4, 240, -1, 127};
    QTest::newRow("not today (Sunday)") << QList<long>{0, 5760, 4, 240, 2, 126};
}

void TestLocalScheduler::idleRowsNeverSwitch()
{
    QFETCH(QList<long>, row);
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, row[0], row[1], row[2], row[3], row[4], row[5]);
    rig.clock.set(Sunday(0, 0, 0));
    const QList<Sent> sent = Run(rig, Sunday(0, 2, 0));
    QVERIFY2(sent.isEmpty(), qPrintable(Describe(sent)));
    QVERIFY(!rig.state.SchedTakeOn[0]);
    QVERIFY2(!rig.panelShown(), qPrintable(rig.panelText()));
}

void TestLocalScheduler::logoWithoutSlotControls()
{
    // Logo 16 on the 31-store model has no slot button, lamp or menu item: the
    // row still selects its logo and switches TAKE, and the rows after it run.
    SchedRig rig("31");
    rig.linkUp();
    QCOMPARE(rig.state.UnitModel, 31);
    SetRow(rig.state, 0, 0, 5760, 4, 8, 16, 127);
    SetRow(rig.state, 1, 240, 5760, 4, 8, 3, 127); // from 1:00
    rig.clock.set(Sunday(0, 59, 59));
    const QList<Sent> sent = Run(rig, Sunday(1, 0, 2));
    QVERIFY2(!rig.panelShown(), qPrintable(rig.panelTitle() + ": " + rig.panelText()));
    QList<QByteArray> commands;
    for (const Sent &s : sent)
        commands << s.command;
    QVERIFY2(commands.contains("AJ16    "), qPrintable(Describe(sent)));
    QVERIFY2(commands.contains("AJ03    "), qPrintable(Describe(sent)));
    QVERIFY(rig.state.SchedTakeOn[0]);
    QVERIFY(rig.state.SchedTakeOn[1]);
    QCOMPARE(commands.count("AT1    "), 2); // once for each row
    QCOMPARE(rig.window->scheduler().SchedUnitLogo, 3);
}

void TestLocalScheduler::logoOutsideTheStoresIsSkipped_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<long>("badLogo");
    QTest::addColumn<long>("goodLogo");
    QTest::addColumn<QString>("told");
    QTest::newRow("HD, logo 300") << " 5" << 300L << 2L << "the unit has no logo store 300 (its stores are 1 to 4)";
    QTest::newRow("HD, logo 99") << " 5" << 99L << 2L << "the unit has no logo store 99 (its stores are 1 to 4)";
    QTest::newRow("HD, logo 5") << " 5" << 5L << 4L << "the unit has no logo store 5 (its stores are 1 to 4)";
    QTest::newRow("31 stores, logo 32") << "31" << 32L << 31L << "the unit has no logo store 32 (its stores are 1 to 31)";
    QTest::newRow("VO-1, logo 2") << " 1" << 2L << 1L << "the unit has no logo store 2 (its stores are 1)";
}

void TestLocalScheduler::logoOutsideTheStoresIsSkipped()
{
    QFETCH(QString, model);
    QFETCH(long, badLogo);
    QFETCH(long, goodLogo);
    QFETCH(QString, told);
    SchedRig rig(model);
    rig.linkUp();
    // The row the unit cannot run comes first: the rows after it still run.
    SetRow(rig.state, 0, 0, 5760, 4, 8, badLogo, 127);
    SetRow(rig.state, 1, 240, 5760, 4, 8, goodLogo, 127); // from 1:00
    rig.clock.set(Sunday(0, 59, 50));
    const QList<Sent> sent = Run(rig, Sunday(1, 0, 30));
    const QByteArray select = "AJ" + QByteArray::number(goodLogo).rightJustified(2, '0') + "    ";
    QByteArrayList commands;
    for (const Sent &s : sent)
        commands << s.command;
    // Only the good row's logo and its one TAKE on went out, and nothing after that.
    QVERIFY2(!commands.isEmpty() && commands.first() == select, qPrintable(Describe(sent)));
    for (const QByteArray &c : commands)
        QVERIFY2(c == select || c == "AT1    ", qPrintable(Describe(sent)));
    QCOMPARE(commands.count("AT1    "), 1);
    QVERIFY(!rig.state.SchedTakeOn[0]);
    QVERIFY(rig.state.SchedTakeOn[1]);
    QCOMPARE(rig.window->scheduler().SchedUnitLogo, int(goodLogo));
    // Told once, under the pass's mark, naming the row and the reason; the
    // stored row is left as it is.
    QCOMPARE(rig.panelTitle(), QString("Scan_Schedule x5a"));
    const QString text = rig.panelText();
    QCOMPARE(text.count("was skipped"), 1);
    QVERIFY2(text.contains(QString("Schedule row 1 (START 0:00:00, LOGO %1) was skipped: ").arg(badLogo)),
             qPrintable(text));
    QVERIFY2(text.contains(told), qPrintable(text));
    QVERIFY2(text.contains("Nothing was sent for this row"), qPrintable(text));
    QCOMPARE(rig.state.SchedLogo[0], badLogo);

    // Mended and broken again: told again, once.
    rig.window->w.frameError->cmdErrOK_Click();
    rig.state.SchedLogo[0] = 1;
    rig.window->scheduler().Scan_Schedule();
    rig.state.SchedLogo[0] = badLogo;
    rig.port.clearRecord();
    const QList<Sent> again = Run(rig, Sunday(1, 0, 40));
    QCOMPARE(rig.panelText().count("was skipped"), 1);
    for (const Sent &s : again)
        QVERIFY2(!s.command.startsWith("AJ" + QByteArray::number(badLogo)), qPrintable(Describe(again)));
}

void TestLocalScheduler::takeLeftOnByAnotherModelIsSwitchedOff()
{
    // Logo 20 ran on the 31-store model; the unit is then taken for the HD
    // unit, which has no store 20: the row is switched off and not on again.
    SchedRig rig("31");
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 240, 240, 20, 127);
    rig.clock.set(Sunday(10, 0, 0));
    Run(rig, Sunday(10, 0, 2));
    QVERIFY(rig.state.SchedTakeOn[0]);
    rig.port.clearRecord();
    rig.state.UnitModel = 5;
    const QList<Sent> sent = Run(rig, Sunday(10, 0, 10));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].command, QByteArray("AT0    "));
    QVERIFY(!rig.state.SchedTakeOn[0]);
    QVERIFY2(rig.panelText().contains("the unit has no logo store 20 (its stores are 1 to 4)"),
             qPrintable(rig.panelText()));
}

void TestLocalScheduler::noModelKnownStillSwitches()
{
    // Stored "2" names no model (as for an HD unit that has not named itself
    // yet): the slot selector does nothing, but a row whose logo has a slot
    // of its own still selects it and switches TAKE. A logo above 15 is
    // skipped, told once with the setting that names the model.
    SchedRig rig("2");
    rig.linkUp();
    QCOMPARE(rig.state.UnitModel, 0);
    SetRow(rig.state, 0, 0, 5760, 4, 8, 16, 127);
    SetRow(rig.state, 1, 240, 5760, 4, 8, 3, 127); // from 1:00
    rig.clock.set(Sunday(0, 59, 50));
    const QList<Sent> sent = Run(rig, Sunday(1, 0, 30));
    QByteArrayList commands;
    for (const Sent &s : sent)
        commands << s.command;
    QVERIFY2(!commands.isEmpty() && commands.first() == "AJ03    ", qPrintable(Describe(sent)));
    for (const QByteArray &c : commands)
        QVERIFY2(c == "AJ03    " || c == "AT1    ", qPrintable(Describe(sent)));
    QCOMPARE(commands.count("AT1    "), 1);
    QVERIFY(!rig.state.SchedTakeOn[0]);
    QVERIFY(rig.state.SchedTakeOn[1]);
    QCOMPARE(rig.window->scheduler().SchedUnitLogo, 3);
    QCOMPARE(rig.panelTitle(), QString("Scan_Schedule x5a"));
    const QString text = rig.panelText();
    QCOMPARE(text.count("was skipped"), 1);
    QVERIFY2(text.contains("Schedule row 1 (START 0:00:00, LOGO 16) was skipped: the unit's model is not known"),
             qPrintable(text));
    QVERIFY2(text.contains("set TQ_Model in " + rig.settings.filePath("Quindle")), qPrintable(text));
}

void TestLocalScheduler::takeRefusedDuringTransfer()
{
    // The row opens at midnight while a logo transfer runs: its logo and its
    // TAKE wait for the line, are not counted as done meanwhile, and go out,
    // the logo first, in the first passes after the transfer.
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 4, 240, 2, 127);
    MainWidgets &w = rig.window->w;
    colour::setBackColour(w.optTAKE, colour::ButtonFace);
    rig.state.LogoTransferRunning = rig.state.SuspendTraffic = true;
    rig.clock.set(Sunday(23, 59, 50));
    QList<Sent> sent = Run(rig, Sunday(0, 0, 20).addDays(1));
    QVERIFY2(sent.isEmpty(), qPrintable(Describe(sent)));
    QVERIFY(!rig.state.SchedTakeOn[0]);
    QCOMPARE(colour::backColour(w.optTAKE), colour::ButtonFace);
    QVERIFY(colour::backColour(w.Shape1[2]) != colour::Red);
    QCOMPARE(rig.window->scheduler().SchedUnitLogo, 0);
    QCOMPARE(rig.panelTitle(), QString("Note!"));
    // Told once, not at every pass, and not as a refusal to try again.
    QCOMPARE(rig.panelText(), QString("Scheduled TAKE on for row 1 waits: a logo transfer is running. The scheduler "
                                      "sends it when the transfer has ended; do not press TAKE meanwhile."));

    rig.state.LogoTransferRunning = rig.state.SuspendTraffic = false;
    sent = Run(rig, Sunday(0, 0, 21).addDays(1));
    QList<QByteArray> commands;
    for (const Sent &s : sent)
        commands << s.command;
    QVERIFY2(commands.size() >= 2 && commands.first() == "AJ02    " && commands.count("AT1    ") == 1,
             qPrintable(Describe(sent)));
    QVERIFY2(commands.indexOf("AT1    ") > commands.indexOf("AJ02    "), qPrintable(Describe(sent)));
    QVERIFY(rig.state.SchedTakeOn[0]);
    QCOMPARE(colour::backColour(w.optTAKE), colour::Green);
    QVERIFY(!w.Shape1[2]->isHidden());
    QCOMPARE(colour::backColour(w.Shape1[2]), colour::Red);
    QCOMPARE(rig.window->scheduler().SchedUnitLogo, 2);
    // What waited has gone out: the note goes with it.
    QVERIFY2(!rig.panelText().contains("waits"), qPrintable(rig.panelText()));
    // And the row's next command is TAKE off when its minute is over.
    sent = Run(rig, Sunday(0, 1, 2).addDays(1));
    commands.clear();
    for (const Sent &s : sent)
        commands << s.command;
    QCOMPARE(commands.count("AT1    "), 0);
    QCOMPARE(commands.count("AT0    "), 1);
}

void TestLocalScheduler::dueTakeWaitsForTheLine_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::newRow("terminal paused") << "terminal";
    QTest::newRow("port gone") << "port";
    QTest::newRow("another command running") << "busy";
}

// A due TAKE on that did not go out, whatever kept it, is tried at every pass
// and counted (flag, lamp, TAKE colour) only once it went out.
void TestLocalScheduler::dueTakeWaitsForTheLine()
{
    QFETCH(QString, blocked);
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 240, 240, 2, 127);
    MainWidgets &w = rig.window->w;
    colour::setBackColour(w.optTAKE, colour::ButtonFace);
    auto block = [&](bool on) {
        if (blocked == "terminal") {
            rig.state.SuspendTraffic = rig.state.TerminalPaused = on;
        } else if (blocked == "port") {
            if (on) {
                rig.port.close();
                rig.port.present.clear();
            } else {
                // Plugged in again and reopened by the heartbeat; the link settles.
                rig.port.present = {3};
                rig.linkUp();
            }
        } else {
            rig.state.CmdBusy = on;
        }
    };
    block(true);
    rig.clock.set(Sunday(10, 0, 0));
    QList<Sent> sent = Run(rig, Sunday(10, 0, 10));
    QVERIFY2(sent.isEmpty(), qPrintable(Describe(sent)));
    QVERIFY(!rig.state.SchedTakeOn[0]);
    QCOMPARE(colour::backColour(w.optTAKE), colour::ButtonFace);
    QVERIFY(colour::backColour(w.Shape1[2]) != colour::Red);

    block(false);
    sent = Run(rig, Sunday(10, 0, 11));
    QList<QByteArray> commands;
    for (const Sent &s : sent)
        commands << s.command;
    QVERIFY2(commands.startsWith("AJ02    ") && commands.count("AT1    ") == 1, qPrintable(Describe(sent)));
    QVERIFY(rig.state.SchedTakeOn[0]);
    QCOMPARE(colour::backColour(w.optTAKE), colour::Green);
    QVERIFY(!w.Shape1[2]->isHidden());
    QCOMPARE(colour::backColour(w.Shape1[2]), colour::Red);
    // Done once: nothing more while the row stays on.
    sent = Run(rig, Sunday(10, 0, 20));
    QVERIFY2(sent.isEmpty(), qPrintable(Describe(sent)));
}

// The stored port unplugged while a row is due: nothing is tried, so nothing
// is echoed in the terminal or counted, and the port is looked up no more
// often than with the scheduler off (the heartbeat's reopen alone). Once the
// link is back the due switch goes out, echoed and counted.
void TestLocalScheduler::noPortNoEchoNoCountNoLookups()
{
    int lookups[2] = {-1, -1};
    for (const bool schedulerOn : {false, true}) {
        SchedRig rig;
        rig.linkUp();
        SetRow(rig.state, 0, 0, 5760, 240, 240, 2, 127);
        MainWidgets &w = rig.window->w;
        QList<QByteArray> echoes;
        rig.state.TerminalOpen = true;
        rig.window->link().TerminalEcho = [&echoes](const QByteArray &t) { echoes << t; };
        rig.port.present.clear();
        rig.port.fail(QStringLiteral("unplugged"));
        QVERIFY(!rig.state.LinkReady);
        rig.port.clearRecord();
        const QString count = w.lblSCount->text();
        rig.clock.set(Sunday(10, 0, 0));
        for (int tick = 1; tick <= 400; ++tick) { // 10 s of heartbeat, 20 scheduler passes
            rig.clock.advance(25);
            rig.window->tmr_Delay_Timer();
            if (schedulerOn && tick % 20 == 0)
                rig.window->scheduler().tmrSchedule_Timer();
        }
        lookups[schedulerOn] = rig.port.opens;
        QVERIFY(rig.port.sent().isEmpty());
        QVERIFY2(echoes.isEmpty(), echoes.join('|').constData());
        QCOMPARE(w.lblSCount->text(), count);
        QVERIFY(!rig.state.SchedTakeOn[0]);
        if (!schedulerOn)
            continue;

        rig.port.present = {3};
        rig.linkUp();
        const QList<Sent> sent = Run(rig, Sunday(10, 0, 11));
        QByteArrayList commands;
        for (const Sent &s : sent)
            commands << s.command;
        QVERIFY2(commands.startsWith("AJ02    ") && commands.count("AT1    ") == 1, qPrintable(Describe(sent)));
        QVERIFY(echoes.contains("AT1    "));
        QVERIFY(rig.state.SchedTakeOn[0]);
        QVERIFY(w.lblSCount->text() != count);
    }
    QVERIFY(lookups[0] > 0); // the heartbeat does look for the port
    QVERIFY2(lookups[1] <= lookups[0], qPrintable(QStringLiteral("%1 > %2").arg(lookups[1]).arg(lookups[0])));
}

void TestLocalScheduler::rowChangesDuringTransfer_data()
{
    QTest::addColumn<QString>("holder"); // what holds the line: a logo send or an upload
    QTest::addColumn<QTime>("transferFrom");
    QTest::addColumn<QTime>("transferTo");
    QTest::addColumn<QByteArrayList>("after"); // sent in the 20 s after the transfer
    QTest::addColumn<bool>("takeOn");
    QTest::addColumn<QString>("told"); // what the panel says after, beyond the note that went
    // The row: 10:00 to 11:00, on for the first minute of the hour, logo 2.
    QTest::newRow("ends during it") << "send" << QTime(10, 0, 30) << QTime(10, 1, 20)
                                    << QByteArrayList{"AT0    "} << false << QString();
    QTest::newRow("opens and ends during it")
        << "send" << QTime(9, 59, 30) << QTime(10, 1, 20) << QByteArrayList{} << false
        << "Scheduled TAKE on for row 1 was not sent: a logo transfer held the line until the row was no longer "
           "due on.";
    QTest::newRow("opens during it, stays on") << "send" << QTime(9, 59, 30) << QTime(10, 0, 30)
                                               << QByteArrayList{"AJ02    ", "AT1    "} << true << QString();
    // Too late for the look-ahead: the logo goes with the TAKE on, and TAKE
    // off keeps its own time.
    QTest::newRow("opens during it, ends 6 s after")
        << "send" << QTime(9, 59, 48) << QTime(10, 0, 54) << QByteArrayList{"AJ02    ", "AT1    ", "AT0    "}
        << false << QString();
    QTest::newRow("opens during an upload, ends 6 s after")
        << "upload" << QTime(9, 59, 48) << QTime(10, 0, 54) << QByteArrayList{"AJ02    ", "AT1    ", "AT0    "}
        << false << QString();
}

// What is due when the transfer ends goes out then, whole and in order, and a
// switch the row has taken back meanwhile does not, and is told so.
void TestLocalScheduler::rowChangesDuringTransfer()
{
    QFETCH(QString, holder);
    QFETCH(QTime, transferFrom);
    QFETCH(QTime, transferTo);
    QFETCH(QByteArrayList, after);
    QFETCH(bool, takeOn);
    QFETCH(QString, told);
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 2400, 2640, 4, 240, 2, 127);
    colour::setBackColour(rig.window->w.optTAKE, colour::ButtonFace);
    rig.clock.set(Sunday(9, 59, 0));
    Run(rig, Sunday(0, 0, 0).addMSecs(transferFrom.msecsSinceStartOfDay()));
    const bool onBefore = rig.state.SchedTakeOn[0];
    const quint32 colourBefore = colour::backColour(rig.window->w.optTAKE);
    rig.port.clearRecord();
    auto hold = [&](bool on) {
        if (holder == "upload")
            rig.state.HDUploadMode = on;
        else
            rig.state.LogoTransferRunning = rig.state.SuspendTraffic = on;
    };
    hold(true);
    QList<Sent> sent = Run(rig, Sunday(0, 0, 0).addMSecs(transferTo.msecsSinceStartOfDay()));
    QVERIFY2(sent.isEmpty(), qPrintable(Describe(sent)));
    QCOMPARE(rig.state.SchedTakeOn[0], onBefore);
    QCOMPARE(colour::backColour(rig.window->w.optTAKE), colourBefore);
    hold(false);
    sent = Run(rig, Sunday(0, 0, 20).addMSecs(transferTo.msecsSinceStartOfDay()));
    QByteArrayList commands;
    for (const Sent &s : sent) {
        // The slot selector tells the unit the new slot once more.
        if (s.command.startsWith("AJ") && !commands.isEmpty() && commands.last() == s.command)
            continue;
        // TAKE off is never early.
        if (s.command == "AT0    ")
            QVERIFY2(s.at >= QTime(10, 1, 0), qPrintable(Describe(sent)));
        commands << s.command;
    }
    QVERIFY2(commands == after, qPrintable(Describe(sent)));
    QCOMPARE(rig.state.SchedTakeOn[0], takeOn);
    QCOMPARE(colour::backColour(rig.window->w.optTAKE), takeOn ? colour::Green : colour::ButtonFace);
    // The note that the switch waits lives as long as the wait.
    const QString panel = rig.panelText();
    QVERIFY2(!panel.contains("waits"), qPrintable(panel));
    QVERIFY2(panel.contains(told), qPrintable(panel));
    if (told.isEmpty())
        QVERIFY2(!panel.contains("was not sent"), qPrintable(panel));
}

void TestLocalScheduler::waitingNoteGoesWithTheSwitch_data()
{
    QTest::addColumn<QTime>("transferFrom");
    QTest::addColumn<QTime>("transferTo");
    QTest::addColumn<QString>("waits"); // the note during the transfer
    QTest::addColumn<QString>("after"); // the scheduler's message after it; empty: none
    // The row: 10:00 to 11:00, on for the first minute of the hour, logo 2.
    QTest::newRow("TAKE on goes out after the transfer")
        << QTime(9, 59, 30) << QTime(10, 0, 30) << "Scheduled TAKE on for row 1 waits" << QString();
    QTest::newRow("TAKE off goes out after the transfer")
        << QTime(10, 0, 30) << QTime(10, 1, 20) << "Scheduled TAKE off for row 1 waits" << QString();
    QTest::newRow("the row ended during the transfer")
        << QTime(9, 59, 30) << QTime(10, 1, 20) << "Scheduled TAKE on for row 1 waits"
        << "Scheduled TAKE on for row 1 was not sent: a logo transfer held the line until the row was no longer "
           "due on.";
}

// The note that a scheduled switch waits stays while it waits, goes when the
// switch has gone out, and turns into a failure when it never will.
void TestLocalScheduler::waitingNoteGoesWithTheSwitch()
{
    QFETCH(QTime, transferFrom);
    QFETCH(QTime, transferTo);
    QFETCH(QString, waits);
    QFETCH(QString, after);
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 2400, 2640, 4, 240, 2, 127);
    const QDateTime day = Sunday(0, 0, 0);
    rig.clock.set(Sunday(9, 59, 0));
    Run(rig, day.addMSecs(transferFrom.msecsSinceStartOfDay()));
    rig.state.LogoTransferRunning = rig.state.SuspendTraffic = true;
    Run(rig, day.addMSecs(transferFrom.msecsSinceStartOfDay() + 35000));
    QVERIFY2(rig.panelText().startsWith(waits), qPrintable(rig.panelText()));
    Run(rig, day.addMSecs(transferTo.msecsSinceStartOfDay()));
    rig.state.LogoTransferRunning = rig.state.SuspendTraffic = false;
    Run(rig, day.addMSecs(transferTo.msecsSinceStartOfDay() + 5000));
    const QString text = rig.panelShown() ? rig.panelText() : QString();
    QVERIFY2(!text.contains("waits"), qPrintable(text));
    if (after.isEmpty()) {
        QVERIFY2(!text.contains("row 1"), qPrintable(text));
    } else {
        QCOMPARE(text, after);
        QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
    }
}

void TestLocalScheduler::twoRowsBothSelectEverySecond()
{
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 240, 240, 1, 127);
    SetRow(rig.state, 1, 0, 5760, 240, 240, 2, 127);
    rig.clock.set(Sunday(10, 0, 0));
    const QList<Sent> sent = Run(rig, Sunday(10, 0, 3));
    QList<QByteArray> selects;
    for (const Sent &s : sent)
        if (s.command.startsWith("AJ") && s.at > QTime(10, 0, 1))
            selects << s.command;
    // Each look-ahead pass selects 1, then 2 (the last active row decides).
    QVERIFY2(selects.size() >= 4, qPrintable(Describe(sent)));
    QCOMPARE(selects.first(), QByteArray("AJ01    "));
    QCOMPARE(selects.last(), QByteArray("AJ02    "));
    QCOMPARE(rig.window->scheduler().SchedUnitLogo, 2);
}

void TestLocalScheduler::rowMadeInactiveByAnEditIsSwitchedOff()
{
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 240, 240, 2, 127);
    rig.clock.set(Sunday(10, 0, 0));
    Run(rig, Sunday(10, 0, 2));
    QVERIFY(rig.state.SchedTakeOn[0]);
    rig.port.clearRecord();
    rig.state.SchedDays[0] = 0;
    const QList<Sent> sent = Run(rig, Sunday(10, 0, 3));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].command, QByteArray("AT0    "));
    QVERIFY(rig.window->w.Shape1[2]->isHidden());
    QCOMPARE(colour::backColour(rig.window->w.optTAKE), colour::ButtonFace);
}

void TestLocalScheduler::failureEndsThePassWithItsMark()
{
    SchedRig rig;
    rig.linkUp();
    SetRow(rig.state, 0, 0, 5760, 240, 240, 2, 127);
    SetRow(rig.state, 1, 0, 5760, 240, 240, 3, 127);
    LocalScheduler &s = rig.window->scheduler();
    s.hooks.optLOGO_Click = [](int) { throw std::runtime_error("slot file unreadable"); };
    s.LookAheadPhase = false; // the next pass looks ahead
    s.tmrSchedule_Timer();
    QCOMPARE(rig.panelTitle(), QString("Scan_Schedule x5a"));
    QCOMPARE(rig.panelText(), QString("slot file unreadable"));
    // The pass ended at row 0: row 1's logo was not selected.
    QCOMPARE(rig.port.sent(), QByteArray("AJ02    "));
    QCOMPARE(s.Scan_Schedule(), -1);
}

void TestLocalScheduler::switchingOnAndOffSendsNothing()
{
    SchedRig rig;
    rig.linkUp();
    MainWidgets &w = rig.window->w;
    QVERIFY(!rig.state.SchedulerRunning);
    w.mnuScheduleOnOff->trigger();
    QVERIFY(rig.state.SchedulerRunning);
    QVERIFY(w.mnuScheduleOnOff->isChecked());
    QVERIFY(rig.window->tmrSchedule->isActive());
    QVERIFY(!w.lblRunning->isHidden());
    QCOMPARE(rig.settings.get("ScheduleOn", "?"), QString("True"));
    QCOMPARE(schedule::foreColour(w.optLOGO[3]), colour::White);
    w.mnuScheduleOnOff->trigger();
    QVERIFY(!rig.state.SchedulerRunning);
    QVERIFY(!w.mnuScheduleOnOff->isChecked());
    QVERIFY(!rig.window->tmrSchedule->isActive());
    QVERIFY(w.lblRunning->isHidden());
    QCOMPARE(rig.settings.get("ScheduleOn", "?"), QString("False"));
    QVERIFY(rig.port.sent().isEmpty());
}

void TestLocalScheduler::startUpRunsTheStoredScheduler()
{
    SchedRig rig(" 5", false);
    rig.settings.save("ScheduleOn", "True");
    rig.settings.save("S_Start", "0," + QString("-1,").repeated(19));
    rig.settings.save("S_End", "5760," + QString("0,").repeated(19));
    rig.settings.save("S_ON", "240," + QString("0,").repeated(19));
    rig.settings.save("S_OFF", "240," + QString("0,").repeated(19));
    rig.settings.save("S_Logo", "2," + QString("0,").repeated(19));
    rig.settings.save("S_Days", "127," + QString("0,").repeated(19));
    rig.start();
    rig.linkUp();
    QVERIFY(rig.state.SchedulerRunning);
    QVERIFY(!rig.window->w.lblRunning->isHidden());
    QVERIFY(rig.window->tmrSchedule->isActive());
    // The timer that start-up started runs the scheduler: its tick, as the
    // event loop delivers it, switches the row on.
    rig.window->scheduler().LookAheadPhase = true;
    QMetaObject::invokeMethod(rig.window->tmrSchedule, "timeout", Qt::DirectConnection);
    QCOMPARE(rig.port.sent(), QByteArray("AT1    "));
    QCOMPARE(schedule::foreColour(rig.window->w.lblRunning), colour::Yellow);
}

void TestLocalScheduler::startUpWithSchedulerOff()
{
    SchedRig rig;
    QVERIFY(!rig.state.SchedulerRunning);
    QVERIFY(!rig.window->tmrSchedule->isActive());
    QVERIFY(rig.window->w.lblRunning->isHidden());
}

QTEST_MAIN(TestLocalScheduler)
#include "tst_localscheduler.moc"
