// The command builder: every selector's bytes, the guards, and the labels,
// colours and saved values it keeps in step.
#include "linkfixture.h"

#include "core/colour.h"
#include "link/commandtext.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void selectorTable_data();
    void selectorTable();
    void cmdTreeSendsTheTable();
    void guardsSendNothing_data();
    void guardsSendNothing();
    void saysWhetherItWentOut_data();
    void saysWhetherItWentOut();
    void updatingFromUnitShowsAndSavesOnly();
    void takeColours();
    void levelLabelsAndSavedValues();
    void nodeIdWritesBack();
    void pollSelectorsResetThePort();
    void failingPreviewIsReportedAndReleasesTheGuard();
};

namespace {
// One byte of value v, so level bytes can be written as numbers.
QByteArray raw(int v) { return QByteArray(1, char(v)); }
// Four spaces, the tail most command texts end with.
const QByteArray B4("    ");
} // namespace

void TestCommands::selectorTable_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("parameter");
    QTest::addColumn<int>("fade");
    QTest::addColumn<int>("mix");
    QTest::addColumn<int>("intensity");
    QTest::addColumn<int>("unitModel");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<QByteArray>("text");

    // Fade, mix and intensity default to 50 and the model to 4, so each row sets only what it
    // tests.
    auto row = [](const char *name, int sel, QByteArray p, bool sends, QByteArray text, int fade = 50,
                  int mix = 50, int in = 50, int model = 4) {
        QTest::newRow(name) << sel << p << fade << mix << in << model << sends << text;
    };
    row("0 TAKE toggle", 0, "x", true, "ATT" + B4);
    row("1 TAKE off", 1, "", true, "AT0" + B4);
    row("2 TAKE on", 2, "", true, "AT1" + B4);
    // Fade is sent inverted: bar 100 gives byte 0 and bar 1 gives byte 99, that is 100 minus the
    // bar.
    row("3 fade from the bar at 100", 3, "", true, "AFR" + raw(0) + B4, 100);
    row("3 fade from the bar at 1", 3, "", true, "AFR" + raw(99) + B4, 1);
    // A non-empty parameter replaces the bar value byte for byte.
    row("3 fade from the menu", 3, "\x10", true, "AFR\x10" + B4);
    // Mix is inverted too: bar 0 gives 100, bar 99 gives 1.
    row("4 mix from the bar at 0", 4, "", true, "AFL" + raw(100) + B4, 50, 0);
    row("4 mix from the bar at 99", 4, "", true, "AFL" + raw(1) + B4, 50, 99);
    row("4 mix from the menu", 4, "\x05", true, "AFL\x05" + B4);
    // Intensity goes out unchanged, 0 as 0 and 99 as 99.
    row("5 intensity from the bar at 0", 5, "", true, "AIR" + raw(0) + B4, 50, 50, 0);
    row("5 intensity from the bar at 99", 5, "", true, "AIR" + raw(99) + B4, 50, 50, 99);
    row("5 intensity from the menu", 5, "\xff", true, "AIR\xff" + B4);
    row("6 horizontal position", 6, "7F", true, "AHP7F" + B4);
    row("7 vertical position", 7, "0A", true, "AVP0A" + B4);
    row("8 start of SD logo data", 8, "", true, "ALD" + B4);
    row("9 save settings", 9, "", true, "ASS" + B4);
    row("10 save logo", 10, "", true, "ASI" + B4);
    row("11 blink test", 11, "", true, "ACI" + B4);
    // Node ID texts carry no four-space tail, and a parameter shorter than two characters becomes
    // 01.
    row("12 node ID empty", 12, "", true, "ANI,01");
    row("12 node ID one character", 12, "5", true, "ANI,01");
    row("12 node ID 1F", 12, "1F", true, "ANI,1F");
    row("13 on-time", 13, raw(0x20), true, "APA" + raw(0x20) + B4);
    row("14 interval", 14, raw(0xF0), true, "API" + raw(0xF0) + B4);
    // Wake with no node sends 00, while a one-character node is sent as it stands.
    row("15 wake all", 15, "", true, "WK,00" + B4);
    row("15 wake one-character node", 15, "7", true, "WK,7" + B4);
    row("15 wake node", 15, "1A", true, "WK,1A" + B4);
    row("16 sleep", 16, "", true, "SP" + B4);
    row("17 retrieve settings", 17, B4, true, "ARS" + B4);
    row("18 select logo", 18, "03", true, "AJ03" + B4);
    row("19 retrieve logo SD", 19, "", true, "ARM" + B4);
    // On model 5 the logo request is a different text, with leading spaces and no tail.
    row("19 retrieve logo HD", 19, "", true, "    KZU", 50, 50, 50, 5);
    row("20 factory reset", 20, "", true, "ACM" + B4);
    row("21 set model", 21, "07", true, "ACT07" + B4);
    // Fourteen bytes, two commands in one write.
    row("22 banner", 22, B4, true, "ARC" + B4 + "KZS" + B4);
    // Selectors 23, 27, 28, 30 and -1 build no text, so has_value() must be false.
    row("23 nothing", 23, "", false, "");
    row("24 NTSC", 24, "", true, "ATN" + B4);
    row("25 PAL", 25, "", true, "ATP" + B4);
    row("26 poll", 26, B4, true, "ART" + B4);
    row("27 nothing", 27, "", false, "");
    row("28 nothing", 28, "", false, "");
    row("29 GPI", 29, "12", true, "AGP12" + B4);
    row("30 nothing", 30, "", false, "");
    row("-1 nothing", -1, "", false, "");
}

void TestCommands::selectorTable()
{
    QFETCH(int, selector);
    QFETCH(QByteArray, parameter);
    QFETCH(int, fade);
    QFETCH(int, mix);
    QFETCH(int, intensity);
    QFETCH(int, unitModel);
    QFETCH(bool, sends);
    QFETCH(QByteArray, text);

    // The bar levels are passed as fade, mix and intensity, and the model decides selector 19's
    // text.
    const auto built = commandtext::build(selector, parameter, {fade, mix, intensity}, unitModel);
    QCOMPARE(built.has_value(), sends);
    if (sends)
        QCOMPARE(*built, text);
}

void TestCommands::cmdTreeSendsTheTable()
{
    // The same table through CmdTree: one write per call, byte for byte.
    for (int sel = -1; sel <= 30; ++sel) {
        // A fresh fixture per selector, so state left by one selector cannot affect the next.
        LinkFixture f;
        f.makeReady();
        f.state.UnitModel = 4;
        // Fade at 100 so selector 3 sends byte 0, matching the expected build below.
        f.w.hscrFade->setValue(100);
        f.port.clearRecord();
        // Positions 6 and 7 get a two-character parameter like their table rows; the others get
        // none.
        QByteArray p = (sel == 6 || sel == 7) ? QByteArray("7F") : QByteArray();
        const bool wentOut = f.commands.CmdTree(sel, p);
        const auto expected = commandtext::build(sel, p, {100, f.w.hscrMix->value(), f.w.hscrIntensity->value()}, 4);
        QCOMPARE(f.port.sent(), expected.value_or(QByteArray()));
        QCOMPARE(wentOut, expected.has_value());
        // Counts port log entries starting with write: one per command sent, none otherwise.
        const int writes = int(f.port.log.filter(QRegularExpression("^write ")).size());
        QCOMPARE(writes, expected ? 1 : 0);
        // CmdTree must release its busy flag whether or not it sent.
        QVERIFY(!f.state.CmdBusy);
    }
}

void TestCommands::guardsSendNothing_data()
{
    QTest::addColumn<QString>("guard");
    QTest::newRow("HoldCommands") << "hold";
    QTest::newRow("SuspendTraffic") << "suspend";
    QTest::newRow("CmdBusy") << "busy";
}

void TestCommands::guardsSendNothing()
{
    QFETCH(QString, guard);
    LinkFixture f;
    f.makeReady();
    f.port.clearRecord();
    f.w.lblUpLoadStatus->setText("kept");
    colour::setBackColour(f.w.optTAKE, colour::ButtonFace);
    // Exactly one guard is raised per row; the other two are cleared.
    f.state.HoldCommands = guard == "hold";
    f.state.SuspendTraffic = guard == "suspend";
    f.state.CmdBusy = guard == "busy";
    const QString before = f.settings.get("Slider-FADE", "unset");
    // TAKE, the three levels, retrieve settings and the banner all stay blocked under any one
    // guard.
    for (int sel : {0, 2, 3, 4, 5, 17, 22}) {
        QByteArray p;
        QVERIFY(!f.commands.CmdTree(sel, p));
    }
    QVERIFY(f.port.sent().isEmpty());
    // Blocked calls leave the status label, TAKE colour, saved fade and preview count untouched.
    QCOMPARE(f.w.lblUpLoadStatus->text(), QStringLiteral("kept"));
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::ButtonFace);
    QCOMPARE(f.settings.get("Slider-FADE", "unset"), before);
    QCOMPARE(f.previews, 0);
    // The busy flag stays as the caller set it: a blocked call neither sets nor clears it.
    QCOMPARE(f.state.CmdBusy, guard == "busy");
}

void TestCommands::saysWhetherItWentOut_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("selector");
    QTest::addColumn<bool>("wentOut");
    QTest::addColumn<int>("outcome"); // CommandBuilder::Outcome
    const int sent = int(CommandBuilder::Outcome::Sent);
    const int down = int(CommandBuilder::Outcome::LineDown);
    const int skipped = int(CommandBuilder::Outcome::Skipped);
    QTest::newRow("TAKE on, port open") << "open" << 2 << true << sent;
    QTest::newRow("logo select, port open") << "open" << 18 << true << sent;
    QTest::newRow("TAKE on, device gone") << "gone" << 2 << false << down;
    QTest::newRow("TAKE off, no port chosen") << "none" << 1 << false << down;
    QTest::newRow("logo select, DTR down") << "dtr" << 18 << false << down;
    QTest::newRow("mix, device gone") << "gone" << 4 << false << down;
    // A position while a unit status is applied is not sent and counts as Skipped rather than
    // LineDown.
    QTest::newRow("position the unit reported") << "fromUnit" << 7 << false << skipped;
    // TAKE is not held back by UpdatingFromUnit.
    QTest::newRow("TAKE on while a status line is applied") << "fromUnit" << 2 << true << sent;
}

// The caller learns whether the text was written to an open port, or could
// not be because the line is down, and TAKE's colour and the levels follow
// only what went out.
void TestCommands::saysWhetherItWentOut()
{
    QFETCH(QString, line);
    QFETCH(int, selector);
    QFETCH(bool, wentOut);
    QFETCH(int, outcome);
    LinkFixture f;
    f.makeReady();
    // TAKE off starts green and the others start button-face, so any colour change shows.
    const quint32 before = selector == 1 ? colour::Green : colour::ButtonFace;
    colour::setBackColour(f.w.optTAKE, before);
    // Three ways the line is down: device removed, no port number chosen, or DTR dropped on an
    // open port.
    if (line == "gone") {
        f.port.close();
        f.port.present.clear();
    } else if (line == "none") {
        f.port.close();
        f.state.CommPortNo = 0;
    } else if (line == "dtr") {
        f.port.setDtr(false);
    }
    f.state.UpdatingFromUnit = line == "fromUnit";
    f.port.clearRecord();
    // Logo select and vertical position need a two-character parameter; the rest send none.
    QByteArray p = selector == 18 ? QByteArray("02") : selector == 7 ? QByteArray("1E") : QByteArray();
    // Mix label and stored value are taken before the call so they can be checked unchanged when
    // nothing went out.
    const QString mix = f.w.lblRatio->text();
    const QString stored = f.settings.get("Slider-MIX", "unset");
    QCOMPARE(int(f.commands.Run(selector, p)), outcome);
    QCOMPARE(!f.port.sent().isEmpty(), wentOut);
    // A level that never went out is neither shown nor stored.
    if (selector == 4 && !wentOut) {
        QCOMPARE(f.w.lblRatio->text(), mix);
        QCOMPARE(f.settings.get("Slider-MIX", "unset"), stored);
    }
    if (selector == 1 || selector == 2) {
        const quint32 sent = selector == 2 ? colour::Green : colour::ButtonFace;
        // The colour follows the command only when it went out; otherwise it keeps the starting
        // colour.
        QCOMPARE(colour::backColour(f.w.optTAKE), wentOut ? sent : before);
    }
}

void TestCommands::updatingFromUnitShowsAndSavesOnly()
{
    LinkFixture f;
    f.makeReady();
    f.port.clearRecord();
    // Unit-reported values: the level and position selectors update labels and settings but write
    // nothing.
    f.state.UpdatingFromUnit = true;
    f.w.hscrFade->setValue(100);
    f.w.hscrMix->setValue(30);
    for (int sel : {3, 4, 5, 6, 7})
        f.commands.CmdTree(sel);
    QVERIFY(f.port.sent().isEmpty());
    // Fade bar 100 is labelled .05 with a leading space, while bar 1 reads 5.00 in the next test.
    QCOMPARE(f.w.lblFade->text(), QStringLiteral(" .05"));
    QCOMPARE(f.settings.get("Slider-FADE", ""), QStringLiteral("100"));
    QCOMPARE(f.w.lblRatio->text(), QStringLiteral("30"));
    QCOMPARE(f.settings.get("Slider-MIX", ""), QStringLiteral("30"));
    // Two of the five selectors call the logo preview.
    QCOMPARE(f.previews, 2);
    // Other selectors still go out.
    f.commands.CmdTree(0);
    QCOMPARE(f.port.sent(), QByteArray("ATT    "));
}

void TestCommands::takeColours()
{
    LinkFixture f;
    f.makeReady();
    colour::setBackColour(f.w.optTAKE, colour::ButtonFace);
    // Toggle flips the colour each time, button-face to green and back, sending ATT both times.
    f.commands.CmdTree(0);
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::Green);
    f.commands.CmdTree(0);
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::ButtonFace);
    QCOMPARE(f.port.sent(), QByteArray("ATT    ATT    "));
    // On and off set the colour directly, whatever it was.
    f.commands.CmdTree(2);
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::Green);
    f.commands.CmdTree(1);
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::ButtonFace);
}

void TestCommands::levelLabelsAndSavedValues()
{
    LinkFixture f;
    f.makeReady();
    f.w.hscrFade->setValue(1);
    f.w.hscrIntensity->setValue(42);
    QByteArray menu("\x20");
    f.commands.CmdTree(3, menu); // label and saved value from the bar, not the parameter
    QCOMPARE(f.w.lblFade->text(), QStringLiteral("5.00"));
    QCOMPARE(f.settings.get("Slider-FADE", ""), QStringLiteral("1"));
    // The intensity label and saved value follow the bar.
    f.commands.CmdTree(5);
    QCOMPARE(f.w.lblIntensity->text(), QStringLiteral("42"));
    QCOMPARE(f.settings.get("Slider-INT", ""), QStringLiteral("42"));
    // Fade sends the menu byte 0x20 as given; intensity sends the bar value 42 as 0x2a.
    QCOMPARE(f.port.sent(), QByteArray("AFR\x20    AIR\x2a    "));
}

void TestCommands::nodeIdWritesBack()
{
    LinkFixture f;
    f.makeReady();
    // The parameter is passed by reference: a one-character node ID is written back as 01.
    QByteArray p("1");
    f.commands.CmdTree(12, p);
    QCOMPARE(p, QByteArray("01"));
    QByteArray q("1F");
    f.commands.CmdTree(12, q);
    QCOMPARE(q, QByteArray("1F"));
    // Wake does not rewrite its parameter.
    QByteArray r("AB");
    f.commands.CmdTree(15, r);
    QCOMPARE(r, QByteArray("AB"));
}

void TestCommands::pollSelectorsResetThePort()
{
    LinkFixture f;
    f.makeReady();
    f.port.clearRecord();
    f.commands.CmdTree(22);
    QCOMPARE(f.state.CopyrightTicks, 200L);
    // Closed and reopened just before the write, which is one write of 14 bytes.
    const QStringList ops = f.port.log.filter(QRegularExpression("^(open|close|write)"));
    QCOMPARE(ops, (QStringList{"close 1", "open 1", "write 1 14"}));
    // The reset request is cleared once it has been done.
    QVERIFY(!f.state.ResetPortBeforeSend);
}

void TestCommands::failingPreviewIsReportedAndReleasesTheGuard()
{
    LinkFixture f;
    f.makeReady();
    // The preview hook throws to check that CmdTree catches it rather than letting it escape.
    f.ctx.ShowLogoPreview = [] { throw std::runtime_error("preview broke"); };
    f.state.HoldCommands = false;
    f.w.hscrMix->setValue(10);
    f.commands.CmdTree(4);
    // The failure is reported in a panel titled with the method's name and carrying the
    // exception's text.
    QCOMPARE(f.panelTitle(), QStringLiteral("CmdTree"));
    QVERIFY(f.panelText().contains("preview broke"));
    QCOMPARE(f.settings.get("Slider-MIX", ""), QStringLiteral("10")); // the rest of the row still ran
    // Both guards are released after the failure, so later commands are not blocked.
    QVERIFY(!f.state.CmdBusy);
    QVERIFY(!f.state.HoldCommands);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
