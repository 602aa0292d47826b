// The table from the stored lists to the wire: the start-up restore with the
// list rule, "Send Timing Schedule" with its checks, and SAVE then restart.
#include "schedrig.h"

#include "mainwin/frmtavrix4.h"
#include "schedule/schedulerules.h"
#include "schedule/schedulestore.h"

#include <QAction>
#include <QtTest>

namespace {

// Strips the spaces from the hex text, decodes it to bytes and repeats them n times; "04 00" with
// n = 20 gives 40 bytes.
QByteArray Repeat(const char *hex, int n)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', "")).repeated(n);
}

QByteArray FirstStartCommand()
{
    // The sizes add up as 8 leading characters, four 4-byte groups of 20 (80 bytes each), two
    // 2-byte groups of 20 (40 each), 4 bytes, then 4 trailing spaces: 8 + 320 + 80 + 4 + 4 = 416,
    // the size the test checks first.
    return QByteArray("     KZT") + Repeat("00 FF 00 FF", 20) + Repeat("01 00 01 00", 20) + Repeat("02 00 02 00", 20)
        + Repeat("03 00 03 00", 20) + Repeat("04 00", 20) + Repeat("05 00", 20) + Repeat("FF FF FF FF", 1)
        + QByteArray("    ");
}

} // namespace

class TestScheduleSend : public QObject
{
    Q_OBJECT
private slots:
    void firstStartSendsTheDefaultTable();
    void firstStartStoresTheDefaults();
    void shortListIsReplacedAndWrittenBack();
    void badEntriesAreReportedAndTheRestoreGoesOn();
    void portClosed();
    void linkNotReady();
    void cancelled();
    void refusedDuringTransfer();
    void saveThenRestartRestoresTheTable();
};

// With nothing stored, a confirmed "Send Timing Schedule" asks one question and puts exactly the
// 416-byte command on the port.
void TestScheduleSend::firstStartSendsTheDefaultTable()
{
    SchedRig rig;
    rig.linkUp();
    // The scripted dialog answers the confirmation with Ok; a second question would find no answer
    // queued.
    rig.dialogs.buttons << QMessageBox::Ok;
    rig.window->w.mnu_send_timing_schedule->trigger();
    QCOMPARE(rig.dialogs.asked.size(), 1);
    QVERIFY(rig.dialogs.asked[0].contains("Are you sure you want to update the timing schedule"));
    const QByteArray expected = FirstStartCommand();
    QCOMPARE(expected.size(), 416);
    QCOMPARE(rig.port.sent(), expected);
}

// With nothing stored, the restore writes each list back as 20 entries (-1 for the starts, 0 for
// the others), leaves the state to match and shows no error panel.
void TestScheduleSend::firstStartStoresTheDefaults()
{
    SchedRig rig;
    // "-1," repeated 20 times is the 60-character start list, each entry comma-terminated.
    QCOMPARE(rig.settings.get("S_Start", "?"), QString("-1,").repeated(20));
    for (const char *key : {"S_End", "S_ON", "S_OFF", "S_Logo", "S_Days"})
        QCOMPARE(rig.settings.get(key, "?"), QString("0,").repeated(20));
    QVERIFY2(!rig.panelShown(), qPrintable(rig.panelText()));
    for (int r = 0; r < 20; ++r) {
        QCOMPARE(rig.state.SchedStart[r], -1L);
        QCOMPARE(rig.state.SchedEnd[r], 0L);
        QCOMPARE(rig.state.SchedLogo[r], 0L);
        QCOMPARE(rig.state.SchedDays[r], 0L);
        QVERIFY(!rig.state.SchedTakeOn[r]);
    }
}

// A stored S_Logo of only 3 entries is replaced by 20 zeros in both the settings and the state,
// while the full 20-entry S_Start is kept as stored (entry r holds r).
void TestScheduleSend::shortListIsReplacedAndWrittenBack()
{
    // The lists are stored first, and rig.start() then runs the restore on them.
    SchedRig rig(" 5", false);
    rig.settings.save("S_Logo", "1,2,3,");
    rig.settings.save("S_Start", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,");
    rig.start();
    QCOMPARE(rig.settings.get("S_Logo", "?"), QString("0,").repeated(20));
    for (int r = 0; r < 20; ++r) {
        QCOMPARE(rig.state.SchedLogo[r], 0L);
        QCOMPARE(rig.state.SchedStart[r], long(r));
    }
}

// One S_Logo entry is not a number and its last piece has no closing comma; the panel names the
// list and the bad text, and the other lists are still read.
void TestScheduleSend::badEntriesAreReportedAndTheRestoreGoesOn()
{
    SchedRig rig(" 5", false);
    rig.settings.save("S_Logo", "1,x,3," + QString("0,").repeated(16) + "0000"); // 40 characters
    // 2 + 18 entries make a full 20-entry S_Days list, so only S_Logo is at fault.
    rig.settings.save("S_Days", "65,127," + QString("0,").repeated(18));
    rig.start();
    QVERIFY(rig.panelShown());
    QCOMPARE(rig.panelTitle(), QString("Form_SetUp"));
    QVERIFY2(rig.panelText().contains("S_Logo") && rig.panelText().contains("\"x\""), qPrintable(rig.panelText()));
    QVERIFY2(rig.panelText().contains("ends after 19"), qPrintable(rig.panelText()));
    QCOMPARE(rig.state.SchedLogo[0], 1L);
    QCOMPARE(rig.state.SchedLogo[1], -1L); // failed: unset, and idle for the scheduler
    QCOMPARE(rig.state.SchedLogo[2], 3L);
    // The unterminated last piece counts as failed, like entry 1, and becomes -1.
    QCOMPARE(rig.state.SchedLogo[19], -1L);
    // The restore went on: the days were read.
    QCOMPARE(rig.state.SchedDays[0], 65L);
    QCOMPARE(rig.state.SchedDays[1], 127L);
}

// With the port closed, the send beeps and reports before any question, and nothing reaches the
// port.
void TestScheduleSend::portClosed()
{
    SchedRig rig;
    rig.port.close();
    // The record is cleared so that any byte seen afterwards would come from the send.
    rig.port.clearRecord();
    // LinkReady is forced true so that only the closed port can stop the send.
    rig.state.LinkReady = true;
    rig.window->w.mnu_send_timing_schedule->trigger();
    QCOMPARE(rig.dialogs.beeps, 1);
    QVERIFY(rig.dialogs.asked.isEmpty());
    QCOMPARE(rig.panelTitle(), QString("Communication Error!"));
    // COM3 is chosen: said is what became of it, not that no port is selected.
    QCOMPARE(rig.panelText(), QString("The timing schedule was not sent: COM3 (/dev/fake3) is closed: the line to "
                                      "the unit was lost or fell silent. Check that the unit is powered and its "
                                      "cable plugged in: the port is opened again as soon as the device is there."));
    QVERIFY(rig.port.sent().isEmpty());
}

// The link is open but not ready: the question is asked and confirmed, yet nothing is sent and the
// panel says why.
void TestScheduleSend::linkNotReady()
{
    SchedRig rig;
    rig.linkUp();
    rig.state.LinkReady = false;
    rig.dialogs.buttons << QMessageBox::Ok;
    rig.window->w.mnu_send_timing_schedule->trigger();
    QCOMPARE(rig.dialogs.asked.size(), 1);
    QVERIFY(rig.port.sent().isEmpty());
    // Said, not dropped: the operator asked for it and confirmed.
    QCOMPARE(rig.panelTitle(), QString("Communication Error!"));
    QCOMPARE(rig.panelText(), QString("The timing schedule was not sent: the COM port has only just been opened and "
                                      "the link is not ready yet. Try again in a few seconds."));
}

// Cancel at the confirmation sends nothing.
void TestScheduleSend::cancelled()
{
    SchedRig rig;
    rig.linkUp();
    rig.dialogs.buttons << QMessageBox::Cancel;
    rig.window->w.mnu_send_timing_schedule->trigger();
    QCOMPARE(rig.dialogs.asked.size(), 1);
    QVERIFY(rig.port.sent().isEmpty());
}

// While a logo transfer runs, the send is refused before the question is asked.
void TestScheduleSend::refusedDuringTransfer()
{
    SchedRig rig;
    rig.linkUp();
    rig.state.LogoTransferRunning = true;
    rig.dialogs.buttons << QMessageBox::Ok;
    rig.window->w.mnu_send_timing_schedule->trigger();
    QVERIFY(rig.dialogs.asked.isEmpty());
    QVERIFY(rig.port.sent().isEmpty());
    QCOMPARE(rig.panelTitle(), QString("Refused During Transfer"));
    QVERIFY(rig.panelText().contains("Send Timing Schedule refused"));
}

// Saving a varied table and restarting brings back every list, SyncAdjust and the same wire
// command.
void TestScheduleSend::saveThenRestartRestoresTheTable()
{
    SchedRig rig;
    SharedState &s = rig.state;
    for (int r = 0; r < 20; ++r) {
        // Row 4 keeps -1 for both start and end, so an unset row also makes the round trip.
        s.SchedStart[r] = r == 4 ? -1 : r * 250;
        s.SchedEnd[r] = r == 4 ? -1 : r * 250 + 240;
        s.SchedOnTime[r] = r + 1;
        s.SchedRepeat[r] = 2 * r + 3;
        s.SchedLogo[r] = r % 5;
        // The & 127 keeps the days within 0 to 127; r = 7 gives 133 & 127 = 5.
        s.SchedDays[r] = (r * 19) & 127;
    }
    s.SyncAdjust = 7;
    // The copy is taken before saving, so the comparisons below are against the values as they
    // were set.
    const SharedState before = s;
    schedule::Save_Settings(s, rig.settings, 19);
    rig.start();
    QVERIFY2(!rig.panelShown(), qPrintable(rig.panelText()));
    QCOMPARE(rig.state.SchedStart, before.SchedStart);
    QCOMPARE(rig.state.SchedEnd, before.SchedEnd);
    QCOMPARE(rig.state.SchedOnTime, before.SchedOnTime);
    QCOMPARE(rig.state.SchedRepeat, before.SchedRepeat);
    QCOMPARE(rig.state.SchedLogo, before.SchedLogo);
    QCOMPARE(rig.state.SchedDays, before.SchedDays);
    QCOMPARE(rig.state.SyncAdjust, 7L);
    // Equal commands from the restored state and from the copy show the wire bytes survive the
    // round trip.
    QCOMPARE(schedule::ScheduleCommand(rig.state), schedule::ScheduleCommand(before));
}

QTEST_MAIN(TestScheduleSend)
#include "tst_schedulesend.moc"
