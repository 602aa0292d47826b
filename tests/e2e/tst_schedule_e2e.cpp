// "Send Timing Schedule" from the main window to the unit simulator: the
// bytes the unit received, exactly, and the unit's acknowledgement shown.
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QtTest>

using namespace e2e;

namespace {

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

class TestScheduleE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void sendsTheTable();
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

QTEST_MAIN(TestScheduleE2E)
#include "tst_schedule_e2e.moc"
