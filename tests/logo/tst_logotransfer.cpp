// The logo send and erase on an in-memory port, the heartbeat driven tick by
// tick by the waits: what goes out, in which order, after how many ticks, and
// what is left behind on every way out.
#include "bmpfixture.h"
#include "transferrig.h"

#include "core/colour.h"
#include "link/unitword.h"
#include "logo/hdencoder.h"
#include "logo/keycolourmenus.h"
#include "logo/streams.h"
#include "link/replyinterpreter.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace fixture;

namespace {

const QByteArray kErase("    KZE    ");
const QByteArray kStart("    KZW");
const QByteArray kTrailer = QByteArray(6, char(0xFF)) + "end of transfer    \r\n";

long kHdEndWaitTicks()
{
    return LogoTransfer::kHdEndWaitTicks;
}

// A cancel after the erase went out leaves the store empty.
QString AbortedAfterErase(int slot)
{
    return QStringLiteral("Download aborted by user. Image %1 was erased and nothing was stored: send the logo again.")
        .arg(slot);
}

// A cancel during the rows: how many went out whole, and the erase; nothing
// of what the unit kept.
QString CancelledRows(int slot, int rowsSent, int rows, bool erased = true)
{
    QString s = QStringLiteral("Download aborted by user. The first %1 of the %2 rows of image %3 went out, whole, "
                               "before the end of the picture.")
                    .arg(rowsSent)
                    .arg(rows)
                    .arg(slot);
    if (erased)
        s += QStringLiteral(" The unit's store for image %1 was erased before the send.").arg(slot);
    return s;
}

// What an SD run stopped in its field rows adds: the rest of the rows were
// queued ahead of the restore, or could not be and the restore was left out.
const QString kSdRowsQueued = QStringLiteral(
    " The rest of the picture is queued for the unit ahead of the restore of TAKE and the fade rate.");
const QString kSdRestoreLeftOut = QStringLiteral(" TAKE and the fade rate were not restored, so that the unit does not "
                                                 "take them as picture bytes: cycle the power on the unit.");

// A run stopped by the port; rowsSent -1: before the picture stream began.
QString NotStored(int slot, const QString &reason, bool erased, int rowsSent = -1, int rows = 0)
{
    QString s = rowsSent < 0
        ? QStringLiteral("Image %1 was not stored: the line to the unit failed (%2).").arg(slot).arg(reason)
        : QStringLiteral("Image %1 was not stored whole: the line to the unit failed (%2) after at most %3 of its %4 "
                         "rows had gone out.")
              .arg(slot)
              .arg(reason)
              .arg(rowsSent)
              .arg(rows);
    if (erased)
        s += rowsSent < 0 ? QStringLiteral(" The unit's store for image %1 was erased: send the logo again once the "
                                           "unit is connected.")
                                .arg(slot)
                          : QStringLiteral(" The unit's store for image %1 was erased and holds at most those rows: "
                                           "send the logo again once the unit is connected.")
                                .arg(slot);
    else
        s += QStringLiteral(" Send the logo again once the unit is connected.");
    return s;
}

logo::Picture Picture24(int w, int h)
{
    QList<uint32_t> v;
    for (int i = 0; i < w * h; ++i)
        v << ((uint32_t(i * 37) & 0xFF) << 16 | (uint32_t(i * 11 + 5) & 0xFF) << 8 | (uint32_t(200 - i) & 0xFF));
    BmpLayout layout;
    layout.width = w;
    layout.height = h;
    layout.bits = 24;
    return ParsedPicture(WriteBmp(layout, v));
}

logo::Picture Picture1(int w, int h)
{
    QList<uint32_t> v;
    for (int i = 0; i < w * h; ++i)
        v << uint32_t((i / 3) & 1);
    BmpLayout layout;
    layout.width = w;
    layout.height = h;
    layout.bits = 1;
    layout.palette = {{0, 0, 0}, {255, 255, 255}};
    return ParsedPicture(WriteBmp(layout, v));
}

// The HD rows as the unit must receive them, from the encoder's words.
QList<QByteArray> HdRows(const logo::Picture &p)
{
    const logo::EncodedLogo e = logo::FetchLogo(p, {});
    QList<QByteArray> rows;
    for (int r = e.height - 1; r >= 0; --r) {
        QByteArray row;
        for (int c = 0; c < e.width; ++c) {
            const int word = e.pixels[r * e.width + c];
            row += char(word & 0xFF);
            row += char((word >> 8) & 0xFF);
        }
        rows << row;
    }
    return rows;
}

QByteArray Pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

// SD picture rows in wire order, each the 32 stored bytes of one row.
QList<QByteArray> SdRows(const QByteArray &data, const QList<int> &storedRows, bool negative)
{
    QList<QByteArray> rows;
    for (int r : storedRows) {
        QByteArray row = data.mid(r * 32, 32);
        if (negative)
            for (char &c : row)
                c = char(~uchar(c));
        rows << row;
    }
    return rows;
}

void PrepareHd(TransferRig &rig, const logo::Picture &p, int slot = 1)
{
    rig.makeReady();
    rig.selectSlot(slot);
    rig.setPicture(slot, p);
}

// An HD send of p, no word from the unit, stopped by CANCEL (or quitting)
// once the stream's start and two rows are written.
void StopAfterTwoRows(TransferRig &rig, const logo::Picture &p, bool quit)
{
    PrepareHd(rig, p);
    rig.unitConfirms = false;
    rig.onPump = [&rig, quit] {
        if (rig.texts().size() == 3 && !rig.transfer.DownloadAbort)
            quit ? rig.transfer.stopForQuit() : rig.transfer.btn_download_Click();
    };
}

void PrepareSd(TransferRig &rig, int lines = 64)
{
    rig.makeReady();
    rig.selectSlot(1);
    rig.state.LogoLines = lines;
    rig.setPicture(1, Picture1(256, lines));
    rig.logoData[1] = Pattern(2048);
}

// Nothing left set after a run, whichever way it ended.
void VerifyReleased(TransferRig &rig)
{
    QVERIFY(!rig.state.SuspendTraffic);
    QVERIFY(!rig.state.LogoTransferRunning);
    QVERIFY(!rig.transfer.transferRunning());
    QVERIFY(rig.w.ProgressBar1->isHidden());
    QVERIFY(rig.w.btn_download->isHidden());
    QVERIFY(!rig.transfer.DownloadAbort);
    QCOMPARE(rig.w.lblUpLoadStatus->text(), QString());
}

} // namespace

class TestLogoTransfer : public QObject
{
    Q_OBJECT
private slots:
    void hdSendIsEraseThenStream();
    void cancelInCautionBoxSendsNothing();
    void eraseWait_data();
    void eraseWait();
    void guards_data();
    void guards();
    void cancelDuringEncodingSendsNothing();
    void cancelDuringEraseWait();
    void pictureReplacedWhileEncoded();
    void cancelDuringRows_data();
    void cancelDuringRows();
    void cancelOnAStalledLineSaysAtMost();
    void portFailsAfterTheCancelledRowsSaysAtMost();
    void wordAfterACancel_data();
    void wordAfterACancel();
    void longRowGoesOutWholeAndFollowsTheWire();
    void portFailureStopsHdRowsTrailerStillSent();
    void diagnosticsSendDoesNotErase();
    void unitsWordOnTheStore_data();
    void unitsWordOnTheStore();
    void cancelNoteWaitsForTheWord_data();
    void cancelNoteWaitsForTheWord();
    void storeReplyWaitCoversASlowerLine_data();
    void storeReplyWaitCoversASlowerLine();
    void textExportSendsNothing();
    void sdSend_data();
    void sdSend();
    void sdHalfHeightPicture();
    void portFailureStopsSdRowsRestoreStillSent();
    void sdStalledLineKeepsRowsAheadOfRestore();
    void unpluggedRunEndsAndSaysSo_data();
    void unpluggedRunEndsAndSaysSo();
    void othersRefusedWhileRunning();
    void runSlotTimeToGoAndRunEnded();
    void phaseFollowsTheRun_data();
    void phaseFollowsTheRun();
    void windowClosingDuringHdRows();
    void windowClosingDuringSdWait();
    void transparentKey_data();
    void transparentKey();
    void oneBitColour_data();
    void oneBitColour();
};

void TestLogoTransfer::hdSendIsEraseThenStream()
{
    TransferRig rig;
    const logo::Picture p = Picture24(6, 4);
    PrepareHd(rig, p, 3);
    rig.onTick = [&] {
        if (rig.ticks == 5)
            rig.state.EraseDone = true;
    };
    rig.transfer.mnuDownloadLogotoRam_Click();

    QCOMPARE(rig.dialogs.asked.size(), 1);
    QCOMPARE(rig.dialogs.asked.first(),
             QString("Are You Sure?|Caution, This action will erase the currently selected image and \r\n"
                     " will download and store the new image.\r\n"
                     "If download fails, cycle the power on the QNDL and repeat."));
    QList<QByteArray> expected{kErase, kStart};
    expected << HdRows(p) << kTrailer;
    QCOMPARE(rig.texts(), expected);
    // The same bytes as the shared stream definition.
    QCOMPARE(rig.port.sent(), kErase + logo::Joined(logo::HdImageStream(logo::FetchLogo(p, {}))));
    QCOMPARE(rig.state.CurrentLogo, 3);
    QCOMPARE(rig.w.lblCopyRight->text(), QString("Sending Image"));
    QVERIFY(!rig.state.EraseDone);
    QCOMPARE(rig.dialogs.beeps, 0);
    VerifyReleased(rig);
}

void TestLogoTransfer::cancelInCautionBoxSendsNothing()
{
    TransferRig rig;
    PrepareHd(rig, Picture24(4, 2));
    rig.dialogs.buttons << QMessageBox::Cancel;
    rig.transfer.mnuDownloadLogotoRam_Click();
    QCOMPARE(rig.port.sent(), QByteArray());
    QCOMPARE(rig.ticks, 0);
    VerifyReleased(rig);
}

void TestLogoTransfer::eraseWait_data()
{
    QTest::addColumn<int>("replyAt"); // tick of the erase-done reply, -1 none
    QTest::addColumn<int>("firstTick");
    QTest::addColumn<int>("lastTick");
    QTest::newRow("no reply: 400 ticks") << -1 << 400 << 400;
    QTest::newRow("reply at tick 30") << 30 << 30 << 31;
    QTest::newRow("reply at the first tick") << 1 << 1 << 2;
}

void TestLogoTransfer::eraseWait()
{
    QFETCH(int, replyAt);
    QFETCH(int, firstTick);
    QFETCH(int, lastTick);
    TransferRig rig;
    PrepareHd(rig, Picture24(4, 2));
    long startAt = -1;
    const auto watch = [&] {
        if (startAt < 0 && rig.port.sent().contains(kStart))
            startAt = rig.ticks;
    };
    rig.onTick = [&] {
        watch();
        if (rig.ticks == replyAt)
            rig.state.EraseDone = true;
    };
    rig.onPump = watch;
    rig.transfer.mnuDownloadLogotoRam_Click();
    QVERIFY2(startAt >= firstTick && startAt <= lastTick, qPrintable(QString::number(startAt)));
    QVERIFY(rig.port.sent().startsWith(kErase + kStart));
    QVERIFY(rig.port.sent().endsWith(kTrailer));
    QCOMPARE(rig.panelText(), QString()); // a time-out shows nothing
    QCOMPARE(rig.ticks, startAt + 2);     // and the 2-tick wait at the end
    VerifyReleased(rig);
}

void TestLogoTransfer::guards_data()
{
    QTest::addColumn<bool>("hd");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("beeps");
    const QString noFile = "You Need to Open a Logo File First!";
    QTest::newRow("commands held") << true << "hold" << "" << "" << 0;
    QTest::newRow("link not ready") << true << "notready"
                                    << "The logo was not sent: the COM port has only just been opened and the link "
                                       "is not ready yet. Try again in a few seconds."
                                    << "Communication Error!" << 1;
    QTest::newRow("no port chosen") << true << "noport" << "No Valid COM Port Selected" << "Communication Error!" << 1;
    QTest::newRow("port closed since it opened")
        << true << "closed"
        << "The logo was not sent: COM1 (/dev/fake1) is closed: the line to the unit was lost or fell silent. Check "
           "that the unit is powered and its cable plugged in: the port is opened again as soon as the device is "
           "there."
        << "Communication Error!" << 1;
    QTest::newRow("slot above 4") << true << "slot5" << "No logo was selected for download" << "No Logo" << 0;
    QTest::newRow("slot never loaded") << true << "nopicture" << noFile << "ERROR!" << 1;
    QTest::newRow("picture the encoder refuses") << true << "oddwidth" << noFile << "ERROR!" << 1;
    QTest::newRow("SD: slot never loaded") << false << "nopicture" << noFile << "ERROR!" << 1;
    QTest::newRow("SD: colour picture in the slot") << false << "colour" << noFile << "ERROR!" << 1;
}

void TestLogoTransfer::guards()
{
    QFETCH(bool, hd);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, beeps);
    TransferRig rig(hd);
    rig.makeReady();
    rig.selectSlot(1);
    rig.setPicture(1, hd ? Picture24(4, 2) : Picture1(256, 64));
    rig.logoData[1] = Pattern(2048);
    if (setup == "hold")
        rig.state.HoldCommands = true;
    else if (setup == "notready")
        rig.state.LinkReady = false;
    else if (setup == "closed")
        rig.port.close();
    else if (setup == "noport") {
        rig.port.close();
        rig.state.CommPortNo = 0;
    }
    else if (setup == "slot5")
        rig.selectSlot(5);
    else if (setup == "nopicture")
        rig.pictures.clear();
    else if (setup == "oddwidth")
        rig.setPicture(1, Picture24(3, 2));
    else if (setup == "colour")
        rig.setPicture(1, Picture24(256, 64));
    rig.port.clearRecord();

    rig.transfer.mnuDownloadLogotoRam_Click();
    QCOMPARE(rig.port.sent(), QByteArray()); // above all, no erase
    QCOMPARE(rig.panelText(), message);
    if (!message.isEmpty())
        QCOMPARE(rig.panelTitle(), title);
    QCOMPARE(rig.dialogs.beeps, beeps);
    QCOMPARE(rig.ticks, 0);
    rig.state.HoldCommands = false;
    VerifyReleased(rig);
}

void TestLogoTransfer::cancelDuringEncodingSendsNothing()
{
    TransferRig rig;
    PrepareHd(rig, Picture24(64, 20)); // 1280 pixels: the encoder yields at 0, 512, 1024
    int yields = 0;
    rig.onPump = [&] {
        if (++yields == 3)
            rig.w.btn_download->click(); // the button is live while the picture is encoded
    };
    rig.transfer.connectControls();
    rig.transfer.mnuDownloadLogotoRam_Click();
    QCOMPARE(rig.port.sent(), QByteArray());
    QCOMPARE(rig.panelText(), QString("Download aborted by user."));
    QCOMPARE(rig.panelTitle(), QString("PicToTQ"));
    QCOMPARE(rig.dialogs.beeps, 1);
    VerifyReleased(rig);
}

void TestLogoTransfer::cancelDuringEraseWait()
{
    TransferRig rig;
    PrepareHd(rig, Picture24(8, 4), 2);
    rig.onTick = [&] {
        if (rig.ticks == 3)
            rig.w.btn_download->click();
    };
    rig.transfer.connectControls();
    rig.transfer.mnuDownloadLogotoRam_Click();
    QCOMPARE(rig.texts(), QList<QByteArray>{kErase});
    QCOMPARE(rig.panelText(), AbortedAfterErase(2));
    QCOMPARE(rig.panelTitle(), QString("PicToTQ"));
    QCOMPARE(rig.dialogs.beeps, 1);
    VerifyReleased(rig);
}

// The window runs while the picture is encoded; a file loaded into the slot
// then replaces the slot's picture. The run sends the picture it started
// with, which it keeps alive itself.
void TestLogoTransfer::pictureReplacedWhileEncoded()
{
    TransferRig rig;
    const logo::Picture p = Picture24(64, 20); // the encoder yields at 0, 512 and 1024 pixels
    PrepareHd(rig, p);
    int yields = 0;
    rig.onPump = [&] {
        if (++yields == 2)
            rig.setPicture(1, Picture24(16, 2)); // the slot's old picture is let go
    };
    rig.transfer.PicToTQ();
    QList<QByteArray> expected{kStart};
    expected << HdRows(p) << kTrailer;
    QCOMPARE(rig.texts(), expected);
    VerifyReleased(rig);
}

void TestLogoTransfer::cancelDuringRows_data()
{
    QTest::addColumn<bool>("erase"); // Send Logo to QNDL, or the diagnostics send
    QTest::addColumn<int>("pumpAfterRow1"); // which pump after row 1 went out clicks CANCEL
    QTest::addColumn<int>("rowsSent");
    // Rows 130 pixels wide: the window runs at columns 0, 64 and 128 of each
    // row and once after it.
    QTest::newRow("between rows") << true << 1 << 2;
    QTest::newRow("while the next row is built") << true << 2 << 3;
    QTest::newRow("late in the next row") << true << 4 << 3;
    // The diagnostics "Send Logo" has CANCEL Download too.
    QTest::newRow("diagnostics send, between rows") << false << 1 << 2;
    QTest::newRow("diagnostics send, in the next row") << false << 2 << 3;
}

void TestLogoTransfer::cancelDuringRows()
{
    QFETCH(bool, erase);
    QFETCH(int, pumpAfterRow1);
    QFETCH(int, rowsSent);
    TransferRig rig;
    const logo::Picture p = Picture24(130, 6);
    PrepareHd(rig, p);
    rig.onTick = [&] {
        if (rig.ticks == 3)
            rig.state.EraseDone = true;
    };
    const int firstRowAt = erase ? 4 : 3; // texts once row 2 went out
    int since = 0;
    rig.onPump = [&] {
        if (rig.texts().size() == firstRowAt && ++since == pumpAfterRow1) {
            QVERIFY(rig.w.btn_download->isVisibleTo(&rig.window));
            rig.transfer.btn_download_Click();
        }
    };
    if (erase)
        rig.transfer.mnuDownloadLogotoRam_Click();
    else
        rig.transfer.PicToTQ();
    QList<QByteArray> expected{kStart};
    if (erase)
        expected.prepend(kErase);
    expected << HdRows(p).mid(0, rowsSent) << kTrailer;
    QCOMPARE(rig.texts(), expected);
    // How many rows went out, and the erase; the unit's word (here at
    // once) is the reply interpreter's to show.
    QCOMPARE(rig.panelText(), CancelledRows(1, rowsSent, 6, erase));
    QCOMPARE(rig.panelTitle(), QString("PicToTQ"));
    QCOMPARE(rig.state.LastStream.rowsSent, rowsSent);
    QCOMPARE(rig.state.LastStream.erased, erase);
    VerifyReleased(rig);
}

// CANCEL, then the line stops carrying bytes (the port stays open): what
// the cancel said of the rows that went out is taken back, and the run says
// that at most those rows went out.
void TestLogoTransfer::cancelOnAStalledLineSaysAtMost()
{
    TransferRig rig;
    const logo::Picture p = Picture24(130, 6);
    PrepareHd(rig, p);
    rig.port.pacedOutput = true;
    rig.port.drainPerWait = 1 << 20;
    rig.onPump = [&] {
        if (rig.port.log.filter("write ").size() == 3 && !rig.transfer.DownloadAbort) {
            rig.transfer.btn_download_Click(); // the start and two rows written
            rig.port.drainPerWait = 0;
        }
    };
    rig.transfer.PicToTQ();
    QList<QByteArray> expected{kStart};
    expected << HdRows(p).mid(0, 2) << kTrailer;
    QCOMPARE(rig.port.sent() + rig.port.pendingOutput(), expected.join());
    QVERIFY(rig.port.isOpen());
    QVERIFY2(!rig.panelText().contains("went out, whole"), qPrintable(rig.panelText()));
    QCOMPARE(rig.panelText().split("\r\n").last(),
             "Download aborted by user. " + NotStored(1, "the line did not carry the last bytes in time", false, 2, 6));
    QVERIFY(rig.state.LastStream.rowsAtMost);
    VerifyReleased(rig);
}

// CANCEL, the rows handed over and the trailer leave, then the port fails in
// the short wait after them: the cancel's line on the rows that went out is
// taken back, and the run says that at most those rows went out.
void TestLogoTransfer::portFailsAfterTheCancelledRowsSaysAtMost()
{
    TransferRig rig;
    const logo::Picture p = Picture24(130, 6);
    StopAfterTwoRows(rig, p, false);
    bool cancelSaid = false;
    rig.onTick = [&] {
        if (rig.port.isOpen() && rig.port.sent().endsWith(kTrailer)) {
            cancelSaid = rig.panelText().contains(CancelledRows(1, 2, 6, false));
            rig.port.fail("device gone");
        }
    };
    rig.transfer.PicToTQ();
    QList<QByteArray> expected{kStart};
    expected << HdRows(p).mid(0, 2) << kTrailer;
    QCOMPARE(rig.port.sent(), expected.join());
    QVERIFY(cancelSaid);
    QVERIFY2(!rig.panelText().contains("went out, whole"), qPrintable(rig.panelText()));
    QCOMPARE(rig.panelText().split("\r\n").last(),
             "Download aborted by user. " + NotStored(1, "device gone", false, 2, 6));
    QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
    QVERIFY(rig.state.LastStream.rowsAtMost);
    VerifyReleased(rig);
}

void TestLogoTransfer::wordAfterACancel_data()
{
    QTest::addColumn<int>("verdict"); // what the unit says on the cut stream (0: nothing)
    QTest::addColumn<bool>("quit");   // Yes to quitting instead of CANCEL Download
    QTest::newRow("stored") << 1 << false;
    QTest::newRow("refused") << 2 << false;
    QTest::newRow("no word") << 0 << false;
    QTest::newRow("quitting") << 0 << true;
}

// After a cancel that cut the picture short the unit's word on it is
// awaited as after a whole picture; quitting does not wait for it.
void TestLogoTransfer::wordAfterACancel()
{
    QFETCH(int, verdict);
    QFETCH(bool, quit);
    TransferRig rig;
    const logo::Picture p = Picture24(130, 6);
    StopAfterTwoRows(rig, p, quit);
    long trailerAt = -1;
    bool buttonInWordWait = false;
    rig.onTick = [&] {
        if (trailerAt < 0 && rig.port.sent().endsWith(kTrailer))
            trailerAt = rig.ticks;
        // Waiting for the word, nothing is left to cancel.
        if (trailerAt >= 0 && rig.ticks > trailerAt + kHdEndWaitTicks())
            buttonInWordWait |= rig.w.btn_download->isVisibleTo(&rig.window);
        if (verdict > 0 && trailerAt >= 0)
            rig.state.StoreVerdict = verdict;
    };
    rig.transfer.PicToTQ();
    QList<QByteArray> expected{kStart};
    expected << HdRows(p).mid(0, 2) << kTrailer;
    QCOMPARE(rig.texts(), expected);
    const long waited = unitword::ReplyTicks(7 + 2 * 260 + 27);
    QString panel = CancelledRows(1, 2, 6, false);
    if (verdict == 0 && !quit) {
        const QString silence = QStringLiteral("Image 1 was cut short, and the unit did not say what it kept (no "
                                               "\"KZPGM\" or \"KZERR\" within %1 s). Send the logo again.")
                                    .arg((waited + 39) / 40);
        // The cancel's own text stays up (nothing was stored whole) until OK.
        panel += QStringLiteral("\r\n") + silence;
        QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
        // Taken back should the word come after all.
        QCOMPARE(rig.state.LastStream.warning, silence);
        QCOMPARE(rig.ticks, kHdEndWaitTicks() + waited);
        QVERIFY(!buttonInWordWait);
    } else if (quit) {
        QCOMPARE(rig.ticks, kHdEndWaitTicks());
        // Quitting, not the operator's CANCEL, stopped the send.
        panel.replace("Download aborted by user.", "The send was stopped because the program was asked to quit.");
    } else {
        QVERIFY2(rig.ticks <= kHdEndWaitTicks() + 2, qPrintable(QString::number(rig.ticks)));
    }
    QCOMPARE(rig.panelText(), panel);
    VerifyReleased(rig);
}

void TestLogoTransfer::longRowGoesOutWholeAndFollowsTheWire()
{
    TransferRig rig;
    const logo::Picture p = Picture24(1300, 3); // rows of 2600 bytes
    PrepareHd(rig, p);
    rig.port.pacedOutput = true;
    rig.port.drainPerWait = 300;
    qint64 mostQueued = 0;
    rig.onPump = [&] { mostQueued = qMax(mostQueued, rig.port.bytesToWrite()); };
    rig.transfer.PicToTQ();
    rig.port.close(); // what is still queued leaves on close
    const QList<QByteArray> texts = rig.texts();
    QCOMPARE(texts.size(), 5);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(texts[i].size(), 2600);
    // The next row is built only once the line is down to about a second of
    // its time: never more than that and one whole row are queued.
    QVERIFY2(mostQueued <= 960 + 2600, qPrintable(QString::number(mostQueued)));
    QCOMPARE(rig.port.sent(), logo::Joined(logo::HdImageStream(logo::FetchLogo(p, {}))));
}

void TestLogoTransfer::portFailureStopsHdRowsTrailerStillSent()
{
    TransferRig rig;
    const logo::Picture p = Picture24(8, 6);
    PrepareHd(rig, p);
    rig.onPump = [&] {
        if (rig.texts().size() == 3 && rig.port.isOpen())
            rig.port.fail("device gone"); // after the second row
    };
    rig.transfer.PicToTQ();
    const QList<QByteArray> texts = rig.texts();
    QList<QByteArray> expected{kStart};
    expected << HdRows(p).mid(0, 2) << kTrailer; // the trailer on the port opened again
    QCOMPARE(texts, expected);
    QCOMPARE(rig.panelText().split("\r\n").last(), NotStored(1, "device gone", false, 2, 6));
    QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
    // The unit's word, should it come, is read as on at most those rows.
    QCOMPARE(rig.state.LastStream.rowsSent, 2);
    QVERIFY(rig.state.LastStream.rowsAtMost);
    VerifyReleased(rig);
}

void TestLogoTransfer::unitsWordOnTheStore_data()
{
    QTest::addColumn<int>("verdict"); // what the unit says after the stream (0: nothing; -1: CANCEL instead)
    QTest::addColumn<QString>("panel");
    QTest::newRow("stored") << 1 << QString();
    QTest::newRow("refused") << 2 << QString(); // the reply itself is the message
    QTest::newRow("no word")
        << 0
        << QString("Image 1 went out whole, but the unit did not confirm that it stored it (no \"KZPGM\" "
                   "within 11 s). Check the unit, then send the logo again.");
    // CANCEL (or quitting) while the word is awaited: the run ends at once
    // and says that the picture went out whole, unconfirmed as yet; a word
    // coming later is the interpreter's to show.
    QTest::newRow("cancel while awaited")
        << -1
        << QString("CANCEL Download came after image 1 had gone out whole; the unit had not yet confirmed that it "
                   "stored it.");
}

void TestLogoTransfer::unitsWordOnTheStore()
{
    QFETCH(int, verdict);
    QFETCH(QString, panel);
    TransferRig rig;
    PrepareHd(rig, Picture24(4, 2));
    rig.unitConfirms = false;
    rig.onTick = [&] {
        if (verdict > 0 && rig.port.sent().endsWith(kTrailer))
            rig.state.StoreVerdict = verdict;
        if (verdict < 0 && rig.port.sent().endsWith(kTrailer))
            rig.transfer.btn_download_Click();
    };
    rig.transfer.PicToTQ();
    QVERIFY(rig.port.sent().endsWith(kTrailer));
    QCOMPARE(rig.panelText(), panel);
    if (verdict == 0) {
        QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
        // 10 s and 5% of the 50 bytes' line time, from the end of the stream.
        QCOMPARE(rig.ticks, 2 + unitword::ReplyTicks(50));
    }
    if (verdict < 0) {
        QVERIFY2(rig.ticks <= 4, qPrintable(QString::number(rig.ticks)));
        QCOMPARE(rig.panelTitle(), QString("Note!"));
    }
    VerifyReleased(rig);
}

void TestLogoTransfer::cancelNoteWaitsForTheWord_data()
{
    QTest::addColumn<int>("wordAfter"); // ticks after the run when the unit says "KZPGM"; -1: never
    QTest::addColumn<QString>("next");  // the title of what the panel says next
    QTest::addColumn<QString>("left");  // the panel 20 s after the run
    const QString none = "Image 1 went out whole, but the unit did not confirm that it stored it (no \"KZPGM\" "
                         "within 11 s). Check the unit, then send the logo again.";
    QTest::newRow("the word comes") << 100 << "Task Done" << "";
    QTest::newRow("no word") << -1 << "Task incomplete" << none;
    // The failure goes with its cause too: the word came after all.
    QTest::newRow("the word after the failure") << 600 << "Task incomplete" << "";
}

// CANCEL after the whole picture went out ends the run at once; the note
// that the unit had not yet confirmed it waits for the unit's word: the word
// takes it away (its own note says what the unit did), and without it the
// note turns into the failure that the word never came.
void TestLogoTransfer::cancelNoteWaitsForTheWord()
{
    QFETCH(int, wordAfter);
    QFETCH(QString, next);
    QFETCH(QString, left);
    TransferRig rig;
    ReplyInterpreter interp(rig.ctx);
    PrepareHd(rig, Picture24(4, 2));
    rig.unitConfirms = false;
    rig.onTick = [&] {
        if (rig.port.sent().endsWith(kTrailer))
            rig.transfer.btn_download_Click();
    };
    rig.transfer.PicToTQ();
    rig.onTick = {};
    QCOMPARE(rig.panelText(), QString("CANCEL Download came after image 1 had gone out whole; the unit had not yet "
                                      "confirmed that it stored it."));
    QCOMPARE(rig.panelTitle(), QString("Note!"));
    QString told;
    for (int t = 0; t < 800; ++t) {
        if (t == wordAfter)
            interp.ProcessData("    KZPGM    \r");
        rig.heartbeat.tmr_Delay_Timer();
        if (rig.panelShown() && !rig.panelText().startsWith("CANCEL") && told.isEmpty())
            told = rig.panelTitle() + ": " + rig.panelText();
        if (wordAfter >= 0 && t == wordAfter + 1)
            QCOMPARE(rig.panelText(), QString("Image 1 has been downloaded and saved."));
    }
    QVERIFY2(told.startsWith(next + ": Image 1 "), qPrintable(told));
    QCOMPARE(rig.panelShown() ? rig.panelText() : QString(), left);
}

void TestLogoTransfer::storeReplyWaitCoversASlowerLine_data()
{
    QTest::addColumn<qint64>("streamBytes");
    QTest::addColumn<long>("ticks");
    QTest::newRow("nothing") << qint64(0) << 400L;
    QTest::newRow("4 x 2") << qint64(50) << 401L;
    QTest::newRow("256 x 64") << qint64(7 + 32768 + 27) << 469L;
    QTest::newRow("512 x 256") << qint64(7 + 262144 + 27) << 947L;
    QTest::newRow("512 x 512") << qint64(7 + 524288 + 27) << 1493L;
}

// The unit's word is awaited 10 s and 5% of the stream's line time after
// its estimated end: on a line 5% slower than 960 bytes a second the last
// byte reaches the unit within that, with 10 s to spare for the word.
void TestLogoTransfer::storeReplyWaitCoversASlowerLine()
{
    QFETCH(qint64, streamBytes);
    QFETCH(long, ticks);
    QCOMPARE(unitword::ReplyTicks(streamBytes), ticks);
    const double lateS = double(streamBytes) / (960.0 / 1.05) - double(streamBytes) / 960.0;
    QVERIFY(ticks * 0.025 >= lateS + 10.0);
}

void TestLogoTransfer::diagnosticsSendDoesNotErase()
{
    TransferRig rig;
    const logo::Picture p = Picture1(16, 3);
    PrepareHd(rig, p, 4);
    bool buttonShown = false;
    rig.onPump = [&] { buttonShown |= rig.w.btn_download->isVisibleTo(&rig.window); };
    rig.transfer.PicToTQ();
    QList<QByteArray> expected{kStart};
    expected << HdRows(p) << kTrailer;
    QCOMPARE(rig.texts(), expected);
    QVERIFY(rig.dialogs.asked.isEmpty());
    // CANCEL Download is offered for every HD picture stream.
    QVERIFY(buttonShown);
    QCOMPARE(rig.ticks, 2);
    VerifyReleased(rig);
}

void TestLogoTransfer::textExportSendsNothing()
{
    TransferRig rig;
    const logo::Picture p = Picture24(4, 2);
    PrepareHd(rig, p);
    QList<logo::PixelWord> words;
    rig.transfer.hooks.WriteTextFile = [&](const logo::EncodedLogo &e) { words = e.pixels; };
    rig.transfer.PicToTQ(LogoTransfer::Purpose::TextExport);
    QCOMPARE(rig.port.sent(), QByteArray());
    QCOMPARE(words, logo::FetchLogo(p, {}).pixels);
    VerifyReleased(rig);
}

void TestLogoTransfer::sdSend_data()
{
    QTest::addColumn<bool>("takeOn");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<int>("fade");
    QTest::newRow("TAKE on, fade 100") << true << false << 100;
    QTest::newRow("TAKE off, negative, fade 100") << false << true << 100;
    QTest::newRow("TAKE on, negative, fade 37") << true << true << 37;
}

void TestLogoTransfer::sdSend()
{
    QFETCH(bool, takeOn);
    QFETCH(bool, negative);
    QFETCH(int, fade);
    TransferRig rig(false);
    PrepareSd(rig);
    colour::setBackColour(rig.w.optTAKE, takeOn ? colour::Green : colour::ButtonFace);
    rig.w.hscrFade->setValue(fade);
    rig.w.NEGATE->setChecked(negative);
    QStringList statuses;
    rig.onTick = [&] {
        const QString s = rig.w.lblUpLoadStatus->text();
        if (statuses.isEmpty() || statuses.last() != s)
            statuses << s;
    };
    rig.transfer.mnuDownloadLogotoRam_Click();

    QList<int> order;
    for (int r = 62; r >= 0; r -= 2)
        order << r;
    for (int r = 63; r >= 1; r -= 2)
        order << r;
    QList<QByteArray> expected{"ARS    ", QByteArray("AFR\0", 4), "AT0", "ALD"};
    expected << SdRows(Pattern(2048), order, negative);
    if (takeOn)
        expected << "AT1";
    const QByteArray fadeText = "AFR" + QByteArray(1, char(100 - fade));
    expected << fadeText << fadeText;
    QCOMPARE(rig.texts(), expected);
    QVERIFY(rig.dialogs.asked.isEmpty()); // no caution box, no erase on an SD unit
    // The fixed waits, and nothing else, pace the transfer.
    QCOMPARE(rig.ticks, 12 + 10 + 10 + 2 + 5 + (takeOn ? 12 : 0) + 12 + 6);
    QStringList phases{"Preparing For Download", "Turning TAKE OFF", "Starting Download", "Sending Even Field"};
    if (takeOn)
        phases << "Restoring Settings";
    QCOMPARE(statuses, phases);
    VerifyReleased(rig);
}

void TestLogoTransfer::sdHalfHeightPicture()
{
    TransferRig rig(false);
    PrepareSd(rig, 32);
    rig.transfer.PicToTQ();
    QList<int> order;
    for (int r = 31; r >= 0; --r)
        order << r;
    const QList<QByteArray> rows = rig.texts().mid(4, 64);
    QCOMPARE(rows, SdRows(Pattern(2048), order + order, false));
    VerifyReleased(rig);
}

void TestLogoTransfer::portFailureStopsSdRowsRestoreStillSent()
{
    TransferRig rig(false);
    PrepareSd(rig);
    colour::setBackColour(rig.w.optTAKE, colour::Green);
    rig.w.hscrFade->setValue(60);
    // The rows go out back to back; the terminal echo sees each one.
    int seen = 0;
    rig.state.TerminalOpen = true;
    rig.ctx.TerminalEcho = [&](const QByteArray &) {
        if (++seen == 4 + 10 && rig.port.isOpen())
            rig.port.fail("device gone");
    };
    rig.transfer.PicToTQ();
    const QList<QByteArray> texts = rig.texts();
    // The port fails as the 10th row is handed over; that row goes out on
    // the port opened again. The unit still counts the field bytes: the
    // rest of the rows go ahead of the restore, never the restore into them.
    QList<int> order;
    for (int r = 62; r >= 0; r -= 2)
        order << r;
    for (int r = 63; r >= 1; r -= 2)
        order << r;
    QCOMPARE(texts.size(), 4 + 64 + 3);
    QCOMPARE(texts.mid(4, 64), SdRows(Pattern(2048), order, false));
    QCOMPARE(texts.mid(68), (QList<QByteArray>{"AT1", "AFR(", "AFR("}));
    QCOMPARE(rig.panelText().split("\r\n").last(), NotStored(1, "device gone", false) + kSdRowsQueued);
    QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
    VerifyReleased(rig);
}

// The line stalls in the field rows: no byte leaves, the port stays open.
// The unit still counts the rows after "ALD": what is owed of them is
// queued first, then the restore; nothing but field rows follows "ALD" on
// the line.
void TestLogoTransfer::sdStalledLineKeepsRowsAheadOfRestore()
{
    TransferRig rig(false);
    PrepareSd(rig);
    colour::setBackColour(rig.w.optTAKE, colour::Green);
    rig.w.hscrFade->setValue(60);
    rig.port.pacedOutput = true;
    rig.port.drainPerWait = 320;
    rig.onPump = [&] {
        // Ten rows handed over: the line stops carrying anything.
        if (rig.texts().size() >= 4 + 10)
            rig.port.drainPerWait = 0;
    };
    rig.transfer.PicToTQ();
    QVERIFY(rig.port.isOpen());
    QList<int> order;
    for (int r = 62; r >= 0; r -= 2)
        order << r;
    for (int r = 63; r >= 1; r -= 2)
        order << r;
    const QList<QByteArray> rows = SdRows(Pattern(2048), order, false);
    // Written in this order: the settings, "ALD", every row, the restore;
    // what the line did not carry is still queued in the port.
    QList<QByteArray> expected{"ARS    ", QByteArray("AFR\0", 4), "AT0", "ALD"};
    expected << rows << "AT1" << "AFR(" << "AFR(";
    QCOMPARE(rig.port.sent() + rig.port.pendingOutput(), expected.join());
    QCOMPARE(rig.port.log.filter("write ").size(), expected.size());
    // On the line after "ALD": field rows only, as far as the line carried.
    const QByteArray wire = rig.port.sent();
    const qsizetype ald = wire.indexOf("ALD");
    QVERIFY(ald > 0);
    const QByteArray after = wire.mid(ald + 3);
    QVERIFY2(after.size() < 2048, qPrintable(QString::number(after.size())));
    QCOMPARE(after, rows.join().left(after.size()));
    QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
    QCOMPARE(rig.panelText().split("\r\n").last(),
             NotStored(1, "the line did not carry the bytes queued for it", false) + kSdRowsQueued);
    VerifyReleased(rig);
}

void TestLogoTransfer::unpluggedRunEndsAndSaysSo_data()
{
    QTest::addColumn<bool>("hd");
    QTest::addColumn<bool>("viaMenu"); // Send Logo to QNDL (HD: with the erase) or the diagnostics send
    QTest::addColumn<int>("failAtTick"); // -1: at the write count below
    QTest::addColumn<int>("failAtWrite");
    QTest::addColumn<int>("written"); // texts that reached the wire
    QTest::addColumn<bool>("erased");
    QTest::addColumn<int>("rowsSent"); // HD picture rows that went out; -1: no picture stream
    QTest::newRow("HD, during the erase wait") << true << true << 3 << -1 << 1 << true << -1;
    QTest::newRow("HD, after the second row") << true << true << -1 << 4 << 4 << true << 2;
    QTest::newRow("HD without erase, after the first row") << true << false << -1 << 2 << 2 << false << 1;
    QTest::newRow("SD, during the status wait") << false << true << 3 << -1 << 1 << false << -1;
    QTest::newRow("SD, during the TAKE-off wait") << false << true << 25 << -1 << 3 << false << -1;
    QTest::newRow("SD, in the rows") << false << true << -1 << 10 << 10 << false << -1;
}

// The unit is unplugged during a send: the port fails and cannot be opened
// again. The run ends within a second and the operator is told which image
// was not stored, that its store was erased (HD) and what the port said.
void TestLogoTransfer::unpluggedRunEndsAndSaysSo()
{
    QFETCH(bool, hd);
    QFETCH(bool, viaMenu);
    QFETCH(int, failAtTick);
    QFETCH(int, failAtWrite);
    QFETCH(int, written);
    QFETCH(bool, erased);
    QFETCH(int, rowsSent);
    TransferRig rig(hd);
    if (hd) {
        PrepareHd(rig, Picture24(8, 6), 2);
    } else {
        PrepareSd(rig);
        rig.selectSlot(2);
        rig.setPicture(2, Picture1(256, 64));
        rig.logoData[2] = Pattern(2048);
        colour::setBackColour(rig.w.optTAKE, colour::Green);
    }
    const QString reason = QStringLiteral("Inappropriate ioctl for device");
    long failedAt = -1;
    const auto unplug = [&] {
        if (failedAt >= 0 || !rig.port.isOpen())
            return;
        failedAt = rig.ticks;
        rig.port.present.clear();
        rig.port.fail(reason);
    };
    rig.onTick = [&] {
        if (rig.ticks == failAtTick)
            unplug();
    };
    const auto byWrites = [&] {
        if (failAtWrite > 0 && rig.texts().size() == failAtWrite)
            unplug();
    };
    rig.onPump = byWrites;
    rig.state.TerminalOpen = true; // the SD rows go out without a pump; the echo sees each
    rig.ctx.TerminalEcho = [&](const QByteArray &) { byWrites(); };

    if (viaMenu)
        rig.transfer.mnuDownloadLogotoRam_Click();
    else
        rig.transfer.PicToTQ();

    QVERIFY(failedAt >= 0);
    QCOMPARE(rig.texts().size(), written);
    QVERIFY2(rig.ticks - failedAt <= 40, qPrintable(QString::number(rig.ticks - failedAt)));
    QCOMPARE(rig.panelTitle(), QString("Task incomplete"));
    // An SD unit unplugged in the rows: the restore is not sent after them.
    const QString sdRows = !hd && failAtWrite > 4 ? kSdRestoreLeftOut : QString();
    QCOMPARE(rig.panelText().split("\r\n").last(), NotStored(2, reason, erased, rowsSent, 6) + sdRows);
    QCOMPARE(rig.w.lblCopyRight->text(), QString(rowsSent > 0 ? "Image 2 not stored whole" : "Image 2 not stored"));
    VerifyReleased(rig);
}

void TestLogoTransfer::othersRefusedWhileRunning()
{
    TransferRig rig;
    const logo::Picture p = Picture24(8, 4);
    PrepareHd(rig, p);
    rig.onTick = [&] {
        if (rig.ticks == 2)
            rig.state.EraseDone = true;
    };
    bool refusedOthers = false;
    rig.onPump = [&] {
        if (rig.texts().size() != 3 || refusedOthers)
            return;
        QVERIFY(rig.state.SuspendTraffic);
        rig.transfer.mnuDownloadLogotoRam_Click();
        rig.transfer.PicToTQ();
        rig.transfer.PicToTQ(LogoTransfer::Purpose::TextExport);
        refusedOthers = RefusedDuringTransfer(rig.ctx, "Terminal line");
    };
    rig.transfer.mnuDownloadLogotoRam_Click();
    QVERIFY(refusedOthers);
    QCOMPARE(rig.dialogs.asked.size(), 1); // no second caution box
    QList<QByteArray> expected{kErase, kStart};
    expected << HdRows(p) << kTrailer;
    QCOMPARE(rig.texts(), expected);
    const QString panel = rig.panelText();
    // The refusals of the one transfer: one line naming each.
    QVERIFY2(panel.contains("Refused while a logo transfer is running: Send Logo, Text export, Terminal line. Try "
                            "again when it has ended."),
             qPrintable(panel));
    QCOMPARE(rig.panelTitle(), QString("Refused During Transfer"));
    QVERIFY(!RefusedDuringTransfer(rig.ctx, "Terminal line"));
    VerifyReleased(rig);
}

// What the main window asks of a run before it quits: which image, how much
// line time is left (after a cancel only the trailer), and a call once the
// run has let the line go.
void TestLogoTransfer::runSlotTimeToGoAndRunEnded()
{
    TransferRig rig;
    PrepareHd(rig, Picture24(960, 4), 3); // rows of 1,920 bytes
    QList<qint64> runSlots, seconds;
    rig.onPump = [&] {
        if (rig.texts().size() != 2 || !runSlots.isEmpty())
            return;
        // The first row went out: three rows and the trailer are to go.
        runSlots << rig.transfer.runSlot();
        seconds << rig.transfer.secondsToGo();
        rig.transfer.btn_download_Click();
        seconds << rig.transfer.secondsToGo();
    };
    int ended = 0;
    rig.transfer.setRunEnded([&] {
        ++ended;
        QVERIFY(!rig.state.LogoTransferRunning);
        QVERIFY(!rig.state.SuspendTraffic);
        QCOMPARE(rig.transfer.runSlot(), 0);
        QCOMPARE(rig.transfer.secondsToGo(), qint64(0));
    });
    QCOMPARE(rig.transfer.runSlot(), 0);
    rig.transfer.PicToTQ();
    QCOMPARE(runSlots, QList<qint64>{3});
    QCOMPARE(seconds, (QList<qint64>{(3 * 1920 + 27 + 959) / 960, 1}));
    QCOMPARE(ended, 1);
    QCOMPARE(rig.texts().size(), 1 + 1 + 1); // the start, one row, the trailer
    QVERIFY(rig.texts().last().endsWith("end of transfer    \r\n"));
}

void TestLogoTransfer::phaseFollowsTheRun_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QList<int>>("phases"); // LogoTransfer::Phase, each change in order
    using P = LogoTransfer::Phase;
    QTest::newRow("HD send") << "hd" << QList<int>{int(P::HdRows), int(P::AwaitingWord)};
    QTest::newRow("HD send, CANCEL in the rows") << "hd cancel rows" << QList<int>{int(P::HdRows), int(P::HdStopping)};
    QTest::newRow("HD send, CANCEL while the word is awaited")
        << "hd cancel word" << QList<int>{int(P::HdRows), int(P::AwaitingWord), int(P::HdStopping)};
    QTest::newRow("SD send") << "sd" << QList<int>{int(P::SdRun)};
    QTest::newRow("text export") << "export" << QList<int>{int(P::TextExport)};
}

// What a run is doing, as the quit question reads it, at every tick and
// pump of the run; None before and after.
void TestLogoTransfer::phaseFollowsTheRun()
{
    QFETCH(QString, run);
    QFETCH(QList<int>, phases);
    const bool hd = run != "sd";
    TransferRig rig(hd);
    if (hd) {
        PrepareHd(rig, Picture24(8, 6));
    } else {
        PrepareSd(rig);
    }
    rig.unitConfirms = run != "hd cancel word";
    QList<int> seen;
    auto note = [&] {
        const int now = int(rig.transfer.phase());
        if (seen.isEmpty() || seen.last() != now)
            seen << now;
    };
    rig.onTick = [&] {
        note();
        if (run == "hd cancel word" && rig.port.sent().endsWith(kTrailer) && !rig.transfer.DownloadAbort) {
            rig.transfer.btn_download_Click();
            note();
        }
    };
    rig.onPump = [&] {
        note();
        if (run == "hd cancel rows" && rig.texts().size() == 3 && !rig.transfer.DownloadAbort) {
            rig.transfer.btn_download_Click();
            note();
        }
    };
    rig.transfer.hooks.WriteTextFile = [&](const logo::EncodedLogo &) { note(); };
    QCOMPARE(rig.transfer.phase(), LogoTransfer::Phase::None);
    rig.transfer.PicToTQ(run == "export" ? LogoTransfer::Purpose::TextExport : LogoTransfer::Purpose::Send);
    QCOMPARE(seen, phases);
    QCOMPARE(rig.transfer.phase(), LogoTransfer::Phase::None);
}

void TestLogoTransfer::windowClosingDuringHdRows()
{
    TransferRig rig;
    const logo::Picture p = Picture24(8, 6);
    PrepareHd(rig, p);
    rig.onPump = [&] {
        if (rig.texts().size() == 3)
            rig.transfer.windowClosing();
    };
    rig.transfer.PicToTQ();
    QList<QByteArray> expected{kStart};
    expected << HdRows(p).mid(0, 2) << kTrailer;
    QCOMPARE(rig.texts(), expected);
    QCOMPARE(rig.ticks, 0); // the end wait is skipped
    VerifyReleased(rig);
}

void TestLogoTransfer::windowClosingDuringSdWait()
{
    TransferRig rig(false);
    PrepareSd(rig);
    colour::setBackColour(rig.w.optTAKE, colour::Green);
    rig.w.hscrFade->setValue(100);
    rig.onTick = [&] {
        if (rig.ticks == 30) // in the wait after "AT0"
            rig.transfer.windowClosing();
    };
    rig.transfer.PicToTQ();
    QCOMPARE(rig.texts(), (QList<QByteArray>{"ARS    ", QByteArray("AFR\0", 4), "AT0", "AT1",
                                             QByteArray("AFR\0", 4), QByteArray("AFR\0", 4)}));
    VerifyReleased(rig);
}

void TestLogoTransfer::transparentKey_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("300") << "300" << 255 << " 255";
    QTest::newRow("-5") << "-5" << 0 << "-1";
    QTest::newRow("12abc") << "12abc" << 12 << " 12";
    QTest::newRow("cancel") << "" << 7 << "unchanged";
}

void TestLogoTransfer::transparentKey()
{
    QFETCH(QString, answer);
    QFETCH(int, value);
    QFETCH(QString, stored);
    TransferRig rig;
    KeyColourMenus menus(rig.ctx);
    rig.state.TransparentKey = rig.state.ColorKeyR = rig.state.ColorKeyG = rig.state.ColorKeyB = 7;
    rig.w.mnu_Transparent->setText("before");
    rig.dialogs.answers << answer;
    menus.connectControls();
    rig.w.mnu_Transparent->trigger();
    QCOMPARE(rig.dialogs.asked, QStringList{"Enter a Color Key value to use as transparent  (0-255)"});
    for (long v : {rig.state.TransparentKey, rig.state.ColorKeyR, rig.state.ColorKeyG, rig.state.ColorKeyB})
        QCOMPARE(v, long(value));
    for (const char *name : {"Transparent", "glColor_1_Key", "glColor_2_Key", "glColor_3_Key"})
        QCOMPARE(rig.settings.get(name, "unchanged"), stored);
    QCOMPARE(rig.w.mnu_Transparent->text(),
             answer.isEmpty() ? QString("before") : QString("Color Key R,G,B = (%1,%1,%1)").arg(value));
}

void TestLogoTransfer::oneBitColour_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("blanks around the numbers") << "10 , 20 , 30" << "" << QStringList{" 10", " 20", " 30"};
    QTest::newRow("too short") << "1,2" << "invalid length: Format nnn,nnn,nnn" << QStringList{"-", "-", "-"};
    QTest::newRow("a letter") << "1a,2,3" << "Invalid character in data 1a,2,3" << QStringList{"-", "-", "-"};
    QTest::newRow("green left out") << "12,,40" << "" << QStringList{" 12", "-", " 40"};
}

void TestLogoTransfer::oneBitColour()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    TransferRig rig;
    KeyColourMenus menus(rig.ctx);
    rig.state.OneBitR = 1;
    rig.state.OneBitG = 2;
    rig.state.OneBitB = 3;
    rig.w.mnu_set_1bit_color->setText("before");
    rig.dialogs.answers << answer;
    menus.mnu_set_1bit_color_Click();
    QCOMPARE(rig.dialogs.asked,
             QStringList{"Enter Red, Green, Blue values for desired color 0-255, 0-255, 0-255; <Return> to exit"});
    const char *names[3] = {"one_bit_RD", "one_bit_GR", "one_bit_BL"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rig.settings.get(names[i], "-"), stored[i]);
    if (message.isEmpty()) {
        const long r = stored[0] == "-" ? 1 : stored[0].toLong();
        const long g = stored[1] == "-" ? 2 : stored[1].toLong();
        const long b = stored[2] == "-" ? 3 : stored[2].toLong();
        QCOMPARE(rig.state.OneBitR, r);
        QCOMPARE(rig.state.OneBitG, g);
        QCOMPARE(rig.state.OneBitB, b);
        QCOMPARE(rig.w.mnu_set_1bit_color->text(), QString("Set 1 bit Color (R,G,B = %1,%2,%3)").arg(r).arg(g).arg(b));
        QCOMPARE(rig.panelText(), QString());
    } else {
        QCOMPARE(rig.state.OneBitR, 1L);
        QCOMPARE(rig.w.mnu_set_1bit_color->text(), QString("before"));
        QCOMPARE(rig.panelText(), message);
        QCOMPARE(rig.panelTitle(), QString("String Format Error!"));
    }
}

QTEST_MAIN(TestLogoTransfer)
#include "tst_logotransfer.moc"
