// The clock commands: every field from one shifted instant, the cleared
// clock and the nudges, as bytes.
#include "schedule/clockcommand.h"

#include <QTest>

namespace {

// The nine bytes that end every clock command: a space, four 0xFF bytes and four spaces.
const QByteArray kTail = " " + QByteArray(4, char(0xFF)) + "    ";

} // namespace

class TestClockCommand : public QObject
{
    Q_OBJECT
private slots:
    void clockSet_data();
    void clockSet();
    void clearClock();
    void nudges();
    void offsetText_data();
    void offsetText();
};

void TestClockCommand::clockSet_data()
{
    QTest::addColumn<QDateTime>("pcNow");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    auto at = [](int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); };
    // seconds, minutes, hours, day, month, year, "0", weekday
    QTest::newRow("Tuesday afternoon") << at(2024, 3, 5, 14, 7, 9) << 0
                                       << QByteArray("    KZC" "09" "07" "14" "05" "03" "24" "0" "2") + kTail;
    // A positive offset moves the sent instant back. 00:00:10 on 1 March 2024 less 30 s is
    // 23:59:40 on 29 February, a Thursday, which is weekday 4.
    QTest::newRow("+30 across a leap day") << at(2024, 3, 1, 0, 0, 10) << 30
                                           << QByteArray("    KZC" "40" "59" "23" "29" "02" "24" "0" "4") + kTail;
    QTest::newRow("+30 across a year end") << at(2000, 1, 1, 0, 0, 5) << 30
                                           << QByteArray("    KZC" "35" "59" "23" "31" "12" "99" "0" "5") + kTail;
    // A negative offset moves the instant forward. 23:59:58 plus 5 s is 00:00:03 on 6 March, a
    // Wednesday, which is weekday 3.
    QTest::newRow("-5 is five seconds later") << at(2024, 3, 5, 23, 59, 58) << -5
                                              << QByteArray("    KZC" "03" "00" "00" "06" "03" "24" "0" "3") + kTail;
    QTest::newRow("Sunday is 0") << at(2024, 3, 10, 9, 30, 0) << 0
                                 << QByteArray("    KZC" "00" "30" "09" "10" "03" "24" "0" "0") + kTail;
    QTest::newRow("+30 across a month end") << at(2023, 5, 1, 0, 0, 0) << 30
                                            << QByteArray("    KZC" "30" "59" "23" "30" "04" "23" "0" "0") + kTail;
    // The year is sent as two digits, so 2100 becomes "00". Because 2100 has no 29 February, 1
    // March minus 30 s lands on the 28th.
    QTest::newRow("no leap day in 2100") << at(2100, 3, 1, 0, 0, 29) << 30
                                         << QByteArray("    KZC" "59" "59" "23" "28" "02" "00" "0" "0") + kTail;
}

void TestClockCommand::clockSet()
{
    QFETCH(QDateTime, pcNow);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    const QByteArray cmd = clockrules::ClockCommand(clockrules::ShiftedInstant(pcNow, offset));
    // 30 bytes in all: four spaces and KZC make 7, then 12 digits, "0" and the weekday make 21,
    // and the tail adds 9.
    QCOMPARE(cmd.size(), 30);
    QCOMPARE(cmd, expected);
}

void TestClockCommand::clearClock()
{
    // Midnight on day 01, month 01, year 00, with weekday 6, then the usual tail.
    QCOMPARE(clockrules::ClearClockCommand(), QByteArray("    KZC" "000000" "010100" "0" "6") + kTail);
}

void TestClockCommand::nudges()
{
    QCOMPARE(clockrules::NudgeCommand(true), QByteArray("    ASO+ "));
    QCOMPARE(clockrules::NudgeCommand(false), QByteArray("    ASO- "));
    QCOMPARE(clockrules::NudgeTrailer(), QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF"));
}

void TestClockCommand::offsetText_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("-5") << -5 << "Logo 5 sec Sooner";
    QTest::newRow("-30") << -30 << "Logo 30 sec Sooner";
    QTest::newRow("0") << 0 << "None";
    QTest::newRow("12") << 12 << "Logo 12 sec Later";
}

void TestClockCommand::offsetText()
{
    QFETCH(int, offset);
    QFETCH(QString, text);
    QCOMPARE(clockrules::OffsetText(offset), text);
}

QTEST_GUILESS_MAIN(TestClockCommand)
#include "tst_clockcommand.moc"
