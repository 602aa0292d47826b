// The terminal window: typed lines and what goes out, the log, Pause and
// Run, EXIT and the close box, and the terminal beside a logo transfer.
#include "diagrig.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include "diag/logview.h"
#include "diag/terminalplace.h"
#include <QPushButton>
#include <QtTest>

namespace {
// Types text as the keyboard does; characters without a key of their own
// (accented letters) come as key events that carry only their text.
void typeText(QLineEdit *box, const QString &text)
{
    // ASCII characters go through keyClicks as real keystrokes. Any other character is sent as a
    // key event with key code 0 that carries only its text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 128) {
            QTest::keyClicks(box, QString(c));
            continue;
        }
        // A character beyond 16 bits comes whole, as its two halves.
        const QString typed = c.isHighSurrogate() && i + 1 < text.size() ? text.mid(i++, 2) : QString(c);
        // For a surrogate pair, mid(i++, 2) has already moved i past the low half, so the loop
        // does not send that half again. The release follows the press as a real keystroke would.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(box, &release);
    }
}
} // namespace

// Each test builds its own DiagRig, so no state carries over from one slot to the next.
class TestTerminal : public QObject
{
    Q_OBJECT
private slots:
    void typedLines_data();
    void typedLines();
    void keysGoBehindTheKeptText();
    void pauseStopsPollsAndKeyerButNotTypedLines();
    void exitWhilePausedResumesPolls();
    void closeBoxIsExit();
    void reopenStartsAfresh();
    void logShowsTrafficAsPlainText();
    void echoWithTerminalClosedDoesNothing();
    void logKeepsItsLastCharacters();
    void clearEmptiesTheLog();
    void logBreaksAndWraps();
    void openingAndClosingDuringTransferKeepsTrafficSuspended();
    void pauseOutlastsATransfer();
    void typedLineRefusedDuringTransfer();
    void charactersBeyondLatin1AreRefused_data();
    void charactersBeyondLatin1AreRefused();
    void menuOpensOnceAndEmptiesStatus();
    void placedClearOfTheTransferArea_data();
    void placedClearOfTheTransferArea();
    void textsFit();
    void showForLooking();
};

// Rows give what is typed, what the box then shows, and the bytes Return sends. The box keeps the
// last 21 characters, and four blanks are appended when the line is sent.
void TestTerminal::typedLines_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ARS") << "ARS" << "ARS" << QByteArray("ARS    ");
    // 25 letters a..y lose a, b, c and d, leaving the 21 letters e..y.
    QTest::newRow("25 characters keep the last 21")
        << "abcdefghijklmnopqrstuvwxy" << "efghijklmnopqrstuvwxy" << QByteArray("efghijklmnopqrstuvwxy    ");
    QTest::newRow("21 characters all kept")
        << "ABCDEFGHIJKLMNOPQRSTU" << "ABCDEFGHIJKLMNOPQRSTU" << QByteArray("ABCDEFGHIJKLMNOPQRSTU    ");
    QTest::newRow("empty line is four blanks") << "" << "" << QByteArray("    ");
    // é and ÿ are sent as the single bytes 0xE9 and 0xFF.
    QTest::newRow("Latin-1 characters go as single bytes") << "A\u00e9\u00ff" << "A\u00e9\u00ff"
                                                           << QByteArray("A\xe9\xff    ");
}

void TestTerminal::typedLines()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QByteArray, bytes);
    DiagRig r;
    r.makeReady();
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    QVERIFY(t);
    typeText(t->txtKbd, typed);
    QCOMPARE(t->txtKbd->text(), box);
    QTest::keyClick(t->txtKbd, Qt::Key_Return);
    QCOMPARE(r.sent(), bytes);
    QVERIFY(t->txtKbd->text().isEmpty());
    // SendCom echoed the line into the log.
    QCOMPARE(t->logText(), QString::fromLatin1(bytes));
}

void TestTerminal::keysGoBehindTheKeptText()
{
    DiagRig r;
    r.makeReady();
    r.terminal.mnuTerm_Click();
    QLineEdit *box = r.term()->txtKbd;
    QTest::keyClicks(box, "ARS");
    // With the cursor at the start and then with everything selected, the typed letter is still
    // appended. The cursor ends at 5, the length of "ARSx" plus "y".
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_X, Qt::NoModifier);
    QCOMPARE(box->text(), QString("ARSx"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Y, Qt::NoModifier);
    QCOMPARE(box->text(), QString("ARSxy"));
    QCOMPARE(box->cursorPosition(), 5);
}

void TestTerminal::pauseStopsPollsAndKeyerButNotTypedLines()
{
    DiagRig r;
    r.makeReady();
    // 200 ticks are enough for a status poll to have gone out before the pause.
    r.ticks(200);
    QVERIFY2(r.sent().contains("ARC    KZS    "), "polls run before the pause");
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    // Command1[2] toggles between Pause and Run. Pause shows "Run" and sets SuspendTraffic.
    t->Command1_Click(2);
    QCOMPARE(t->Command1[2]->text(), QString("Run"));
    QVERIFY(r.state.SuspendTraffic);
    // The record is cleared so that only traffic sent after the pause is checked.
    r.port.clearRecord();

    r.ticks(400); // polls and keep-alive would have gone out several times
    // Two command-tree entries also send nothing while paused.
    r.commands.CmdTree(0);
    r.commands.CmdTree(3);
    QVERIFY(r.sent().isEmpty());

    QTest::keyClicks(t->txtKbd, "ACI");
    // Enter sends the line just as Return does, even while paused.
    QTest::keyClick(t->txtKbd, Qt::Key_Enter);
    QCOMPARE(r.sent(), QByteArray("ACI    "));

    t->Command1_Click(2);
    QCOMPARE(t->Command1[2]->text(), QString("Pause"));
    QVERIFY(!r.state.SuspendTraffic);
    r.port.clearRecord();
    // After Run, 120 ticks are enough for some traffic to go out again.
    r.ticks(120);
    QVERIFY(!r.sent().isEmpty());
}

void TestTerminal::exitWhilePausedResumesPolls()
{
    DiagRig r;
    r.makeReady();
    r.terminal.mnuTerm_Click();
    r.term()->Command1_Click(2);
    QVERIFY(r.state.SuspendTraffic);
    // Command1[0] is EXIT. It closes the window and clears both SuspendTraffic and TerminalOpen.
    r.term()->Command1_Click(0);
    QVERIFY(!r.term());
    QVERIFY(!r.state.SuspendTraffic);
    QVERIFY(!r.state.TerminalOpen);
    r.port.clearRecord();
    r.ticks(120);
    // Either poll form counts as resumed traffic.
    QVERIFY(r.sent().contains("ARC    KZS    ") || r.sent().contains("ARS    "));
}

void TestTerminal::closeBoxIsExit()
{
    DiagRig r;
    r.terminal.mnuTerm_Click();
    // The QPointer shows when the window object itself has been deleted, not only hidden.
    QPointer<frmTerm> t = r.term();
    t->Command1_Click(2);
    QVERIFY(t->close());
    QVERIFY(!r.state.TerminalOpen);
    QVERIFY(!r.state.SuspendTraffic);
    QVERIFY(!r.term());
    // QTRY_VERIFY waits while events run, since the window is deleted after close returns.
    QTRY_VERIFY(t.isNull()); // unloaded
}

void TestTerminal::reopenStartsAfresh()
{
    DiagRig r;
    r.terminal.mnuTerm_Click();
    // The reopened window must not show the earlier log, the Run label or the paused state.
    r.term()->txt_window("old traffic");
    r.term()->Command1_Click(2);
    r.term()->Command1_Click(0);
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    QVERIFY(t);
    QVERIFY(t->logText().isEmpty());
    QCOMPARE(t->Command1[2]->text(), QString("Pause"));
    QVERIFY(!r.state.SuspendTraffic);
    QVERIFY(r.state.TerminalOpen);
}

void TestTerminal::logShowsTrafficAsPlainText()
{
    DiagRig r;
    r.makeReady();
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    r.transport.SendCom("ARS    ");
    // Markup and & stay literal in the log, and the CR is kept. The 3 ticks let the received bytes
    // be read.
    r.port.feed("<b>bold</b> & <i>1,2,3</i>\r");
    r.ticks(3);
    QCOMPARE(t->logText(), QString("ARS    <b>bold</b> & <i>1,2,3</i>\r"));
}

void TestTerminal::echoWithTerminalClosedDoesNothing()
{
    DiagRig r;
    r.makeReady();
    // With no window open, both a direct log line and the echo of a sent line are dropped rather
    // than kept for later.
    r.terminal.txt_window("nobody sees this");
    r.transport.SendCom("ARS    ");
    r.terminal.mnuTerm_Click();
    QVERIFY(r.term()->logText().isEmpty());
    r.term()->Command1_Click(0);
    // Logging after EXIT must not bring the window back.
    r.terminal.txt_window("after EXIT");
    QVERIFY(!r.term());
}

void TestTerminal::logKeepsItsLastCharacters()
{
    DiagRig r;
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    t->txt_window(QByteArray(15000, 'a'));
    QCOMPARE(t->logText().size(), 15000);
    t->txt_window(QByteArray(1000, 'b'));
    const QString log = t->logText();
    // 15000 'a' plus 1000 'b' is 16000 characters. The comparison with 14400 'a' requires kLogKeep
    // to be 15400, with the oldest 600 dropped.
    QCOMPARE(log.size(), frmTerm::kLogKeep);
    QCOMPARE(log, QString(14400, 'a') + QString(1000, 'b'));
    for (int i = 0; i < 2000; ++i)
        t->txt_window("ARS    0123456789\r\n");
    QCOMPARE(t->logText().size(), frmTerm::kLogKeep);
    QVERIFY(t->logText().endsWith("ARS    0123456789\r\n"));
    // The newest text is in view.
    t->RichTextBox1->verticalScrollBar()->setValue(0);
    t->txt_window("newest");
    QVERIFY(t->RichTextBox1->atEnd());
}

void TestTerminal::clearEmptiesTheLog()
{
    DiagRig r;
    r.terminal.mnuTerm_Click();
    r.term()->txt_window("some traffic");
    // Command1[1] empties the log, and later appends start from an empty log.
    r.term()->Command1_Click(1);
    QVERIFY(r.term()->logText().isEmpty());
    r.term()->txt_window("more");
    QCOMPARE(r.term()->logText(), QString("more"));
}

void TestTerminal::logBreaksAndWraps()
{
    LogView log;
    log.resize(400, 200);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    // The four rows are "ARS" with its blanks, "Logo 1,2,", "KZS" and "end". CR LF counts as a
    // single break.
    log.append("ARS    \r\nLogo 1,2,\rKZS\nend");
    QCOMPARE(log.rowCount(), 4); // CR LF, CR and LF each end one line
    log.clear();
    log.append(QString(1000, 'x'));
    const int rows = log.rowCount();
    QVERIFY(rows > 1);
    // Doubling the width about halves the rows. The assertion also accepts exactly half, rounded
    // down.
    log.resize(800, 200); // twice as wide: about half the rows
    QTRY_VERIFY(log.viewport()->width() > 600);
    QVERIFY(log.rowCount() < rows && log.rowCount() >= rows / 2);
    // The length is given explicitly because the first byte is NUL. NUL, 0x01, 0x7F and 0x9F must
    // come back unchanged in text().
    const QString controls = QString::fromLatin1(QByteArray("\0\x01\x7f\x9f", 4));
    log.append(controls);
    QCOMPARE(log.text().right(4), controls);
}

void TestTerminal::openingAndClosingDuringTransferKeepsTrafficSuspended()
{
    // Opening the terminal, pressing Pause twice and EXIT in the middle of an
    // SD logo send: the traffic stays suspended, so no poll or keep-alive is
    // spliced into the picture bytes.
    DiagRig r;
    r.makeReady();
    r.sdPicture(64);
    // The next poll is a few ticks away when the send starts.
    for (int i = 0; i < 200 && r.heartbeat.pollCount() != 45; ++i)
        r.ticks(1);
    QCOMPARE(r.heartbeat.pollCount(), 45L);
    r.port.clearRecord();
    QList<bool> suspended;
    int ticks = 0;
    // The tick hook runs during the transfer. It opens the terminal at tick 5, presses Pause twice
    // at tick 10 and EXIT at tick 15. SuspendTraffic is recorded after each step and must stay
    // true.
    r.onTick = [&] {
        ++ticks;
        if (ticks == 5) {
            r.terminal.mnuTerm_Click();
            suspended << r.state.SuspendTraffic;
        } else if (ticks == 10) {
            r.term()->Command1_Click(2);
            r.term()->Command1_Click(2);
            suspended << r.state.SuspendTraffic;
        } else if (ticks == 15) {
            r.term()->Command1_Click(0);
            suspended << r.state.SuspendTraffic;
        }
    };
    // trigger returns only after the send, since the checks follow directly. ticks > 40 shows the
    // hook ran throughout.
    r.w.mnuDiagSub[8]->trigger();
    QCOMPARE(suspended, (QList<bool>{true, true, true}));
    const QByteArray out = r.sent();
    // 7 ("ARS" and four blanks) + 4 ("AFR" and a byte) + 3 + 3 + 2048 (64 rows × 32 bytes) + two
    // 4-byte fades = 2073 bytes, with nothing in between.
    QCOMPARE(out.size(), 7 + 4 + 3 + 3 + 2048 + 4 + 4);
    QVERIFY(!out.contains("ART") && !out.contains("ARC"));
    QVERIFY(!r.state.SuspendTraffic);
    QVERIFY(ticks > 40);
    // Afterwards the polls run again.
    r.port.clearRecord();
    r.ticks(60);
    QVERIFY(!r.sent().isEmpty());
}

void TestTerminal::pauseOutlastsATransfer()
{
    DiagRig r;
    r.makeReady();
    r.sdPicture(32);
    r.terminal.mnuTerm_Click();
    r.term()->Command1_Click(2); // paused: the technician has the line
    // With 32 rows, 2048 is 32 rows of 32 bytes sent twice, so the total is the same 2073.
    r.w.mnuDiagSub[8]->trigger(); // a send still goes out
    QCOMPARE(r.sent().size(), 7 + 4 + 3 + 3 + 2048 + 4 + 4);
    QVERIFY(r.state.SuspendTraffic);
    QCOMPARE(r.term()->Command1[2]->text(), QString("Run"));
    r.port.clearRecord();
    // The pause set before the send is still in force afterwards. Only Run ends it.
    r.ticks(400);
    QVERIFY(r.sent().isEmpty());
    r.term()->Command1_Click(2);
    QVERIFY(!r.state.SuspendTraffic);
}

void TestTerminal::typedLineRefusedDuringTransfer()
{
    DiagRig r;
    r.makeReady();
    r.sdPicture(64);
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    QTest::keyClicks(t->txtKbd, "ARS");
    int ticks = 0;
    r.onTick = [&] {
        // Return is pressed at tick 3, while the transfer is running.
        if (++ticks == 3)
            QTest::keyClick(t->txtKbd, Qt::Key_Return);
    };
    r.w.mnuDiagSub[8]->trigger();
    QVERIFY(ticks > 3);
    QCOMPARE(r.sent().size(), 7 + 4 + 3 + 3 + 2048 + 4 + 4);
    // The only "ARS" with blanks is the one that opens the transfer, so the typed line was not
    // sent.
    QVERIFY(r.sent().startsWith("ARS    AFR"));
    QCOMPARE(r.sent().count("ARS    "), 1);
    QVERIFY(r.panelText().contains(
        "Typed line refused: a logo transfer is running. Try again when it has ended."));
    QCOMPARE(t->txtKbd->text(), QString("ARS")); // kept for another try
    r.port.clearRecord();
    // Once the transfer has ended, the same kept line goes out.
    QTest::keyClick(t->txtKbd, Qt::Key_Return);
    QCOMPARE(r.sent(), QByteArray("ARS    "));
}

void TestTerminal::charactersBeyondLatin1AreRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    // Backspaces are pressed at the end of the line. `named` lists each refused character once,
    // however often it appears.
    QTest::addColumn<int>("backspaces"); // to mend the line
    QTest::addColumn<QByteArray>("bytes"); // what the mended line sends
    QTest::newRow("euro sign") << "AFR\u20ac" << "\u20ac" << 1 << QByteArray("AFR    ");
    // After three backspaces only é remains, which sends 0xE9 followed by four blanks.
    QTest::newRow("Latin-1 kept, Greek named once") << "\u00e9\u03b1x\u03b1" << "\u03b1" << 3
                                                     << QByteArray("\xe9    ");
    // The emoji is a surrogate pair, and one Backspace removes it.
    QTest::newRow("a character beyond 16 bits") << "ARS\U0001F600" << "\U0001F600" << 1
                                                << QByteArray("ARS    ");
    // The longest line the box holds stays whole too.
    QTest::newRow("21 characters") << "ABCDEFGHIJKLMNOPQRST\u20ac" << "\u20ac" << 1
                                   << QByteArray("BCDEFGHIJKLMNOPQRST    ");
}

void TestTerminal::charactersBeyondLatin1AreRefused()
{
    // Such a character has no byte: the line is not sent at all (no "?" in
    // its place), a note says why, and the line stays in the box to be mended.
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QFETCH(int, backspaces);
    QFETCH(QByteArray, bytes);
    DiagRig r;
    r.makeReady();
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    typeText(t->txtKbd, typed);
    QCOMPARE(t->txtKbd->text(), typed);
    QTest::keyClick(t->txtKbd, Qt::Key_Return);
    // Nothing is sent and nothing is logged, and the note names the offending characters.
    QCOMPARE(r.sent(), QByteArray());
    QCOMPARE(t->txtKbd->text(), typed);
    QCOMPARE(t->logText(), QString());
    QCOMPARE(r.panelTitle(), QString("Note!"));
    QCOMPARE(r.panelText(), "Typed line not sent: the unit takes only characters of the Latin-1 set, and the line "
                            "holds \"" + named + "\". Remove them and press Enter again.");

    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(t->txtKbd, Qt::Key_Backspace);
    QTest::keyClick(t->txtKbd, Qt::Key_Return);
    QCOMPARE(r.sent(), bytes);
    QVERIFY(t->txtKbd->text().isEmpty());
}

void TestTerminal::menuOpensOnceAndEmptiesStatus()
{
    DiagRig r;
    r.w.lblUpLoadStatus->setText("Waiting for Reply");
    // Opening clears the upload status label. A second trigger returns the same window with its
    // log intact.
    r.w.mnuTerm->trigger();
    frmTerm *t = r.term();
    QVERIFY(t);
    QVERIFY(r.w.lblUpLoadStatus->text().isEmpty());
    QCOMPARE(t->windowTitle(), QString("Terminal"));
    t->txt_window("kept");
    r.w.mnuTerm->trigger();
    QCOMPARE(r.term(), t);
    QCOMPARE(t->logText(), QString("kept"));
}

void TestTerminal::textsFit()
{
    DiagRig r;
    r.window.show();
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    // After this click the Run label is in place.
    t->Command1_Click(2); // the longer of Pause and Run is in place
    for (QPushButton *b : t->Command1) {
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(), qPrintable(b->text()));
        QVERIFY(t->rect().contains(b->geometry()));
    }
    QVERIFY(t->rect().contains(t->txtKbd->geometry()));
    // The box must show 21 characters, its kept length, even for a wide letter such as W.
    QVERIFY(t->txtKbd->width() > t->txtKbd->fontMetrics().horizontalAdvance(QString(21, 'W')));
    QVERIFY(t->rect().contains(t->RichTextBox1->geometry()));
}

void TestTerminal::showForLooking()
{
    // TAVRIX_LOOK=<seconds>: the main window and the terminal with traffic
    // in its log stay on screen that long, to be looked at.
    const int seconds = qEnvironmentVariableIntValue("TAVRIX_LOOK");
    // Skips unless TAVRIX_LOOK is a positive number of seconds.
    if (seconds <= 0)
        QSKIP("set TAVRIX_LOOK=<seconds> to look at the terminal");
    DiagRig r;
    r.makeReady();
    r.window.show();
    r.terminal.mnuTerm_Click();
    frmTerm *t = r.term();
    // 40 poll-and-answer rounds fill the log with traffic.
    for (int i = 0; i < 40; ++i) {
        r.transport.SendCom("ARS    ");
        r.port.feed("Logo 1,0,0,99,0,34,4,1,0,0,3,255,7,7,12,\r");
        r.ticks(3);
    }
    r.port.feed("<b>not bold</b> (C) Velmo Systems 2003 TQ-4 keyer\r");
    r.ticks(3);
    // A typed line is left in the box and the window is left paused, so both show while it is on
    // screen.
    QTest::keyClicks(t->txtKbd, "ACI");
    t->Command1_Click(2);
    QTest::qWait(seconds * 1000);
}

void TestTerminal::placedClearOfTheTransferArea_data()
{
    // Frames in screen pixels: the main window's, its transfer area (the
    // panel's room down to the status line), and the terminal's size and
    // least size, at scale 1 (490 x 310) and 1.5 (735 x 465).
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QRect>("placed");
    const QSize one(490, 310), oneLeast(330, 200), half(735, 465), halfLeast(495, 300);
    // Main spans x 100..660, so the terminal sits at x 660 with the main window's top. 660 + 490 =
    // 1150 fits on the screen.
    QTest::newRow("1366x768: on the right") << QRect(0, 0, 1366, 768) << QRect(100, 50, 560, 430)
                                            << QRect(104, 110, 552, 210) << one << oneLeast
                                            << QRect(660, 50, 490, 310);
    // There is no room on the right (800 + 560 > 1366 - 490), so the terminal goes left: 800 - 490
    // = 310.
    QTest::newRow("1366x768: on the left") << QRect(0, 0, 1366, 768) << QRect(800, 300, 560, 430)
                                           << QRect(804, 360, 552, 210) << one << oneLeast
                                           << QRect(310, 300, 490, 310);
    // Only 266 pixels are free on the right and 270 on the left, below the least width of 495.
    // Above there are 400 rows, which is at least 300, so the height becomes 400 at y 0.
    QTest::newRow("1366x768 at 1.5: above") << QRect(0, 0, 1366, 768) << QRect(270, 400, 830, 368)
                                            << QRect(274, 460, 822, 300) << half << halfLeast
                                            << QRect(270, 0, 735, 400);
    // The keep-clear area ends at 60 + 360 = 420, and 420 + 310 = 730 fits within 768.
    QTest::newRow("1024x768: below the transfer area") << QRect(0, 0, 1024, 768) << QRect(100, 0, 830, 650)
                                                       << QRect(104, 60, 822, 360) << one << oneLeast
                                                       << QRect(100, 420, 490, 310);
    // Below 441 only 327 rows remain, which is at least 300, so the height shrinks to 327.
    QTest::newRow("1024x768 at 1.5: below, made smaller") << QRect(0, 0, 1024, 768) << QRect(97, 0, 830, 650)
                                                          << QRect(101, 60, 822, 381) << half << halfLeast
                                                          << QRect(97, 441, 735, 327);
    // Below 630 only 138 rows remain, less than 200. The fallback point (200, 500) is used, with y
    // moved up to 768 - 310 = 458 to stay on the screen.
    QTest::newRow("no room: the old place, on the screen") << QRect(0, 0, 1024, 768) << QRect(0, 0, 1000, 700)
                                                           << QRect(4, 30, 992, 600) << one << oneLeast
                                                           << QRect(200, 458, 490, 310);
}

void TestTerminal::placedClearOfTheTransferArea()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, keepClear);
    QFETCH(QSize, size);
    QFETCH(QSize, least);
    QFETCH(QRect, placed);
    // (200, 500) is the place used when no side has room.
    const QRect got = diag::TerminalPlace(screen, main, keepClear, size, least, QPoint(200, 500));
    QCOMPARE(got, placed);
    QVERIFY(screen.contains(got));
}

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
