// Port search, the COM menu, opening, the link-ready count and open errors.
#include "linkfixture.h"

#include "core/colour.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Qt Test runs each private slot as a test, in order. A slot with a _data twin runs once per row
// that the twin adds, and it reads the row's columns by name with QFETCH. Every test builds its
// own LinkFixture, so no state carries from one test or row to the next.
class TestPortManager : public QObject
{
    Q_OBJECT
private slots:
    void menuFill_data();
    void menuFill();
    // The settle count has two lengths. The first open of a run needs 22 timer ticks before
    // LinkReady, and later opens need 21. The next three tests show what does not restart or
    // advance that count.
    void linkReadyTickCounts();
    void reopenDoesNotRestartTheCount();
    void suspendTrafficHoldsTheCount();
    void closedPortNeverBecomesReady();
    void countStartsAfreshAfterTheTimerStopped_data();
    void countStartsAfreshAfterTheTimerStopped();
    void lastPortError_data();
    void lastPortError();
    void otherOpenErrorsStillEndRed();
    void missingPortNamesDeviceAndRemedy();
    void lostLineIsToldOnce_data();
    void lostLineIsToldOnce();
    void chooseComSendsSleepOnOldThenNewPort();
    void chooseComItemAbove12OnlyShowsTheNumber();
    void storedPortIsOpened();
    void portBoxUndoesTyping();
    void rescanRequestOnlyFromTheMenu();
    void searchWhileTheLinkIsDownListsANewPort();
    void searchWaitsForAnUploadAndRefusesAPausedTerminal();
    void closedPortsAreToldOncePerSet();
    void closedPortsTexts_data();
    void closedPortsTexts();
    void portRefusalSaysWhatIsTrue_data();
    void portRefusalSaysWhatIsTrue();
    void tickFollowsThePortInUse_data();
    void tickFollowsThePortInUse();
    void searchEndsWithANote_data();
    void searchEndsWithANote();
    void pathThatIsNoDevice_data();
    void pathThatIsNoDevice();
};

// Each row gives the ports the fake finds, the SkipComPort number (-1 for none), the item captions
// expected in menu order, and how many opens the search made. That open count shows where probing
// stopped.
void TestPortManager::menuFill_data()
{
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QStringList>("captions"); // visible items, in order
    QTest::addColumn<int>("probes");

    // Both ends are included, so range(1, 12) gives twelve numbers, 1 to 12.
    auto range = [](int from, int to) {
        QList<int> l;
        for (int i = from; i <= to; ++i)
            l << i;
        return l;
    };
    // In Qt action text, the & before the number marks the keyboard mnemonic, so COM5 is written
    // "COM&5".
    auto caps = [](const QList<int> &ports) {
        QStringList c;
        for (int p : ports)
            c << QStringLiteral("COM&%1").arg(p);
        return c;
    };
    QList<int> twelve = range(1, 12);
    // Only twelve menu items exist. The search stops opening ports once the twelfth is filled, so
    // COM13 to COM16 are never tried and there are 12 opens.
    QTest::newRow("16 ports: COM1 to COM12, probing stops") << range(1, 16) << -1 << caps(twelve) << 12;
    QTest::newRow("12 ports: probing stops at the twelfth") << range(1, 12) << -1 << caps(twelve) << 12;
    // With 11 ports the menu never fills, so all 16 numbers are tried, giving 16 opens, and item
    // 12 stays hidden.
    QTest::newRow("11 ports: item 12 hidden") << range(1, 11) << -1 << caps(range(1, 11)) << 16;
    QTest::newRow("scattered ports") << QList<int>{2, 5, 16} << -1 << caps({2, 5, 16}) << 16;
    QList<int> noThree = range(1, 13);
    noThree.removeOne(3);
    // With COM3 skipped, the twelve items are COM1, COM2 and COM4 to COM13. COM3 itself is never
    // opened, so twelve opens cover thirteen numbers.
    QTest::newRow("SKIPCOM 3 with COM3 present") << range(1, 16) << 3 << caps(noThree) << 12;
    // No port answers, so all 16 numbers are probed and every item stays hidden.
    QTest::newRow("no ports") << QList<int>{} << -1 << QStringList{} << 16;
}

void TestPortManager::menuFill()
{
    QFETCH(QList<int>, present);
    QFETCH(int, skip);
    QFETCH(QStringList, captions);
    QFETCH(int, probes);

    // SkipComPort must be set before DetermineValidPorts, because the search reads it while
    // probing.
    LinkFixture f;
    f.port.present = present;
    f.state.SkipComPort = skip;
    f.ports.DetermineValidPorts();

    QStringList shown;
    // All twelve items are checked, visible or not. A hidden item must have empty text and the tag
    // "0", so nothing left over from an earlier fill can show.
    for (int k = 1; k <= 12; ++k) {
        QAction *a = f.w.mnuCOMsel[k];
        if (a->isVisible()) {
            shown << a->text();
            // mid(4) drops "COM&", so a visible item's tag is a space and then the number. For
            // example, "COM&5" gives the tag " 5". This is the same form the settings store under
            // ComPort.
            QCOMPARE(PortManager::tag(a), QStringLiteral(" ") + a->text().mid(4));
        } else {
            QCOMPARE(a->text(), QString());
            QCOMPARE(PortManager::tag(a), QStringLiteral("0"));
        }
    }
    QCOMPARE(shown, captions);
    QCOMPARE(f.port.opens, probes); // CommPortNo is 0: nothing reopened afterwards
    // A skipped port must not even be opened for a probe. The log never records an open of its
    // number.
    if (skip > 0)
        QVERIFY(!f.port.log.contains(QStringLiteral("open %1").arg(skip)));
    // Probing leaves no port open, because no port was chosen before the search.
    QVERIFY(!f.port.isOpen());
}

// COM1 is present and chosen, so StartCom opens it, turns the box Cyan and starts the settle
// timer. Setting CmdBusy beforehand shows that reaching readiness clears it.
void TestPortManager::linkReadyTickCounts()
{
    LinkFixture f;
    f.port.present << 1;
    f.state.CommPortNo = 1;
    f.ports.StartCom();
    QCOMPARE(f.box(), colour::Cyan);
    QVERIFY(f.ports.comInitEnabled());
    f.state.CmdBusy = true;
    // The tick number is the failure message, so a too-early LinkReady names the tick on which it
    // came.
    for (int t = 1; t <= 21; ++t) {
        f.ports.tmrComInit_Timer();
        QVERIFY2(!f.state.LinkReady, qPrintable(QString::number(t)));
    }
    f.ports.tmrComInit_Timer(); // the 22nd after the first open of a run
    QVERIFY(f.state.LinkReady);
    QVERIFY(!f.state.CmdBusy);
    // Once ready, the timer turns itself off, so later ticks are not needed to hold the state.
    QVERIFY(!f.ports.comInitEnabled());

    // Later opens: the 21st tick.
    f.state.LinkReady = false;
    // LinkReady was only cleared by hand here, so this open is a later open of the same run. It
    // settles one tick sooner.
    f.ports.StartCom();
    for (int t = 1; t <= 20; ++t)
        f.ports.tmrComInit_Timer();
    QVERIFY(!f.state.LinkReady);
    f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
}

// makeReady uses up the first open's 22-tick count. The reopen after 10 ticks goes on counting
// from there: 10 + 10 ticks is not enough, and the 21st tick overall makes the link ready.
void TestPortManager::reopenDoesNotRestartTheCount()
{
    LinkFixture f;
    f.makeReady();
    f.state.LinkReady = false;
    f.ports.StartCom();
    for (int t = 1; t <= 10; ++t)
        f.ports.tmrComInit_Timer();
    f.ports.StartCom(); // a poll's reopen
    for (int t = 1; t <= 10; ++t)
        f.ports.tmrComInit_Timer();
    QVERIFY(!f.state.LinkReady);
    f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
}

// While SuspendTraffic is set, ticks do not advance the count at all. Even 100 of them leave the
// link down, and after it is cleared the usual 21 ticks still suffice.
void TestPortManager::suspendTrafficHoldsTheCount()
{
    LinkFixture f;
    f.makeReady();
    f.state.LinkReady = false;
    f.ports.StartCom();
    f.state.SuspendTraffic = true;
    for (int t = 1; t <= 100; ++t)
        f.ports.tmrComInit_Timer();
    QVERIFY(!f.state.LinkReady);
    f.state.SuspendTraffic = false;
    for (int t = 1; t <= 21; ++t)
        f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
}

// A port failure part-way through the settle time stops the timer. Thirty more ticks, well past
// 22, must not make the link ready.
void TestPortManager::closedPortNeverBecomesReady()
{
    LinkFixture f;
    f.port.present << 1;
    f.state.CommPortNo = 1;
    f.ports.StartCom();
    for (int t = 1; t <= 10; ++t)
        f.ports.tmrComInit_Timer();
    f.port.fail("unplugged"); // before the settle time is over
    for (int t = 1; t <= 30; ++t)
        f.ports.tmrComInit_Timer();
    QVERIFY(!f.state.LinkReady);
    QVERIFY(!f.ports.comInitEnabled());
    f.port.present.clear();
    // With no device present this StartCom fails. A failed open must leave the timer off too, not
    // start it again.
    f.ports.StartCom(); // a failed open stops it too
    QVERIFY(!f.ports.comInitEnabled());
}

void TestPortManager::countStartsAfreshAfterTheTimerStopped_data()
{
    QTest::addColumn<bool>("byFailure"); // the port failed, or an open failed
    QTest::newRow("failed open") << false;
    QTest::newRow("port failure") << true;
}

// A re-plug: the count of the open before does not shorten the settle time.
void TestPortManager::countStartsAfreshAfterTheTimerStopped()
{
    // The row chooses how the timer stops: by the port failing, or by an open that finds no
    // device. Both must reset the count.
    QFETCH(bool, byFailure);
    LinkFixture f;
    f.makeReady();
    f.state.LinkReady = false;
    f.ports.StartCom();
    // These 15 ticks belong to the open that is then lost. If they still counted, the re-plugged
    // open would be ready after only 6 more ticks.
    for (int t = 1; t <= 15; ++t)
        f.ports.tmrComInit_Timer();
    if (byFailure) {
        f.port.fail("unplugged");
    } else {
        f.port.present.clear();
        f.ports.StartCom();
    }
    QVERIFY(!f.ports.comInitEnabled());
    f.port.present = {1};
    f.ports.StartCom();
    QVERIFY(f.ports.comInitEnabled());
    // The new open needs the full 21 ticks of a later open, and each tick before the last is
    // checked to stay not ready.
    for (int t = 1; t <= 20; ++t) {
        f.ports.tmrComInit_Timer();
        QVERIFY2(!f.state.LinkReady, qPrintable(QString::number(t)));
    }
    f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
}

// Each row is a run of StartCom attempts on COM4. A message is shown only when it differs from the
// last error the port gave. A good open forgets that error, and a different error in between
// brings the first one back.
void TestPortManager::lastPortError_data()
{
    // Each attempt: 'u' in use, 'n' no device, 'o' opens.
    QTest::addColumn<QString>("attempts");
    QTest::addColumn<QStringList>("messages");
    const QString inUse = "Port in use by another process - Com-4 is not available.";
    const QString none = "Invalid Port Number - Com-4 can't be used as a device interface. There is no device "
                         "/dev/fake4. Plug the unit's cable in (the port is opened as soon as the device is there), "
                         "or choose the unit's port in the Com Select menu.";
    QTest::newRow("in use twice: one message") << "uu" << QStringList{inUse};
    QTest::newRow("missing in between: in use shown again") << "unu" << QStringList{inUse, none, inUse};
    QTest::newRow("good open resets it") << "uou" << QStringList{inUse, inUse};
    // Three missing-device attempts in a row show the message once.
    QTest::newRow("missing three times") << "nnn" << QStringList{none};
}

void TestPortManager::lastPortError()
{
    QFETCH(QString, attempts);
    QFETCH(QStringList, messages);
    LinkFixture f;
    f.state.CommPortNo = 4;
    QStringList seen;
    // Every attempt starts from a clean fake: no errors and no devices. It then adds just what the
    // letter asks for.
    for (QChar a : attempts) {
        f.port.openErrors.clear();
        f.port.present.clear();
        if (a == 'u')
            f.port.openErrors[4] = IPort::OpenError::InUse;
        if (a == 'o')
            f.port.present << 4;
        // The panel is dismissed before each attempt, so panelShown afterwards means this very
        // attempt showed something.
        f.w.frameError->cmdErrOK_Click();
        // Item 1 is checked beforehand so the test can see that a failed open unchecks it.
        f.w.mnuCOMsel[1]->setChecked(true);
        f.ports.StartCom();
        if (f.panelShown()) {
            seen << f.panelText();
            QCOMPARE(f.panelTitle(), QStringLiteral("StartCom 02"));
            QVERIFY(!f.w.mnuCOMsel[1]->isChecked());
        }
        // Only a good open turns the box Cyan, and every failure turns it Red.
        QCOMPARE(f.box(), a == 'o' ? colour::Cyan : colour::Red);
    }
    QCOMPARE(seen, messages);
}

void TestPortManager::otherOpenErrorsStillEndRed()
{
    LinkFixture f;
    // makeReady(4) leaves COM4 open and settled. The failing reopen must then take readiness away.
    f.makeReady(4);
    QVERIFY(f.state.LinkReady);
    f.port.openErrors[4] = IPort::OpenError::Other;
    f.ports.StartCom();
    QVERIFY(!f.state.LinkReady);
    QCOMPARE(f.box(), colour::Red);
    // An error that is neither in use nor missing still gets its own text, starting with the
    // port's number.
    QVERIFY(f.panelText().startsWith("Com-4 could not be opened"));
}

// A port whose device is not there names the device it looked for and the
// way out: plug the unit in, or choose its port in the Com Select menu.
void TestPortManager::missingPortNamesDeviceAndRemedy()
{
    LinkFixture f;
    // The device path comes from the fake's devices table, so the message names the path that was
    // looked for, not a fixed one.
    f.port.devices[3] = "/dev/serial/by-id/usb-unit-if00-port0";
    f.state.CommPortNo = 3;
    f.ports.StartCom();
    QCOMPARE(f.panelTitle(), QStringLiteral("StartCom 02"));
    QCOMPARE(f.panelText(),
             QStringLiteral("Invalid Port Number - Com-3 can't be used as a device interface. There is no device "
                            "/dev/serial/by-id/usb-unit-if00-port0. Plug the unit's cable in (the port is opened as "
                            "soon as the device is there), or choose the unit's port in the Com Select menu."));
    QCOMPARE(f.box(), colour::Red);
}

void TestPortManager::lostLineIsToldOnce_data()
{
    // "gone" keeps the device away during the reopen attempts. "in use" makes them fail as held by
    // another process.
    QTest::addColumn<QString>("meanwhile"); // what the reopen attempts find
    QTest::addColumn<QString>("toldAfter"); // what they say ("" nothing)
    QTest::newRow("device gone") << "gone" << "";
    QTest::newRow("device taken by another program")
        << "in use" << "Port in use by another process - Com-3 is not available.";
}

// A unit unplugged while connected: the line is told as lost, with the
// port, its device, the system's reason and what to do; the reopen attempts
// that follow about once a second say nothing more while the device stays
// away (no "Invalid Port Number"), and the line comes back by itself.
void TestPortManager::lostLineIsToldOnce()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, toldAfter);
    LinkFixture f;
    f.port.devices[3] = "/dev/ttyUSB0";
    f.makeReady(3);
    QVERIFY(f.state.LinkReady);
    // The device is removed before the failure is raised, so the reopen attempts that follow find
    // it missing.
    f.port.present.clear();
    if (meanwhile == "in use")
        f.port.openErrors[3] = IPort::OpenError::InUse;
    // The failure's reason text appears inside the lost-line message, in parentheses, after "the
    // system reported:".
    f.port.fail("Input/output error");
    QCOMPARE(f.panelTitle(), QStringLiteral("MSComm1_OnComm"));
    QCOMPARE(f.panelText(),
             QStringLiteral("The line to COM3 (/dev/ttyUSB0) was lost (the system reported: Input/output error). "
                            "Check that the unit is "
                            "powered and its cable plugged in: the port is opened again as soon as the device is "
                            "back. If the unit is now on another port, choose that port in the Com Select menu."));
    QCOMPARE(f.box(), colour::Red);
    // The loss message is dismissed first. Otherwise it would still be the panel's text and be
    // counted as told again.
    f.w.frameError->cmdErrOK_Click();
    const int opensBefore = f.port.opens;
    QStringList told;
    // Over 400 heartbeat ticks, each distinct panel text is collected once. A device that stays
    // gone must add none, while an in-use device adds its one message.
    for (int t = 0; t < 400; ++t) {
        f.ticks(1);
        if (f.panelShown() && !told.contains(f.panelText()))
            told << f.panelText();
    }
    // At least 9 opens over the 400 ticks show the reopen kept being attempted, not given up.
    QVERIFY(f.port.opens - opensBefore >= 9); // it kept trying, about once a second
    QCOMPARE(told, toldAfter.isEmpty() ? QStringList{} : QStringList{toldAfter});
    QCOMPARE(f.box(), colour::Red);

    // The unit comes back: the port opens by itself and the link settles.
    f.port.openErrors.clear();
    f.port.present = {3};
    // After 41 ticks a reopen has found COM3 again. The 25 timer ticks that follow exceed the 21
    // or 22 the settle count needs.
    f.ticks(41);
    QVERIFY(f.port.isOpen());
    for (int i = 0; i < 25; ++i)
        f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
    // Lost again later: told again.
    f.w.frameError->cmdErrOK_Click();
    f.port.present.clear();
    f.port.fail("Input/output error");
    QVERIFY(f.panelText().startsWith("The line to COM3 (/dev/ttyUSB0) was lost"));
}

void TestPortManager::chooseComSendsSleepOnOldThenNewPort()
{
    LinkFixture f;
    // With ports 1 and 3 present, item 1 is COM1 and item 2 is COM3. Clicking item 2 moves from
    // COM1 to COM3.
    f.port.present = {1, 3};
    f.ports.DetermineValidPorts(); // items: COM1, COM3
    f.makeReady(1);
    // With paced output, bytes wait in the fake until the port drains them. So the order in the
    // log shows whether the sleep command really left COM1 before it closed.
    f.port.pacedOutput = true; // nothing leaves until the port drains it
    f.port.clearRecord();
    f.ports.mnuCOMsel_Click(2);
    QCOMPARE(f.state.CommPortNo, 3);
    QCOMPARE(f.port.sent(1), QByteArray("SP    "));
    // The old port's sleep command left before that port closed.
    const QStringList ops = f.port.log.filter(QRegularExpression("^(open|close|write)"));
    // "write 1 6" is the six bytes of "SP" and four spaces on COM1. It must come before "close 1"
    // and "open 3".
    QCOMPARE(ops.mid(0, 3), (QStringList{"write 1 6", "close 1", "open 3"}));
    // On COM3 the same six bytes may be sent already or still be waiting, so the two are added
    // before comparing.
    QCOMPARE(f.port.sent(3) + f.port.pendingOutput(), QByteArray("SP    "));
    QVERIFY(f.w.mnuCOMsel[2]->isChecked());
    QVERIFY(!f.w.mnuCOMsel[1]->isChecked());
    // The setting keeps the item's tag form, a leading space and then the number.
    QCOMPARE(f.settings.get("ComPort", ""), QStringLiteral(" 3"));
    QCOMPARE(f.w.txtCom->text(), QStringLiteral("3"));
}

void TestPortManager::chooseComItemAbove12OnlyShowsTheNumber()
{
    LinkFixture f;
    f.state.CommPortNo = 7;
    f.w.lblUpLoadStatus->setText("x");
    // Only twelve menu items exist, so item 13 just puts the current port back in the box. It
    // clears the upload status and opens nothing.
    f.ports.mnuCOMsel_Click(13);
    QCOMPARE(f.w.txtCom->text(), QStringLiteral("7"));
    QCOMPARE(f.w.lblUpLoadStatus->text(), QString());
    QCOMPARE(f.port.opens, 0);
}

void TestPortManager::storedPortIsOpened()
{
    LinkFixture f;
    // With ports 2 and 5 present, COM5 is item 2. The stored " 5" must be matched to that item and
    // checked.
    f.port.present = {2, 5};
    f.ports.DetermineValidPorts();
    f.settings.save("ComPort", " 5");
    f.ports.OpenStoredPort();
    QCOMPARE(f.state.CommPortNo, 5);
    QVERIFY(f.w.mnuCOMsel[2]->isChecked());
    QVERIFY(f.port.isOpen());
    QCOMPARE(f.w.txtCom->text(), QStringLiteral("5"));

    LinkFixture g;
    // A fresh fixture with no ComPort setting leaves CommPortNo at 0 and makes no open attempt.
    g.ports.OpenStoredPort(); // no value: the port stays closed
    QCOMPARE(g.state.CommPortNo, 0);
    QCOMPARE(g.port.opens, 0);
}

void TestPortManager::portBoxUndoesTyping()
{
    LinkFixture f;
    f.state.CommPortNo = 3;
    // Typing into the port box is undone at once: the box goes back to the chosen port, 3.
    QTest::keyClicks(f.w.txtCom, "9");
    QCOMPARE(f.w.txtCom->text(), QStringLiteral("3"));
}

void TestPortManager::rescanRequestOnlyFromTheMenu()
{
    LinkFixture f;
    // Calling the slot directly while traffic is suspended sets no request. Triggering the menu
    // action with traffic running does.
    f.state.SuspendTraffic = true;
    f.ports.mnuCOM_begin_Click();
    QVERIFY(!f.state.ComRescanRequest);
    f.state.SuspendTraffic = false;
    f.w.mnuCOM_begin->trigger();
    QVERIFY(f.state.ComRescanRequest);
}

// COM1 stored and its adapter not plugged in: the link stays down, so no
// poll step runs. An adapter that appears later on COM2 is listed by the
// next Com Search, at the heartbeat's next tick, and can then be chosen.
void TestPortManager::searchWhileTheLinkIsDownListsANewPort()
{
    // No device is present at the start, so COM1 is stored and chosen but cannot open, and the
    // menu stays empty.
    LinkFixture f;
    f.settings.save("ComPort", " 1");
    f.ports.DetermineValidPorts();
    f.ports.OpenStoredPort();
    // 200 ticks of failed reopens on COM1 leave the link down. The menu is still not refilled.
    f.ticks(200); // reopen attempts on COM1, about once a second
    QVERIFY(!f.state.LinkReady);
    QVERIFY(!f.w.mnuCOMsel[1]->isVisible());

    f.port.present = {2}; // plugged in after the start
    // COM2 is now present, but 100 ticks later the menu is still empty. Only a requested search
    // lists it.
    f.ticks(100);
    QVERIFY(!f.w.mnuCOMsel[1]->isVisible()); // nothing searches by itself
    f.w.mnuCOM_begin->trigger();
    // The request is served at the next heartbeat tick and cleared when the search has run.
    f.ticks(1);
    QVERIFY(!f.state.ComRescanRequest);
    QVERIFY(f.w.mnuCOMsel[1]->isVisible());
    QCOMPARE(f.w.mnuCOMsel[1]->text(), QStringLiteral("COM&2"));
    QCOMPARE(PortManager::tag(f.w.mnuCOMsel[1]), QStringLiteral(" 2"));
    QCOMPARE(f.state.CommPortNo, 1); // the stored port stays chosen until the operator chooses
    QVERIFY(!f.port.isOpen());

    // Triggering the new item switches to COM2 and opens it. The 25 settle ticks exceed the count,
    // and the choice is stored as " 2".
    f.w.mnuCOMsel[1]->trigger();
    QCOMPARE(f.state.CommPortNo, 2);
    QVERIFY(f.port.isOpen());
    for (int i = 0; i < 25; ++i)
        f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
    QCOMPARE(f.settings.get("ComPort", ""), QStringLiteral(" 2"));
}

// The search does not run under an upload (it waits for its end) nor while
// the terminal is paused (refused, with a word why).
void TestPortManager::searchWaitsForAnUploadAndRefusesAPausedTerminal()
{
    LinkFixture f;
    f.state.CommPortNo = 1;
    // During an upload a search request is only held, not served.
    f.state.SDUploadMode = true;
    f.w.mnuCOM_begin->trigger();
    f.port.clearRecord();
    f.ticks(100);
    QVERIFY(f.state.ComRescanRequest);
    // "open 16 failed" marks a search that reached COM16. With no ports present, every number is
    // probed, so its absence shows no search ran during the 100 ticks.
    QVERIFY(!f.port.log.contains("open 16 failed"));
    f.state.SDUploadMode = false;
    // Once the upload ends, a single tick serves the held request.
    f.ticks(1);
    QVERIFY(!f.state.ComRescanRequest);
    QVERIFY(f.port.log.contains("open 16 failed"));

    f.w.frameError->cmdErrOK_Click();
    // A paused terminal with suspended traffic refuses the search outright. The request is not
    // kept, and a note says why.
    f.state.TerminalPaused = f.state.SuspendTraffic = true;
    f.w.mnuCOM_begin->trigger();
    QVERIFY(!f.state.ComRescanRequest);
    QCOMPARE(f.panelTitle(), QStringLiteral("Note!"));
    QCOMPARE(f.panelText(), QStringLiteral("Port search refused: the terminal is paused. Press Run in the terminal "
                                           "window, then search again."));
}

// Devices that are there but closed to this user are not listed; the search
// says which and what to do, once for a set of them (not at every search),
// and again when the set changes.
void TestPortManager::closedPortsAreToldOncePerSet()
{
    // COM2 is a usable port. COM5 has a device that exists but whose open is refused for access,
    // so it is kept out of the menu and told about.
    LinkFixture f;
    f.port.present = {2};
    f.port.devices[5] = "/dev/ttyUSB0";
    f.port.openErrors[5] = IPort::OpenError::NoAccess;
    const QString told = QStringLiteral(
        "COM5 is not listed in the Com Select menu: you may not use /dev/ttyUSB0, which belongs to the group "
        "\"dialout\". Add your user to that group (sudo adduser $USER dialout, or without sudo: su - -c \"adduser "
        "$USER dialout\"), log out and in again, then choose the port in the Com Select menu.");
    QStringList seen;
    // Each search dismisses the panel, triggers the menu action and lets one tick run it.
    auto search = [&] {
        f.w.frameError->cmdErrOK_Click();
        f.w.mnuCOM_begin->trigger();
        f.ticks(1);
        QVERIFY(!f.state.ComRescanRequest);
        // Each search ends with its own note; the closed ports are told
        // apart from it.
        QVERIFY(f.panelShown());
        QCOMPARE(f.panelTitle(), QStringLiteral("Task Done"));
        const QString note = f.w.frameError->state().newest();
        QVERIFY2(note.startsWith("Port search done: COM2"), qPrintable(note));
        // The panel text is split on CR, LF and U+2029 (the paragraph separator). Every part other
        // than the search's own newest note is collected, so only extra messages count.
        for (const QString &m : f.panelText().split(QRegularExpression("[\\r\\n\\x{2029}]+"), Qt::SkipEmptyParts))
            if (m != note)
                seen << m;
    };
    search();
    search();
    // Two searches with the same closed set tell it once.
    QCOMPARE(seen, QStringList{told});
    QCOMPARE(f.w.mnuCOMsel[1]->text(), QStringLiteral("COM&2")); // the others are listed as before
    // COM5 is not listed, so item 2 stays hidden.
    QVERIFY(!f.w.mnuCOMsel[2]->isVisible());

    // A second adapter closed to us: the new set is told.
    seen.clear();
    // Adding COM6 changes the set. The next two searches tell one combined message naming both.
    f.port.devices[6] = "/dev/ttyUSB1";
    f.port.openErrors[6] = IPort::OpenError::NoAccess;
    search();
    search();
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().startsWith("COM5 and COM6 are not listed in the Com Select menu: you may not use "
                                     "/dev/ttyUSB0 and /dev/ttyUSB1, which belong to the group \"dialout\"."),
             qPrintable(seen.first()));

    // Both given to us: nothing to tell; closed again later: told again.
    seen.clear();
    f.port.openErrors.clear();
    // Both devices are now usable, so the third item is COM6 and nothing is told.
    f.port.present = {2, 5, 6};
    search();
    QCOMPARE(seen, QStringList{});
    QCOMPARE(f.w.mnuCOMsel[3]->text(), QStringLiteral("COM&6"));
    f.port.present = {2};
    // COM5 is closed again, which is a new set compared with the empty one, so it is told again.
    f.port.openErrors[5] = IPort::OpenError::NoAccess;
    search();
    QCOMPARE(seen, QStringList{told});
}

void TestPortManager::closedPortsTexts_data()
{
    // Each row gives COM numbers with their device paths and groups. "dialout" is passed to
    // ClosedPorts as the group the user can join.
    QTest::addColumn<QList<int>>("coms");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("groups"); // "" = could not be looked at; "!g" = g but closed to g
    QTest::addColumn<QString>("text");

    // A built-in port gets the rule by udevadm trigger, an adapter by being
    // plugged in again.
    const QString rule = QStringLiteral(
        " Have the %1 given to the group \"dialout\" by a udev rule: as administrator, put the line "
        "SUBSYSTEM==\"tty\", KERNEL==\"%2\", GROUP:=\"dialout\", MODE:=\"0660\" into "
        "/etc/udev/rules.d/99-serial-unit.rules and %3. Then add your user to \"dialout\" if it is not in it "
        "(sudo adduser $USER dialout, or without sudo: su - -c \"adduser $USER dialout\", log out and in again) and "
        "choose the port in the Com Select menu.");
    const QString trigger = QStringLiteral(
        "apply it (sudo udevadm trigger, or without sudo: su - -c \"udevadm trigger\"), or restart the computer");
    const QString replug = QStringLiteral("plug the unit in again");
    const QString join = QStringLiteral(
        "Add your user to that group (sudo adduser $USER dialout, or without sudo: su - -c \"adduser $USER "
        "dialout\"), log out and in again, then choose the port in the Com Select menu.");
    QTest::newRow("serial lines and an adapter, all dialout")
        << QList<int>{1, 2, 5} << QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"}
        << QStringList{"dialout", "dialout", "dialout"}
        << "COM1, COM2 and COM5 are not listed in the Com Select menu: you may not use /dev/ttyS0, /dev/ttyS1 and "
           "/dev/ttyUSB0, which belong to the group \"dialout\". " + join;
    // A port of "dialout" gets the join advice. A port owned by "root" is told separately, with a
    // warning not to join that group and the udev rule instead.
    QTest::newRow("two owners: each told, joining dialout first, never join root")
        << QList<int>{1, 5} << QStringList{"/dev/ttyS0", "/dev/ttyUSB0"} << QStringList{"root", "dialout"}
        << "COM1 and COM5 are not listed in the Com Select menu: you may not use /dev/ttyUSB0, which belongs to the "
           "group \"dialout\". " + join + " You may not use /dev/ttyS0, which belongs to the group "
           "\"root\"; do not add your user to that group, it gives far more than this port."
               + rule.arg("device", "ttyS0", trigger);
    // Both devices belong to dialout but are closed to it, so joining would not help. One rule
    // covers both, and adapters are told to be plugged in again.
    QTest::newRow("two closed to their group: one rule for both")
        << QList<int>{5, 6} << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"} << QStringList{"!dialout", "!dialout"}
        << "COM5 and COM6 are not listed in the Com Select menu: you may not use /dev/ttyUSB0 and /dev/ttyUSB1, "
           "which belong to the group \"dialout\" but are closed to that group."
               + rule.arg("devices", "ttyUSB0|ttyUSB1", replug);
    // With a built-in ttyS0 in the set, the rule is applied by udevadm trigger, even though
    // ttyACM0 is an adapter.
    QTest::newRow("a built-in port and an adapter closed to root: udevadm trigger for both")
        << QList<int>{1, 13} << QStringList{"/dev/ttyS0", "/dev/ttyACM0"} << QStringList{"root", "root"}
        << "COM1 and COM13 are not listed in the Com Select menu: you may not use /dev/ttyS0 and /dev/ttyACM0, "
           "which belong to the group \"root\"; do not add your user to that group, it gives far more than these "
           "ports." + rule.arg("devices", "ttyS0|ttyACM0", trigger);
    // An empty group means the device's owner could not be looked at, so only asking the
    // administrator is advised.
    QTest::newRow("not looked at")
        << QList<int>{3} << QStringList{"/dev/ttyS2"} << QStringList{""}
        << "COM3 is not listed in the Com Select menu: you may not use /dev/ttyS2. Ask the administrator for access "
           "to it, then choose the port in the Com Select menu.";
}

void TestPortManager::closedPortsTexts()
{
    QFETCH(QList<int>, coms);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, groups);
    QFETCH(QString, text);
    QList<portmsg::ClosedPort> ports;
    // A '!' prefix means the group exists but is closed to itself. It is stripped and turns mayUse
    // off. For example, "!dialout" becomes group "dialout" with mayUse false.
    for (int i = 0; i < coms.size(); ++i) {
        QString g = groups[i];
        const bool mayUse = !g.startsWith('!');
        if (!mayUse)
            g.remove(0, 1);
        ports.append({coms[i], {devices[i], g, mayUse}});
    }
    QCOMPARE(portmsg::ClosedPorts(ports, "dialout"), text);
}

void TestPortManager::portRefusalSaysWhatIsTrue_data()
{
    QTest::addColumn<int>("com");
    QTest::addColumn<QString>("fault"); // what became of the port
    QTest::addColumn<QString>("text");
    const QString notSent = "The logo was not sent: ";
    // CommPortNo 0 means no port is chosen. The refusal then uses the fixed text with no prefix.
    QTest::newRow("no port chosen") << 0 << "none" << "No Valid COM Port Selected";
    QTest::newRow("device gone")
        << 14 << "gone"
        << notSent + "Invalid Port Number - Com-14 can't be used as a device interface. There is no device "
                     "/dev/ttyACM1. Plug the unit's cable in (the port is opened as soon as the device is there), "
                     "or choose the unit's port in the Com Select menu.";
    QTest::newRow("closed to the user")
        << 14 << "noaccess"
        << notSent + "Com-14 could not be opened: you may not use /dev/ttyACM1, which belongs to the group "
                     "\"dialout\". Add your user to that group (sudo adduser $USER dialout, or without sudo: su - -c "
                     "\"adduser $USER dialout\"), log out and in again, then choose the port again.";
    QTest::newRow("held by another process")
        << 14 << "inuse" << notSent + "Port in use by another process - Com-14 is not available.";
    QTest::newRow("its path a folder")
        << 14 << "folder"
        << notSent + "Invalid Port Number - Com-14 can't be used as a device interface. /dev/ttyACM1 is a folder, "
                     "not a serial device. Link the port's entry in the ports folder to the unit's serial device, or "
                     "choose the unit's port in the Com Select menu.";
    QTest::newRow("closed since it last opened")
        << 14 << "closed"
        << notSent + "COM14 (/dev/ttyACM1) is closed: the line to the unit was lost or fell silent. Check that the "
                     "unit is powered and its cable plugged in: the port is opened again as soon as the device is "
                     "there.";
}

// A send that needs the port, asked for while it is closed, says why in the
// port's own words: no port chosen ("No Valid COM Port Selected", the
// system's text), or what became of the chosen one.
void TestPortManager::portRefusalSaysWhatIsTrue()
{
    // The fault is set up before StartCom, so the open attempt records what became of port 14.
    QFETCH(int, com);
    QFETCH(QString, fault);
    QFETCH(QString, text);
    LinkFixture f;
    f.port.devices[14] = "/dev/ttyACM1";
    f.state.CommPortNo = com;
    if (fault == "noaccess")
        f.port.openErrors[14] = IPort::OpenError::NoAccess;
    else if (fault == "inuse")
        f.port.openErrors[14] = IPort::OpenError::InUse;
    else if (fault == "closed")
        f.port.present << 14;
    if (fault == "folder") {
        f.port.openErrors[14] = IPort::OpenError::NotDevice;
        f.port.pathKinds[14] = portmsg::PathKind::Folder;
    }
    f.ports.StartCom();
    // The port is closed whatever the open's result, and the panel from StartCom is dismissed. The
    // refusal check then sees a closed port and an empty panel.
    f.port.close();
    f.w.frameError->cmdErrOK_Click();
    // A refused send shows the reason under "Communication Error!" and beeps once.
    QVERIFY(RefusedPortClosed(f.ctx, "The logo"));
    QCOMPARE(f.panelText(), text);
    QCOMPARE(f.panelTitle(), QString("Communication Error!"));
    QCOMPARE(f.dialogs.beeps, 1);
    // An open port refuses nothing.
    f.port.present << 14;
    f.state.CommPortNo = 14;
    f.port.openErrors.clear();
    f.ports.StartCom();
    QVERIFY(!RefusedPortClosed(f.ctx, "The logo"));
}

void TestPortManager::tickFollowsThePortInUse_data()
{
    QTest::addColumn<QList<int>>("before"); // ports there at the first search
    QTest::addColumn<QList<int>>("after");  // at the second
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("ticked"); // the item checked after the second search (0: none)
    // COM2 goes and COM4 comes, so COM3 moves from item 2 to item 1.
    QTest::newRow("a port before it gone, one after it new") << QList<int>{2, 3} << QList<int>{3, 4} << 3 << 1;
    // COM1 appears ahead of COM3, so COM3 moves from item 1 to item 2.
    QTest::newRow("a port before it new") << QList<int>{3, 4} << QList<int>{1, 3, 4} << 3 << 2;
    QTest::newRow("the port in use gone: none") << QList<int>{2, 3} << QList<int>{2, 4} << 3 << 0;
    QTest::newRow("no port chosen: none") << QList<int>{2, 3} << QList<int>{3, 4} << 0 << 0;
}

// The check mark in Com Select is on the port in use after every search,
// however the items have moved, and on none when that port is not listed.
void TestPortManager::tickFollowsThePortInUse()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(int, inUse);
    QFETCH(int, ticked);
    LinkFixture f;
    f.port.present = before;
    f.ports.DetermineValidPorts();
    // The item clicked is COM3's position in the first list, plus one. With {2, 3} that is item 2.
    if (inUse > 0) {
        f.ports.mnuCOMsel_Click(int(before.indexOf(inUse)) + 1);
        QCOMPARE(f.state.CommPortNo, inUse);
    }
    f.port.present = after;
    f.w.mnuCOM_begin->trigger();
    f.ticks(1);
    QVERIFY(!f.state.ComRescanRequest);
    // Exactly one item, or none, may be checked after the second search. The message names the
    // item and its caption.
    for (int k = 1; k <= 12; ++k)
        QVERIFY2(f.w.mnuCOMsel[k]->isChecked() == (k == ticked),
                 qPrintable(QStringLiteral("item %1 (%2)").arg(k).arg(f.w.mnuCOMsel[k]->text())));
    // When the port in use is still listed, the search leaves that same port open, not just
    // checked.
    if (ticked > 0) {
        QCOMPARE(f.w.mnuCOMsel[ticked]->text(), QStringLiteral("COM&%1").arg(inUse));
        QCOMPARE(f.port.portNumber(), inUse);
        QVERIFY(f.port.isOpen());
    }
}

void TestPortManager::searchEndsWithANote_data()
{
    QTest::addColumn<QList<int>>("present");
    // Each row names at most one port closed to the user and one held, and 0 means none. A
    // negative chosen value means the chosen port's path is a folder.
    QTest::addColumn<int>("closed"); // a port closed to this user (0: none)
    QTest::addColumn<int>("held");   // a port held by another program (0: none)
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString join = QStringLiteral(
        "Add your user to that group (sudo adduser $USER dialout, or without sudo: su - -c \"adduser $USER "
        "dialout\"), log out and in again, then choose the port in the Com Select menu.");
    QTest::newRow("found, one in use") << QList<int>{3, 4} << 0 << 0 << 3 << "Task Done"
                                       << "Port search done: COM3 and COM4 are listed in the Com Select menu. COM3 "
                                          "is the port in use.";
    QTest::newRow("found, none chosen") << QList<int>{4} << 0 << 0 << 0 << "Task Done"
                                        << "Port search done: COM4 is listed in the Com Select menu. Choose the "
                                           "unit's port there.";
    // COM2 is chosen but absent. COM6 is held, so it is not listed and is named as held.
    QTest::newRow("found, the chosen one gone, one held")
        << QList<int>{4} << 0 << 6 << 2 << "Task Done"
        << "Port search done: COM4 is listed in the Com Select menu. COM2, the port chosen, was not found: choose "
           "the unit's port there. COM6 is held by another program.";
    QTest::newRow("found, the chosen one a folder") << QList<int>{4} << 0 << 0 << -3 << "Task Done"
                                                    << "Port search done: COM4 is listed in the Com Select menu. "
                                                       "COM3, the port chosen, is not listed: /srv/com3 is a folder, "
                                                       "not a serial device. Choose the unit's port there.";
    // With no usable port, the note becomes a failure titled "Communication Error!" instead of
    // "Task Done".
    QTest::newRow("none") << QList<int>{} << 0 << 0 << 3 << "Communication Error!"
                          << "Port search found no port that can be used. No serial device is there for COM1 to "
                             "COM16: plug in the unit's cable or adapter, or link its device into the ports folder "
                             "as comN, then search again.";
    QTest::newRow("none: permission") << QList<int>{} << 5 << 0 << 3 << "Communication Error!"
                                      << "Port search found no port that can be used. COM5 is not listed in the Com "
                                         "Select menu: you may not use /dev/ttyUSB0, which belongs to the group "
                                         "\"dialout\". " + join;
    QTest::newRow("none: held") << QList<int>{} << 0 << 3 << 3 << "Communication Error!"
                                << "Port search found no port that can be used. COM3 is held by another program: "
                                   "close it, then search again.";
}

// Com Search ends with a note: the ports found (a note that closes by
// itself), or that none can be used and why (a failure note).
void TestPortManager::searchEndsWithANote()
{
    QFETCH(QList<int>, present);
    QFETCH(int, closed);
    QFETCH(int, held);
    QFETCH(int, chosen);
    QFETCH(QString, title);
    QFETCH(QString, text);
    LinkFixture f;
    f.port.present = present;
    if (closed > 0) {
        f.port.devices[closed] = "/dev/ttyUSB0";
        f.port.openErrors[closed] = IPort::OpenError::NoAccess;
    }
    if (held > 0)
        f.port.openErrors[held] = IPort::OpenError::InUse;
    // The sign is flipped back, so -3 chooses COM3 with its path set to /srv/com3 and its open
    // refused as not a device.
    if (chosen < 0) { // its path is a folder
        chosen = -chosen;
        f.port.devices[chosen] = "/srv/com" + QString::number(chosen);
        f.port.openErrors[chosen] = IPort::OpenError::NotDevice;
        f.port.pathKinds[chosen] = portmsg::PathKind::Folder;
    }
    f.state.CommPortNo = chosen;
    f.w.mnuCOM_begin->trigger();
    f.ticks(1);
    QVERIFY(f.panelShown());
    QCOMPARE(f.panelTitle(), title);
    QCOMPARE(f.w.frameError->state().newest(), text);
    // Said once: the permission words are not told a second time beside it.
    QCOMPARE(f.panelText().count("you may not use"), closed > 0 ? 1 : 0);
}

void TestPortManager::pathThatIsNoDevice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const QString remedy = QStringLiteral(" Link the port's entry in the ports folder to the unit's serial device, "
                                          "or choose the unit's port in the Com Select menu.");
    const QString head = QStringLiteral("Invalid Port Number - Com-3 can't be used as a device interface. ");
    // The three kinds share the head and the remedy. Only the middle sentence changes: file,
    // folder, or just "not a serial device".
    QTest::newRow("a file") << int(portmsg::PathKind::File)
                            << head + "/home/op/notes.txt is a file, not a serial device." + remedy;
    QTest::newRow("a folder") << int(portmsg::PathKind::Folder)
                              << head + "/home/op/notes.txt is a folder, not a serial device." + remedy;
    QTest::newRow("something else") << int(portmsg::PathKind::Other)
                                    << head + "/home/op/notes.txt is not a serial device." + remedy;
}

// A port whose path is there but is a file or a folder is told as such,
// not as a missing device; a search that finds only it says so too.
void TestPortManager::pathThatIsNoDevice()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    const auto k = portmsg::PathKind(kind);
    // The text is checked first on its own, then as StartCom shows it for the same path.
    QCOMPARE(portmsg::NotADevice(3, "/home/op/notes.txt", k), text);

    LinkFixture f;
    f.port.devices[3] = "/home/op/notes.txt";
    f.port.openErrors[3] = IPort::OpenError::NotDevice;
    f.port.pathKinds[3] = k;
    f.state.CommPortNo = 3;
    f.ports.StartCom();
    QCOMPARE(f.panelTitle(), QStringLiteral("StartCom 02"));
    QCOMPARE(f.panelText(), text);
    QCOMPARE(f.box(), colour::Red);

    f.w.frameError->cmdErrOK_Click();
    // A search that finds only this port fails. Its note reuses the middle sentence of the port's
    // text.
    f.w.mnuCOM_begin->trigger();
    f.ticks(1);
    QCOMPARE(f.panelTitle(), QStringLiteral("Communication Error!"));
    // section(". ", 1, 1) takes the second sentence. For a file that is "/home/op/notes.txt is a
    // file, not a serial device"; the dot in "notes.txt" has no space after it, so it does not
    // split.
    QCOMPARE(f.w.frameError->state().newest(),
             "Port search found no port that can be used. COM3 is not listed: " + text.section(". ", 1, 1)
                 + ". Link the port's entry in the ports folder to the unit's serial device, then search again.");
}

// QTEST_MAIN supplies main, which runs every slot of TestPortManager with its data rows.
QTEST_MAIN(TestPortManager)
#include "tst_portmanager.moc"
