// SendCom and RecvData on the in-memory port.
#include "linkfixture.h"

#include "core/colour.h"
#include "link/linepacer.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

class TestTransport : public QObject
{
    Q_OBJECT
private slots:
    void sendsBytesUnchanged();
    void holdCommandsSendsNothing();
    void noPortNoEchoNoCount();
    void closedPortOpensOnDemand();
    void counterWraps_data();
    void counterWraps();
    void dtrOffWritesNothing();
    void keepsAboutASecondQueued();
    void resetBeforeSendKeepsQueuedBytes();
    void drainSleepsAndWakes();
    void bytesWaitUntilLinkReady();
    void completeReplyThroughHeartbeat();
    void purgeOnlyTheInputSide();
    void sdBlockGoesToSavePicture();
    void hdChunksGoToUpload();
    void uploadStallIsReported_data();
    void uploadStallIsReported();
    void failingInterpreterTakesTheLinkDown();
    void hangUpMidReplyRecovers();
};

void TestTransport::sendsBytesUnchanged()
{
    LinkFixture f;
    f.makeReady();
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    f.transport.SendCom(all);
    QCOMPARE(f.port.sent(1), all);
    QCOMPARE(f.box(), colour::Green);
    QCOMPARE(f.w.lblSCount->text(), QStringLiteral("1"));
    QVERIFY(f.w.lblDiagSend->text().startsWith("SendCom: "));
    // The diagnostic label holds the nine characters of "SendCom: " followed by the 256 sent bytes
    // as they are, so its length is 9 + 256 = 265.
    QCOMPARE(f.w.lblDiagSend->text().size(), 9 + 256);
}

void TestTransport::holdCommandsSendsNothing()
{
    LinkFixture f;
    f.makeReady();
    // With commands held, SendCom must leave the port, the echo list, the diagnostic label and the
    // counter exactly as they were.
    f.state.HoldCommands = true;
    f.state.TerminalOpen = true;
    f.w.lblDiagSend->setText("before");
    f.transport.SendCom("ATT    ");
    QVERIFY(f.port.sent().isEmpty());
    QVERIFY(f.echoes.isEmpty());
    QCOMPARE(f.w.lblDiagSend->text(), QStringLiteral("before"));
    // "00000" is the counter's untouched start text; any send would have replaced it with an
    // unpadded number.
    QCOMPARE(f.w.lblSCount->text(), QStringLiteral("00000"));
}

// With no port chosen nothing goes out: nothing is echoed to the terminal
// or counted, and no port is looked up.
void TestTransport::noPortNoEchoNoCount()
{
    LinkFixture f;
    f.state.TerminalOpen = true;
    f.state.CommPortNo = 0;
    f.w.lblDiagSend->setText("before");
    QVERIFY(!f.transport.SendCom("ARS    "));
    QVERIFY(f.echoes.isEmpty());
    // No open was attempted: with port number 0, SendCom stops before looking any port up.
    QCOMPARE(f.port.opens, 0);
    QCOMPARE(f.w.lblDiagSend->text(), QStringLiteral("before"));
    QCOMPARE(f.w.lblSCount->text(), QStringLiteral("00000"));
}

void TestTransport::closedPortOpensOnDemand()
{
    LinkFixture f;
    f.state.TerminalOpen = true;
    // Port 2 is not in the fixture's present list, so the on-demand open fails and the box turns
    // red.
    f.state.CommPortNo = 2; // chosen but missing
    QVERIFY(!f.transport.SendCom("ATT    "));
    QCOMPARE(f.box(), colour::Red);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quindle (No Node Detected)"));
    // Nothing went out: not echoed, not counted.
    QVERIFY(f.echoes.isEmpty());
    QCOMPARE(f.w.lblSCount->text(), QStringLiteral("00000"));
    // Once port 2 is present, the next SendCom opens it itself and sends, echoes and counts as
    // usual.
    f.port.present << 2;
    QVERIFY(f.transport.SendCom("ATT    "));
    QCOMPARE(f.port.sent(2), QByteArray("ATT    "));
    QCOMPARE(f.box(), colour::Green);
    QCOMPARE(f.echoes, (QList<QByteArray>{"ATT    "}));
    QCOMPARE(f.w.lblSCount->text(), QStringLiteral("1"));
}

void TestTransport::counterWraps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The counter is read as a number, incremented and written back unpadded: "00000" becomes "1".
    QTest::newRow("start") << "00000" << "1";
    QTest::newRow("9998") << "9998" << "9999";
    // The counter wraps after 9999 to "0", not to "10000".
    QTest::newRow("9999") << "9999" << "0";
    // Text that is not a number counts as 0, so the first send shows "1".
    QTest::newRow("garbage") << "abc" << "1";
}

void TestTransport::counterWraps()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    LinkFixture f;
    f.makeReady();
    f.w.lblSCount->setText(before);
    f.transport.SendCom("X");
    QCOMPARE(f.w.lblSCount->text(), after);
}

void TestTransport::dtrOffWritesNothing()
{
    LinkFixture f;
    f.makeReady();
    f.state.TerminalOpen = true;
    // With DTR off, the send is refused as a failure: nothing written, the box red, no echo and no
    // count.
    f.port.setDtr(false);
    QVERIFY(!f.transport.SendCom("ATT    "));
    QVERIFY(f.port.sent().isEmpty());
    QCOMPARE(f.box(), colour::Red);
    QVERIFY(f.echoes.isEmpty());
    QCOMPARE(f.w.lblSCount->text(), QStringLiteral("00000"));
}

// SendCom returns once no more than about a second of line time is queued.
void TestTransport::keepsAboutASecondQueued()
{
    LinkFixture f;
    f.makeReady();
    f.port.pacedOutput = true;
    // drainPerWait sets how many bytes the in-memory port lets go each time the sender waits, so
    // ten 1000-byte rows must block SendCom until the queue is back under the pacer's limit.
    f.port.drainPerWait = 100;
    const QByteArray row(1000, 'R');
    for (int i = 0; i < 10; ++i) {
        f.transport.SendCom(row);
        QVERIFY(f.port.outputPending() <= LinePacer::kAheadBytes);
    }
    // Nothing is dropped or reordered: bytes already sent plus those still pending equal the ten
    // rows in order.
    QCOMPARE(f.port.sent(1) + f.port.pendingOutput(), row.repeated(10));
}

// A drain sleeps by the line's clock: a second of it on a line that does
// not move asks stop() a few times, not hundreds; a cancel wakes it.
void TestTransport::drainSleepsAndWakes()
{
    LinkFixture f;
    f.makeReady();
    // 3000 bytes sit on the line and never drain, so only the stop callback can end the drain.
    f.port.linePending = 3000;
    QElapsedTimer clock;
    clock.start();
    int asked = 0;
    QVERIFY(!f.transport.DrainOutput([&] {
        ++asked;
        return clock.elapsed() >= 1000;
    }));
    // Sleeps of up to kLongestSleepMs each allow about one second divided by that length of stop()
    // calls, plus three for the first and last checks.
    QVERIFY2(asked <= 1000 / LinePacer::kLongestSleepMs + 3, qPrintable(QString::number(asked)));

    bool cancelled = false;
    asked = 0;
    // The zero-delay timer fires from the event loop while DrainOutput sleeps; wake() cuts that
    // sleep short instead of letting it run out.
    QTimer::singleShot(0, [&] {
        cancelled = true;
        LinePacer::wake();
    });
    QVERIFY(!f.transport.DrainOutput([&] {
        ++asked;
        return cancelled;
    }));
    // Two calls are expected: one before the sleep, which returns false, and one after the wake,
    // which sees the cancel.
    QCOMPARE(asked, 2);
    // A cancelled drain leaves the queue alone: all 3000 bytes are still pending.
    QCOMPARE(f.port.outputPending(), qint64(3000));
}

void TestTransport::resetBeforeSendKeepsQueuedBytes()
{
    LinkFixture f;
    f.makeReady();
    f.port.pacedOutput = true;
    f.transport.SendCom("first row");
    f.state.ResetPortBeforeSend = true;
    f.transport.SendCom("ARS    ");
    // Even with a port reset before the second send, the first row is kept and goes out ahead of
    // "ARS    ".
    QCOMPARE(f.port.sent(1) + f.port.pendingOutput(), QByteArray("first rowARS    "));
}

void TestTransport::bytesWaitUntilLinkReady()
{
    LinkFixture f;
    f.port.present << 1;
    f.state.CommPortNo = 1;
    // StartCom opens port 1, but without makeReady the link is not ready yet.
    f.ports.StartCom();
    f.port.feed("Logo 1,2,3,4,5,6,7,8,\r");
    QCOMPARE(f.port.bytesAvailable(), 22);
    f.ticks(5);
    QVERIFY(f.lines.isEmpty());
    // Until the link is ready, the heartbeat reads nothing: all 22 bytes stay in the port.
    QCOMPARE(f.port.bytesAvailable(), 22);
}

void TestTransport::completeReplyThroughHeartbeat()
{
    LinkFixture f;
    f.makeReady();
    // A large idle count shows that a reply resets it.
    f.state.LinkIdleTicks = 500;
    f.w.mnuUpLoadLogo->setEnabled(false);
    // The feed holds one full line ending in \r and the fragment "Logo 2,", which has no
    // terminator.
    f.port.feed("Logo 1,2,3,4,5,6,7,8,\rLogo 2,"); // the receive notification
    QVERIFY(f.lines.isEmpty());
    // The first tick does not hand on the reply; the expectation is that the second tick passes
    // both pieces to ProcessData, the fragment as its own line.
    f.ticks(1);
    QVERIFY(f.lines.isEmpty());
    f.ticks(1);
    QCOMPARE(f.lines, (QList<QByteArray>{"Logo 1,2,3,4,5,6,7,8,\r", "Logo 2,"}));
    QCOMPARE(f.box(), colour::Green);
    QCOMPARE(f.state.LinkIdleTicks, 1L); // 0 by the reply, then this tick's silence watch
    // A reply enables the logo upload menu again.
    QVERIFY(f.w.mnuUpLoadLogo->isEnabled());
}

void TestTransport::purgeOnlyTheInputSide()
{
    LinkFixture f;
    f.makeReady();
    f.port.pacedOutput = true;
    // With paced output, the picture row stays queued on the output side while the banner line
    // comes in.
    f.transport.SendCom(QByteArray(64, 'P')); // a picture row still going out
    f.port.feed("(C) Velmo 2024 QNDL\r");
    f.ticks(3);
    QCOMPARE(f.lines.size(), 1);
    QVERIFY(f.port.log.contains("purgeInput"));
    QVERIFY(!f.port.log.contains("purgeAll"));
    // Only the input was purged: the 64-byte row is still pending in full.
    QCOMPARE(f.port.pendingOutput(), QByteArray(64, 'P'));
}

void TestTransport::sdBlockGoesToSavePicture()
{
    LinkFixture f;
    f.makeReady();
    f.state.SDUploadMode = true;
    f.state.ReplyQuietTicks = 500;
    // The receive threshold is dropped to 1 for the SD block; once the 2052-byte block has been
    // handed to the picture saver, it is expected back at 11.
    f.port.setReceiveThreshold(1);
    f.ticks(10);
    QVERIFY(f.w.ProgressBar1->isVisibleTo(&f.window) || !f.w.ProgressBar1->isHidden());
    f.port.feed(QByteArray(2052, '\x55'));
    f.ticks(20);
    QCOMPARE(f.blocks.size(), 1);
    QCOMPARE(f.blocks[0].size(), 2052);
    QVERIFY(!f.state.SDUploadMode);
    QCOMPARE(f.port.receiveThresholdValue(), 11);
    QVERIFY(f.w.ProgressBar1->isHidden());
    QVERIFY(f.lines.isEmpty());
}

void TestTransport::hdChunksGoToUpload()
{
    LinkFixture f;
    f.makeReady();
    f.state.HDUploadMode = true;
    f.state.UploadRxCount = 0;
    QList<long> countsSeen;
    f.ctx.QNDL_Upload_do = [&](const QByteArray &c) {
        f.chunks << c;
        countsSeen << f.state.UploadRxCount;
    };
    // The stream is 7 + 300 + 1 = 308 bytes, ending in a 0xff byte.
    QByteArray stream = QByteArray("KZLOGO ") + QByteArray(300, '\x10') + '\xff';
    f.port.feed(stream);
    QCOMPARE(f.chunks.join(), stream);
    // Chunks are handed on at 128 and 256 bytes, then the remaining 52 bytes at 308, while the
    // count is still positive.
    QCOMPARE(countsSeen, (QList<long>{128, 256, 308})); // positive while the chunk is handed on
    // After the last chunk the count is stored negated and the upload mode is left.
    QCOMPARE(f.state.UploadRxCount, -308L);
    QVERIFY(!f.state.HDUploadMode);
    f.ticks(30);
    QVERIFY(f.lines.isEmpty());
}

void TestTransport::uploadStallIsReported_data()
{
    QTest::addColumn<int>("received");
    QTest::addColumn<QString>("text");
    const QString noAnswer = "The unit did not answer the logo upload request (no data for 12.5 s); nothing was "
                             "saved. Check that the unit is on and connected, then try again.";
    const QString stopped = "The logo upload from the unit stopped after %1 bytes (no data for 12.5 s); all %1 "
                            "bytes received were discarded and nothing was saved. Try again.";
    QTest::newRow("no answer") << 0 << noAnswer;
    QTest::newRow("100 bytes, none handed on") << 100 << stopped.arg(100);
    QTest::newRow("511 bytes, 384 handed on") << 511 << stopped.arg(511);
}

void TestTransport::uploadStallIsReported()
{
    QFETCH(int, received);
    QFETCH(QString, text);
    LinkFixture f;
    f.makeReady();
    f.state.HDUploadMode = true;
    f.port.feed(QByteArray(received, 'h'));
    // 499 quiet ticks are still within the limit; the 500th ends the upload, which matches the
    // text's 12.5 s at 25 ms a tick.
    f.ticks(499);
    QVERIFY(f.state.HDUploadMode);
    f.ticks(1);
    QVERIFY(!f.state.HDUploadMode);
    // A stalled upload resets the count to 0, whatever had been received or handed on.
    QCOMPARE(f.state.UploadRxCount, 0L);
    QCOMPARE(f.panelTitle(), QStringLiteral("Task incomplete"));
    QCOMPARE(f.panelText(), text);
    QVERIFY(f.lines.isEmpty());
    // Polling resumes.
    f.port.clearRecord();
    f.ticks(60);
    QVERIFY(!f.port.sent().isEmpty());
}

void TestTransport::failingInterpreterTakesTheLinkDown()
{
    LinkFixture f;
    f.makeReady();
    // The interpreter throws on every line, so the fixture's error path runs.
    f.ctx.ProcessData = [](const QByteArray &) { throw std::runtime_error("bad line"); };
    f.port.feed("Logo 1,2,3,4,5,6,7,8,\r");
    f.ticks(2);
    QCOMPARE(f.panelTitle(), QStringLiteral("RecvData"));
    QCOMPARE(f.panelText(), QStringLiteral("bad line 2"));
    // After the failure, the link is down, the port is closed, the box is red and there is exactly
    // one beep.
    QVERIFY(!f.state.LinkReady);
    QVERIFY(!f.port.isOpen());
    QCOMPARE(f.box(), colour::Red);
    QCOMPARE(f.dialogs.beeps, 1);
    QVERIFY(!f.w.mnuUpLoadLogo->isEnabled());
    // The heartbeat reopens the port within 41 ticks.
    f.ctx.ProcessData = [&](const QByteArray &l) { f.lines << l; };
    f.ticks(41);
    QVERIFY(f.port.isOpen());
}

void TestTransport::hangUpMidReplyRecovers()
{
    LinkFixture f;
    f.makeReady();
    f.port.feed("Logo 1,2,3,4,");
    // A port failure in the middle of a reply takes the link down and reports it in the
    // MSComm1_OnComm panel.
    f.port.fail("device vanished");
    QVERIFY(!f.state.LinkReady);
    QCOMPARE(f.box(), colour::Red);
    QCOMPARE(f.panelTitle(), QStringLiteral("MSComm1_OnComm"));
    // A second failure on the already closed port must add nothing to the panel.
    f.port.fail("again"); // already closed: nothing more
    QVERIFY2(f.panelText().startsWith(QStringLiteral("The line to COM1 (/dev/fake1) was lost (the system reported: device vanished).")),
             qPrintable(f.panelText()));
    // One line only: the second failure added no further line, separated by \r\n, to the report.
    QCOMPARE(f.panelText().split("\r\n").size(), 1);
    f.ticks(41); // reopened; the half reply was dropped with the port
    QVERIFY(f.lines.isEmpty());
    QVERIFY(f.port.isOpen());
    // After the reopen, 25 runs of the init timer bring the link back to ready before new replies
    // are read.
    for (int i = 0; i < 25; ++i)
        f.ports.tmrComInit_Timer();
    QVERIFY(f.state.LinkReady);
    f.port.feed("Logo 1,2,3,4,5,6,7,8,\r");
    f.ticks(2);
    // Only the new full line arrives: the half reply fed before the failure was lost with the old
    // port.
    QCOMPARE(f.lines, (QList<QByteArray>{"Logo 1,2,3,4,5,6,7,8,\r"}));
}

QTEST_MAIN(TestTransport)
#include "tst_transport.moc"
