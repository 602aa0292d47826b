// The diagnostics items' questions, clamps and encodings, item by item.
#include "diag/diagrules.h"

#include <QtTest>

using diag::ItemSetting;

namespace {
// A single byte with value v, for parameters that are sent unencoded.
QByteArray raw(int v)
{
    return QByteArray(1, char(v));
}
} // namespace

class TestDiagRules : public QObject
{
    Q_OBJECT
private slots:
    void parameters_data();
    void parameters();
    void questions_data();
    void questions();
    void encodings();
};

// row expects a parameter for a given answer. cancel passes a null answer and expects no parameter
// at all, which the test checks as an empty optional.
void TestDiagRules::parameters_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ntsc");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("wakeAsked");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("parameter");

    auto row = [](const char *name, int index, const QString &answer, const QByteArray &p, bool ntsc = true,
                  int model = 4, bool wake = false) {
        QTest::newRow(name) << index << ntsc << model << wake << answer << true << p;
    };
    auto cancel = [](const char *name, int index, bool wake = false) {
        QTest::newRow(name) << index << true << 4 << wake << QString() << false << QByteArray();
    };

    // Every item that asks a question treats a null answer as a cancel; item 15 does so only when
    // it asks for a node.
    for (int i : {3, 4, 5, 6, 7, 12, 13, 14, 18, 21})
        cancel(qPrintable(QStringLiteral("cancel item %1").arg(i)), i);
    cancel("cancel item 15 asking for a node", 15, true);

    // Fade is clamped to 0-99 and then inverted as 99 minus the value: 0 gives 99, 150 gives 99
    // and then 0, and -5 gives 0 and then 99.
    row("fade 0 is byte 99", 3, "0", raw(99));
    row("fade 150 clamped to 99 is byte 0", 3, "150", raw(0));
    row("fade without a number is byte 99", 3, "abc", raw(99));
    row("fade 'Hello' unchanged reads 0", 3, "Hello", raw(99));
    row("fade -5 clamped to 0", 3, "-5", raw(99));
    // 49.5 rounds to 50 and is sent as 99 - 50 = 49; " 12abc" reads as 12 and is sent as 87.
    row("fade 49.5 rounds to even 50", 3, "49.5", raw(49));
    row("fade ' 12abc' read leniently", 3, " 12abc", raw(87));
    // Mix is inverted like fade (30 becomes 69), but intensity is sent as is (7 stays 7).
    row("mix 30", 4, "30", raw(69));
    row("intensity 150 clamped", 5, "150", raw(99));
    row("intensity 7", 5, "7", raw(7));
    // Horizontal and vertical positions go out as two hex digits. The span depends on the
    // standard: NTSC horizontal runs from 0x22 to 0x9A, PAL horizontal from 0x2A to 0xCE.
    row("horizontal NTSC 99 is 154", 6, "99", "9A");
    row("horizontal PAL 99 is 206", 6, "99", "CE", false);
    row("horizontal NTSC 0 is 34", 6, "0", "22");
    row("horizontal PAL 0 is 42", 6, "0", "2A", false);
    row("vertical PAL 50 is 36", 7, "50", "24", false);
    row("vertical NTSC 99 is 55", 7, "99", "37");
    // Node 0 is kept as is, 10 becomes "0A", and 300 is clamped to "FF".
    row("node 0 admitted", 12, "0", "00");
    row("node 10", 12, "10", "0A");
    row("node 300 clamped", 12, "300", "FF");
    // On and off times are clamped to 15-3825, and every 15 seconds adds one step: 15 gives 1 and
    // 3825 gives 255.
    row("on-time 15 is 1", 13, "15", raw(1));
    row("on-time 3825 is 255", 13, "3825", raw(255));
    row("on-time 100 is 7", 13, "100", raw(7));
    row("on-time 0 clamped to 15", 13, "0", raw(1));
    row("off-time 9999 clamped to 3825", 14, "9999", raw(255));
    // When the node is not asked for, the parameter is "00" whatever the answer.
    row("wake without item 20 is 00", 15, "", "00");
    row("wake node 31 when asked", 15, "31", "1F", true, 4, true);
    row("wake all when asked", 15, "0", "00", true, 4, true);
    // Sleep and retrieve-settings carry the four-space padding as their parameter, while the take
    // toggle carries none.
    row("sleep", 16, "", "    ");
    row("retrieve settings", 17, "", "    ");
    // The logo number is clamped to 1 and to each model's highest logo: model 5 allows 4, model 15
    // allows 15, and model 31 allows 31. With model 0, 3 is clamped to 01.
    row("logo 9 on the HD unit is 04", 18, "9", "04", true, 5);
    row("logo 0 is 01", 18, "0", "01", true, 4);
    row("logo 31 on ZA-31", 18, "31", "31", true, 31);
    row("logo 20 on TQ-15 is 15", 18, "20", "15", true, 15);
    row("logo without a model is 01", 18, "3", "01", true, 0);
    // 3 is not a listed model and becomes 04; 7.4 rounds to 7, and every value is written as two
    // decimal digits.
    row("model 3 is 04", 21, "3", "04");
    row("model 31", 21, "31", "31");
    row("model 1", 21, "1", "01");
    row("model 7.4 rounds to 7", 21, "7.4", "07");
    row("model 15", 21, "15", "15");
    row("take toggle", 0, "", "");
}

void TestDiagRules::parameters()
{
    QFETCH(int, index);
    QFETCH(bool, ntsc);
    QFETCH(int, model);
    QFETCH(bool, wakeAsked);
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    QFETCH(QByteArray, parameter);

    // The setting holds the standard, the model and whether the wake node is asked for, in that
    // order.
    const ItemSetting s{ntsc, model, wakeAsked};
    const std::optional<QByteArray> got = diag::Parameter(index, answer, s);
    QCOMPARE(got.has_value(), sent);
    if (sent)
        QCOMPARE(got->toHex(' '), parameter.toHex(' '));
}

// An empty question means the item shows no prompt; item 15 asks only when item 20 is shown.
void TestDiagRules::questions_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("wakeAsked");
    QTest::addColumn<QString>("question");

    QTest::newRow("fade") << 3 << 4 << false << "Enter a Fade Rate (0-99)";
    QTest::newRow("on-time") << 13 << 4 << false << "Enter Take ON Time (15-3825)Seconds";
    QTest::newRow("wake with item 20") << 15 << 4 << true << "Enter Node to Wake-up (1-255) 0=All.";
    QTest::newRow("wake without item 20") << 15 << 4 << false << "";
    QTest::newRow("logo on the HD unit") << 18 << 5 << false << "Enter a Logo number (1-4)";
    QTest::newRow("logo on ZA-31") << 18 << 31 << false << "Enter a Logo number (1-31)";
    QTest::newRow("model") << 21 << 4 << false << "Enter a Model number (01,04,07,15,31)";
    QTest::newRow("send logo asks nothing") << 8 << 4 << false << "";
    QTest::newRow("show dialog asks nothing") << 23 << 4 << false << "";
}

void TestDiagRules::questions()
{
    QFETCH(int, index);
    QFETCH(int, model);
    QFETCH(bool, wakeAsked);
    QFETCH(QString, question);
    QCOMPARE(diag::Question(index, ItemSetting{true, model, wakeAsked}), question);
}

// Hex2 writes 0x1FF as "FF", Dec2 keeps the last two digits (123 gives "23"), and RawByte returns
// a single byte.
void TestDiagRules::encodings()
{
    QCOMPARE(diag::Hex2(0), QByteArray("00"));
    QCOMPARE(diag::Hex2(10), QByteArray("0A"));
    QCOMPARE(diag::Hex2(255), QByteArray("FF"));
    QCOMPARE(diag::Hex2(0x1FF), QByteArray("FF"));
    QCOMPARE(diag::Dec2(4), QByteArray("04"));
    QCOMPARE(diag::Dec2(31), QByteArray("31"));
    QCOMPARE(diag::Dec2(123), QByteArray("23"));
    QCOMPARE(diag::RawByte(0), QByteArray(1, '\0'));
    QCOMPARE(diag::RawByte(255), QByteArray(1, char(255)));
}

QTEST_GUILESS_MAIN(TestDiagRules)
#include "tst_diagrules.moc"
