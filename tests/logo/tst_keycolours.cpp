// The answers to the transparent-key and 1-bit colour questions.
#include "logo/keycolours.h"

#include <QtTest>

using logo::OneBitColourAnswer;
using logo::SettingWrites;
using Outcome = logo::OneBitColourAnswer::Outcome;

namespace {

// The same stored text goes to all four settings, in this order.
SettingWrites keyWrites(const QString &text)
{
    return {{"Transparent", text}, {"glColor_1_Key", text}, {"glColor_2_Key", text}, {"glColor_3_Key", text}};
}

} // namespace

class TestKeyColours : public QObject
{
    Q_OBJECT
private slots:
    void questions();
    void transparentKey_data();
    void transparentKey();
    void oneBitColour_data();
    void oneBitColour();
};

void TestKeyColours::questions()
{
    // The question texts are compared exactly, including the two blanks before the range.
    QCOMPARE(logo::TransparentKeyQuestion(), QStringLiteral("Enter a Color Key value to use as transparent  (0-255)"));
    QCOMPARE(logo::TransparentKeyPreset(16), QStringLiteral("16"));
    QCOMPARE(logo::OneBitColourQuestion(),
             QStringLiteral("Enter Red, Green, Blue values for desired color 0-255, 0-255, 0-255; <Return> to exit"));
    QCOMPARE(logo::OneBitColourPreset(192, 0, 7), QStringLiteral("192,0,7"));
    QCOMPARE(logo::OneBitColourCaption(192, 192, 192), QStringLiteral("Set 1 bit Color (R,G,B = 192,192,192)"));
    QCOMPARE(logo::TransparentKeyCaption(0, 0, 0), QStringLiteral("Color Key R,G,B = (0,0,0)"));
}

void TestKeyColours::transparentKey_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("stored");
    // An empty answer cancels. Otherwise a value above 0 is stored with one leading blank, while 0
    // and anything that reads as 0 (a negative number, text, blanks) is stored as "-1". The rows
    // show limiting to 255, a leading number read before "abc", and halves going to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("cancel") << "" << true << 0 << "";
    QTest::newRow("16") << "16" << false << 16 << " 16";
    QTest::newRow("300 is limited") << "300" << false << 255 << " 255";
    QTest::newRow("-5 is 0") << "-5" << false << 0 << "-1";
    QTest::newRow("0 is stored -1") << "0" << false << 0 << "-1";
    QTest::newRow("12abc") << "12abc" << false << 12 << " 12";
    QTest::newRow("blanks before") << "   40" << false << 40 << " 40";
    QTest::newRow("2.5 to even") << "2.5" << false << 2 << " 2";
    QTest::newRow("3.5 to even") << "3.5" << false << 4 << " 4";
    QTest::newRow("text") << "abc" << false << 0 << "-1";
    QTest::newRow("only blanks") << "  " << false << 0 << "-1";
    QTest::newRow("huge") << "1e300" << false << 255 << " 255";
}

void TestKeyColours::transparentKey()
{
    QFETCH(QString, answer);
    QFETCH(bool, cancelled);
    QFETCH(int, value);
    QFETCH(QString, stored);
    const logo::TransparentKeyAnswer a = logo::ParseTransparentKeyAnswer(answer);
    QCOMPARE(a.cancelled, cancelled);
    // A cancelled answer writes nothing; its value and caption are not checked.
    if (cancelled) {
        QVERIFY(a.settings.isEmpty());
        return;
    }
    QCOMPARE(a.value, value);
    QCOMPARE(a.settings, keyWrites(stored));
    // The caption repeats the single key value for R, G and B.
    QCOMPARE(a.caption, QStringLiteral("Color Key R,G,B = (%1,%1,%1)").arg(value));
}

void TestKeyColours::oneBitColour_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("rgb");
    QTest::addColumn<SettingWrites>("settings");

    // 1, 2, 3 is passed as the current colour. A left-out field keeps its old value and writes no
    // setting.
    const QList<int> old{1, 2, 3};
    const QString length = QStringLiteral("invalid length: Format nnn,nnn,nnn");
    const QString format = QStringLiteral("invalid format: Format nnn,nnn,nnn");
    // Every refusal keeps the old colour and writes nothing.
    const auto refused = [&](const char *name, const QString &answer, const QString &message) {
        QTest::newRow(name) << answer << int(Outcome::Refused) << message << old << SettingWrites{};
    };

    QTest::newRow("cancel") << "" << int(Outcome::Cancelled) << "" << old << SettingWrites{};
    // Blanks only count as a cancel, just like an empty answer.
    QTest::newRow("only blanks") << "   " << int(Outcome::Cancelled) << "" << old << SettingWrites{};
    // Blanks are dropped before the fields are read, and each written value gets one leading
    // blank.
    QTest::newRow("blanks around the numbers")
        << "10 , 20 , 30" << int(Outcome::Accepted) << "" << QList<int>{10, 20, 30}
        << SettingWrites{{"one_bit_RD", " 10"}, {"one_bit_GR", " 20"}, {"one_bit_BL", " 30"}};
    // The empty green field keeps 2 and omits one_bit_GR from the writes.
    QTest::newRow("red and blue only") << "12,,40" << int(Outcome::Accepted) << "" << QList<int>{12, 2, 40}
                                       << SettingWrites{{"one_bit_RD", " 12"}, {"one_bit_BL", " 40"}};
    QTest::newRow("blue only, leading zero") << ",,040" << int(Outcome::Accepted) << "" << QList<int>{1, 2, 40}
                                             << SettingWrites{{"one_bit_BL", " 40"}};
    QTest::newRow("zeros") << "0,0,0" << int(Outcome::Accepted) << "" << QList<int>{0, 0, 0}
                           << SettingWrites{{"one_bit_RD", " 0"}, {"one_bit_GR", " 0"}, {"one_bit_BL", " 0"}};
    // Values above 255 are accepted and stored unchanged.
    QTest::newRow("above 255 kept") << "300,2,3" << int(Outcome::Accepted) << "" << QList<int>{300, 2, 3}
                                    << SettingWrites{{"one_bit_RD", " 300"}, {"one_bit_GR", " 2"},
                                                     {"one_bit_BL", " 3"}};
    QTest::newRow("blue left out at the end") << "12,40," << int(Outcome::Accepted) << "" << QList<int>{12, 40, 3}
                                              << SettingWrites{{"one_bit_RD", " 12"}, {"one_bit_GR", " 40"}};
    // Accepted answers here run from 5 to 11 characters; the refusals below use 3 and 13.
    QTest::newRow("longest") << "999999999,," << int(Outcome::Accepted) << "" << QList<int>{999999999, 2, 3}
                             << SettingWrites{{"one_bit_RD", " 999999999"}};
    refused("too short", "1,2", length);
    refused("too long", "1234,5678,901", length);
    // Any character other than a digit, comma or blank is refused, including a minus sign. The
    // message quotes the answer with its blanks removed.
    refused("invalid character", "1a,2,3", QStringLiteral("Invalid character in data 1a,2,3"));
    refused("sign", "-1,2,3", QStringLiteral("Invalid character in data -1,2,3"));
    refused("blanks removed in the message", "1 a, 2,3", QStringLiteral("Invalid character in data 1a,2,3"));
    // A comma count other than two gives the format message, even for a ten-digit answer with no
    // comma.
    refused("one comma", "100,200", format);
    refused("no comma", "9999999999", format);
    refused("three commas", "1,2,3,4", format);
}

void TestKeyColours::oneBitColour()
{
    QFETCH(QString, answer);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QList<int>, rgb);
    QFETCH(SettingWrites, settings);

    const OneBitColourAnswer a = logo::ParseOneBitColourAnswer(answer, 1, 2, 3);
    QCOMPARE(int(a.outcome), outcome);
    QCOMPARE(a.message, message);
    QCOMPARE(a.settings, settings);
    // The title is checked only for refusals, and the colour and caption only for accepted
    // answers.
    if (a.outcome == Outcome::Refused)
        QCOMPARE(a.title, QStringLiteral("String Format Error!"));
    if (a.outcome == Outcome::Accepted) {
        QCOMPARE((QList<int>{a.r, a.g, a.b}), rgb);
        QCOMPARE(a.caption, logo::OneBitColourCaption(rgb[0], rgb[1], rgb[2]));
    }
}

QTEST_GUILESS_MAIN(TestKeyColours)
#include "tst_keycolours.moc"
