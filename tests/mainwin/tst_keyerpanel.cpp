/*
 * Tests the keyer panel's scroll bars, TAKE, negative, video standard and panel lock. Fixture
 * builds the main widgets and a KeyerPanel whose CmdTree only records each selector and payload
 * and whose preview hook only counts calls. WireFixture swaps in a CmdTree that also runs the real
 * CommandBuilder over an in-memory port open on COM1, so tests can read the bytes of each write.
 * The transfer and line-down tests check that a refused or unsent change puts each control, label
 * and setting back, and how the error panel groups such refusals into lines.
 */
#include "core/clock.h"
#include "core/colour.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/commandbuilder.h"
#include "link/fakeport.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/transport.h"
#include "mainwin/keyerpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The panel is created in the constructor body only after BuildMainWidgets has filled w, which the
// panel is given.
struct Fixture {
    QTemporaryDir dir;
    SharedState state;
    QMainWindow window;
    MainWidgets w;
    SettingsStore settings{dir.path()};
    std::unique_ptr<KeyerPanel> panel;
    QList<QPair<int, QByteArray>> sent;
    int previews = 0;

    Fixture()
    {
        BuildMainWidgets(&window, w);
        panel = std::make_unique<KeyerPanel>(state, w, settings);
        // CmdTree always reports Sent, so the panel goes on as if each command went out, while
        // sent keeps each (selector, payload) pair for the checks.
        panel->CmdTree = [this](int sel, QByteArray &p) {
            sent.append({sel, p});
            return CommandBuilder::Outcome::Sent;
        };
        panel->ShowLogoPreview = [this] { ++previews; };
    }

    // As the operator drags with the mouse: press, move the thumb step by
    // step, release.
    void drag(QScrollBar *bar, QList<int> positions)
    {
        // The thumb is pressed before the moves and released after them, so a bar that sends on
        // release is exercised as well.
        bar->setSliderDown(true);
        for (int p : positions)
            bar->setSliderPosition(p);
        bar->setSliderDown(false);
    }
};
// The panel on the real command builder and transport, an in-memory port
// open on COM1: what reaches the wire, and what the labels and settings say.
struct WireFixture : Fixture {
    ScriptedDialogs dialogs;
    FakePort port;
    FixedClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))};
    LinkContext ctx{.state = state, .w = w, .settings = settings, .dialogs = dialogs, .port = port, .clock = clock};
    Transport transport{ctx};
    CommandBuilder commands{ctx};

    // COM1 is marked present, opened and given DTR directly on the fake port, with no port manager
    // involved.
    WireFixture()
    {
        port.present << 1;
        state.CommPortNo = 1;
        port.open(1);
        port.setDtr(true);
        // This CmdTree still records each call but returns what CommandBuilder::Run reports, so a
        // refused or unsent command reaches the panel.
        panel->CmdTree = [this](int sel, QByteArray &p) {
            sent.append({sel, p});
            return commands.Run(sel, p);
        };
    }
    // The texts written, one per write.
    QList<QByteArray> texts() const
    {
        const QByteArray all = port.sent();
        QList<QByteArray> out;
        qsizetype at = 0;
        for (const QString &entry : port.log) {
            if (!entry.startsWith(QLatin1String("write ")))
                continue;
            const qsizetype n = entry.section(QLatin1Char(' '), 2, 2).toLongLong();
            out << all.mid(at, n);
            at += n;
        }
        return out;
    }
};

// Builds the bytes expected for a level command: the word, one raw byte holding the level, and
// four blanks. Level("AFR", 30) is 8 bytes: "AFR", the byte 30, and four blanks.
QByteArray Level(const char *word, int byte)
{
    return QByteArray(word) + char(byte) + "    ";
}
} // namespace

class TestKeyerPanel : public QObject
{
    Q_OBJECT
private slots:
    void barRanges();
    void dragSendsTheThumbPosition_data();
    void dragSendsTheThumbPosition();
    void arrowSendsOnceAndRightIncreases();
    void valueSetByCodeSends();
    void timeBarsSendOnlyOnChange();
    void timeBarsQuietWhileUpdatingFromUnit();
    void takeAndNegative();
    void takeShowsWhatWentOut();
    void videoStandard();
    void panelLock();
    void refusedDuringTransfer_data();
    void refusedDuringTransfer();
    void refusalsOfOneSendAreOneLine();
    void lineDownPutsControlsBack();
};

// The ranges are read from the freshly built widgets before any change. Fade runs from 1 to 100
// and starts at 99, while mix and intensity end at 99.
void TestKeyerPanel::barRanges()
{
    Fixture f;
    QCOMPARE(f.w.hscrFade->minimum(), 1);
    QCOMPARE(f.w.hscrFade->maximum(), 100);
    QCOMPARE(f.w.hscrFade->pageStep(), 5);
    QCOMPARE(f.w.hscrFade->value(), 99);
    QCOMPARE(f.w.hscrMix->minimum(), 0);
    QCOMPARE(f.w.hscrMix->maximum(), 99);
    QCOMPARE(f.w.hscrIntensity->maximum(), 99);
    QCOMPARE(f.w.hscrTimeOn->maximum(), 255);
    QCOMPARE(f.w.hscrTimeOn->pageStep(), 4);
    QCOMPARE(f.w.hscrTimeInt->value(), 1);
}

// Fade sends 100 minus the position: 70 gives 30, 80 gives 20, 90 gives 10, and back at 60 gives
// 40.
void TestKeyerPanel::dragSendsTheThumbPosition_data()
{
    QTest::addColumn<int>("which"); // 0 fade, 1 mix, 2 intensity
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<QByteArray>>("expected");
    // Back where it started: nothing more on release.
    QTest::newRow("fade 60-70-80-60")
        << 0 << 60 << QList<int>{70, 80, 60}
        << QList<QByteArray>{Level("AFR", 30), Level("AFR", 20), Level("AFR", 40)};
    // Moved: once more on release, with the final position.
    QTest::newRow("fade 60-70-90")
        << 0 << 60 << QList<int>{70, 90}
        << QList<QByteArray>{Level("AFR", 30), Level("AFR", 10), Level("AFR", 10)};
    // Mix also sends 100 minus the position: 20 gives 80 and 5 gives 95. Having moved from 10, it
    // sends 95 again on release.
    QTest::newRow("mix 10-20-5")
        << 1 << 10 << QList<int>{20, 5}
        << QList<QByteArray>{Level("AFL", 80), Level("AFL", 95), Level("AFL", 95)};
    // Intensity sends the position itself, 51 and then 49.
    QTest::newRow("intensity 50-51-49")
        << 2 << 50 << QList<int>{51, 49}
        << QList<QByteArray>{Level("AIR", 51), Level("AIR", 49), Level("AIR", 49)};
    // A press and release with no move writes nothing at all.
    QTest::newRow("mix pressed and released") << 1 << 10 << QList<int>{} << QList<QByteArray>{};
}

void TestKeyerPanel::dragSendsTheThumbPosition()
{
    QFETCH(int, which);
    QFETCH(int, start);
    QFETCH(QList<int>, positions);
    QFETCH(QList<QByteArray>, expected);
    WireFixture f;
    // These arrays are indexed by the row's which column: the bar, its label and its settings key.
    QScrollBar *bars[] = {f.w.hscrFade, f.w.hscrMix, f.w.hscrIntensity};
    QLabel *labels[] = {f.w.lblFade, f.w.lblRatio, f.w.lblIntensity};
    const char *keys[] = {"Slider-FADE", "Slider-MIX", "Slider-INT"};
    QScrollBar *bar = bars[which];
    bar->setValue(start);
    f.port.clearRecord();

    // Each step's bytes are those of the thumb's position at that step.
    QList<QByteArray> seen;
    bar->setSliderDown(true);
    for (int p : positions) {
        bar->setSliderPosition(p);
        // texts() is read again after each move, and its last entry must be the write this move
        // caused.
        const QList<QByteArray> now = f.texts();
        QVERIFY(!now.isEmpty());
        seen << now.last();
        QCOMPARE(seen.last(), expected.at(seen.size() - 1));
    }
    bar->setSliderDown(false);
    // After release the whole list must match, including any extra write made on release.
    QCOMPARE(f.texts(), expected);
    if (positions.isEmpty())
        return;
    QCOMPARE(bar->value(), positions.last());
    const int final = positions.last();
    // Fade's label is formatted by numtext::FadeLabel, while mix and intensity show the plain
    // number. The setting always stores the plain position.
    QCOMPARE(labels[which]->text(), which == 0 ? numtext::FadeLabel(final) : QString::number(final));
    QCOMPARE(f.settings.get(keys[which], "?"), QString::number(final));
}

// The Right arrow raises mix by one and sends exactly one command, with selector 4. The Left arrow
// brings the value back.
void TestKeyerPanel::arrowSendsOnceAndRightIncreases()
{
    Fixture f;
    f.w.hscrMix->setValue(50);
    f.sent.clear();
    QTest::keyClick(f.w.hscrMix, Qt::Key_Right);
    QCOMPARE(f.w.hscrMix->value(), 51);
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(f.sent[0].first, 4);
    QTest::keyClick(f.w.hscrMix, Qt::Key_Left);
    QCOMPARE(f.w.hscrMix->value(), 50);
}

// A value set from code also sends a command (selector 5 for intensity), not only a move made by
// the user.
void TestKeyerPanel::valueSetByCodeSends()
{
    Fixture f;
    f.w.hscrIntensity->setValue(10);
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(f.sent[0].first, 5);
}

// On time sends only on release, with the raw position as its one-byte payload under selector 13.
// In these checks each step reads as 15 seconds: 100 gives 0:25:00, 200 gives 0:50:00 and 20 gives
// 0:05:00. Cycle time at 255 sends selector 14 and shows 1:28:45.
void TestKeyerPanel::timeBarsSendOnlyOnChange()
{
    Fixture f;
    f.drag(f.w.hscrTimeOn, {50, 100});
    QCOMPARE(f.w.lblOnTime->text(), QString("0:25:00"));
    QCOMPARE(f.sent.size(), 1); // on release only
    QCOMPARE(f.sent[0].first, 13);
    QCOMPARE(f.sent[0].second, QByteArray(1, char(100)));
    f.sent.clear();
    f.w.hscrTimeInt->setValue(255);
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(f.sent[0].first, 14);
    QCOMPARE(f.sent[0].second, QByteArray(1, char(255)));
    QCOMPARE(f.w.lblCycTime->text(), QString("1:28:45"));
}

// While values from the unit are being applied, the bar still updates its label but sends nothing,
// so a reported value isn't sent back to the unit.
void TestKeyerPanel::timeBarsQuietWhileUpdatingFromUnit()
{
    Fixture f;
    f.state.UpdatingFromUnit = true;
    f.w.hscrTimeOn->setValue(200);
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.w.lblOnTime->text(), QString("0:50:00"));
}

// TAKE sends selector 0 with an empty payload. Turning NEGATE on and off asks for two previews and
// sends nothing more.
void TestKeyerPanel::takeAndNegative()
{
    Fixture f;
    f.w.optTAKE->click();
    QCOMPARE(f.sent.value(0).first, 0);
    QCOMPARE(f.sent.value(0).second, QByteArray());
    f.w.NEGATE->setChecked(true);
    f.w.NEGATE->setChecked(false);
    QCOMPARE(f.previews, 2);
    QCOMPARE(f.sent.size(), 1);
}

void TestKeyerPanel::takeShowsWhatWentOut()
{
    WireFixture f;
    // The window is sized and shown so that a click at TAKE's centre, mapped into window
    // coordinates, reaches the button through the window.
    f.window.resize(f.window.sizeHint().expandedTo(QSize(900, 700)));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Clicked as the operator does: at the button's place in the window.
    const auto click = [&] {
        const QPoint at = f.w.optTAKE->mapTo(&f.window, f.w.optTAKE->rect().center());
        QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, at);
    };
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::ButtonFace);
    click();
    QCOMPARE(f.port.sent(), QByteArray("ATT    "));
    // Green only after "ATT    " went out. Below, a click that sends nothing leaves it green and
    // turns the port box red.
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::Green);

    // The port is gone and cannot be opened again: nothing goes out, TAKE
    // stays as the unit last had it, and the port box says why.
    f.port.close();
    f.port.present.clear();
    f.port.clearRecord();
    click();
    QVERIFY(f.port.sent().isEmpty());
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::Green);
    QCOMPARE(colour::backColour(f.w.txtCom), colour::Red);
}

// The second standard stores " 1" and sends selector 25. Checking the first one from code stores "
// 0" and sends selector 24.
void TestKeyerPanel::videoStandard()
{
    Fixture f;
    f.w.NTSC_PAL[1]->click();
    QCOMPARE(f.settings.get("NTSC_PAL", "?"), QString(" 1"));
    QCOMPARE(f.sent.value(0).first, 25);
    f.w.NTSC_PAL[0]->setChecked(true); // by code too
    QCOMPARE(f.settings.get("NTSC_PAL", "?"), QString(" 0"));
    QCOMPARE(f.sent.value(1).first, 24);
}

// Locking sets the state flag and the check mark, stores "True", clears the upload status,
// disables every listed control and sends nothing. A second trigger undoes this and stores
// "False".
void TestKeyerPanel::panelLock()
{
    Fixture f;
    f.state.CurrentLogo = 2;
    f.w.lblUpLoadStatus->setText("x");
    f.w.mnuPanelLock->trigger();
    QVERIFY(f.state.PanelLocked);
    QVERIFY(f.w.mnuPanelLock->isChecked());
    QCOMPARE(f.settings.get("PanelLock", "?"), QString("True"));
    QCOMPARE(f.w.lblUpLoadStatus->text(), QString());
    for (QWidget *c : std::initializer_list<QWidget *>{f.w.picPicture2[2], f.w.txtVPOS, f.w.txtHPOS, f.w.hscrTimeInt,
                                                       f.w.lblCycTime, f.w.lblOnTime, f.w.hscrTimeOn, f.w.hscrIntensity,
                                                       f.w.hscrMix, f.w.hscrFade, f.w.optTAKE, f.w.NEGATE})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(f.sent.isEmpty());
    f.w.mnuPanelLock->trigger();
    QVERIFY(!f.state.PanelLocked);
    QVERIFY(f.w.hscrFade->isEnabled());
    QCOMPARE(f.settings.get("PanelLock", "?"), QString("False"));
}

void TestKeyerPanel::refusedDuringTransfer_data()
{
    // control is first looked up as a scroll bar's object name. "drag", "optTAKE" and "NTSC_PAL_1"
    // find no scroll bar, so each takes its own branch below.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("what");
    QTest::newRow("fade arrow") << "hscrFade" << "Fade Speed";
    QTest::newRow("mix page") << "hscrMix" << "Mix Ratio";
    QTest::newRow("intensity") << "hscrIntensity" << "Intensity";
    QTest::newRow("on time") << "hscrTimeOn" << "TAKE On Time";
    QTest::newRow("cycle time") << "hscrTimeInt" << "TAKE Cycle Time";
    QTest::newRow("fade drag") << "drag" << "Fade Speed";
    QTest::newRow("TAKE") << "optTAKE" << "TAKE";
    QTest::newRow("PAL") << "NTSC_PAL_1" << "Video standard";
}

void TestKeyerPanel::refusedDuringTransfer()
{
    QFETCH(QString, control);
    QFETCH(QString, what);
    Fixture f;
    // Known values are set before the transfer flags, so each one can be compared after the
    // refused action.
    f.w.NTSC_PAL[0]->click();
    f.w.hscrMix->setValue(40);
    f.w.hscrTimeOn->setValue(100);
    f.w.hscrTimeInt->setValue(100);
    colour::setBackColour(f.w.optTAKE, colour::Green);
    const QString saved = f.settings.get("NTSC_PAL", "?");
    const QString onTime = f.w.lblOnTime->text();
    const QString cycle = f.w.lblCycTime->text();
    f.state.LogoTransferRunning = true;
    f.state.SuspendTraffic = true;
    // What the unit reports during the transfer still moves the bar, and is
    // what a refused change goes back to.
    {
        f.state.UpdatingFromUnit = true;
        f.w.hscrFade->setValue(60);
        f.state.UpdatingFromUnit = false;
    }
    QCOMPARE(f.w.hscrFade->value(), 60);
    f.sent.clear();

    QScrollBar *bar = f.window.findChild<QScrollBar *>(control);
    // When no scroll bar was found and the row isn't drag, before is never compared, because bar
    // stays null.
    int before = bar ? bar->value() : 0;
    if (control == "drag") {
        bar = f.w.hscrFade;
        before = bar->value();
        f.drag(bar, {55, 50, 45});
    } else if (bar) {
        // Fade moves down one step and the others move down one page. Either would change the
        // value if it were not refused.
        bar->triggerAction(control == "hscrFade" ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderPageStepSub);
    } else if (control == "optTAKE") {
        f.w.optTAKE->click();
    } else {
        f.w.NTSC_PAL[1]->click();
    }
    // Events are processed so that anything the panel queued has run before the checks.
    QCoreApplication::processEvents();

    QVERIFY2(f.sent.isEmpty(), qPrintable(QString::number(f.sent.value(0).first)));
    QCOMPARE(f.w.frameError->state().newest(),
             what + " refused: a logo transfer is running. Try again when it has ended.");
    if (bar) {
        QCOMPARE(bar->value(), before);
        // Both the value and the slider position must be back, so the thumb isn't left where the
        // refused move put it.
        QCOMPARE(bar->sliderPosition(), before);
    }
    QCOMPARE(f.w.lblOnTime->text(), onTime);
    QCOMPARE(f.w.lblCycTime->text(), cycle);
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::Green);
    QVERIFY(f.w.NTSC_PAL[0]->isChecked() && !f.w.NTSC_PAL[1]->isChecked());
    QCOMPARE(f.settings.get("NTSC_PAL", "?"), saved);

    // Once the transfer has ended the control works again.
    f.state.LogoTransferRunning = false;
    f.state.SuspendTraffic = false;
    // Once the flags are cleared, a plain setValue on fade sends again, with selector 3.
    f.w.hscrFade->setValue(30);
    QCOMPARE(f.w.hscrFade->value(), 30);
    QCOMPARE(f.sent.value(0).first, 3);
}

// Whatever the operator tries during one send is one line naming each thing
// once, under its own title; the send's own report stands under its title;
// the next send's refusals are a line of their own.
void TestKeyerPanel::refusalsOfOneSendAreOneLine()
{
    WireFixture f;
    Heartbeat beat(f.ctx);
    f.w.NTSC_PAL[0]->click();
    f.w.hscrMix->setValue(40);
    // The panel is dismissed first, so only this test's lines are checked.
    f.w.frameError->cmdErrOK_Click();
    // Sets both transfer flags and runs one heartbeat, so the heartbeat sees the transfer start or
    // end.
    auto during = [&](bool on) {
        f.state.LogoTransferRunning = on;
        f.state.SuspendTraffic = on;
        beat.tmr_Delay_Timer();
    };
    during(true);
    f.sent.clear();
    f.w.optTAKE->click();
    f.w.hscrFade->triggerAction(QAbstractSlider::SliderSingleStepSub);
    f.w.hscrMix->triggerAction(QAbstractSlider::SliderPageStepSub);
    beat.tmr_Delay_Timer(); // the send goes on
    f.w.optTAKE->click();
    f.w.NTSC_PAL[1]->click();
    f.w.hscrMix->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCoreApplication::processEvents();
    QVERIFY(f.sent.isEmpty());
    // Each item is named once, in the order it was first refused. TAKE and Mix Ratio were each
    // tried twice but appear only once.
    const QString first = "Refused while a logo transfer is running: TAKE, Fade Speed, Mix Ratio, Video standard. "
                          "Try again when it has ended.";
    QCOMPARE(f.w.frameError->state().text(), first);
    QCOMPARE(f.w.frameError->title(), kRefusedTitle);
    QCOMPARE(f.w.frameError->lblErrMsg()->text(), first);

    // The send ends and says so: each under its own title.
    during(false);
    f.ctx.ShowError("Image 1 has been downloaded and saved.", 0, "Task Done");
    QCOMPARE(f.w.frameError->title(), QString("Messages"));
    // With two kinds of text, the title becomes Messages and each part sits under its own heading
    // set off by em dashes, with lines joined by CR LF.
    QCOMPARE(f.w.frameError->lblErrMsg()->text(), QString("\u2014 Refused During Transfer \u2014\r\n") + first
                                                      + "\r\n\u2014 Task Done \u2014\r\n"
                                                        "Image 1 has been downloaded and saved.");

    // The next send, while the panel still shows: a line of its own.
    during(true);
    f.w.hscrMix->triggerAction(QAbstractSlider::SliderPageStepSub);
    f.w.optTAKE->click();
    QCoreApplication::processEvents();
    QVERIFY(f.sent.isEmpty());
    // The earlier lines stay, and this send's refusals form a new line in their own order: Mix
    // Ratio before TAKE.
    QCOMPARE(f.w.frameError->state().text(),
             first + "\r\nImage 1 has been downloaded and saved.\r\n"
                     "Refused while a logo transfer is running: Mix Ratio, TAKE. Try again when it has ended.");
    during(false);
    f.w.hscrMix->triggerAction(QAbstractSlider::SliderPageStepSub);
    // Mix sends selector 4 again once the transfer is over.
    QCOMPARE(f.sent.value(0).first, 4);
}

// With the line down, each control goes back to what was last sent or
// reported, nothing of it is stored or sent, and one note names them all.
void TestKeyerPanel::lineDownPutsControlsBack()
{
    WireFixture f;
    f.w.NTSC_PAL[0]->click();
    f.w.hscrTimeOn->setValue(20);
    QCOMPARE(f.settings.get("NTSC_PAL", "?"), QString(" 0"));
    f.port.close();
    f.port.present.clear();
    f.port.clearRecord();

    f.w.NTSC_PAL[1]->click();
    // The clicked option is put back at once: the first option stays checked and the stored " 0"
    // is unchanged.
    QVERIFY(f.w.NTSC_PAL[0]->isChecked());
    QVERIFY(!f.w.NTSC_PAL[1]->isChecked());
    QCOMPARE(f.settings.get("NTSC_PAL", "?"), QString(" 0"));
    QTest::keyClick(f.w.hscrTimeOn, Qt::Key_Right);
    // The arrow's step is undone, so the value stays at 20 and its label at 0:05:00.
    QCOMPARE(f.w.hscrTimeOn->value(), 20);
    QCOMPARE(f.w.lblOnTime->text(), QString("0:05:00"));
    f.w.optTAKE->click();
    // TAKE keeps the plain button colour, since nothing went out.
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::ButtonFace);
    QCOMPARE(f.port.sent(), QByteArray());
    const QStringList items{"Video standard", "TAKE On Time", "TAKE"};
    // The not-sent fold lists each item once, in the order it was tried. The newest line is the
    // note built from that same list.
    QCOMPARE(f.w.frameError->state().openFold(kNotSentTitle), items);
    QCOMPARE(f.w.frameError->state().newest(), NotSentNote(1, items));
}

QTEST_MAIN(TestKeyerPanel)
#include "tst_keyerpanel.moc"
