/*
 * Unit tests for the numtext helpers that convert between numbers and text. They cover reading a
 * leading number from text, rounding to a 32-bit int with ties to even and clamping, writing
 * integers with a blank or minus sign, the fade-bar label and boolean words. Each data-driven slot
 * has a matching _data slot, and QtTest runs every row of that slot through it. One test switches
 * both the C and the Qt locale to German and restores them afterwards.
 */
#include "core/numtext.h"

#include <QtTest>
#include <clocale>

class TestNumText : public QObject
{
    Q_OBJECT
private slots:
    void readNumber_data();
    void readNumber();
    void roundHalfEven_data();
    void roundHalfEven();
    void forms();
    void fadeLabel_data();
    void fadeLabel();
    void fadeLabelIgnoresLocale();
    void booleans();
};

// The rows show that ReadNumber skips leading blanks and takes the longest number that starts the
// text, giving 0 when none does. For example, "5e" reads as 5 because an exponent with no digits
// is left unread, and "10 , 20" stops at the blank.
void TestNumText::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("blank-signed") << " 7" << 7.0;
    QTest::newRow("plain") << "7" << 7.0;
    QTest::newRow("trailing junk") << "12abc" << 12.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("only blanks") << "   " << 0.0;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("leading plus") << "+4" << 4.0;
    QTest::newRow("fraction") << " 2.5x" << 2.5;
    QTest::newRow("leading dot") << ".25" << 0.25;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("dangling exponent") << "5e" << 5.0;
    QTest::newRow("text first") << "abc12" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("comma stops") << "10 , 20" << 10.0;
    QTest::newRow("inner blank stops") << "1 2" << 1.0;
    QTest::newRow("non-ascii") << QString::fromUtf8("\xc3\xa9" "5") << 0.0;
}

void TestNumText::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(numtext::ReadNumber(text), value);
    // The same rows go through the Latin-1 byte form as well. The "é5" row then starts with byte
    // 0xE9, which is not a digit, so the result is still 0.
    QCOMPARE(numtext::ReadNumber(text.toLatin1()), value);
}

// Ties go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Values outside the
// int range clamp to 2147483647 or -2147483648.
void TestNumText::roundHalfEven_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("2.51") << 2.51 << 3;
    QTest::newRow("huge") << 1e30 << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int, so
    // negating it would give a wider type.
    QTest::newRow("huge negative") << -1e30 << int(-2147483647 - 1);
}

void TestNumText::roundHalfEven()
{
    QFETCH(double, in);
    QFETCH(int, out);
    QCOMPARE(numtext::ToInt32(in), out);
}

void TestNumText::forms()
{
    QCOMPARE(numtext::BlankSigned(3), QString(" 3"));
    QCOMPARE(numtext::BlankSigned(0), QString(" 0"));
    QCOMPARE(numtext::BlankSigned(-1), QString("-1"));
    QCOMPARE(numtext::Plain(3), QString("3"));
    QCOMPARE(numtext::Plain(-1), QString("-1"));
    // A blank-signed text reads back to the same int as the plain form, and a text too large for
    // an int clamps to 2147483647.
    QCOMPARE(numtext::ReadInt(numtext::BlankSigned(7)), numtext::ReadInt(QStringLiteral("7")));
    QCOMPARE(numtext::ReadInt(QStringLiteral("99999999999")), 2147483647);
}

// Each label is four characters, and a value below 1 has a blank in place of the leading zero.
// Note the jump between bar 82 (" .95") and bar 81 ("1.00").
void TestNumText::fadeLabel_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("label");
    QTest::newRow("100") << 100 << " .05";
    QTest::newRow("82") << 82 << " .95";
    QTest::newRow("81") << 81 << "1.00";
    QTest::newRow("50") << 50 << "2.55";
    QTest::newRow("1") << 1 << "5.00";
}

void TestNumText::fadeLabel()
{
    QFETCH(int, bar);
    QFETCH(QString, label);
    QCOMPARE(numtext::FadeLabel(bar), label);
}

void TestNumText::fadeLabelIgnoresLocale()
{
    // The name is copied because a later setlocale call may overwrite the string it returned. A
    // null result falls back to "C".
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
    // The German C locale may not be installed, so the test goes on even if switching fails. The
    // Qt default locale is set to German either way.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(numtext::FadeLabel(81), QString("1.00"));
    QCOMPARE(numtext::ReadNumber(QStringLiteral("2.5")), 2.5);
    // Both locales are put back so that the later slots in the same run are not affected.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.constData());
    Q_UNUSED(switched);
}

void TestNumText::booleans()
{
    // IsTrue ignores blanks around the word and its case, but "1" does not count as true.
    QVERIFY(numtext::IsTrue(" true "));
    QVERIFY(numtext::IsTrue("TRUE"));
    QVERIFY(!numtext::IsTrue("False"));
    QVERIFY(!numtext::IsTrue("1"));
    QCOMPARE(numtext::BoolText(true), QString("True"));
}

QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
