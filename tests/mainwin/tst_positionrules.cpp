/*
 * Checks the position rules the window uses for the logo's place. Text is parsed into a percent,
 * and a percent is turned into the unit's vertical and horizontal values for NTSC or PAL and into
 * two hex digits. A percent also maps to the top and left edges of the on-screen frame and back,
 * and edges are clamped to the frame. Each rule has a data-driven case whose rows carry the
 * arithmetic behind the expected value in trailing comments; limits checks the fixed ends
 * directly.
 */
#include "mainwin/positionrules.h"

#include <QtTest>

using namespace position;

// Needed so that Standard can be a QTest data column in unitValues_data and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(position::Standard)

class TestPositionRules : public QObject
{
    Q_OBJECT
private slots:
    void percentFromText_data();
    void percentFromText();
    void unitValues_data();
    void unitValues();
    void hexParameter_data();
    void hexParameter();
    void edgesFromPercent_data();
    void edgesFromPercent();
    void percentFromEdges_data();
    void percentFromEdges();
    void limits();
};

void TestPositionRules::percentFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent"); // -1: not a number

    QTest::newRow("5") << "5" << 5;
    QTest::newRow("50") << "50" << 50;
    // Parsing happens before clamping, so a value far outside int range or with a huge exponent
    // still counts as a number and lands on 0 or 100 instead of failing.
    QTest::newRow("150 clamped") << "150" << 100;
    QTest::newRow("negative clamped") << "-3" << 0;
    QTest::newRow("blanks around") << "  42 " << 42;
    QTest::newRow("tab") << "\t7" << 7;
    QTest::newRow("sign") << "+7" << 7;
    // Halves round to even, so 2.5 gives 2, 3.5 gives 4 and .5 gives 0.
    QTest::newRow("half to even down") << "2.5" << 2;
    QTest::newRow("half to even up") << "3.5" << 4;
    QTest::newRow("point five") << ".5" << 0;
    QTest::newRow("point") << "12." << 12;
    QTest::newRow("exponent") << "1e1" << 10;
    QTest::newRow("exponent over") << "1E2" << 100;
    QTest::newRow("beyond 16 bits") << "99999" << 100;
    QTest::newRow("far beyond 16 bits") << "123456789012345678901234567890" << 100;
    QTest::newRow("huge exponent") << "1e999" << 100;
    QTest::newRow("negative beyond 16 bits") << "-40000" << 0;
    QTest::newRow("tiny negative") << "-0.4" << 0;
    // A valid number needs digits, and may only have surrounding blanks. Empty or blank text,
    // stray letters, inner blanks, hex, a decimal comma, inf and non-ASCII digits all give an
    // empty optional.
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank") << "  " << -1;
    QTest::newRow("letter") << "a" << -1;
    QTest::newRow("trailing letter") << "5a" << -1;
    QTest::newRow("inner blank") << "5 0" << -1;
    QTest::newRow("lone point") << "." << -1;
    QTest::newRow("lone sign") << "-" << -1;
    QTest::newRow("exponent without digits") << "1e" << -1;
    QTest::newRow("hex") << "0x10" << -1;
    QTest::newRow("comma") << "5,0" << -1;
    QTest::newRow("inf") << "inf" << -1;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0665)) << -1;
}

void TestPositionRules::percentFromText()
{
    QFETCH(QString, text);
    QFETCH(int, percent);
    // value_or(-1) turns an empty optional into the column's "not a number" mark.
    const std::optional<int> got = PercentFromText(text);
    QCOMPARE(got.value_or(-1), percent);
}

void TestPositionRules::unitValues_data()
{
    QTest::addColumn<Standard>("standard");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");

    // Vertical rounds halves to even; horizontal cuts the fraction off.
    QTest::newRow("NTSC 0") << Standard::Ntsc << 0 << 4 << 34;
    // The rows follow vertical = 4 + 0.51 × percent and horizontal = 34 + 1.2 × percent. For
    // example, at 50 the vertical value is 29.5, which rounds to even 30, and the horizontal value
    // is exactly 94.
    QTest::newRow("NTSC 1") << Standard::Ntsc << 1 << 5 << 35;     // 4.51, 35.2
    QTest::newRow("NTSC 5") << Standard::Ntsc << 5 << 7 << 40;     // 6.55, 40
    QTest::newRow("NTSC 50") << Standard::Ntsc << 50 << 30 << 94;  // 29.5 -> 30
    QTest::newRow("NTSC 70") << Standard::Ntsc << 70 << 40 << 118; // 39.7
    QTest::newRow("NTSC 99") << Standard::Ntsc << 99 << 54 << 152; // 54.49, 152.8
    QTest::newRow("NTSC 100") << Standard::Ntsc << 100 << 55 << 154;
    // The PAL rows follow vertical = 6 + 0.62 × percent and horizontal = 42 + 1.64 × percent. At
    // 75 the vertical value is 52.5, which rounds to even 52, and the horizontal value is 165.
    QTest::newRow("PAL 0") << Standard::Pal << 0 << 6 << 42;
    QTest::newRow("PAL 1") << Standard::Pal << 1 << 7 << 43;     // 6.62, 43.64
    QTest::newRow("PAL 25") << Standard::Pal << 25 << 22 << 83;  // 21.5 -> 22, 83
    QTest::newRow("PAL 75") << Standard::Pal << 75 << 52 << 165; // 52.5 -> 52
    QTest::newRow("PAL 99") << Standard::Pal << 99 << 67 << 204; // 67.38, 204.36
    QTest::newRow("PAL 100") << Standard::Pal << 100 << 68 << 206;
}

void TestPositionRules::unitValues()
{
    QFETCH(Standard, standard);
    QFETCH(int, percent);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    QCOMPARE(VerticalUnitValue(percent, standard), vertical);
    QCOMPARE(HorizontalUnitValue(percent, standard), horizontal);
    // Over 0..100 the limited variants must give exactly the same values as the plain ones.
    QCOMPARE(VerticalUnitValueLimited(percent, standard), vertical);
    QCOMPARE(HorizontalUnitValueLimited(percent, standard), horizontal);
}

void TestPositionRules::hexParameter_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("hex");
    // Each value is written as two uppercase hex digits with a leading zero, so 6 gives "06" and
    // 206 gives "CE".
    QTest::newRow("6") << 6 << QByteArray("06");
    QTest::newRow("7") << 7 << QByteArray("07");
    QTest::newRow("30") << 30 << QByteArray("1E");
    QTest::newRow("34") << 34 << QByteArray("22");
    QTest::newRow("42") << 42 << QByteArray("2A");
    QTest::newRow("55") << 55 << QByteArray("37");
    QTest::newRow("154") << 154 << QByteArray("9A");
    QTest::newRow("206") << 206 << QByteArray("CE");
}

void TestPositionRules::hexParameter()
{
    QFETCH(int, value);
    QFETCH(QByteArray, hex);
    QCOMPARE(HexParameter(value), hex);
}

void TestPositionRules::edgesFromPercent_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    // The rows follow top = 240 + 28.8 × percent, where the offset is rounded, and left = 60 +
    // 40.2 × percent, where the offset is cut. At 33 the offsets are 950.4, giving top 1190, and
    // 1326.6, giving left 1386 rather than 1387.
    QTest::newRow("0") << 0 << 240 << 60;
    QTest::newRow("1") << 1 << 269 << 100;    // 28.8 -> 29, 40.2 -> 40
    QTest::newRow("25") << 25 << 960 << 1065;
    QTest::newRow("33") << 33 << 1190 << 1386; // 950.4 -> 950, 1326.6 -> 1326
    QTest::newRow("50") << 50 << 1680 << 2070;
    QTest::newRow("99") << 99 << 3091 << 4039; // 2851.2, 3979.8 -> 3979
    QTest::newRow("100") << 100 << 3120 << 4080;
}

void TestPositionRules::edgesFromPercent()
{
    QFETCH(int, percent);
    QFETCH(int, top);
    QFETCH(int, left);
    QCOMPARE(TopFromPercent(percent), top);
    QCOMPARE(LeftFromPercent(percent), left);
}

void TestPositionRules::percentFromEdges_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("h");
    // This is the inverse mapping, with the result rounded half to even. Top 312 is 72 past 240,
    // and 72 / 28.8 = 2.5 gives 2. Left 2078 is 2018 past 60, and 2018 / 40.2 ≈ 50.2 gives 50.
    QTest::newRow("frame corner") << 240 << 0 << 60 << 0;
    QTest::newRow("far corner") << 3120 << 100 << 4080 << 100;
    QTest::newRow("unit's middle") << 963 << 25 << 2078 << 50;
    QTest::newRow("half to even down") << 312 << 2 << 100 << 1; // 2.5
    QTest::newRow("half to even up") << 456 << 8 << 2070 << 50; // 7.5
}

void TestPositionRules::percentFromEdges()
{
    QFETCH(int, top);
    QFETCH(int, v);
    QFETCH(int, left);
    QFETCH(int, h);
    QCOMPARE(PercentFromTop(top), v);
    QCOMPARE(PercentFromLeft(left), h);
}

void TestPositionRules::limits()
{
    // Edges are clamped to the 0 % and 100 % edges of edgesFromPercent: top 240..3120 and left
    // 60..4080. The unit-value ranges likewise end at the 0 % and 100 % values of unitValues.
    QCOMPARE(ClampTop(-5000), 240);
    QCOMPARE(ClampTop(9000), 3120);
    QCOMPARE(ClampTop(1000), 1000);
    QCOMPARE(ClampLeft(0), 60);
    QCOMPARE(ClampLeft(5000), 4080);
    QCOMPARE(VerticalRange(Standard::Ntsc).low, 4);
    QCOMPARE(VerticalRange(Standard::Pal).high, 68);
    QCOMPARE(HorizontalRange(Standard::Ntsc).high, 154);
    QCOMPARE(HorizontalRange(Standard::Pal).low, 42);
}

// The rules need no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestPositionRules)
#include "tst_positionrules.moc"
