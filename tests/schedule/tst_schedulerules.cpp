// The schedule's rules without a window: the stored lists, the time text, the
// schedule command's bytes, the activity and conflict rules and the moment a
// scheduler pass evaluates.
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "schedule/schedulerules.h"
#include "schedule/schedulestore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace schedule;

namespace {

// The table as the start-up reset leaves it before the lists are read.
SharedState ResetState()
{
    // Every list and the day mask start at -1, so any row a list does not reach keeps -1 and a
    // test can tell it from a parsed 0; SchedDays is not touched here.
    SharedState s;
    for (int r = 0; r < kRows; ++r) {
        s.SchedStart[r] = s.SchedEnd[r] = s.SchedOnTime[r] = s.SchedRepeat[r] = s.SchedLogo[r] = -1;
        s.SchedDaysMask[r] = -1;
    }
    return s;
}

// Drops the blanks first so expectations can be written as spaced byte pairs such as "00 FF";
// QByteArray::fromHex then turns each pair into one byte.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds a block where the same byte group recurs once per row, as in the command's per-row
// blocks.
QByteArray Repeat(const char *hex, int n)
{
    return Hex(hex).repeated(n);
}

// One row that runs every day.
SharedState OneRow(long start, long end, long ton, long repeat, long logo, long days = 127)
{
    // All other rows get start -1, so only row 0 can be active or clash; the default days value
    // 127 sets all seven day bits.
    SharedState s;
    for (int r = 0; r < kRows; ++r)
        s.SchedStart[r] = -1;
    s.SchedStart[0] = start;
    s.SchedEnd[0] = end;
    s.SchedOnTime[0] = ton;
    s.SchedRepeat[0] = repeat;
    s.SchedLogo[0] = logo;
    s.SchedDays[0] = days;
    return s;
}

// Builds a local date-time with millisecond precision, which the rounding cases of evaluationTime
// need.
QDateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

} // namespace

// Each slot tests one free function of the schedule namespace on a SharedState built in memory, so
// no window or unit link is involved.
class TestScheduleRules : public QObject
{
    Q_OBJECT
private slots:
    void lenientLists_data();
    void lenientLists();
    void strictLists_data();
    void strictLists();
    void listRunsOut();
    void dayMasks_data();
    void dayMasks();
    void defaultsGiveTheFirstStartTable();
    void saveWritesWhatTheRuleReadsBack();
    void formatSteps_data();
    void formatSteps();
    void firstStartCommand();
    void workedRowCommand();
    void dayChangeReachesTheCommand();
    void activity_data();
    void activity();
    void conflictRuleHasOneMoreStep();
    void evaluationTime_data();
    void evaluationTime();
    void conflictScan_data();
    void conflictScan();
    void scheduledLogoRuns_data();
    void scheduledLogoRuns();
    void skippedRowMessageNamesTheModelSetting();
};

// Covers the lists read leniently (start, end, on-time, repeat): a leading number is taken, text
// without one reads 0, and no range check is applied.
void TestScheduleRules::lenientLists_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<long>("value");
    QTest::newRow("start plain") << int(ListStart) << "5759" << 5759L;
    QTest::newRow("start off") << int(ListStart) << "-1" << -1L;
    QTest::newRow("blank-signed") << int(ListEnd) << " 240" << 240L;
    QTest::newRow("leading number") << int(ListOnTime) << "12abc" << 12L;
    QTest::newRow("no number reads 0") << int(ListRepeat) << "abc" << 0L;
    QTest::newRow("empty reads 0") << int(ListRepeat) << "" << 0L;
    // Fractions round half to even, so 2.5 gives 2 while 3.5 gives 4.
    QTest::newRow("half to even down") << int(ListStart) << "2.5" << 2L;
    QTest::newRow("half to even up") << int(ListStart) << "3.5" << 4L;
    // 9000 is past the 5760 steps of a day, yet the value is stored as read.
    QTest::newRow("out of range kept") << int(ListEnd) << "9000" << 9000L;
}

void TestScheduleRules::lenientLists()
{
    QFETCH(int, which);
    QFETCH(QString, entry);
    QFETCH(long, value);
    SharedState s = ResetState();
    // The entry in row 2 of an otherwise plain list.
    QString text;
    for (int r = 0; r < kRows; ++r)
        text += (r == 2 ? entry : QStringLiteral("7")) + ',';
    QVERIFY(ParseScheduleList(s, which, text).isEmpty());
    // A reference to the array that matches the list id, so one check serves all four lenient
    // lists; the fixed size 20 must match kRows.
    const std::array<long, 20> &a = which == ListStart ? s.SchedStart
                                    : which == ListEnd ? s.SchedEnd
                                    : which == ListOnTime ? s.SchedOnTime
                                                          : s.SchedRepeat;
    QCOMPARE(a[2], value);
    // The neighbours prove the odd entry changed only its own row.
    QCOMPARE(a[1], 7L);
    QCOMPARE(a[3], 7L);
}

// The logo list is read strictly: the whole entry, blanks aside, must be a number in range, or the
// row keeps its reset value -1 and a message is returned.
void TestScheduleRules::strictLists_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<long>("logo");
    QTest::newRow("number") << "3" << true << 3L;
    QTest::newRow("blanks around") << "  4 " << true << 4L;
    QTest::newRow("half to even") << "2.5" << true << 2L;
    // Unlike the lenient lists, a number followed by text is refused here rather than read as 3.
    QTest::newRow("trailing text") << "3x" << false << -1L;
    QTest::newRow("empty") << "" << false << -1L;
    QTest::newRow("word") << "Off" << false << -1L;
    // Too large to be stored as a logo number, so it counts as a failure rather than being cut
    // down.
    QTest::newRow("too large") << "99999999999" << false << -1L;
}

void TestScheduleRules::strictLists()
{
    QFETCH(QString, entry);
    QFETCH(bool, ok);
    QFETCH(long, logo);
    SharedState s = ResetState();
    // The tested entry is row index 1, between 1 and 2, followed by 17 zeros for 20 entries in
    // all.
    QString text = QStringLiteral("1,") + entry + QStringLiteral(",2,") + QStringLiteral("0,").repeated(17);
    const QStringList failures = ParseScheduleList(s, ListLogo, text);
    QCOMPARE(failures.isEmpty(), ok);
    if (!ok) {
        // One bad entry gives exactly one message, and it names the list and the row counted from
        // 1.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("S_Logo") && failures[0].contains("row 2"), qPrintable(failures[0]));
    }
    // On failure the expected value is -1, the reset value, so a refused entry leaves the row as
    // it was.
    QCOMPARE(s.SchedLogo[1], logo);
    // The walk goes on with the next entry.
    QCOMPARE(s.SchedLogo[0], 1L);
    QCOMPARE(s.SchedLogo[2], 2L);
    QCOMPARE(s.SchedLogo[19], 0L);
}

// Only entries closed by a comma are read; when the text ends early the walk stops and reports
// where.
void TestScheduleRules::listRunsOut()
{
    SharedState s = ResetState();
    const QStringList failures = ParseScheduleList(s, ListOnTime, QStringLiteral("4,8,12"));
    QCOMPARE(failures.size(), 1);
    // The message gives the count of entries read before the list ran out, here 2.
    QVERIFY2(failures[0].contains("S_ON") && failures[0].contains("after 2"), qPrintable(failures[0]));
    QCOMPARE(s.SchedOnTime[0], 4L);
    QCOMPARE(s.SchedOnTime[1], 8L);
    // "12" has no comma: rows 2 on keep their reset value.
    QCOMPARE(s.SchedOnTime[2], -1L);
    QCOMPARE(s.SchedOnTime[19], -1L);
}

// Each day entry is a mask of seven bits; the cases show which bits survive and what a failed
// entry becomes.
void TestScheduleRules::dayMasks_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<long>("days");
    QTest::newRow("Sunday and Saturday") << "65" << 65L;
    QTest::newRow("every day") << "127" << 127L;
    QTest::newRow("none") << "0" << 0L;
    QTest::newRow("Monday") << "2" << 2L;
    // 129 has bit 7 set as well as bit 0; only the low seven bits are kept, leaving 1.
    QTest::newRow("bit 7 ignored") << "129" << 1L;
    // A refused day entry does not keep -1 or 0 but becomes 127, all seven days.
    QTest::newRow("failed entry runs every day") << "x" << 127L;
}

void TestScheduleRules::dayMasks()
{
    QFETCH(QString, entry);
    QFETCH(long, days);
    SharedState s = ResetState();
    // The tested entry is row 0, then 19 zero entries, 20 in all.
    const QStringList failures =
        ParseScheduleList(s, ListDays, entry + QStringLiteral(",") + QStringLiteral("0,").repeated(19));
    QCOMPARE(s.SchedDays[0], days);
    // What the message says of a failed entry is what the row does.
    if (entry == QLatin1String("x"))
        QCOMPARE(failures, QStringList{QStringLiteral(
                               "The stored list S_Days holds \"x\" for row 1, which is not a usable number; the row "
                               "runs on every day of the week. Set it in the schedule window and press SAVE.")});
    else
        QVERIFY(failures.isEmpty());
    // Row 1 read "0", so it runs on no day; the failure of row 0 does not spill into it.
    QCOMPARE(s.SchedDays[1], 0L);
}

// Reads the values a fresh settings file holds: start "-1" in each row and "0" in each other list.
void TestScheduleRules::defaultsGiveTheFirstStartTable()
{
    SharedState s = ResetState();
    const QString minusOnes = QStringLiteral("-1,").repeated(20);
    const QString zeros = QStringLiteral("0,").repeated(20);
    // 20 entries of "-1," are 3 characters each, 60 in all; 20 of "0," are 40.
    QCOMPARE(minusOnes.size(), 60);
    QCOMPARE(zeros.size(), 40);
    QVERIFY(ParseScheduleList(s, ListStart, minusOnes).isEmpty());
    // The loop relies on the list ids from ListEnd to ListDays being consecutive.
    for (int which = ListEnd; which <= ListDays; ++which)
        QVERIFY(ParseScheduleList(s, which, zeros).isEmpty());
    for (int r = 0; r < kRows; ++r) {
        QCOMPARE(s.SchedStart[r], -1L);
        QCOMPARE(s.SchedEnd[r], 0L);
        QCOMPARE(s.SchedOnTime[r], 0L);
        QCOMPARE(s.SchedRepeat[r], 0L);
        QCOMPARE(s.SchedLogo[r], 0L);
        QCOMPARE(s.SchedDays[r], 0L);
    }
}

// Round trip: the stored text that Save_Settings writes must parse back to the same table with no
// failure.
void TestScheduleRules::saveWritesWhatTheRuleReadsBack()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    SharedState s;
    for (int r = 0; r < kRows; ++r) {
        // Rows 0, 3, 6 … are off (-1) and the others get distinct starts, so a shift between rows
        // would show.
        s.SchedStart[r] = r % 3 == 0 ? -1 : r * 200;
        s.SchedEnd[r] = r % 5 == 0 ? -1 : r * 200 + 100;
        s.SchedOnTime[r] = r * 7;
        s.SchedRepeat[r] = 480 - r;
        s.SchedLogo[r] = r % 5;
        // Masking with 127 keeps each value in the seven day bits; a higher bit would be dropped
        // on reading and the comparison would fail.
        s.SchedDays[r] = (r * 37) & 127;
    }
    s.SyncAdjust = -12;
    // kLastRow is passed as the row argument of the save.
    Save_Settings(s, settings, kLastRow);

    // Rows 0, 1, 2 give -1, 200 and 400, written with no blanks and each closed by a comma.
    QCOMPARE(settings.get("S_Start", "?").left(11), QString("-1,200,400,"));
    QCOMPARE(settings.get("gsync_adjust", "?"), QString("-12"));
    SharedState back = ResetState();
    for (int which = ListStart; which <= ListDays; ++which) {
        const QString text = settings.get(ListName(which), "?");
        QVERIFY2(!text.contains(' '), qPrintable(text));
        QVERIFY(text.endsWith(','));
        // 20 commas: one per row, the last one included, as the reader needs.
        QCOMPARE(text.count(','), 20);
        QVERIFY(ParseScheduleList(back, which, text).isEmpty());
    }
    QCOMPARE(back.SchedStart, s.SchedStart);
    QCOMPARE(back.SchedEnd, s.SchedEnd);
    QCOMPARE(back.SchedOnTime, s.SchedOnTime);
    QCOMPARE(back.SchedRepeat, s.SchedRepeat);
    QCOMPARE(back.SchedLogo, s.SchedLogo);
    QCOMPARE(back.SchedDays, s.SchedDays);
}

// A step is 15 seconds: 4 steps are one minute and 241 steps are 1:00:15.
void TestScheduleRules::formatSteps_data()
{
    QTest::addColumn<long>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("off") << -1L << "Off     ";
    // Any negative value reads as off, not only -1; the text is padded with blanks.
    QTest::newRow("other negative") << -7L << "Off     ";
    QTest::newRow("midnight") << 0L << "0:00:00 ";
    QTest::newRow("one minute") << 4L << "0:01:00 ";
    // 241 × 15 = 3615 seconds, that is 1 hour, 0 minutes and 15 seconds.
    QTest::newRow("1:00:15") << 241L << "1:00:15 ";
    QTest::newRow("last start") << 5759L << "23:59:45 ";
    // 5760 steps are 86400 seconds, shown as 24:00:00 rather than wrapping to 0:00:00.
    QTest::newRow("end of day") << 5760L << "24:00:00 ";
    QTest::newRow("two hours") << 480L << "2:00:00 ";
}

void TestScheduleRules::formatSteps()
{
    QFETCH(long, steps);
    QFETCH(QString, text);
    QCOMPARE(FormatSteps(steps), text);
}

// With every start off and all other fields left at their defaults, the command takes the layout
// checked below.
void TestScheduleRules::firstStartCommand()
{
    SharedState s;
    for (int r = 0; r < kRows; ++r)
        s.SchedStart[r] = -1;
    // Layout: 8 header bytes; four blocks of 4 bytes per row for start, end, on-time and repeat;
    // two blocks of 2 bytes per row for logo and days; then a 4-byte tail and 4 blanks.
    const QByteArray expected = QByteArray("     KZT") + Repeat("00 FF 00 FF", 20) + Repeat("01 00 01 00", 20)
        + Repeat("02 00 02 00", 20) + Repeat("03 00 03 00", 20) + Repeat("04 00", 20) + Repeat("05 00", 20)
        + Hex("FF FF FF FF") + QByteArray("    ");
    // 8 + 4 × 80 + 2 × 40 + 4 + 4 = 416 bytes.
    QCOMPARE(expected.size(), 416);
    QCOMPARE(ScheduleCommand(s), expected);
}

// Fills one row with edge values and checks that each block carries them at that row's offset.
void TestScheduleRules::workedRowCommand()
{
    SharedState s;
    for (int r = 0; r < kRows; ++r)
        s.SchedStart[r] = -1;
    const int row = 6;
    s.SchedStart[row] = 5759;
    s.SchedEnd[row] = 5760;
    s.SchedOnTime[row] = 480;
    s.SchedRepeat[row] = 480;
    s.SchedLogo[row] = 3;
    s.SchedDays[row] = (1 << 0) | (1 << 6);
    const QByteArray c = ScheduleCommand(s);
    QCOMPARE(c.size(), 416);
    // Start block at 8, 4 bytes per row: 5759 is 0x167F, so its high byte 16 and low byte 7F each
    // follow the block's 00 tag.
    QCOMPARE(c.mid(8 + 4 * row, 4), Hex("00 16 00 7F"));
    // End block at 88 = 8 + 80: 5760 is 0x1680.
    QCOMPARE(c.mid(88 + 4 * row, 4), Hex("01 16 01 80"));
    // On-time block at 168: 480 is 0x01E0; the repeat block at 248 holds the same value with tag
    // 03.
    QCOMPARE(c.mid(168 + 4 * row, 4), Hex("02 01 02 E0"));
    QCOMPARE(c.mid(248 + 4 * row, 4), Hex("03 01 03 E0"));
    // Logo block at 328 = 248 + 80, 2 bytes per row: the tag 04 and the logo number.
    QCOMPARE(c.mid(328 + 2 * row, 2), Hex("04 03"));
    // Day block at 368 = 328 + 40: bits 0 and 6 give 65, that is 0x41.
    QCOMPARE(c.mid(368 + 2 * row, 2), Hex("05 41"));
    // The neighbours are untouched.
    QCOMPARE(c.mid(8 + 4 * (row + 1), 4), Hex("00 FF 00 FF"));
    QCOMPARE(c.mid(368 + 2 * (row - 1), 2), Hex("05 00"));
    // The tail after the day block is the same as in firstStartCommand.
    QCOMPARE(c.right(8), Hex("FF FF FF FF 20 20 20 20"));
}

void TestScheduleRules::dayChangeReachesTheCommand()
{
    // The day block is computed from the days, not from the mask read at start-up.
    SharedState s;
    // The mask says every day while the days say bit 3 only; the byte 08 shows the days win.
    s.SchedDaysMask[0] = 127;
    s.SchedDays[0] = 1 << 3;
    QCOMPARE(ScheduleCommand(s).mid(368, 2), Hex("05 08"));
}

void TestScheduleRules::activity_data()
{
    QTest::addColumn<long>("start");
    QTest::addColumn<long>("end");
    QTest::addColumn<long>("ton");
    QTest::addColumn<long>("repeat");
    QTest::addColumn<long>("logo");
    QTest::addColumn<long>("days");
    QTest::addColumn<long>("t");
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("active");

    // Start 8:00 (1920), End 9:00 (2160), on 1 minute of every 2 (4 of 8), Monday.
    QTest::newRow("at start") << 1920L << 2160L << 4L << 8L << 1L << 2L << 28800L << 2 << true;
    // 28800 seconds is 8:00:00, the first second of the window, so one second earlier the row is
    // idle.
    QTest::newRow("before start") << 1920L << 2160L << 4L << 8L << 1L << 2L << 28799L << 2 << false;
    // An on-time of 4 steps is 60 seconds, so 28800 to 28859 is on and 28860 is off.
    QTest::newRow("last on second") << 1920L << 2160L << 4L << 8L << 1L << 2L << 28859L << 2 << true;
    QTest::newRow("off part") << 1920L << 2160L << 4L << 8L << 1L << 2L << 28860L << 2 << false;
    // A repeat of 8 steps is 120 seconds: the next on period begins at 28920.
    QTest::newRow("next period") << 1920L << 2160L << 4L << 8L << 1L << 2L << 28920L << 2 << true;
    // The end, 2160 steps or 32400 seconds, is itself outside the window.
    QTest::newRow("at end") << 1920L << 2160L << 4L << 8L << 1L << 2L << 32400L << 2 << false;
    // The mask 2 is bit 1, which matches d = 2; d = 3 needs bit 2.
    QTest::newRow("other day") << 1920L << 2160L << 4L << 8L << 1L << 2L << 28800L << 3 << false;
    QTest::newRow("logo off") << 1920L << 2160L << 4L << 8L << 0L << 2L << 28800L << 2 << false;
    QTest::newRow("logo -1 (failed read) idle") << 1920L << 2160L << 4L << 8L << -1L << 2L << 28800L << 2 << false;
    QTest::newRow("start off") << -1L << 2160L << 4L << 8L << 1L << 2L << 28800L << 2 << false;
    QTest::newRow("end off") << 1920L << -1L << 4L << 8L << 1L << 2L << 28800L << 2 << false;
    QTest::newRow("T-ON 0") << 1920L << 2160L << 0L << 8L << 1L << 2L << 28800L << 2 << false;
    QTest::newRow("repeat 0") << 1920L << 2160L << 4L << 0L << 1L << 2L << 28800L << 2 << false;
    QTest::newRow("no day") << 1920L << 2160L << 4L << 8L << 1L << 0L << 28800L << 2 << false;
    // With on-time equal to repeat there is no off part, so the row is on up to the last second,
    // 86399, on day 7.
    QTest::newRow("T-ON = repeat, whole window") << 0L << 5760L << 240L << 240L << 2L << 127L << 86399L << 7 << true;
    QTest::newRow("logo 31") << 0L << 5760L << 4L << 240L << 31L << 127L << 0L << 1 << true;
    // The window starts far beyond the day's 5760 steps, so no time of day falls in it.
    QTest::newRow("huge stored values") << 2000000000L << 2100000000L << 2000000000L << -2000000000L << 1L << 127L
                                        << 86399L << 1 << false;
    // A negative repeat still counts the row active at 3600 seconds, unlike a repeat of 0.
    QTest::newRow("negative repeat") << 0L << 5760L << 4L << -240L << 1L << 127L << 3600L << 1 << true;
}

void TestScheduleRules::activity()
{
    QFETCH(long, start);
    QFETCH(long, end);
    QFETCH(long, ton);
    QFETCH(long, repeat);
    QFETCH(long, logo);
    QFETCH(long, days);
    QFETCH(long, t);
    QFETCH(int, d);
    QFETCH(bool, active);
    const SharedState s = OneRow(start, end, ton, repeat, logo, days);
    QCOMPARE(RowActive(s, 0, {t, d}), active);
}

// RowOnForConflict holds a row on for one step (15 seconds) more than RowActive does.
void TestScheduleRules::conflictRuleHasOneMoreStep()
{
    const SharedState s = OneRow(1920, 2160, 4, 8, 1, 2);
    // 8:01:00 is the first second after the on-time: off for the scheduler,
    // still on for the conflict scan, off again a step later.
    QVERIFY(!RowActive(s, 0, {28860, 2}));
    // One on-time plus one step is 5 steps or 75 seconds: on from 28800 up to 28874, off at 28875.
    QVERIFY(RowOnForConflict(s, 0, {28860, 2}));
    QVERIFY(RowOnForConflict(s, 0, {28874, 2}));
    QVERIFY(!RowOnForConflict(s, 0, {28875, 2}));
}

// Gives the second of the day t and the day d, from 1 for Sunday to 7 for Saturday, that a
// scheduler pass should use.
void TestScheduleRules::evaluationTime_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<long>("sync");
    QTest::addColumn<bool>("lookAhead");
    QTest::addColumn<long>("t");
    QTest::addColumn<int>("d");
    // 2026-12-13 is a Sunday.
    QTest::newRow("plain") << At(2026, 12, 13, 1, 0, 0) << 0L << false << 3600L << 1;
    QTest::newRow("Saturday") << At(2026, 12, 19, 0, 0, 1) << 0L << false << 1L << 7;
    // Milliseconds round to the nearest second, half to even: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half to even, down") << At(2026, 12, 13, 0, 0, 2, 500) << 0L << false << 2L << 1;
    QTest::newRow("half to even, up") << At(2026, 12, 13, 0, 0, 3, 500) << 0L << false << 4L << 1;
    QTest::newRow("above half") << At(2026, 12, 13, 0, 0, 2, 501) << 0L << false << 3L << 1;
    // Rounding up to 86400 wraps to second 0 of the next day, d 2.
    QTest::newRow("23:59:59.5 into the next day") << At(2026, 12, 13, 23, 59, 59, 500) << 0L << false << 0L << 2;
    QTest::newRow("Saturday night into Sunday") << At(2026, 12, 19, 23, 59, 59, 600) << 0L << false << 0L << 1;
    // Look-ahead adds 8 seconds: 43200 + 8 = 43208.
    QTest::newRow("look-ahead") << At(2026, 12, 13, 12, 0, 0) << 0L << true << 43208L << 1;
    QTest::newRow("look-ahead over midnight") << At(2026, 12, 13, 23, 59, 52) << 0L << true << 0L << 2;
    // 2 − 5 = −3 wraps back into the day before: 86400 − 3 = 86397 on Saturday, d 7.
    QTest::newRow("sync -5 on Sunday 00:00:02") << At(2026, 12, 13, 0, 0, 2) << -5L << false << 86397L << 7;
    QTest::newRow("sync +5") << At(2026, 12, 13, 10, 0, 0) << 5L << false << 36005L << 1;
    // 86380 + 30 = 86410 runs past midnight: 10 seconds into Sunday, d 1, as day 7 wraps to 1.
    QTest::newRow("sync +30 over Saturday midnight") << At(2026, 12, 19, 23, 59, 40) << 30L << false << 10L << 1;
}

void TestScheduleRules::evaluationTime()
{
    QFETCH(QDateTime, now);
    QFETCH(long, sync);
    QFETCH(bool, lookAhead);
    QFETCH(long, t);
    QFETCH(int, d);
    const DayTime got = EvaluationTime(now, sync, lookAhead);
    QCOMPARE(got.t, t);
    QCOMPARE(got.d, d);
}

// Each row list holds start, end, on-time, repeat, logo and days; a conflict marks the logo of
// each clashing row and the days (0 for Sunday) on which it clashes.
void TestScheduleRules::conflictScan_data()
{
    QTest::addColumn<QList<QList<long>>>("rows"); // start, end, ton, repeat, logo, days
    QTest::addColumn<QList<int>>("marked");       // rows marked
    QTest::addColumn<QList<int>>("markedDays");   // days (0..6) marked on the first marked row

    const QList<long> monday8to9 = {1920, 2160, 4, 8, 1, 2};
    QTest::newRow("same times, Monday") << QList<QList<long>>{monday8to9, monday8to9} << QList<int>{0, 1}
                                        << QList<int>{1};
    // Row 1 starts 4 steps later, just as row 0 turns off; the extra step of the conflict rule
    // makes them meet.
    QTest::newRow("back to back is a conflict")
        << QList<QList<long>>{monday8to9, {1924, 2160, 4, 8, 1, 2}} << QList<int>{0, 1} << QList<int>{1};
    QTest::newRow("different days") << QList<QList<long>>{monday8to9, {1920, 2160, 4, 8, 1, 4}} << QList<int>{}
                                    << QList<int>{};
    QTest::newRow("idle row: logo off") << QList<QList<long>>{monday8to9, {1920, 2160, 4, 8, 0, 2}}
                                        << QList<int>{} << QList<int>{};
    QTest::newRow("idle row: end off") << QList<QList<long>>{monday8to9, {1920, -1, 4, 8, 1, 2}} << QList<int>{}
                                       << QList<int>{};
    QTest::newRow("idle row: no day") << QList<QList<long>>{monday8to9, {1920, 2160, 4, 8, 1, 0}} << QList<int>{}
                                      << QList<int>{};
    QTest::newRow("idle row: T-ON 0") << QList<QList<long>>{monday8to9, {1920, 2160, 0, 8, 1, 2}} << QList<int>{}
                                      << QList<int>{};
    // Row 0 runs all week with no off part, row 1 on masks 2 and 8, days 1 and 3; row 0 is marked
    // only on those two days, and row 2, with start off, is never marked.
    QTest::newRow("three rows, two days")
        << QList<QList<long>>{{0, 5760, 240, 240, 2, 127}, {1920, 2160, 4, 8, 1, 2 | 8}, {-1, 0, 0, 0, 0, 0}}
        << QList<int>{0, 1} << QList<int>{1, 3};
    // Periods of 16 steps with 4 on, offset by 8: row 0 is on from 0 to 74 seconds counting the
    // extra step, row 1 from 120 to 194, so they never overlap.
    QTest::newRow("alternating halves never meet")
        << QList<QList<long>>{{0, 5760, 4, 16, 1, 127}, {8, 5760, 4, 16, 2, 127}} << QList<int>{} << QList<int>{};
}

// Rows beyond those given keep start -1, so only the listed rows can clash.
void TestScheduleRules::conflictScan()
{
    QFETCH(QList<QList<long>>, rows);
    QFETCH(QList<int>, marked);
    QFETCH(QList<int>, markedDays);
    SharedState s;
    for (int r = 0; r < kRows; ++r)
        s.SchedStart[r] = -1;
    for (int r = 0; r < rows.size(); ++r) {
        s.SchedStart[r] = rows[r][0];
        s.SchedEnd[r] = rows[r][1];
        s.SchedOnTime[r] = rows[r][2];
        s.SchedRepeat[r] = rows[r][3];
        s.SchedLogo[r] = rows[r][4];
        s.SchedDays[r] = rows[r][5];
    }
    // Expected marked rows are compared in index order, and any() must be true exactly when some
    // row is marked.
    const ConflictMarks m = ScanConflicts(s);
    QList<int> gotRows;
    for (int r = 0; r < kRows; ++r)
        if (m.logo[r])
            gotRows << r;
    QCOMPARE(gotRows, marked);
    QCOMPARE(m.any(), !marked.isEmpty());
    if (!marked.isEmpty()) {
        QList<int> days;
        // Only the first marked row's days are checked.
        for (int d = 0; d < 7; ++d)
            if (m.day[marked[0]][d])
                days << d;
        QCOMPARE(days, markedDays);
    }
}

// Model 0 means no model known and allows logos 1 to 15; a known model allows logos 1 up to its
// number, except model 5, which allows 1 to 4.
void TestScheduleRules::scheduledLogoRuns_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<long>("logo");
    QTest::addColumn<bool>("runs");
    // No model known (stored "2", or the HD unit before it names itself):
    // every logo with a slot of its own.
    QTest::newRow("no model, logo 1") << 0 << 1L << true;
    QTest::newRow("no model, logo 4") << 0 << 4L << true;
    QTest::newRow("no model, logo 15") << 0 << 15L << true;
    // 16 is past the 15 logos allowed when no model is known.
    QTest::newRow("no model, logo 16") << 0 << 16L << false;
    QTest::newRow("no model, logo 0") << 0 << 0L << false;
    QTest::newRow("no model, logo -1") << 0 << -1L << false;
    // A known model: its stores only.
    QTest::newRow("VO-1, logo 1") << 1 << 1L << true;
    QTest::newRow("VO-1, logo 2") << 1 << 2L << false;
    QTest::newRow("TQ-4, logo 4") << 4 << 4L << true;
    QTest::newRow("TQ-4, logo 5") << 4 << 5L << false;
    // Model 5 allows logo 4 but not 5, unlike other models, where the model number is itself a
    // valid logo.
    QTest::newRow("HD, logo 4") << 5 << 4L << true;
    QTest::newRow("HD, logo 5") << 5 << 5L << false;
    QTest::newRow("ZA-31, logo 31") << 31 << 31L << true;
    QTest::newRow("ZA-31, logo 32") << 31 << 32L << false;
}

// QTEST fetches the "runs" column itself and compares it with the result.
void TestScheduleRules::scheduledLogoRuns()
{
    QFETCH(int, model);
    QFETCH(long, logo);
    QTEST(ScheduledLogoRuns(logo, model), "runs");
}

// Arguments: row index, start in steps, logo, model and the path of the settings file; the row is
// shown counted from 1 and the start as clock time.
void TestScheduleRules::skippedRowMessageNamesTheModelSetting()
{
    const QString place = "/home/op/.config/Velmo/Quindle.ini";
    const QString setModel = "An SD unit does not report its model: close Tavrix, set TQ_Model in " + place
        + " to the unit's number of logo stores (1, 3, 4, 7, 15 or 31; 5 is the HD unit QNDL, which names itself "
          "once the link is up), then start Tavrix again.";
    // Row index 2 becomes row 3 and 240 steps read 1:00:00; with no model known the message cites
    // the 1 to 15 limit and adds the advice to set the model.
    QCOMPARE(SkippedRowMessage(2, 240, 20, 0, place),
             "Schedule row 3 (START 1:00:00, LOGO 20) was skipped: the unit's model is not known, and without it "
             "only logos 1 to 15 are run. Nothing was sent for this row. "
                 + setModel);
    // With model 1 the message names store 1 only, suggests logos from 1 and still adds the model
    // advice, since the stored model may be wrong.
    QCOMPARE(SkippedRowMessage(0, 0, 3, 1, place),
             "Schedule row 1 (START 0:00:00, LOGO 3) was skipped: the unit has no logo store 3 (its stores are 1). "
             "Nothing was sent for this row; choose a logo from 1 for it in Schedule View. If the unit has more "
             "stores than that, the stored model is wrong. "
                 + setModel);
    // The HD unit names its model itself: nothing to set.
    QCOMPARE(SkippedRowMessage(0, 0, 5, 5, place),
             QString("Schedule row 1 (START 0:00:00, LOGO 5) was skipped: the unit has no logo store 5 (its stores "
                     "are 1 to 4). Nothing was sent for this row; choose a logo from 1 to 4 for it in Schedule "
                     "View."));
}

// Runs the tests without a GUI application; the moc include provides the meta-object code for the
// slots.
QTEST_GUILESS_MAIN(TestScheduleRules)
#include "tst_schedulerules.moc"
