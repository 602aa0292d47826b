// The program's main window against the unit simulator on a pseudo-terminal,
// in real time: start-up, polling, the panel's commands and the unit's
// answers, silence and a vanished device.
#include "logosendrig.h"
#include "unitsimprocess.h"

#include "core/clock.h"
#include "core/colour.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"
#include "link/serialportcontrol.h"
#include "mainwin/frmsplash2.h"
#include "mainwin/frmtavrix4.h"
#include "mainwin/helpmenu.h"
#include "mainwin/positionrules.h"
#include "mainwin/windowinput.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QApplication>
#include <memory>
#include <QWindow>
#include <QtTest>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double cpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

using Program = e2e::SendProgram;

bool waitFor(const std::function<bool()> &cond, int ms)
{
    return e2e::WaitFor(cond, ms);
}

// The program with `comPort` stored and the HD unit's model, its window
// shown as a person sees it (no splash over it).
struct ShownProgram {
    QTemporaryDir config;
    SharedState state;
    SettingsStore settings{config.path()};
    ClockSource clock;
    ScriptedDialogs dialogs;
    SerialPortControl port;
    std::unique_ptr<frmTavrix4> window;

    explicit ShownProgram(const QString &comPort)
    {
        settings.save("ComPort", comPort);
        settings.save("TQ_Model", " 5");
        window = StartMainWindow({state, settings, clock, &dialogs, &port, {"tavrix"}, TestInstanceName()});
        window->show();
    }
};

// Opens `menu` from the menu bar and clicks `item`, with the mouse; true
// when the menu opened and closed again. A click on the bar that a busy
// machine let pass without opening the menu is given again, as a person
// would.
bool ChooseWithMouse(frmTavrix4 &window, QMenu *menu, QAction *item)
{
    if (!menu || !item)
        return false;
    QMenuBar *bar = window.menuBar();
    const QPoint at = bar->mapTo(&window, bar->actionGeometry(menu->menuAction()).center());
    for (int attempt = 0; attempt < 3 && !menu->isVisible(); ++attempt) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QTest::qWaitFor([&] { return menu->isVisible(); }, 3000);
    }
    if (!menu->isVisible() || !QTest::qWaitForWindowExposed(menu))
        return false;
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000);
}

} // namespace

class TestLinkE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startsPollsAndTurnsGreen();
    void panelCommandsRoundTrip();
    void lockedPanelSendsNothing();
    void silenceWatch();
    void silenceToldOnceEachWay();
    void hangUpAndBack();
    void clicksWhileTheLineIsDown();
    void typedPositionReadsBack_data();
    void typedPositionReadsBack();
    void typingInAPositionBoxWhilePolling();
    void comSearchFindsAUnitThatCameLater();
    void comSearchTicksThePortInUse();
};

void TestLinkE2E::initTestCase()
{
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
}

void TestLinkE2E::startsPollsAndTurnsGreen()
{
    UnitSimProcess sim({.model = "hd", .com = 1});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    QElapsedTimer t;
    t.start();
    QVERIFY(waitFor([&] { return p.state.LinkReady; }, 6000));
    const qint64 readyMs = t.elapsed();
    QVERIFY2(readyMs > 1500 && readyMs < 4500, qPrintable(QString::number(readyMs)));
    QVERIFY(waitFor([&] { return sim.received().contains("ART    "); }, 10000));
    const QByteArray rx = sim.received();
    const qsizetype banner = rx.indexOf("ARC    KZS    ");
    const qsizetype settings = rx.indexOf("ARS    ");
    const qsizetype poll = rx.indexOf("ART    ");
    QVERIFY(banner >= 0 && banner < settings && settings < poll);
    QVERIFY(waitFor([&] { return colour::backColour(p.window->w.txtCom) == colour::Green; }, 3000));
    QVERIFY(waitFor([&] { return p.window->w.lblCount->text() != "00000"; }, 3000));
    QCOMPARE(p.state.UnitModel, 5);
    QVERIFY(p.window->w.lblFirmware->text().startsWith("Firmware: KZ001M"));
}

void TestLinkE2E::panelCommandsRoundTrip()
{
    UnitSimProcess sim({.model = "hd", .com = 2});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    QVERIFY(waitFor([&] { return p.state.LinkReady; }, 6000));
    MainWidgets &w = p.window->w;

    qsizetype before = sim.received().size();
    w.hscrFade->setValue(30);
    const QByteArray fade = QByteArray("AFR") + char(70) + "    ";
    QVERIFY(waitFor([&] { return sim.received().mid(before).contains(fade); }, 3000));
    QVERIFY(waitFor([&] { return sim.statusValue("fade") == "70"; }, 3000));
    // The next status line brings the value back and nothing goes out for it.
    const int countBefore = w.lblCount->text().toInt();
    QVERIFY(waitFor([&] { return w.lblCount->text().toInt() > countBefore + 1; }, 8000));
    QCOMPARE(w.hscrFade->value(), 30);
    QCOMPARE(sim.received().count(QByteArray("AFR")), 1);

    before = sim.received().size();
    w.optTAKE->click();
    QCOMPARE(colour::backColour(w.optTAKE), colour::Green);
    QVERIFY(waitFor([&] { return sim.received().mid(before).contains("ATT    "); }, 3000));
    QVERIFY(waitFor([&] { return sim.statusValue("take") == "1"; }, 3000));

    before = sim.received().size();
    w.NTSC_PAL[1]->click();
    QCOMPARE(p.settings.get("NTSC_PAL", "?"), QString(" 1"));
    QVERIFY(waitFor([&] { return sim.received().mid(before).contains("ATP    "); }, 3000));
}

void TestLinkE2E::lockedPanelSendsNothing()
{
    UnitSimProcess sim({.model = "hd", .com = 4});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    QVERIFY(waitFor([&] { return p.state.LinkReady; }, 6000));
    MainWidgets &w = p.window->w;
    w.hscrMix->setValue(50);
    QVERIFY(waitFor([&] { return sim.statusValue("mix") == "50"; }, 3000));
    w.mnuPanelLock->trigger();
    QVERIFY(!w.hscrMix->isEnabled());
    // The bar shows something else (nothing sent), then the unit's report
    // moves the locked bar back.
    p.state.HoldCommands = true;
    w.hscrMix->setValue(20);
    p.state.HoldCommands = false;
    const qsizetype before = sim.received().size();
    QTest::keyClick(w.hscrMix, Qt::Key_Left); // a locked bar takes no input
    QCOMPARE(w.hscrMix->value(), 20);
    QVERIFY(waitFor([&] { return w.hscrMix->value() == 50; }, 8000));
    QVERIFY(!sim.received().mid(before).contains("AFL"));
}

void TestLinkE2E::silenceWatch()
{
    UnitSimProcess sim({.model = "hd", .com = 5});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    QVERIFY(waitFor([&] { return p.state.LinkReady && p.window->w.lblCount->text() != "00000"; }, 8000));
    QVERIFY(sim.setSilent(true));
    QElapsedTimer t;
    t.start();
    QVERIFY(waitFor([&] { return colour::backColour(p.window->w.txtCom) == colour::Cyan; }, 25000));
    const qint64 cyanMs = t.elapsed();
    QVERIFY2(cyanMs > 15000, qPrintable(QString::number(cyanMs)));
    QVERIFY(waitFor([&] { return colour::backColour(p.window->w.txtCom) == colour::Red; }, 15000));
    QVERIFY(!p.port.isOpen());
    QVERIFY(sim.setSilent(false));
    // The next poll reopens the port and replies turn the box green again.
    QVERIFY(waitFor([&] { return colour::backColour(p.window->w.txtCom) == colour::Green; }, 10000));
}

// A unit that stops answering is told once, when the second settings
// request goes out unanswered (not again at each request, nor after the port
// was closed and reopened), and once when it answers again. The heartbeat is
// driven here tick by tick.
void TestLinkE2E::silenceToldOnceEachWay()
{
    UnitSimProcess sim({.model = "hd", .com = 7});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    QVERIFY(waitFor([&] { return p.state.LinkReady && p.window->w.lblCount->text() != "00000"; }, 8000));
    p.window->tmr_Delay->stop();
    QVERIFY(sim.setSilent(true));
    const QString silent = QStringLiteral("The unit on COM7 has not answered for 22 s. Check that it is switched on "
                                          "and connected; the program keeps asking it.");
    const QString back = QStringLiteral("The unit on COM7 answers again.");
    int silentTold = 0, backTold = 0;
    bool silentShown = false, backShown = false;
    bool cyan = false;
    const auto watch = [&] {
        const QString text = p.panel();
        silentTold += text.contains(silent) && !silentShown;
        silentShown = text.contains(silent);
        backTold += text.contains(back) && !backShown;
        backShown = text.contains(back);
        cyan |= colour::backColour(p.window->w.txtCom) == colour::Cyan;
        return false;
    };
    // Any reply still on its way is taken first.
    e2e::Ticks(p, 40, watch, 5);
    p.state.LinkIdleTicks = 0;
    const qsizetype before = sim.received().size();
    // Two rounds of the watch: requests, cyan, the close at 30 s, requests
    // again after it.
    // (The watch pauses while a poll is still on the line, which takes its
    // own time: counted by the watch's own count, a millisecond a tick.)
    const auto idleAt = [&](long n) { return [&, n] { return watch() || p.state.LinkIdleTicks >= n; }; };
    e2e::Ticks(p, 5000, idleAt(899), 1);
    QCOMPARE(p.state.LinkIdleTicks, 899L);
    QCOMPARE(silentTold, 0);
    e2e::Ticks(p, 100, idleAt(900), 1);
    QCOMPARE(silentTold, 1);
    QCOMPARE(p.window->w.frameError->state().title(), QString("Communication Error!"));
    e2e::Ticks(p, 1200, watch, 1);
    QCOMPARE(silentTold, 1);
    QVERIFY(cyan); // the port box as before
    QVERIFY(sim.received().indexOf("ARS    ", before) >= 0);
    QCOMPARE(backTold, 0);

    QVERIFY(sim.setSilent(false));
    QVERIFY(e2e::Ticks(p, 1200, [&] { return watch() || backShown; }, 2) < 1200);
    QCOMPARE(backTold, 1);
    // The failure went with its cause.
    QVERIFY2(!p.panel().contains(silent), qPrintable(p.panel()));
    e2e::Ticks(p, 300, watch, 1);
    QCOMPARE(backTold, 1);
    QCOMPARE(silentTold, 1);
}

void TestLinkE2E::hangUpAndBack()
{
    UnitSimProcess sim({.model = "hd", .com = 6});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    QVERIFY(waitFor([&] { return p.state.LinkReady; }, 6000));
    const QString device = sim.slavePath();
    p.window->w.frameError->cmdErrOK_Click();
    QVERIFY(sim.hangup());
    const double cpu0 = cpuSeconds();
    // The line is told as lost, naming the port and its device, and the
    // reopen attempts while the device is gone (three in three seconds) add
    // nothing: no "Invalid Port Number".
    const QString lost = QStringLiteral("The line to COM6 (%1) was lost").arg(device);
    QStringList told;
    QElapsedTimer gone;
    gone.start();
    while (gone.elapsed() < 3000) {
        QTest::qWait(20);
        const QString text = p.panel();
        if (p.window->w.frameError->state().visible() && !told.contains(text))
            told << text;
    }
    const double cpu = cpuSeconds() - cpu0;
    QVERIFY2(cpu < 1.5, qPrintable(QString("CPU %1 s over 3 s while the device was gone").arg(cpu)));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(lost), qPrintable(told.first()));
    QVERIFY2(told.first().contains("Com Select menu"), qPrintable(told.first()));
    QCOMPARE(told.first().split("\r\n").size(), 1);
    QVERIFY(sim.back());
    const qsizetype before = sim.received().size();
    QVERIFY(waitFor([&] { return sim.received().size() > before + 7; }, 15000));
    QVERIFY(waitFor([&] { return p.state.LinkReady; }, 10000));
    // The lost line goes with its cause, and a short note says the line is
    // back; it goes once read.
    QVERIFY2(waitFor([&] { return p.panel() == QStringLiteral("The line to COM6 is back."); }, 3000),
             qPrintable(p.panel()));
    QVERIFY(waitFor([&] { return !p.window->w.frameError->state().visible(); }, 10000));
}

// With the unit gone, a click on TAKE and one on the mix bar (the mouse, as
// a person clicks) reach nothing: both are told in one note, the bar and its
// number show the last value again and the stored setting stays. When the
// unit is back the note says what was not sent and goes, nothing of those
// clicks goes out, and a click then reaches the unit.
void TestLinkE2E::clicksWhileTheLineIsDown()
{
    UnitSimProcess sim({.model = "hd", .com = 8});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    MainWidgets &w = p.window->w;
    QVERIFY(p.show());
    QVERIFY(waitFor([&] { return p.state.LinkReady && w.lblCount->text() != "00000"; }, 8000));
    // The unit's mix, as its status line reported it.
    QVERIFY(waitFor([&] { return w.lblRatio->text() != "000"; }, 8000));
    const int mix = w.hscrMix->value();
    const QString ratio = w.lblRatio->text();
    const QString stored = p.settings.get("Slider-MIX", "?");
    const quint32 take = colour::backColour(w.optTAKE);
    ErrorPanel &panel = *w.frameError;
    panel.cmdErrOK_Click();

    QVERIFY(sim.hangup());
    QVERIFY(waitFor([&] { return !p.port.isOpen(); }, 5000));
    const qsizetype gone = sim.received().size();
    const QString lastSent = w.lblDiagSend->text();
    input::Click(w.optTAKE);
    // The click reached the program: it tried the line.
    QVERIFY(w.lblDiagSend->text() != lastSent);
    // The groove left of the thumb: a page down.
    QVERIFY(mix >= 10);
    const QPoint groove(w.hscrMix->width() / 4, w.hscrMix->height() / 2);
    input::Press(w.hscrMix, groove);
    input::Release(w.hscrMix, groove);
    input::Click(w.optTAKE);
    QTest::qWait(50); // the bar is put back once Qt has moved it
    QCOMPARE(w.hscrMix->value(), mix);
    QCOMPARE(w.hscrMix->sliderPosition(), mix);
    QCOMPARE(w.lblRatio->text(), ratio);
    QCOMPARE(p.settings.get("Slider-MIX", "?"), stored);
    QCOMPARE(colour::backColour(w.optTAKE), take);
    const QStringList items{"TAKE", "Mix Ratio"};
    QCOMPARE(panel.state().openFold(kNotSentTitle), items);
    QCOMPARE(panel.state().newest(), NotSentNote(8, items));
    QCOMPARE(panel.state().text().count("Not sent"), 1);
    QVERIFY(panel.state().holdsFailure());

    QVERIFY(sim.back());
    QVERIFY(waitFor([&] { return p.state.LinkReady && p.port.isOpen(); }, 10000));
    QVERIFY(waitFor([&] { return panel.state().openFold(kNotSentTitle).isEmpty(); }, 2000));
    QVERIFY2(panel.state().text().contains(NotSentSettled(8, items)), qPrintable(panel.state().text()));
    // Polls go out again, and nothing of the clicks.
    QVERIFY(waitFor([&] { return sim.received().mid(gone).contains("ART    "); }, 10000));
    QVERIFY(!sim.received().mid(gone).contains("ATT"));
    QVERIFY(!sim.received().mid(gone).contains("AFL"));
    QCOMPARE(w.hscrMix->value(), mix);
    // A click now reaches the unit.
    const qsizetype back = sim.received().size();
    input::Click(w.optTAKE);
    QVERIFY(waitFor([&] { return sim.received().mid(back).contains("ATT    "); }, 3000));
    QCOMPARE(sim.received().count("ATT"), 1);
}

void TestLinkE2E::typedPositionReadsBack_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("pal");
    QTest::addColumn<int>("com");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QString>("horizontal");
    QTest::newRow("HD, NTSC, V 50 and H 37") << QByteArray("hd") << false << 7 << "50" << "37";
    QTest::newRow("HD, NTSC, V 0 and H 100") << QByteArray("hd") << false << 8 << "0" << "100";
    QTest::newRow("TQ-4, PAL, V 25 and H 75") << QByteArray("4") << true << 11 << "25" << "75";
    QTest::newRow("TQ-4, PAL, V 99 and H 3") << QByteArray("4") << true << 12 << "99" << "3";
}

void TestLinkE2E::typedPositionReadsBack()
{
    // A percentage typed into a position box goes to the unit in its own
    // units, comes back on the status line's 0 to 255 scale and reads back
    // as itself, within one.
    QFETCH(QByteArray, model);
    QFETCH(bool, pal);
    QFETCH(int, com);
    QFETCH(QString, vertical);
    QFETCH(QString, horizontal);
    UnitSimProcess sim({.model = model, .com = com});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, model == "hd" ? " 5" : " 4");
    QVERIFY(waitFor([&] { return p.state.LinkReady && p.window->w.lblCount->text() != "00000"; }, 8000));
    MainWidgets &w = p.window->w;
    QVERIFY(p.show());
    QWindow *top = p.window->windowHandle();
    const auto click = [&](QWidget *target) {
        QTest::mouseClick(top, Qt::LeftButton, {}, target->mapTo(p.window.get(), target->rect().center()));
    };
    if (pal) {
        click(w.NTSC_PAL[1]);
        QVERIFY(w.NTSC_PAL[1]->isChecked());
        QVERIFY(waitFor([&] { return sim.received().contains("ATP    "); }, 3000));
    }
    const auto type = [&](QLineEdit *box, const QString &digits) {
        click(box);
        QVERIFY(box->hasFocus());
        QTest::keyClick(top, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(top, Qt::Key_Backspace);
        for (QChar c : digits)
            QTest::keyClick(top, c.toLatin1());
        QCOMPARE(box->text(), digits);
    };
    type(w.txtVPOS, vertical);
    type(w.txtHPOS, horizontal);

    // The last commands carry the typed percentages in the unit's units.
    const position::Standard standard = pal ? position::Standard::Pal : position::Standard::Ntsc;
    const QByteArray v = "AVP" + position::HexParameter(position::VerticalUnitValue(vertical.toInt(), standard));
    const QByteArray h = "AHP" + position::HexParameter(position::HorizontalUnitValue(horizontal.toInt(), standard));
    QVERIFY(waitFor([&] { return sim.received().contains(h + "    "); }, 3000));
    const QByteArray rx = sim.received();
    QVERIFY(rx.lastIndexOf("AVP") == rx.lastIndexOf(v + "    "));
    QVERIFY(rx.lastIndexOf("AHP") == rx.lastIndexOf(h + "    "));

    // A poll sent after the unit took them brings them back:
    // the boxes are emptied (which sends nothing) and filled by the answer.
    const qsizetype from = sim.received().size();
    QVERIFY(waitFor([&] {
        const QByteArray after = sim.received().mid(from);
        return after.contains("ARS    ") || after.contains("ART    ");
    }, 8000));
    // The operator leaves the box: a box being edited keeps what is typed.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    w.txtVPOS->clear();
    w.txtHPOS->clear();
    QVERIFY(waitFor([&] { return !w.txtVPOS->text().isEmpty() && !w.txtHPOS->text().isEmpty(); }, 8000));
    const qsizetype sentBefore = sim.received().size();
    QVERIFY2(std::abs(w.txtVPOS->text().toInt() - vertical.toInt()) <= 1,
             qPrintable(w.txtVPOS->text() + " read back for " + vertical + ", unit at " + sim.statusValue("vpos")));
    QVERIFY2(std::abs(w.txtHPOS->text().toInt() - horizontal.toInt()) <= 1,
             qPrintable(w.txtHPOS->text() + " read back for " + horizontal + ", unit at " + sim.statusValue("hpos")));
    // Writing the boxes from the unit sent nothing back.
    QTest::qWait(200);
    QVERIFY(!sim.received().mid(sentBefore).contains("AVP"));
    QVERIFY(!sim.received().mid(sentBefore).contains("AHP"));
}

// The operator types into V while the unit's status lines keep coming:
// clicking into the box, Ctrl+A, 5 and 0, each key down and up at the
// window, put the values for 5 % and 50 % on the line, not what the
// rewritten box would have held. A Return that closes a message box comes
// up in the box and sends nothing.
void TestLinkE2E::typingInAPositionBoxWhilePolling()
{
    UnitSimProcess sim({.model = "hd", .com = 7});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Program p(sim, " 5");
    MainWidgets &w = p.window->w;
    QVERIFY(p.show());
    QVERIFY(waitFor([&] { return p.state.LinkReady; }, 6000));
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start != w.txtVPOS && start != w.txtHPOS);
    // The unit stands at V 128: the box shows 50.
    QVERIFY(waitFor([&] { return w.txtVPOS->text() == "50"; }, 10000));
    QWindow *window = p.window->windowHandle();
    // Waits for the next status line the program takes in.
    auto nextStatus = [&] {
        const qsizetype asked = sim.received().count("ART    ");
        QVERIFY(waitFor([&] { return sim.received().count("ART    ") > asked; }, 10000));
        const QString count = w.lblCount->text();
        QVERIFY(waitFor([&] { return w.lblCount->text() != count; }, 5000));
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyPress(window, k, mods);
        QTest::keyRelease(window, k, mods);
    };
    // Everything on the line after `from` that moves the logo vertically.
    auto vertical = [&](qsizetype from) {
        QList<QByteArray> found;
        const QByteArray rx = sim.received().mid(from);
        for (qsizetype i = rx.indexOf("AVP"); i >= 0; i = rx.indexOf("AVP", i + 1))
            found << rx.mid(i, 9);
        return found;
    };

    p.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    input::Click(w.txtVPOS);
    QWidget *under = p.window->childAt(input::At(w.txtVPOS, QPoint(2, 2)));
    QVERIFY2(w.txtVPOS->hasFocus(), qPrintable(QString("focus %1, under %2, enabled %3, modal %4")
                                                   .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none")
                                                   .arg(under ? under->objectName() : "none")
                                                   .arg(w.txtVPOS->isEnabled())
                                                   .arg(QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName() : "none")));
    nextStatus();
    QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(window, Qt::Key_Control);
    nextStatus();
    QCOMPARE(w.txtVPOS->selectedText(), QString("50"));
    QVERIFY(e2e::Quiesce(p, sim));
    const qsizetype before = sim.received().size();
    key(Qt::Key_5);
    QVERIFY(waitFor([&] { return vertical(before).size() == 1; }, 3000));
    nextStatus();
    key(Qt::Key_0);
    QVERIFY(waitFor([&] { return vertical(before).size() == 2; }, 3000));
    nextStatus();
    QCOMPARE(vertical(before), QList<QByteArray>({"AVP07    ", "AVP1E    "}));
    QCOMPARE(w.txtVPOS->text(), QString("50"));
    // 0x1E (NTSC, 4 to 55) is 130 on the status line's 0 to 255 scale.
    QVERIFY(waitFor([&] { return sim.statusValue("vpos") == "130"; }, 3000));

    // A message box closed with Return: the key goes down there, up here.
    WindowDialogs real(p.window.get());
    const qsizetype beforeBox = sim.received().size();
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        QVERIFY(QTest::qWaitForWindowExposed(modal));
        QTest::keyPress(modal->windowHandle(), Qt::Key_Return);
        QVERIFY(!modal->isVisible());
        QTest::keyRelease(window, Qt::Key_Return);
    });
    real.message("Note!", "The logo was saved.", QMessageBox::Ok, QMessageBox::NoIcon);
    nextStatus();
    QVERIFY(vertical(beforeBox).isEmpty());
}

// COM1 is stored and its adapter is not plugged in, so the link stays down.
// A unit then appears on COM2: Com Search, chosen with the mouse, lists it,
// and choosing it brings the link up.
void TestLinkE2E::comSearchFindsAUnitThatCameLater()
{
    UnitSimProcess sim({.model = "hd", .com = 2}); // started later
    const QByteArray absent = QFile::encodeName(QDir(sim.portsDir()).filePath("com1"));
    QVERIFY(::symlink("/dev/serial/by-id/usb-absent-unit-if00-port0", absent.constData()) == 0);
    qputenv("TAVRIX_COM_DIR", sim.portsDir().toLocal8Bit());

    ShownProgram p(" 1");
    frmTavrix4 &window = *p.window;
    SharedState &state = p.state;
    SettingsStore &settings = p.settings;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MainWidgets &w = window.w;
    auto listed = [&](const QString &caption) -> QAction * {
        for (int k = 1; k <= 12; ++k)
            if (w.mnuCOMsel[k]->isVisible() && w.mnuCOMsel[k]->text() == caption)
                return w.mnuCOMsel[k];
        return nullptr;
    };
    QTest::qWait(3000); // reopen attempts on COM1 meanwhile
    QVERIFY(!state.LinkReady);
    QVERIFY(!listed("COM&2"));

    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTest::qWait(1500);
    QVERIFY(!listed("COM&2")); // nothing searches by itself

    // Com Search, then its one item, with the mouse.
    QElapsedTimer t;
    t.start();
    QVERIFY(ChooseWithMouse(window, w.mnucom_Search, w.mnuCOM_begin));
    QVERIFY(waitFor([&] { return listed("COM&2") != nullptr; }, 40000));
    QVERIFY2(t.elapsed() < 40000, qPrintable(QString::number(t.elapsed())));

    // Chosen from Com Select: the link comes up on COM2 and the unit is polled.
    QVERIFY(ChooseWithMouse(window, w.mnuCOM, listed("COM&2")));
    QCOMPARE(state.CommPortNo, 2);
    QVERIFY(waitFor([&] { return state.LinkReady; }, 8000));
    QVERIFY(waitFor([&] { return sim.received().contains("ARC    KZS    "); }, 10000));
    QCOMPARE(settings.get("ComPort", ""), QStringLiteral(" 2"));
}

// COM3 in use, COM2 there too; then COM2 is unplugged and a unit appears on
// COM4. Com Search lists COM3 and COM4, the check mark stays on COM3 (the
// port in use, now the first item), the polls still go to COM3 and the
// search ends with a note naming what it found.
void TestLinkE2E::comSearchTicksThePortInUse()
{
    UnitSimProcess sim2({.model = "hd", .com = 2});
    UnitSimProcess sim3({.model = "hd", .com = 3});
    UnitSimProcess sim4({.model = "hd", .com = 4}); // plugged in later
    QVERIFY2(sim2.start(), qPrintable(sim2.errorString()));
    QVERIFY2(sim3.start(), qPrintable(sim3.errorString()));
    // One ports folder for the three; every other COM number is absent.
    QTemporaryDir ports;
    auto link = [&](int com, const QString &target) {
        const QString entry = QDir(ports.path()).filePath(QStringLiteral("com%1").arg(com));
        QFile::remove(entry);
        return QFile::link(target, entry);
    };
    for (int n = 1; n <= 16; ++n)
        QVERIFY(link(n, QStringLiteral("/dev/serial/by-id/usb-absent-%1-if00-port0").arg(n)));
    QVERIFY(link(2, sim2.linkPath()));
    QVERIFY(link(3, sim3.linkPath()));
    QVERIFY(link(4, sim4.linkPath()));
    qputenv("TAVRIX_COM_DIR", ports.path().toLocal8Bit());

    ShownProgram p(" 3");
    frmTavrix4 &window = *p.window;
    SharedState &state = p.state;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MainWidgets &w = window.w;
    auto menu = [&] {
        QStringList items;
        for (int k = 1; k <= 12; ++k)
            if (w.mnuCOMsel[k]->isVisible())
                items << w.mnuCOMsel[k]->text() + (w.mnuCOMsel[k]->isChecked() ? "*" : "");
        return items.join(", ");
    };
    QCOMPARE(menu(), QStringLiteral("COM&2, COM&3*"));
    QVERIFY(waitFor([&] { return state.LinkReady; }, 6000));
    QVERIFY(waitFor([&] { return sim3.received().contains("ART    "); }, 10000));

    sim2.stop();
    QVERIFY(link(2, QStringLiteral("/dev/serial/by-id/usb-absent-2-if00-port0"))); // unplugged
    QVERIFY2(sim4.start(), qPrintable(sim4.errorString()));

    QVERIFY(ChooseWithMouse(window, w.mnucom_Search, w.mnuCOM_begin));
    QVERIFY(waitFor([&] { return menu().contains("COM&4"); }, 10000));
    QCOMPARE(menu(), QStringLiteral("COM&3*, COM&4"));
    QCOMPARE(state.CommPortNo, 3);
    QCOMPARE(w.frameError->state().title(), QStringLiteral("Task Done"));
    QCOMPARE(w.frameError->state().newest(),
             QStringLiteral("Port search done: COM3 and COM4 are listed in the Com Select menu. COM3 is the port "
                            "in use."));

    // The polls go on to COM3; COM4 was only looked at.
    const qsizetype before = sim3.received().size();
    QVERIFY(waitFor([&] { return sim3.received().mid(before).contains("ART    "); }, 10000));
    QVERIFY(!sim4.received().contains("ART    "));
}

QTEST_MAIN(TestLinkE2E)
#include "tst_link_e2e.moc"
