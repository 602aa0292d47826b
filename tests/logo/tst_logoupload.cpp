// "Get Logo From QNDL" on an in-memory port: what is asked and sent, what is
// armed, and the blocks and streams that come back saved as bitmap files,
// with the save dialogs opened only after the receive path has returned.
#include "uploadrig.h"

#include "logo/logowriter.h"
#include "logo/streams.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

namespace {

const QByteArray kStatus("Logo1,0,50,99,128,128,0,18,\r");
const QString kSaveCaption = QStringLiteral("Save Logo As");

QByteArray sizeBytes(int w, int h)
{
    const int a = w - 1, b = h - 1;
    return QByteArray(1, char(a & 0xFF)) + char(a >> 8) + char(b & 0xFF) + char(b >> 8);
}

// An HD picture w x h of one grey (U = V = 128, Y = y), size group first.
QByteArray greyPicture(int w, int h, int y)
{
    QByteArray p = sizeBytes(w, h);
    for (int i = 1; i < w * h / 2; ++i)
        p += QByteArray(1, char(128)) + char(y) + char(128) + char(y);
    return p;
}

// The SD unit's block for a slot's bytes: lead-in, "SD", the rows in field
// order, each byte complemented.
QByteArray sdBlock(const QByteArray &logoData)
{
    QByteArray b = "RMSD";
    for (int r : logo::FieldOrder())
        for (int i = 0; i < 32; ++i)
            b += char(~uchar(logoData.at(r * 32 + i)));
    return b;
}

// What the status says once the picture is saved to `path`: the whole path,
// or its middle left out where the label is too narrow for it.
QString savedStatus(const QLabel *label, const QString &path)
{
    return label->fontMetrics().elidedText("Saved as " + QDir::toNativeSeparators(path), Qt::ElideMiddle,
                                           label->contentsRect().width());
}

QByteArray pattern(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char((i * 29 + i / 64) & 0xFF);
    return b;
}

} // namespace

class TestLogoUpload : public QObject
{
    Q_OBJECT
private slots:
    void requestArmsAndSends_data();
    void requestArmsAndSends();
    void requestRefused_data();
    void requestRefused();
    void sdBlockIsStoredAndSaved();
    void sdSaveAsksBeforeReplacing();
    void sdBlockGoesToAClampedSlot();
    void hdStreamIsConvertedAndSaved();
    void hdSaveAsksAgainOnNoAndStopsOnCancel();
    void shortStreamKeepsItsSecondChunk();
    void stalledUploadConvertsNothing();
    void streamWithoutWordIsDropped();
    void oversizedStreamIsCutWithOneMessage();
    void largestSizeWithMissingPixels();
    void failedSaveAsksAgain_data();
    void failedSaveAsksAgain();
    void stallAfter511BytesCountsThemAll();
    void shortSdBlockIsToldWhole();
    void barFollowsThePicture();
};

void TestLogoUpload::requestArmsAndSends_data()
{
    QTest::addColumn<bool>("hd");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("question");
    QTest::newRow("HD unit") << true << QByteArray("    KZU")
                             << "Logo Upload|Recovered logos are subject to conversion losses.\nQNDL logo will be OFF "
                                "during upload.";
    QTest::newRow("SD unit") << false << QByteArray("ARM    ")
                             << "Logo Upload|Recovered logos are subject to conversion losses.\nVI4 logo will be OFF "
                                "during upload.";
}

void TestLogoUpload::requestArmsAndSends()
{
    QFETCH(bool, hd);
    QFETCH(QByteArray, sent);
    QFETCH(QString, question);
    UploadRig rig(hd);
    rig.makeReady();
    rig.w.mnuUpLoadLogo->trigger();
    QCOMPARE(rig.dialogs.asked, QStringList{question});
    QCOMPARE(rig.port.sent(), sent);
    QCOMPARE(rig.state.HDUploadMode, hd);
    QCOMPARE(rig.state.SDUploadMode, !hd);
    QCOMPARE(rig.w.lblUpLoadStatus->text(), QStringLiteral("Waiting for Reply"));
    if (!hd)
        QCOMPARE(rig.state.ReplyQuietTicks, 500L);
    // No poll goes out while the upload is armed.
    rig.port.clearRecord();
    rig.tick(300);
    QCOMPARE(rig.port.sent(), QByteArray());
}

void TestLogoUpload::requestRefused_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("boxAsked");
    QTest::newRow("model 1") << 1 << "" << "VO-1: No Can Do" << false;
    QTest::newRow("model 0") << 0 << "" << "VO-1: No Can Do" << false;
    QTest::newRow("cancelled") << 5 << "cancel" << "" << true;
    QTest::newRow("transfer running: asked first") << 1 << "transfer" << "Refused During Transfer" << false;
    QTest::newRow("commands held") << 5 << "hold" << "Task incomplete" << true;
    QTest::newRow("traffic suspended") << 5 << "suspend" << "Task incomplete" << true;
    QTest::newRow("an upload already armed") << 5 << "armed" << "Refused During Transfer" << false;
    QTest::newRow("an HD stream awaiting its conversion") << 5 << "converting" << "Refused During Transfer" << false;
    QTest::newRow("no port open") << 4 << "closed" << "Communication Error!" << true;
}

void TestLogoUpload::requestRefused()
{
    QFETCH(int, model);
    QFETCH(QString, setup);
    QFETCH(QString, title);
    QFETCH(bool, boxAsked);
    UploadRig rig(model == 5);
    rig.state.UnitModel = model;
    rig.makeReady();
    rig.w.lblUpLoadStatus->setText("old");
    if (setup == "cancel")
        rig.dialogs.buttons << QMessageBox::Cancel;
    if (setup == "transfer")
        rig.state.LogoTransferRunning = true;
    if (setup == "hold")
        rig.state.HoldCommands = true;
    if (setup == "suspend")
        rig.state.SuspendTraffic = true;
    if (setup == "closed") {
        rig.port.close();
        rig.state.CommPortNo = 0;
    }
    if (setup == "armed")
        rig.state.SDUploadMode = true;
    if (setup == "converting")
        rig.state.UploadRxCount = -300;

    rig.upload.mnuUpLoadLogo_Click();
    QCOMPARE(rig.port.sent(), QByteArray());
    QCOMPARE(!rig.dialogs.asked.isEmpty(), boxAsked);
    QCOMPARE(rig.state.HDUploadMode, false);
    QCOMPARE(rig.state.SDUploadMode, setup == "armed");
    if (title.isEmpty()) {
        QVERIFY(!rig.w.frameError->state().visible());
        QCOMPARE(rig.w.lblUpLoadStatus->text(), QString());
    } else {
        QCOMPARE(rig.panelTitle(), title);
        QVERIFY(!rig.panelText().isEmpty());
    }
    if (title == "VO-1: No Can Do")
        QCOMPARE(rig.panelText(), QStringLiteral("The VO-1 does not support this operation."));
}

void TestLogoUpload::sdBlockIsStoredAndSaved()
{
    UploadRig rig(false);
    rig.makeReady();
    rig.state.CurrentLogo = 2;
    const QByteArray picture = pattern(2048);
    const QString path = rig.file("got.bmp");
    rig.dialogs.files << "  " + path + " "; // the name is trimmed
    rig.w.mnuUpLoadLogo->trigger();
    rig.dialogs.asked.clear();

    rig.port.feed(sdBlock(picture));
    rig.tick(20);
    QVERIFY(!rig.state.SDUploadMode);
    QCOMPARE(rig.state.LogoData[2], picture);
    // The dialog is not opened inside the receive path.
    QCOMPARE(rig.dialogs.asked, QStringList());
    rig.settle();
    QCOMPARE(rig.dialogs.asked, QStringList{kSaveCaption});
    const QByteArray file = rig.contents(path);
    QCOMPARE(file, logo::MonoLogoBitmap(picture, false));
    QVERIFY(!rig.upload.SaveAsMonoBmp);
    QCOMPARE(rig.w.lblUpLoadStatus->text(), savedStatus(rig.w.lblUpLoadStatus, path));

    // Negative ticked: the slot's bytes as they are.
    rig.w.NEGATE->setChecked(true);
    rig.w.mnuUpLoadLogo->trigger();
    rig.port.feed(sdBlock(picture));
    rig.tick(20);
    rig.dialogs.files << rig.file("neg.bmp");
    rig.settle();
    QCOMPARE(rig.contents(rig.file("neg.bmp")).mid(62), picture);
}

void TestLogoUpload::sdSaveAsksBeforeReplacing()
{
    UploadRig rig(false);
    rig.makeReady();
    const QString path = rig.file("old.bmp");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    rig.dialogs.files << path;
    rig.dialogs.buttons << QMessageBox::Ok << QMessageBox::Cancel; // the upload box, then the overwrite box
    rig.w.mnuUpLoadLogo->trigger();
    rig.port.feed(sdBlock(pattern(2048)));
    rig.tick(20);
    rig.settle();
    QCOMPARE(rig.contents(path), QByteArray("keep"));
    QCOMPARE(rig.dialogs.asked.last(),
             "Warning: overwite of existing file:|File already exists:\n" + path + "\nDo you want to overwrte it?");
}

void TestLogoUpload::sdBlockGoesToAClampedSlot()
{
    UploadRig rig(false);
    rig.makeReady();
    rig.state.UnitModel = 5;
    rig.state.CurrentLogo = 6;
    rig.upload.Save_Picture(sdBlock(pattern(2048)));
    QCOMPARE(rig.state.LogoData[4], pattern(2048));
    // Only the slot selector makes a slot current.
    QCOMPARE(rig.state.CurrentLogo, 6);
    rig.state.UnitModel = 1;
    rig.state.CurrentLogo = 3;
    rig.upload.Save_Picture("RMSD" + QByteArray(100, 'x')); // too short: nothing stored
    QCOMPARE(rig.state.CurrentLogo, 3);
    QCOMPARE(rig.state.LogoData[1], QByteArray(2048, '\0'));
    rig.settle(); // the first block's save: cancelled (no name)
    QVERIFY(!rig.w.frameError->state().visible());
}

void TestLogoUpload::hdStreamIsConvertedAndSaved()
{
    UploadRig rig(true);
    rig.makeReady();
    const QString path = rig.file("hd.bmp");
    rig.dialogs.files << path;
    rig.w.mnuUpLoadLogo->trigger();
    rig.dialogs.asked.clear();

    const QByteArray picture = greyPicture(64, 8, 100);
    rig.port.feed("\r\nKZLOGO:" + picture.left(300));
    QVERIFY(rig.state.HDUploadMode);
    rig.tick(10); // a pause inside the stream is no reply
    rig.port.feed(picture.mid(300) + char(0xFF));
    QVERIFY(!rig.state.HDUploadMode);
    QCOMPARE(rig.upload.UploadBuffer(), picture + char(0xFF));
    QCOMPARE(rig.w.ProgressBar1->value(), 100); // the bar ends with the picture's last byte

    // The conversion waits for the next reply line.
    rig.settle();
    QCOMPARE(rig.dialogs.asked, QStringList());
    rig.port.feed(kStatus);
    rig.tick(2);
    QCOMPARE(rig.state.UploadRxCount, 0L);
    QCOMPARE(rig.w.lblUpLoadStatus->text(), QStringLiteral("Converting"));
    QCOMPARE(rig.dialogs.asked, QStringList());
    rig.settle();
    QCOMPARE(rig.dialogs.asked, QStringList{kSaveCaption});
    QCOMPARE(rig.w.lblUpLoadStatus->text(), savedStatus(rig.w.lblUpLoadStatus, path));

    QImage img(path);
    QCOMPARE(img.size(), QSize(64, 8));
    QCOMPARE(img.pixel(5, 7) & 0xFFFFFF, 0x747474u); // 100 x 1.16 = 116
    QCOMPARE(img.pixel(63, 0) & 0xFFFFFF, 0x747474u);
    // The size group converts as pixels too: 63,0,7,0 gives a keyed second
    // pixel (the key colour, black here).
    QCOMPARE(img.pixel(1, 0) & 0xFFFFFF, 0x000000u);
    QCOMPARE(rig.contents(path).size(), qsizetype(54 + 8 * 192));
}

void TestLogoUpload::hdSaveAsksAgainOnNoAndStopsOnCancel()
{
    UploadRig rig(true);
    rig.makeReady();
    const QString taken = rig.file("taken.bmp");
    QFile f(taken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    const auto upload = [&] {
        rig.w.mnuUpLoadLogo->trigger();
        rig.port.feed("KZLOGO:" + greyPicture(16, 16, 100) + char(0xFF));
        rig.port.feed(kStatus);
        rig.tick(2);
        rig.settle();
    };
    // No: the dialog again; the second name is new.
    rig.dialogs.files << taken << rig.file("new.bmp");
    rig.dialogs.buttons << QMessageBox::Ok << QMessageBox::No;
    upload();
    QCOMPARE(rig.dialogs.asked.count(kSaveCaption), 2);
    QCOMPARE(rig.contents(taken), QByteArray("keep"));
    QCOMPARE(QImage(rig.file("new.bmp")).size(), QSize(16, 16));

    // Cancel: nothing converted or saved, the status stays.
    rig.dialogs.files << taken;
    rig.dialogs.buttons << QMessageBox::Ok << QMessageBox::Cancel;
    upload();
    QCOMPARE(rig.contents(taken), QByteArray("keep"));
    QCOMPARE(rig.w.lblUpLoadStatus->text(), QStringLiteral("Converting"));

    // Yes: replaced.
    rig.dialogs.files << taken;
    rig.dialogs.buttons << QMessageBox::Ok << QMessageBox::Yes;
    upload();
    QCOMPARE(QImage(taken).size(), QSize(16, 16));
}

void TestLogoUpload::shortStreamKeepsItsSecondChunk()
{
    // 150 bytes in all: chunks of 128 and 22; the second is not a first one.
    UploadRig rig(true);
    rig.makeReady();
    rig.w.mnuUpLoadLogo->trigger();
    const QByteArray picture = sizeBytes(71, 1) + QByteArray(138, char(90));
    rig.port.feed("KZLOGO:" + picture + char(0xFF));
    QCOMPARE(rig.upload.UploadBuffer(), picture + char(0xFF));
}

void TestLogoUpload::stalledUploadConvertsNothing()
{
    UploadRig rig(true);
    rig.makeReady();
    rig.dialogs.files << rig.file("never.bmp");
    rig.w.mnuUpLoadLogo->trigger();
    rig.dialogs.asked.clear();
    rig.port.feed("KZLOGO:" + greyPicture(64, 64, 80).left(3000));
    rig.tick(ReplyFramer::kStallTicks);
    QVERIFY(!rig.state.HDUploadMode);
    QCOMPARE(rig.panelTitle(), QStringLiteral("Task incomplete"));
    rig.port.feed(kStatus);
    rig.tick(2);
    rig.settle();
    QCOMPARE(rig.dialogs.asked, QStringList());
    QVERIFY(!QFile::exists(rig.file("never.bmp")));
}

void TestLogoUpload::streamWithoutWordIsDropped()
{
    UploadRig rig(true);
    rig.makeReady();
    rig.dialogs.files << rig.file("never.bmp");
    rig.w.mnuUpLoadLogo->trigger();
    rig.dialogs.asked.clear();
    rig.port.feed("KZLOG?:" + greyPicture(16, 16, 100) + char(0xFF));
    QCOMPARE(rig.panelTitle(), QStringLiteral("QNDL_Upload_do "));
    rig.port.feed(kStatus);
    rig.tick(2);
    rig.settle();
    QCOMPARE(rig.dialogs.asked, QStringList());
}

void TestLogoUpload::oversizedStreamIsCutWithOneMessage()
{
    UploadRig rig(true);
    rig.makeReady();
    rig.w.mnuUpLoadLogo->trigger();
    rig.port.feed("KZLOGO:" + QByteArray(600000, char(100)) + char(0xFF));
    QCOMPARE(rig.upload.UploadByteCount(), qsizetype(524301));
    QCOMPARE(rig.panelTitle(), QStringLiteral("QNDL_Upload_do "));
    QCOMPARE(rig.panelText().count(QStringLiteral("longer than")), 1);
    QCOMPARE(rig.w.ProgressBar1->value(), 100);
}

void TestLogoUpload::largestSizeWithMissingPixels()
{
    // 720 x 480 announced, 524,288 bytes sent: the file has the full size
    // and 0 where no pixel came.
    UploadRig rig(true);
    rig.makeReady();
    const QString path = rig.file("big.bmp");
    rig.dialogs.files << path;
    rig.w.mnuUpLoadLogo->trigger();
    QByteArray picture = QByteArray("\xCF\x02\xDF\x01", 4);
    for (int i = 0; i < 131071; ++i)
        picture += QByteArray("\x80\x64\x80\x64", 4);
    rig.port.feed("KZLOGO:" + picture + char(0xFF));
    rig.port.feed(kStatus);
    rig.tick(2);
    rig.settle();
    const QByteArray file = rig.contents(path);
    QCOMPARE(file.size(), qsizetype(54 + 480 * 2160));
    QCOMPARE(file.mid(54, 2160), QByteArray(2160, '\0'));            // bottom row: nothing received
    QCOMPARE(file.right(2160).right(300), QByteArray(300, char(116))); // top row: grey
}

void TestLogoUpload::failedSaveAsksAgain_data()
{
    QTest::addColumn<bool>("hd");
    QTest::addColumn<bool>("cancelSecond");
    QTest::newRow("SD, saved at the second name") << false << false;
    QTest::newRow("SD, second dialog cancelled") << false << true;
    QTest::newRow("HD, saved at the second name") << true << false;
    QTest::newRow("HD, second dialog cancelled") << true << true;
}

void TestLogoUpload::failedSaveAsksAgain()
{
    // A name that cannot be written (its folder does not exist): the error
    // panel says why, the picture is still held and the save window opens
    // again, until the picture is saved or the window cancelled.
    QFETCH(bool, hd);
    QFETCH(bool, cancelSecond);
    UploadRig rig(hd);
    rig.makeReady();
    const QString bad = rig.file("no such folder/got.bmp");
    const QString good = rig.file("got.bmp");
    rig.dialogs.files << bad;
    if (!cancelSecond)
        rig.dialogs.files << good;
    rig.w.mnuUpLoadLogo->trigger();
    rig.dialogs.asked.clear();
    const QByteArray sdPicture = pattern(2048);
    const QByteArray hdPicture = greyPicture(16, 4, 100);
    if (hd) {
        rig.port.feed("KZLOGO:" + hdPicture + char(0xFF));
        rig.port.feed(kStatus);
        rig.tick(2);
    } else {
        rig.port.feed(sdBlock(sdPicture));
        rig.tick(20);
    }
    rig.settle();
    QCOMPARE(rig.dialogs.asked,
             (QStringList{kSaveCaption, "Save Logo As: not saved, choose another folder or name"}));
    // The failure stays in the panel; a save at the second name adds the
    // note naming the file under its own title.
    QCOMPARE(rig.panelTitle(), cancelSecond ? QStringLiteral("mnuSaveLogoDisk") : QStringLiteral("Task Done"));
    QVERIFY2(rig.panelText().startsWith("Could not create " + bad + ": "), qPrintable(rig.panelText()));
    QVERIFY2(rig.panelText().contains(". Nothing was changed on disk; choose another folder or name in the save "
                                      "window, or cancel it to give the picture up."),
             qPrintable(rig.panelText()));
    QVERIFY(!QFile::exists(bad));
    if (cancelSecond) {
        QVERIFY(!QFile::exists(good));
        QVERIFY(!rig.w.lblUpLoadStatus->text().startsWith("Saved"));
        return;
    }
    QCOMPARE(rig.w.lblUpLoadStatus->text(), savedStatus(rig.w.lblUpLoadStatus, good));
    QVERIFY2(rig.panelText().endsWith(LogoUpload::SavedNote(QDir::toNativeSeparators(good))),
             qPrintable(rig.panelText()));
    if (hd) {
        QImage img(good);
        QCOMPARE(img.size(), QSize(16, 4));
        QCOMPARE(img.pixel(15, 3) & 0xFFFFFF, 0x747474u);
    } else {
        QCOMPARE(rig.contents(good), logo::MonoLogoBitmap(sdPicture, false));
    }
}

void TestLogoUpload::stallAfter511BytesCountsThemAll()
{
    // Three chunks of 128 were stored, 127 bytes wait: all 511 are lost.
    UploadRig rig(true);
    rig.makeReady();
    rig.w.mnuUpLoadLogo->trigger();
    rig.port.feed("KZLOGO:" + greyPicture(64, 64, 80).left(504));
    QCOMPARE(rig.upload.UploadByteCount(), qsizetype(384 - 7));
    rig.tick(ReplyFramer::kStallTicks);
    QVERIFY(!rig.state.HDUploadMode);
    QCOMPARE(rig.panelTitle(), QStringLiteral("Task incomplete"));
    QCOMPARE(rig.panelText(),
             QStringLiteral("The logo upload from the unit stopped after 511 bytes (no data for 12.5 s); all 511 "
                            "bytes received were discarded and nothing was saved. Try again."));
}

void TestLogoUpload::shortSdBlockIsToldWhole()
{
    // 1504 bytes where 2052 are expected: nothing stored or asked, and the
    // status label shows the whole message on its one line.
    UploadRig rig(false);
    rig.makeReady();
    rig.w.mnuUpLoadLogo->trigger();
    rig.dialogs.asked.clear();
    rig.port.feed("RMSD" + pattern(1500));
    rig.tick(20);
    QVERIFY(!rig.state.SDUploadMode);
    QCOMPARE(rig.state.LogoData[rig.state.CurrentLogo], QByteArray(2048, '\0'));
    QLabel *label = rig.w.lblUpLoadStatus;
    QCOMPARE(label->text(), QStringLiteral("Data stream too short: 1504 Bytes of 2052."));
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
             qPrintable(QString("%1 pixels of text in %2").arg(label->fontMetrics().horizontalAdvance(label->text()))
                            .arg(label->contentsRect().width())));
    QVERIFY(label->fontMetrics().height() <= label->contentsRect().height());
    rig.settle();
    QCOMPARE(rig.dialogs.asked, QStringList());
}

// A 256 x 64 logo comes back in pieces that do not fall on the chunks: once
// its size group is in, the bar and the time to go count against its own
// 32,768 bytes and the end byte; the bar reaches 100 with the last byte and
// not before, and the status then names the file saved.
void TestLogoUpload::barFollowsThePicture()
{
    UploadRig rig(true);
    rig.makeReady();
    const QString path = rig.file("logo 256x64.bmp");
    rig.dialogs.files << path;
    rig.w.mnuUpLoadLogo->trigger();
    QCOMPARE(rig.w.ProgressBar1->value(), 0);

    struct Seen {
        int bar;
        qsizetype stored;
        bool streaming;
    };
    QList<Seen> seen;
    QObject::connect(rig.w.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
        seen.append({v, rig.upload.UploadByteCount(), rig.state.HDUploadMode});
    });

    const QByteArray picture = greyPicture(256, 64, 100);
    QCOMPARE(picture.size(), qsizetype(32768));
    const qsizetype streamBytes = 32769; // and the end byte
    const QByteArray wire = "\r\nKZLOGO:" + picture + char(0xFF);
    QStringList times;
    for (qsizetype at = 0; at < wire.size(); at += 100) {
        rig.port.feed(wire.mid(at, 100));
        const qsizetype stored = rig.upload.UploadByteCount();
        if (!rig.state.HDUploadMode || stored < 4)
            continue;
        QCOMPARE(rig.w.ProgressBar1->value(), int(stored * 100 / streamBytes));
        const qsizetype seconds = (streamBytes - stored + 959) / 960;
        QCOMPARE(rig.w.lblUpLoadStatus->text(), QString("Transfering: about %1 s to go").arg(seconds));
        if (times.isEmpty() || times.last() != rig.w.lblUpLoadStatus->text())
            times << rig.w.lblUpLoadStatus->text();
    }
    QVERIFY(!rig.state.HDUploadMode);
    QCOMPARE(rig.upload.UploadBuffer(), picture + char(0xFF));
    // The first chunk holds 119 picture bytes: 32,650 to go, 34.01 s.
    QCOMPARE(times.first(), QString("Transfering: about 35 s to go"));
    QCOMPARE(times.last(), QString("Transfering: about 1 s to go"));
    QCOMPARE(times.size(), 35);

    // Rising with the picture, below 100 while it comes, 100 with the end byte.
    QVERIFY(!seen.isEmpty());
    int last = 0;
    for (const Seen &s : seen) {
        QVERIFY(s.bar >= last);
        last = s.bar;
        if (s.streaming)
            QVERIFY2(s.bar < 100, qPrintable(QString("%1 at %2 bytes").arg(s.bar).arg(s.stored)));
    }
    QCOMPARE(seen.last().bar, 100);
    QCOMPARE(seen.last().stored, streamBytes);
    QVERIFY(!seen.last().streaming);
    QCOMPARE(seen.at(seen.size() - 2).bar, 99);
    QCOMPARE(rig.w.lblUpLoadStatus->text(), QString("Transfering"));

    // Converted and saved at the next reply line; the status names the file.
    rig.port.feed(kStatus);
    rig.tick(2);
    rig.settle();
    QCOMPARE(QImage(path).size(), QSize(256, 64));
    QCOMPARE(rig.w.lblUpLoadStatus->text(), savedStatus(rig.w.lblUpLoadStatus, path));
    QVERIFY(rig.w.lblUpLoadStatus->text().startsWith("Saved as "));
    QVERIFY(rig.w.lblUpLoadStatus->text().endsWith("logo 256x64.bmp"));
}

QTEST_MAIN(TestLogoUpload)
#include "tst_logoupload.moc"
