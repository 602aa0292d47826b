// The daylight-saving rules: the typed checks and the command the two stored
// rules give, or its refusal.
#include "schedule/dstrules.h"

#include <QTest>

// These tests call the dstrules functions on their own, with no window or port, which is why they
// use the GUI-less test main.
class TestDstRules : public QObject
{
    Q_OBJECT
private slots:
    void command_data();
    void command();
    void refused_data();
    void refused();
    void check_data();
    void check();
    void encodable_data();
    void encodable();
    void questions();
};

void TestDstRules::command_data()
{
    QTest::addColumn<QString>("spring");
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QByteArray>("expected");
    // Each row is a pair of stored rules that DstCommand must accept, giving an empty refusal and
    // exactly the expected command.
    QTest::newRow("restored defaults") << "3,0,8" << "11,0,1" << QByteArray("ASC 20,83,68,0,82,11,48,0,82,Z    ");
    // Blanks inside a stored rule do not stop the build: "3, 0, 2" gives the same spring part as
    // the plain "3,0,2" in the "12,6,4 in fall" row.
    QTest::newRow("dialog defaults, with blanks") << "3, 0, 2" << "11, 0, 1"
                                                  << QByteArray("ASC 20,83,50,0,82,11,48,0,82,Z    ");
    QTest::newRow("12,6,4 in spring") << "12,6,4" << "11,0,1" << QByteArray("ASC 20,92,66,0,82,11,48,0,82,Z    ");
    // The rule "12,6,4" gives different values in the fall slot than it does in the spring slot in
    // the row above, so the encoding depends on the side.
    QTest::newRow("12,6,4 in fall") << "3,0,2" << "12,6,4" << QByteArray("ASC 20,83,50,0,82,12,66,0,82,Z    ");
    // "3,9,0" has a day above 7 and a week of 0, yet it is built and not refused.
    QTest::newRow("3,9,0 limited") << "3,9,0" << "11,0,1" << QByteArray("ASC 20,83,4F,0,82,11,48,0,82,Z    ");
    QTest::newRow("fall May has one digit") << "3,0,2" << "5,0,1" << QByteArray("ASC 20,83,50,0,82,5,48,0,82,Z    ");
    // Month 19 is still built; month 20 and above are refused in refused_data.
    QTest::newRow("month 19, the last one with digits only")
        << "19,0,2" << "0,0,1" << QByteArray("ASC 20,99,50,0,82,0,48,0,82,Z    ");
    // Leading zeros are read as numbers, so "03,00,02" and "011,0,01" build the same command as
    // "3,0,2" and "11,0,1".
    QTest::newRow("leading zeros") << "03,00,02" << "011,0,01" << QByteArray("ASC 20,83,50,0,82,11,48,0,82,Z    ");
}

void TestDstRules::command()
{
    QFETCH(QString, spring);
    QFETCH(QString, fall);
    QFETCH(QByteArray, expected);
    const dstrules::Built b = dstrules::DstCommand(spring, fall);
    QCOMPARE(b.refusal, QString());
    QCOMPARE(b.command, expected);
}

void TestDstRules::refused_data()
{
    QTest::addColumn<QString>("spring");
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("names");
    // names holds a fragment that the refusal must contain. Some rows quote the side and the whole
    // rule; others give only the problem.
    QTest::newRow("empty spring week") << "3,0," << "11,0,1" << "the spring rule \"3,0,\" has no week of the month";
    // The refusal quotes the rule exactly as it was passed, trailing blank included.
    QTest::newRow("blank fall week") << "3,0,2" << "11,0, " << "the fall rule \"11,0, \" has no week of the month";
    QTest::newRow("blank fall day") << "3,0,2" << "11, ,1" << "the fall rule \"11, ,1\" has no day of the week";
    QTest::newRow("further comma") << "3,0,2,1" << "11,0,1" << "the spring rule \"3,0,2,1\" has more than three fields";
    QTest::newRow("month 20") << "20,0,2" << "11,0,1" << "the spring rule \"20,0,2\" has the month 20";
    QTest::newRow("fall month 31") << "3,0,2" << "31,0,1" << "the fall rule \"31,0,1\" has the month 31";
    QTest::newRow("no month") << ",0,2" << "11,0,1" << "has no month";
    QTest::newRow("no day") << "3,,2" << "11,0,1" << "has no day of the week";
    // With only two fields, the field reported missing is the week.
    QTest::newRow("two fields") << "3,0" << "11,0,1" << "has no week of the month";
    // A single field: the first missing field, the day of the week, is the one named.
    QTest::newRow("one field") << "3" << "11,0,1" << "has no day of the week";
    // An empty rule is refused when the command is built. An empty answer, by contrast, passes
    // CheckAnswer and CheckEncodable, where it means "keep the stored rule".
    QTest::newRow("empty rule") << "" << "11,0,1" << "has no month";
    QTest::newRow("words") << "abc,0,2" << "11,0,1" << "has a month that is not a whole number";
    // "1 1" is not read as one whole number; the blank inside a field is not dropped.
    QTest::newRow("two numbers in the week") << "3,0,2" << "11,0,1 1" << "week of the month that is not a whole number";
    // A month too large for a number is refused with "out of range" and no command is built.
    QTest::newRow("huge month") << "99999999999999,0,2" << "11,0,1" << "out of range";
}

void TestDstRules::refused()
{
    QFETCH(QString, spring);
    QFETCH(QString, fall);
    QFETCH(QString, names);
    const dstrules::Built b = dstrules::DstCommand(spring, fall);
    // A refused build gives an empty command, so nothing can be sent from it.
    QCOMPARE(b.command, QByteArray());
    QVERIFY2(b.refusal.contains(names), qPrintable(b.refusal));
    // Every refusal also carries the format hint, which is checked apart from the row's fragment.
    QVERIFY2(b.refusal.contains(QStringLiteral("Enter it as mm,dw,wk")), qPrintable(b.refusal));
}

void TestDstRules::check_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("fall");
    QTest::addColumn<QString>("message");
    // An empty message means the answer passes, and an empty answer passes too.
    QTest::newRow("empty spring") << "" << false << "";
    QTest::newRow("3,0,2") << "3,0,2" << false << "";
    // The number in the row name is the answer's length; seven characters pass the length check.
    QTest::newRow("12,0,2 (7)") << "12,0,2" << false << "";
    QTest::newRow("3,0 (3)") << "3,0" << false << "invalid length Spring date string: Format mm,dw,wk";
    QTest::newRow("3,0 fall") << "3,0" << true << "invalid length Fall date string: Format mm,dw,wk";
    // Eight characters are refused even when every character is a digit or a comma.
    QTest::newRow("8 characters") << "12,06,02" << false << "invalid length Spring date string: Format mm,dw,wk";
    // Blanks are refused in the spring answer "3, 0, 2" but pass in the fall answer "1, 0, 1", so
    // the character check depends on the fall flag.
    QTest::newRow("spring blanks") << "3, 0, 2" << false << "Invalid character in Spring date string 3, 0, 2";
    QTest::newRow("fall blanks") << "1, 0, 1" << true << "";
    // Eight characters: the length check refuses it, blanks or not.
    QTest::newRow("fall 11, 0, 1") << "11, 0, 1" << true << "invalid length Fall date string: Format mm,dw,wk";
    QTest::newRow("fall letter") << "11,0,x" << true << "Invalid character in Fall date string 11,0,x";
    // "<b>1</b>" is eight characters, so the length message comes first and the characters are
    // never looked at.
    QTest::newRow("markup shown as typed") << "<b>1</b>" << false << "invalid length Spring date string: Format mm,dw,wk";
    // A minus sign counts as an invalid character.
    QTest::newRow("minus") << "3,-1,2" << false << "Invalid character in Spring date string 3,-1,2";
    // CheckAnswer looks only at length and characters. "12,0," passes here and is refused later by
    // CheckEncodable and DstCommand.
    QTest::newRow("passes, then refused when built") << "12,0," << false << "";
}

void TestDstRules::check()
{
    QFETCH(QString, answer);
    QFETCH(bool, fall);
    QFETCH(QString, message);
    QCOMPARE(dstrules::CheckAnswer(answer, fall), message);
}

void TestDstRules::encodable_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("fall");
    QTest::addColumn<QString>("problem"); // empty: passes
    QTest::newRow("empty keeps the stored rule") << "" << false << "";
    QTest::newRow("3,0,2") << "3,0,2" << false << "";
    // "11, 0, 1" passes here although CheckAnswer refuses it for its length; the two checks do not
    // depend on each other.
    QTest::newRow("fall with blanks") << "11, 0, 1" << true << "";
    // "3,9,0" passes, which matches the command built for it in command_data.
    QTest::newRow("limited, not refused") << "3,9,0" << false << "";
    QTest::newRow("month 19") << "19,0,1" << true << "";
    QTest::newRow("no week") << "12,0," << false << "has no week of the month";
    QTest::newRow("blank week") << "11,0, " << true << "has no week of the month";
    QTest::newRow("no day") << "12,,1" << false << "has no day of the week";
    QTest::newRow("no month") << ",0,1" << true << "has no month";
    QTest::newRow("fourth field") << "3,0,2,1" << false << "has more than three fields";
    QTest::newRow("month 20") << "20,0,1" << true << "has the month 20, which is out of range";
    // "0 1" in the day field is not read as one whole number.
    QTest::newRow("two numbers in a field") << "11,0 1,1" << true << "has a day of the week that is not a whole number";
}

void TestDstRules::encodable()
{
    QFETCH(QString, answer);
    QFETCH(bool, fall);
    QFETCH(QString, problem);
    const QString told = dstrules::CheckEncodable(answer, fall);
    if (problem.isEmpty()) {
        QCOMPARE(told, QString());
        return;
    }
    // The expected message is put together from the side, the answer as typed, the problem, a
    // fixed explanation and an example that differs between spring and fall.
    const QString which = fall ? "fall" : "spring";
    QCOMPARE(told, "The " + which + " rule \"" + answer + "\" " + problem
                       + ", so no command can be made from it; it was not stored and nothing was sent. Enter it as "
                         "mm,dw,wk (month 0-12, day of the week 0-7 with 0 for Sunday, week of the month 1-5), for "
                         "example "
                       + (fall ? "11,0,1." : "3,0,2."));
}

void TestDstRules::questions()
{
    QCOMPARE(dstrules::SpringQuestion(), QStringLiteral("Enter The spring Daylight Saving Time data: mm(0-12), Dow "
                                                        "(0-7; 0=sunday), week of month (1-5)"));
    QCOMPARE(dstrules::FallQuestion(), QStringLiteral("Enter The fall Daylight Saving Time data: mm(0-12), Dow "
                                                      "(0-7; 0=sunday), week of month (1-5)"));
    // TrimBlanks removes blanks only at the two ends; the blanks between fields stay.
    QCOMPARE(dstrules::TrimBlanks(QStringLiteral("  11, 0, 1 ")), QStringLiteral("11, 0, 1"));
}

QTEST_GUILESS_MAIN(TestDstRules)
#include "tst_dstrules.moc"
