// The clock, daylight-saving and GPI items of the "QNDL setup" menu against
// the unit simulator: the bytes that arrive, and the unit's answer to a
// clock set as the program shows it.
#include "logosendrig.h"
#include "unitsimprocess.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/serialportcontrol.h"
#include "mainwin/frmgpisetup.h"
#include "mainwin/frmtavrix4.h"
#include "mainwin/gpimenu.h"
#include "schedule/clockmenus.h"
#include "schedule/frmtimeset.h"
#include "schedule/schedulerules.h"
#include "link/unitword.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using e2e::SendProgram;
using e2e::Ticks;
using e2e::WaitFor;

namespace {

// Nothing on its way to the simulator and nothing more arriving there.
bool Settled(SendProgram &p, UnitSimProcess &sim)
{
    if (!WaitFor([&] { return p.port.bytesToWrite() == 0; }, 8000))
        return false;
    qsizetype last = -1;
    return WaitFor(
        [&] {
            const qsizetype now = sim.received().size();
            const bool still = now == last;
            last = now;
            return still;
        },
        8000);
}

} // namespace

class TestClockE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void clockSetArrivesExactly();
    void nudgeRulesAndGpiReachTheUnit();
    void unitsWordIsAwaited_data();
    void unitsWordIsAwaited();
};

void TestClockE2E::clockSetArrivesExactly()
{
    UnitSimProcess sim({.model = "hd", .com = 3});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5", QDateTime(QDate(2024, 3, 1), QTime(0, 0, 10)));
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));

    p.window->clockMenus().runTimeSet = [](frmTimeSet &d) {
        d.HS_Clock_adjust->setValue(30);
        d.btn_OK->click();
    };
    QVERIFY(Settled(p, sim));
    const qsizetype before = sim.received().size();
    p.window->w.mnu_send_time_date->trigger();

    // 00:00:10 on 1 March 2024 less 30 s: 23:59:40 on Thursday 29 February.
    const QByteArray expected = "    KZC405923290224" "04" " " + QByteArray(4, char(0xFF)) + "    ";
    QVERIFY(WaitFor([&] { return sim.received().indexOf(expected, before) >= 0; }, 8000));
    // The command arrives whole, with nothing spliced into it.
    QCOMPARE(sim.statusValue("clock"), QByteArray("40592329022404"));
    QVERIFY2(WaitFor([&] { return p.panel().contains("QNDL Time Has Been Set."); }, 8000), qPrintable(p.panel()));
    sim.stop();
}

void TestClockE2E::nudgeRulesAndGpiReachTheUnit()
{
    UnitSimProcess sim({.model = "hd", .com = 3});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5", QDateTime(QDate(2024, 3, 1), QTime(0, 0, 10)));
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));

    p.window->clockMenus().runTimeSet = [](frmTimeSet &d) {
        d.show();
        d.resize(d.width(), d.px(frmTimeSet::kMaxHeightTwips));
        d.btn_later->click();
        d.btn_later->click();
        d.btn_sooner->click();
        d.btn_Exit->click();
    };
    p.window->w.mnu_send_time_date->trigger();
    QVERIFY(WaitFor([&] { return sim.statusValue("nudge") == "-1"; }, 8000));

    p.dialogs.answers = QStringList{QStringLiteral("3,0,8"), QStringLiteral("11,0,1")};
    p.window->w.mnu_dst_setup->trigger();
    QVERIFY(WaitFor([&] { return sim.statusValue("dst") == "20,83,68,0,82,11,48,0,82,Z"; }, 8000));

    p.window->gpiMenu().runDialog = [](frm_GPI_Setup &d) {
        d.show();
        QTest::mouseClick(d.opt_GPI[2], Qt::LeftButton);
        QTest::mouseClick(d.optSelectLogo[4], Qt::LeftButton);
        d.Cmd_OK->click();
    };
    p.window->w.mnu_GPI_Setup->trigger();
    QVERIFY(WaitFor([&] { return sim.statusValue("gpi") == "4,2"; }, 8000));
    QVERIFY(sim.received().contains("  4,  2, Z        AGP  4,  2, Z    "));
    sim.stop();
}

void TestClockE2E::unitsWordIsAwaited_data()
{
    QTest::addColumn<bool>("clock");      // the clock set; else the timing schedule
    QTest::addColumn<QByteArray>("reply"); // given, withheld, late
    for (const bool clock : {false, true})
        for (const char *reply : {"given", "withheld", "late"})
            QTest::addRow("%s, %s", clock ? "clock" : "schedule", reply) << clock << QByteArray(reply);
}

// The unit's word on the schedule ("KZTIM") and on the clock set ("KZCLK")
// is awaited while the window runs: without it the operator is told, once
// the wait has run out, that the unit did not confirm; a word that comes
// later takes that back. The heartbeat is driven here tick by tick.
void TestClockE2E::unitsWordIsAwaited()
{
    QFETCH(bool, clock);
    QFETCH(QByteArray, reply);
    UnitSimProcess sim({.model = "hd", .com = clock ? 4 : 5});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // 00:00:10 on Friday 1 March 2024.
    SendProgram p(sim, " 5", QDateTime(QDate(2024, 3, 1), QTime(0, 0, 10)));
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    const QByteArray word = clock ? "KZCLK" : "KZTIM";
    if (reply != "given")
        QVERIFY(sim.control("withhold " + word).startsWith("OK"));
    QVERIFY(Settled(p, sim));
    p.window->tmr_Delay->stop();
    const qsizetype before = sim.received().size();

    QByteArray expected;
    if (clock) {
        p.window->clockMenus().runTimeSet = [](frmTimeSet &d) { d.btn_OK->click(); };
        p.window->w.mnu_send_time_date->trigger();
        expected = "    KZC100000010324" "05" " " + QByteArray(4, char(0xFF)) + "    ";
    } else {
        p.dialogs.buttons << QMessageBox::Ok;
        p.window->w.mnu_send_timing_schedule->trigger();
        expected = schedule::ScheduleCommand(p.state);
        QCOMPARE(expected.size(), 416);
    }
    QVERIFY(WaitFor([&] { return sim.received().indexOf(expected, before) >= 0; }, 8000));
    const SharedState::AwaitedWord &awaited = clock ? p.state.AwaitedClock : p.state.AwaitedSchedule;
    const long wait = awaited.ticks;
    QVERIFY2(wait >= 400 && wait <= 440, qPrintable(QString::number(wait)));
    if (clock)
        QVERIFY(p.panel().contains("Time set with New offset."));
    const QString note = clock ? QStringLiteral("QNDL Time Has Been Set.")
                               : QStringLiteral("Timing table has been downloaded and saved.");
    const QString warning =
        unitword::NotConfirmed(clock ? unitword::Word::Clock : unitword::Word::Schedule, (wait + 39) / 40);
    QVERIFY(warning.contains("did not confirm"));
    int warnings = 0;
    bool warned = false;
    const auto watch = [&] {
        const bool now = p.panel().contains(warning);
        warnings += now && !warned;
        warned = now;
        return false;
    };

    if (reply == "given") {
        // The word comes while the wait runs: nothing more is said.
        QVERIFY(Ticks(p, int(wait) - 1, [&] { return watch() || p.panel().contains(note); }, 2) < wait - 1);
        Ticks(p, int(wait) + 40, watch);
        QCOMPARE(warnings, 0);
        QCOMPARE(awaited.ticks, 0L);
        return;
    }
    // Withheld: nothing until the wait has run out, then the warning once,
    // after the command's own note.
    Ticks(p, int(wait) - 1, watch);
    QCOMPARE(warnings, 0);
    Ticks(p, 1, watch);
    QCOMPARE(warnings, 1);
    QCOMPARE(p.window->w.frameError->state().newest(), warning);
    QCOMPARE(awaited.warning, warning);
    QVERIFY(!p.panel().contains(note));
    if (reply == "withheld") {
        Ticks(p, 400, watch);
        QCOMPARE(warnings, 1);
        return;
    }
    // Late: the word takes the warning back.
    QVERIFY(sim.control("release").startsWith("OK release"));
    QVERIFY(Ticks(p, 400, [&] { return p.panel().contains(note); }, 2) < 400);
    QVERIFY2(!p.panel().contains(warning), qPrintable(p.panel()));
    QVERIFY(awaited.warning.isEmpty());
    sim.stop();
}

QTEST_MAIN(TestClockE2E)
#include "tst_clock_e2e.moc"
