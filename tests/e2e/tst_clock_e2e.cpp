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

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using e2e::SendProgram;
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

QTEST_MAIN(TestClockE2E)
#include "tst_clock_e2e.moc"
