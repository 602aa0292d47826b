// The GPI command and captions.
#include "mainwin/gpicommand.h"

#include <QTest>

// The GPI command is 35 bytes written as three literal pieces: a 14-byte field with the mode and
// type, seven bytes between, and then the same 14-byte field again.
class TestGpiCommand : public QObject
{
    Q_OBJECT
private slots:
    void command_data();
    void command();
    void captions();
};

void TestGpiCommand::command_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("mode 4, type 2") << 4 << 2 << QByteArray("  4,  2, Z    " "    AGP" "  4,  2, Z    ");
    QTest::newRow("mode 0, type 1") << 0 << 1 << QByteArray("  0,  1, Z        AGP  0,  1, Z    ");
    QTest::newRow("mode 0, type 0") << 0 << 0 << QByteArray("  0,  0, Z        AGP  0,  0, Z    ");
    QTest::newRow("mode 3, type 3") << 3 << 3 << QByteArray("  3,  3, Z        AGP  3,  3, Z    ");
}

void TestGpiCommand::command()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(QByteArray, expected);
    const QByteArray cmd = gpi::GpiCommand(mode, type);
    QCOMPARE(cmd.size(), 35);
    QCOMPARE(cmd, expected);
    // Bytes 21 to 34 must repeat bytes 0 to 13, so a change to the layout of only one copy fails
    // here.
    QCOMPARE(cmd.mid(21), cmd.left(14));
}

void TestGpiCommand::captions()
{
    // Captions count from one, so stored mode 4 and type 2 show as Mode= 5 and Ctrl= 3.
    QCOMPARE(gpi::MenuCaption(4, 2), QStringLiteral("GPI Setup: Mode= 5: Ctrl= 3"));
    QCOMPARE(gpi::MenuCaption(0, 0), QStringLiteral("GPI Setup: Mode= 1: Ctrl= 1"));
    QCOMPARE(gpi::TypeCaption(2), QStringLiteral("Pushbutton (Pos edge)"));
    QCOMPARE(gpi::ModeCaption(3), QStringLiteral("Scheduler: Disabled") + QString(42, QLatin1Char(' '))
                                      + QStringLiteral("GPI: Sequences through Logos 1-2-3-4-1"));
    QCOMPARE(gpi::ModeCaptionTwoLines(1), QStringLiteral("Scheduler: Front panel disabled\nGPI: Controls Scheduler"));
    // Mode 5 is past the five mode options, so its caption is empty.
    QCOMPARE(gpi::ModeCaption(5), QString());
}

QTEST_GUILESS_MAIN(TestGpiCommand)
#include "tst_gpicommand.moc"
