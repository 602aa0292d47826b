// The logo store as the operator and the start-up drive it: files loaded into
// slots, refused, vanished; the recent-file list; the open dialog; the slot
// loop of the start-up restore.
#include "core/mainwidgets.h"
#include "storerig.h"

#include "logo/previewimage.h"

#include <QtTest>

using namespace logofix;

namespace {

// What a load may change, taken before and compared after.
struct Snapshot {
    QByteArray logoData;
    QString logoFile, bmpPath, name, imgSize, imageSettings;
    // The picture is held by address, so a load that swaps in a new picture object shows up as a
    // change even if its contents happen to match.
    const logo::Picture *picture = nullptr;
    int32_t imageWidth = 0, imageHeight = 0, imageDataBytes = 0;
    int logoLines = 0, currentLogo = 0;
    // Qt pixmap cache keys change whenever a label gets a new pixmap, so comparing keys detects a
    // redraw of the thumbnail or the main preview without comparing pixels.
    qint64 thumbKey = 0, bigKey = 0;
    bool oneBitItem = false;
    QStringList recent;
    QMap<QString, QString> stored;

    // Reads every field for one slot. Label texts, thumbnail visibility and the recent list come
    // from the widgets. The stored map comes from the rig's settings, so a write to any key, not
    // just this slot's, is caught.
    static Snapshot of(const StoreRig &r, int slot)
    {
        Snapshot s;
        s.logoData = r.state.LogoData[slot];
        s.logoFile = r.state.LogoFile[slot];
        s.bmpPath = r.state.BmpPath[slot];
        s.name = r.w.lblLogoName[slot]->text();
        s.imgSize = r.w.lblImgSize->text();
        s.imageSettings = r.w.lblImageSettings->text();
        s.picture = r.state.LogoPicture[slot].get();
        s.imageWidth = r.state.ImageWidth;
        s.imageHeight = r.state.ImageHeight;
        s.imageDataBytes = r.state.ImageDataBytes;
        s.logoLines = r.state.LogoLines;
        s.currentLogo = r.state.CurrentLogo;
        s.thumbKey = r.w.picPicture2[slot]->pixmap().cacheKey();
        s.bigKey = r.w.PicPicture1->pixmap().cacheKey();
        s.oneBitItem = r.w.mnu_set_1bit_color->isVisible();
        s.recent = r.recentList();
        s.stored = r.stored();
        return s;
    }
};

// Each QCOMPARE that fails returns from this helper, not from the calling test. The failure is
// still recorded, and the caller's later checks run as well.
void compareSnapshots(const Snapshot &a, const Snapshot &b)
{
    QCOMPARE(a.logoData, b.logoData);
    QCOMPARE(a.logoFile, b.logoFile);
    QCOMPARE(a.bmpPath, b.bmpPath);
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.imgSize, b.imgSize);
    QCOMPARE(a.imageSettings, b.imageSettings);
    QCOMPARE(a.picture, b.picture);
    QCOMPARE(a.imageWidth, b.imageWidth);
    QCOMPARE(a.imageHeight, b.imageHeight);
    QCOMPARE(a.imageDataBytes, b.imageDataBytes);
    QCOMPARE(a.logoLines, b.logoLines);
    QCOMPARE(a.currentLogo, b.currentLogo);
    QCOMPARE(a.thumbKey, b.thumbKey);
    QCOMPARE(a.bigKey, b.bigKey);
    QCOMPARE(a.oneBitItem, b.oneBitItem);
    QCOMPARE(a.recent, b.recent);
    QCOMPARE(a.stored, b.stored);
}

// Reads the pixel from the label's current pixmap. The coordinates are in pixmap pixels, which
// match the label size once the label has been drawn.
QColor pixelOf(const QLabel *box, int x, int y)
{
    return box->pixmap().toImage().pixelColor(x, y);
}

// The placeholders are filled in the order total pixels, width, height. For example, a 4097 by 2
// picture gives arg(8194).arg(4097).arg(2), since 4097 * 2 = 8194.
const QString HdSizeMessage = QStringLiteral(
    "Image must be smaller than 262144 pixels.  Width must be divisible by 2. Actual size: %1 pixels %2W by %3 h");
const QString HdSideMessage = QStringLiteral(
    "Image height must be less than 2048 pixels, and width must less than 4096 pixels. Actual size: %1 pixels %2W by "
    "%3 h");
// Shown for any picture an SD model refuses, whether the bit depth or the row count is wrong.
const QString MonoMessage = QStringLiteral("Logo must be a 256x32 or 256x64 Monochrome bitmap!");

} // namespace

// Drives the logo store, slot selector and start-up restore through a StoreRig. Each test builds
// its own rig, so no state carries from one test to the next.
class TestLogoStore : public QObject
{
    Q_OBJECT
private slots:
    // The sizes below are at the design font.
    void initTestCase() { SetFontScale(1.0); }
    void sdFileFillsSlotPreviewsAndRecentList();
    void mainPreviewColours_data();
    void mainPreviewColours();
    void hdModelChecks_data();
    void hdModelChecks();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void vanishedFileLeavesSlot_data();
    void vanishedFileLeavesSlot();
    void recentFileMoves_data();
    void recentFileMoves();
    void recentItemLoadsItsFile();
    void openDialogStartsAtSlotPath();
    void selectLocationForLogo_data();
    void selectLocationForLogo();
    void startUpSlotLoop();
    void startUpWithVanishedSlotFile();
    void slotsWithoutControls();
    void schedulerOnSlowSystemKeepsThumbnailAndList();
    void fileNamesShowAsPlainText();
    void refusedWhileTransferRuns_data();
    void refusedWhileTransferRuns();
};

// Under an SD model the operator opens a 256 x 64 file into the slot shown
// after start-up: the slot, both previews and the recent list are filled, and
// the slot is told to the unit.
void TestLogoStore::sdFileFillsSlotPreviewsAndRecentList()
{
    // A new rig per test gives empty slots, empty settings and an empty recent list. Model 4 makes
    // it an SD unit.
    StoreRig r;
    r.setModel(4);
    // Slot 1 is made current first, so the open dialog loads into it and telling the unit about
    // the slot is checked against "18 01".
    r.state.CurrentLogo = 1;
    logo::SetBoxColours(r.w.picPicture2[1], 0xFF, 0xFF0000); // red logo on blue
    // The file is queued in the rig's dialog stub. The open command takes it as the operator's
    // choice instead of showing a real dialog.
    const QString file = r.write(QStringLiteral("logo.bmp"), Sd(64));
    r.dialogs.files << file;

    r.store.mnuOpenLogoFile_Click();

    QVERIFY2(!r.errorShown(), qPrintable(r.errorText()));
    QCOMPARE(r.state.LogoData[1], SdSlotBytes(64));
    QCOMPARE(r.state.LogoLines, 64);
    QCOMPARE(r.state.LogoFile[1], file);
    QCOMPARE(r.state.BmpPath[1], file);
    QVERIFY(r.state.LogoPicture[1]);
    QCOMPARE(r.state.LogoPicture[1]->width, 256);
    QCOMPARE(r.state.ImageWidth, 256);
    QCOMPARE(r.state.ImageHeight, 64);
    // A 1-bit picture of 256 by 64 packs into 256 * 64 / 8 = 2048 bytes.
    QCOMPARE(r.state.ImageDataBytes, 2048);
    QCOMPARE(r.w.lblLogoName[1]->text(), QStringLiteral("logo.bmp"));
    // The size label uses CR LF line breaks, and 256 * 64 = 16384 pixels.
    QCOMPARE(r.w.lblImgSize->text(), QStringLiteral("Image:\r\n256 Wide X 64 High\r\n16384 Pixels"));
    QCOMPARE(r.w.lblImageSettings->text(), QStringLiteral("Image Parameters:"));
    QVERIFY(r.w.mnu_set_1bit_color->isVisible());

    // The slot became current: told to the unit and remembered.
    QCOMPARE(r.sent, QStringList{QStringLiteral("18 01")});
    QCOMPARE(r.selector.ShownSlot(), 1);
    // The slot choice is stored with a leading space, " 1", and the start-up restore below reads "
    // 3" in the same form.
    QCOMPARE(r.stored().value(QStringLiteral("LogoSelect")), QStringLiteral(" 1"));
    QCOMPARE(r.stored().value(QStringLiteral("BMPpath1")), file);

    // The thumbnail: 8 twips a pixel, visible, 0 bits in the fore colour.
    QLabel *thumb = r.w.picPicture2[1];
    QVERIFY(!thumb->isHidden());
    // At the 15-twips-a-pixel scale used in the HD check below, 256 * 8 / 15 = 136.5 rounds to
    // 137, and 64 * 8 / 15 = 34.1 rounds to 34.
    QCOMPARE(thumb->size(), QSize(137, 34));
    QCOMPARE(thumb->pixmap().size(), thumb->size());
    QCOMPARE(pixelOf(thumb, 5, 3), QColor(255, 0, 0));      // top left: 0
    QCOMPARE(pixelOf(thumb, 131, 3), QColor(0, 0, 255));    // top right: 1
    QCOMPARE(pixelOf(thumb, 5, 30), QColor(0, 0, 255));     // bottom left: 1
    QCOMPARE(pixelOf(thumb, 131, 30), QColor(255, 0, 0));   // bottom right: 0
    // The main preview: 6.5 twips a pixel, drawn.
    QCOMPARE(r.w.PicPicture1->size(), QSize(111, 28));
    QCOMPARE(r.w.PicPicture1->pixmap().size(), QSize(111, 28));

    QCOMPARE(r.recentList(), QStringList{file});
    QCOMPARE(r.stored().value(QStringLiteral("FileSelect1")), file);

    // A 256 x 32 file into the same slot fills the first half only.
    const QString half = r.write(QStringLiteral("half.bmp"), Sd(32));
    // Read_File is called directly here, not through the dialog. It returns 0 on success.
    QCOMPARE(r.store.Read_File(1, half), 0);
    QCOMPARE(r.state.LogoLines, 32);
    // A 32-row picture is 256 * 32 / 8 = 1024 bytes. Only those first 1024 bytes of the slot are
    // replaced, and the second half still holds the earlier 64-row file.
    QCOMPARE(r.state.LogoData[1].left(1024), SdSlotBytes(32));
    QCOMPARE(r.state.LogoData[1].mid(1024), SdSlotBytes(64).mid(1024));
    // The newer file goes to the front of the recent list, ahead of the earlier one.
    QCOMPARE(r.recentList(), (QStringList{half, file}));
}

void TestLogoStore::mainPreviewColours_data()
{
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QColor>("logo");
    QTest::addColumn<QColor>("back");
    // With NEGATE clear, 0 bits draw white and 1 bits draw blue 0xE0. The negative row swaps the
    // two colours.
    QTest::newRow("plain") << false << QColor(255, 255, 255) << QColor(0, 0, 0xE0);
    QTest::newRow("negative") << true << QColor(0, 0, 0xE0) << QColor(255, 255, 255);
}

void TestLogoStore::mainPreviewColours()
{
    QFETCH(bool, negative);
    QFETCH(QColor, logo);
    QFETCH(QColor, back);
    StoreRig r;
    r.setModel(4);
    r.w.NEGATE->setChecked(negative);
    QCOMPARE(r.store.Read_File(1, r.write(QStringLiteral("a.bmp"), Sd(64))), 0);
    // The corner pixels follow the bit pattern the Sd fixture writes, which is the same one the
    // thumbnail check in the first test relies on.
    QCOMPARE(pixelOf(r.w.PicPicture1, 3, 2), logo);   // top left: 0 bits
    QCOMPARE(pixelOf(r.w.PicPicture1, 107, 2), back); // top right: 1 bits
}

void TestLogoStore::hdModelChecks_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("message"); // empty: accepted

    // These rows probe both edges of each HD limit. Exactly 512 * 512 = 262144 pixels, exactly
    // 4096 columns and exactly 2048 rows are all accepted. One more column, one more row, or more
    // total pixels is refused.
    QTest::newRow("720x360, 24 bits") << 720 << 360 << 24 << QString();
    QTest::newRow("256x64, 1 bit") << 256 << 64 << 1 << QString();
    QTest::newRow("262144 pixels") << 512 << 512 << 8 << QString();
    QTest::newRow("4096 columns") << 4096 << 64 << 1 << QString();
    QTest::newRow("2048 rows") << 128 << 2048 << 1 << QString();
    // 4097 columns is odd, so the size-and-even-width message comes up even though the side limit
    // is passed as well. The size check is evidently made first.
    QTest::newRow("4097 columns") << 4097 << 2 << 1 << HdSizeMessage.arg(8194).arg(4097).arg(2);
    // 4098 columns is even and only 8196 pixels, so only the side limit refuses it.
    QTest::newRow("4098 columns") << 4098 << 2 << 1 << HdSideMessage.arg(8196).arg(4098).arg(2);
    QTest::newRow("2049 rows") << 2 << 2049 << 1 << HdSideMessage.arg(4098).arg(2).arg(2049);
    // 512 * 514 = 263168, which is more than the 262144 the first row accepts.
    QTest::newRow("263168 pixels") << 512 << 514 << 1 << HdSizeMessage.arg(263168).arg(512).arg(514);
    // 721 * 360 = 259560 is under the pixel limit, but the width is odd.
    QTest::newRow("odd width") << 721 << 360 << 24 << HdSizeMessage.arg(259560).arg(721).arg(360);
}

void TestLogoStore::hdModelChecks()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bits);
    QFETCH(QString, message);
    StoreRig r;
    // Model 5 is an HD unit here. LogoLines is set to 32 beforehand so the test can show that an
    // HD load leaves it alone.
    r.setModel(5);
    r.state.LogoLines = 32;
    const QString file = r.write(QStringLiteral("hd.bmp"), Sized(width, height, bits));

    const int result = r.store.Read_File(1, file);

    if (!message.isEmpty()) {
        // A refusal returns -1 with the title "Read_File-A". The check shows the sizes, the
        // picture, the file name and the recent list were never touched.
        QCOMPARE(result, -1);
        QCOMPARE(r.errorTitle(), QStringLiteral("Read_File-A"));
        QCOMPARE(r.errorText(), message);
        QCOMPARE(r.state.ImageWidth, 0);
        QCOMPARE(r.state.ImageHeight, 0);
        QVERIFY(!r.state.LogoPicture[1]);
        QVERIFY(r.state.LogoFile[1].isEmpty());
        QVERIFY(r.recentList().isEmpty());
        return;
    }
    QCOMPARE(result, 0);
    QVERIFY2(!r.errorShown(), qPrintable(r.errorText()));
    QCOMPARE(r.state.ImageWidth, width);
    QCOMPARE(r.state.ImageHeight, height);
    QCOMPARE(r.state.LogoPicture[1]->bitsPerPixel, bits);
    QCOMPARE(r.state.LogoLines, 32);                        // an HD picture leaves it
    QCOMPARE(r.state.LogoData[1], QByteArray(2048, '\0')); // and the SD store
    // The 1-bit colour menu item is visible only when the loaded picture has 1 bit per pixel.
    QCOMPARE(r.w.mnu_set_1bit_color->isVisible(), bits == 1);
    QCOMPARE(r.state.LogoFile[1], file);
    // Thumbnail at 3 twips a pixel.
    QCOMPARE(r.w.picPicture2[1]->size(),
             QSize(qMax(1, qRound(width * 3 / 15.0)), qMax(1, qRound(height * 3 / 15.0))));
    if (width == 720) {
        // A 24-bit picture takes 3 bytes a pixel: 720 * 360 * 3 = 777600.
        QCOMPARE(r.state.ImageDataBytes, 720 * 360 * 3);
        QCOMPARE(r.w.lblImageSettings->text(),
                 QStringLiteral("Image Parameters: 000 000 000 000 000 0B4 0B4 000 000 000 000 000 000 000 000 000"));
        QCOMPARE(r.w.lblImgSize->text(), QStringLiteral("Image:\r\n720 Wide X 360 High\r\n259200 Pixels"));
    }
}

void TestLogoStore::refusedFileChangesNothing_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");   // empty: nothing shown
    QTest::addColumn<QString>("message"); // empty: only the title is compared

    // Cut to 1000 bytes, the file is shorter than the 2048 bytes of pixel data its own header
    // declares.
    QByteArray truncated = Sd(64);
    truncated.truncate(1000);
    QByteArray compressed = Sized(256, 64, 8);
    // Offset 30 of a BMP header is the compression field, and 1 marks run-length compression. This
    // case runs under the HD model, where an 8-bit picture would otherwise be accepted.
    fixture::PutU32(compressed, 30, 1);
    QByteArray empty = Sd(64);
    // Offset 18 is the width field, and setting it to 0 gives an image with no width.
    fixture::PutU32(empty, 18, 0);

    QTest::newRow("24 bits under SD") << 4 << "c.bmp" << Sized(256, 64, 24) << "Read_File-A" << MonoMessage;
    QTest::newRow("48 rows under SD") << 4 << "c.bmp" << Sd(48) << "Read_File-A" << MonoMessage;
    QTest::newRow("other SD model") << 7 << "c.bmp" << Sized(256, 64, 24) << "Read_File-A" << MonoMessage;
    QTest::newRow("not a bitmap") << 4 << "c.bmp" << QByteArray("hello, this is text, not a picture")
                                  << "Read_File-A" << QString();
    QTest::newRow("truncated") << 4 << "c.bmp" << truncated << "Read_File-A" << QString();
    QTest::newRow("compressed") << 5 << "c.bmp" << compressed << "Read_File-A" << QString();
    // The %1 in this message is filled with the file's path when compared below.
    QTest::newRow("no width") << 4 << "c.bmp" << empty << "Read_File-A" << "%1\r\n Is an empty Image file. ";
    QTest::newRow("odd width under HD") << 5 << "c.bmp" << Sized(721, 2, 24) << "Read_File-A"
                                        << HdSizeMessage.arg(1442).arg(721).arg(2);
    // A name not ending in .bmp is refused under a different title, "Read_File-B", before the file
    // is read.
    QTest::newRow("not a .bmp name") << 4 << "c.png" << Sd(64) << "Read_File-B"
                                     << "Invalid File Name or Missing File!";
    // An empty name gives -1 with no message at all, so the title and message columns stay empty.
    QTest::newRow("empty name") << 4 << "" << QByteArray() << "" << "";
}

// A refused file leaves the slot, the sizes the send uses, the labels, the
// previews, the recent list and the stored values as they were.
void TestLogoStore::refusedFileChangesNothing()
{
    QFETCH(int, model);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, message);
    StoreRig r;
    // Slot 1 first gets a good 256 by 64 file, so there is a loaded state for the refusal to
    // disturb. For the model 7 row, that good file is loaded under model 4 before switching to
    // model 7.
    r.setModel(model == 7 ? 4 : model);
    QCOMPARE(r.store.Read_File(1, r.write(QStringLiteral("good.bmp"), Sd(64))), 0);
    r.setModel(model);
    // With an empty name no file is written, and Read_File gets an empty string.
    const QString file = name.isEmpty() ? QString() : r.write(name, bytes);
    const Snapshot before = Snapshot::of(r, 1);

    QCOMPARE(r.store.Read_File(1, file), -1);

    compareSnapshots(Snapshot::of(r, 1), before);
    QCOMPARE(r.errorShown(), !title.isEmpty());
    if (title.isEmpty())
        return;
    QCOMPARE(r.errorTitle(), title);
    if (!message.isEmpty())
        QCOMPARE(r.errorText(), message.contains(QLatin1String("%1")) ? message.arg(file) : message);
    else
        QVERIFY2(r.errorText().startsWith(file + QStringLiteral("\r\n")), qPrintable(r.errorText()));
}

void TestLogoStore::vanishedFileLeavesSlot_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("title"); // empty: nothing shown
    // A plain read of a missing file shows nothing. Under HoldCommands it shows "Read_File", and
    // each menu path shows its own command name as the title.
    QTest::newRow("read") << "read" << false << "";
    QTest::newRow("read under hold") << "read" << true << "Read_File";
    QTest::newRow("recent-file item") << "recent" << false << "MnuRecentFile";
    QTest::newRow("open dialog") << "open" << false << "mnuOpenLogoFile";
}

// A file that is gone by the time it is read: -1, and the slot keeps the
// picture it had.
void TestLogoStore::vanishedFileLeavesSlot()
{
    QFETCH(QString, via);
    QFETCH(bool, hold);
    QFETCH(QString, title);
    StoreRig r;
    r.setModel(4);
    const QString gone = r.write(QStringLiteral("gone.bmp"), Sd(32));
    const QString good = r.write(QStringLiteral("good.bmp"), Sd(64));
    // Loading gone.bmp and then good.bmp leaves good.bmp current and gone.bmp second in the recent
    // list. That is why RecentFile(1) is gone.bmp.
    QCOMPARE(r.store.Read_File(1, gone), 0);
    QCOMPARE(r.store.Read_File(1, good), 0);
    // The file is removed only after both loads, so the slot and the recent list still name it.
    QVERIFY(QFile::remove(gone));
    r.state.HoldCommands = hold;
    const Snapshot before = Snapshot::of(r, 1);

    if (via == QLatin1String("read")) {
        QCOMPARE(r.store.Read_File(1, gone), -1);
    } else if (via == QLatin1String("recent")) {
        QCOMPARE(r.store.RecentFile(1), gone);
        r.w.mnuRecentFile[1]->trigger();
    } else {
        r.dialogs.files << gone;
        r.w.mnuOpenLogoFile->trigger();
    }

    compareSnapshots(Snapshot::of(r, 1), before);
    QCOMPARE(r.errorShown(), !title.isEmpty());
    if (!title.isEmpty())
        QCOMPARE(r.errorTitle(), title);
    if (via != QLatin1String("read"))
        QVERIFY(r.errorText().endsWith(QStringLiteral("Read of image file failed.")));
}

void TestLogoStore::recentFileMoves_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QStringList>("after");

    const QStringList all{"a", "b", "c", "d", "e", "f", "g", "h"};
    QTest::newRow("first file") << QStringList{} << "a" << false << QStringList{"a"};
    QTest::newRow("new file to the front") << QStringList{"a", "b", "c"} << "d" << false
                                           << QStringList{"d", "a", "b", "c"};
    // A file already in the list moves to the front, and the ones ahead of it shift down one
    // place. The items after its old place stay where they were.
    QTest::newRow("fourth moves to the front") << QStringList{"a", "b", "c", "d", "e"} << "d" << false
                                               << QStringList{"d", "a", "b", "c", "e"};
    QTest::newRow("already first") << QStringList{"a", "b", "c"} << "a" << false << QStringList{"a", "b", "c"};
    // The list holds eight at most. A ninth new file pushes the last one off, while loading the
    // eighth moves it to the front.
    QTest::newRow("eight: the last falls off") << all << "i" << false
                                               << QStringList{"i", "a", "b", "c", "d", "e", "f", "g"};
    QTest::newRow("eight: the last moves up") << all << "h" << false
                                              << QStringList{"h", "a", "b", "c", "d", "e", "f", "g"};
    // "A" and "a" count as different files, so nothing is merged.
    QTest::newRow("names compare exactly") << QStringList{"a", "b"} << "A" << false << QStringList{"A", "a", "b"};
    // Under HoldCommands a load changes neither the list nor the stored values.
    QTest::newRow("under hold: untouched") << QStringList{"a", "b"} << "c" << true << QStringList{"a", "b"};
}

void TestLogoStore::recentFileMoves()
{
    QFETCH(QStringList, before);
    QFETCH(QString, loaded);
    QFETCH(bool, hold);
    QFETCH(QStringList, after);
    StoreRig r;
    r.setModel(4);
    auto file = [&](const QString &n) { return r.path(n + QStringLiteral(".bmp")); };
    const QByteArray bytes = Sd(32);
    // Every file in the list, and the one to load, exists on disk, so the load itself succeeds.
    for (const QString &n : before + QStringList{loaded})
        r.write(n + QStringLiteral(".bmp"), bytes);
    for (int i = 0; i < before.size(); ++i)
        r.settings.save(QStringLiteral("FileSelect%1").arg(i + 1), file(before[i]));
    // The menu is built from the stored values. Then each stored value is replaced by a sentinel,
    // so any key still holding "not written" afterwards was not saved again.
    r.store.FillRecentFileMenu();
    // A stored value that differs from its item shows whether it was written.
    const QString sentinel = QStringLiteral("not written");
    for (int i = 0; i < before.size(); ++i)
        r.settings.save(QStringLiteral("FileSelect%1").arg(i + 1), sentinel);
    r.state.HoldCommands = hold;

    QCOMPARE(r.store.Read_File(1, file(loaded)), 0);

    QStringList expected;
    for (const QString &n : after)
        expected << file(n);
    QCOMPARE(r.recentList(), expected);
    // Values are written from the first item down to the loaded file's old
    // place; the rest keep what they held.
    const QMap<QString, QString> stored = r.stored();
    const bool unchanged = hold || (!before.isEmpty() && before.first() == loaded);
    const qsizetype oldPlace = before.indexOf(loaded);
    // Worked case, "fourth moves to the front": d was at index 3, so keys 1 to 4 are written as d,
    // a, b, c, and key 5 keeps the sentinel. A new file has no old place, so every item of the new
    // list is written, at most 8.
    const qsizetype written = unchanged ? 0 : (oldPlace >= 0 ? oldPlace + 1 : qMin<qsizetype>(after.size(), 8));
    for (int i = 0; i < 8; ++i) {
        const QString key = QStringLiteral("FileSelect%1").arg(i + 1);
        if (i < written)
            QCOMPARE(stored.value(key), expected[i]);
        else if (i < before.size())
            QCOMPARE(stored.value(key), sentinel);
        else
            QCOMPARE(stored.value(key), QString());
    }
}

void TestLogoStore::recentItemLoadsItsFile()
{
    StoreRig r;
    r.setModel(4);
    const QString a = r.write(QStringLiteral("a.bmp"), Sd(64));
    const QString b = r.write(QStringLiteral("b.bmp"), Sd(32));
    r.settings.save(QStringLiteral("FileSelect1"), a);
    r.settings.save(QStringLiteral("FileSelect2"), b);
    r.store.FillRecentFileMenu();
    QCOMPARE(r.recentList(), (QStringList{a, b}));
    // With two stored files, the third recent item is hidden.
    QVERIFY(!r.w.mnuRecentFile[2]->isVisible());

    // Item 1 is b.bmp, the 32-row file, and loading it moves it ahead of a.bmp both in the menu
    // and in the stored keys.
    r.w.mnuRecentFile[1]->trigger();

    QVERIFY2(!r.errorShown(), qPrintable(r.errorText()));
    QCOMPARE(r.state.LogoFile[1], b);
    QCOMPARE(r.state.LogoLines, 32);
    QCOMPARE(r.recentList(), (QStringList{b, a}));
    QCOMPARE(r.stored().value(QStringLiteral("FileSelect1")), b);
    QCOMPARE(r.stored().value(QStringLiteral("FileSelect2")), a);
}

void TestLogoStore::openDialogStartsAtSlotPath()
{
    StoreRig r;
    r.setModel(4);
    // Slot 3 is selected under HoldCommands, so the selection sends nothing. BmpPath[3] is set
    // afterwards, as the place the dialog should open at.
    r.state.HoldCommands = true;
    r.selector.optLOGO_Click(3);
    r.state.HoldCommands = false;
    r.state.BmpPath[3] = QStringLiteral("/logos/old.bmp");
    const Snapshot before = Snapshot::of(r, 3);

    // The dialog stub has no file queued, so this acts like a cancel.
    r.w.mnuOpenLogoFile->trigger(); // cancelled: no file given

    QCOMPARE(r.dialogs.folders, QStringList{QStringLiteral("/logos/old.bmp")});
    QCOMPARE(r.dialogs.filters.size(), 1);
    // The filter is one Qt filter string with entries joined by ";;", first the BMP files, then
    // all files.
    const QStringList filters = r.dialogs.filters.first().split(QStringLiteral(";;"));
    QCOMPARE(filters.size(), 2);
    QCOMPARE(filters[0], QStringLiteral("BMP Files (*.bmp)"));
    QVERIFY(filters[1].startsWith(QStringLiteral("All Files")));
    // A cancel is no failure.
    QVERIFY(!r.errorShown());
    compareSnapshots(Snapshot::of(r, 3), before);

    // The chosen file goes to the current slot.
    const QString file = r.write(QStringLiteral("new.bmp"), Sd(64));
    // The spaces around the chosen name are trimmed before the file is stored for slot 3.
    r.dialogs.files << QStringLiteral("  ") + file + QStringLiteral("  ");
    r.w.mnuOpenLogoFile->trigger();
    QCOMPARE(r.state.LogoFile[3], file);
    QCOMPARE(r.state.BmpPath[3], file);
    QVERIFY(r.state.LogoFile[1].isEmpty());
}

void TestLogoStore::selectLocationForLogo_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expected");
    // A single-slot model, no model, or HoldCommands always gives slot 1. Otherwise the current
    // slot is used, for SD and HD alike.
    QTest::newRow("single slot") << 1 << false << 3 << 1;
    QTest::newRow("no model") << 0 << false << 2 << 1;
    QTest::newRow("four slots") << 4 << false << 3 << 3;
    QTest::newRow("under hold") << 4 << true << 3 << 1;
    QTest::newRow("HD") << 5 << false << 4 << 4;
}

void TestLogoStore::selectLocationForLogo()
{
    QFETCH(int, model);
    QFETCH(bool, hold);
    QFETCH(int, current);
    QFETCH(int, expected);
    StoreRig r;
    r.setModel(model);
    r.state.HoldCommands = hold;
    r.state.CurrentLogo = current;
    QCOMPARE(r.store.SelectLocationForLogo(), expected);
    // Only the slot selector makes a slot current.
    QCOMPARE(r.state.CurrentLogo, current);
}

// Slots 2 and 3 stored, slot 3 selected last time: the restore reads slot 3,
// then slot 2, and slot 2 ends current; nothing is sent, saved as the choice
// or put in the recent list.
void TestLogoStore::startUpSlotLoop()
{
    StoreRig r;
    const QString two = r.write(QStringLiteral("two.bmp"), Sd(64));
    const QString three = r.write(QStringLiteral("three.bmp"), Sd(32));
    // Only the stored settings are given. Form_SetUp reads the model, the slot choice and the slot
    // paths from them.
    r.settings.save(QStringLiteral("TQ_Model"), QStringLiteral("4"));
    r.settings.save(QStringLiteral("LogoSelect"), QStringLiteral(" 3"));
    r.settings.save(QStringLiteral("BMPpath2"), two);
    r.settings.save(QStringLiteral("BMPpath3"), three);

    r.state.KeepSendLogoMenu = true;
    r.state.HoldCommands = true;
    // Slot 3 is shown and its thumbnail made visible before the restore, so the test can check
    // that the restore hides it again once slot 2 ends current.
    r.selector.showStored(3);
    r.w.picPicture2[3]->show();
    r.store.FillRecentFileMenu();
    r.restore.Form_SetUp();
    r.state.HoldCommands = false;

    QVERIFY2(!r.errorShown(), qPrintable(r.errorText()));
    QCOMPARE(r.state.UnitModel, 4);
    QCOMPARE(r.state.CurrentLogo, 2);
    QCOMPARE(r.selector.ShownSlot(), 2);
    QCOMPARE(r.state.LogoFile[2], two);
    QCOMPARE(r.state.LogoFile[3], three);
    QCOMPARE(r.state.LogoData[2], SdSlotBytes(64));
    QCOMPARE(r.state.LogoData[3].left(1024), SdSlotBytes(32));
    // Slot 2's 64-row file is the last one read, so LogoLines and ImageHeight come from it, not
    // from slot 3's 32 rows.
    QCOMPARE(r.state.LogoLines, 64); // the last file read
    QCOMPARE(r.state.ImageHeight, 64);
    QVERIFY(r.w.mnuLogoSel[2]->isChecked());
    QVERIFY(!r.w.mnuLogoSel[3]->isChecked());
    QVERIFY(!r.w.picPicture2[2]->isHidden());
    QVERIFY(r.w.picPicture2[3]->isHidden());
    // Slot 3's thumbnail is hidden but already has a pixmap, so selecting slot 3 later has nothing
    // to redraw before it shows.
    QVERIFY(!r.w.picPicture2[3]->pixmap().isNull()); // drawn, ready to show
    QCOMPARE(r.w.lblLogoName[2]->text(), QStringLiteral("two.bmp"));
    QCOMPARE(r.w.lblLogoName[3]->text(), QStringLiteral("three.bmp"));
    QVERIFY(r.sent.isEmpty());
    QVERIFY(r.recentList().isEmpty());
    const QMap<QString, QString> stored = r.stored();
    // The restore keeps the stored choice " 3" even though slot 2 ends current.
    QCOMPARE(stored.value(QStringLiteral("LogoSelect")), QStringLiteral(" 3"));
    QCOMPARE(stored.value(QStringLiteral("BMPpath2")), two);
    QCOMPARE(stored.value(QStringLiteral("BMPpath3")), three);
    QCOMPARE(stored.value(QStringLiteral("FileSelect1")), QString());

    // After start-up the operator picks slot 3: told, saved, re-read.
    r.selector.mnuLogoSel_Click(3);
    QCOMPARE(r.sent, QStringList{QStringLiteral("18 03")});
    QCOMPARE(r.state.LogoLines, 32);
    QCOMPARE(r.state.ImageHeight, 32);
    // The re-read sets HoldCommands and clears it again, so it is false afterwards and the recent
    // list stays empty.
    QVERIFY(!r.state.HoldCommands);
    QVERIFY(r.recentList().isEmpty()); // the re-read runs under HoldCommands
}

// The file of slot 2 is gone: slot 2 stays empty and says so, slot 3 is
// loaded and selected.
void TestLogoStore::startUpWithVanishedSlotFile()
{
    StoreRig r;
    const QString three = r.write(QStringLiteral("three.bmp"), Sd(64));
    r.settings.save(QStringLiteral("TQ_Model"), QStringLiteral("4"));
    // No LogoSelect is stored here, and the path for slot 2 names a file that was never written.
    r.settings.save(QStringLiteral("BMPpath2"), r.path(QStringLiteral("gone.bmp")));
    r.settings.save(QStringLiteral("BMPpath3"), three);
    r.state.HoldCommands = true;
    r.state.CurrentLogo = 1;
    r.restore.Form_SetUp();
    r.state.HoldCommands = false;

    QVERIFY(r.errorShown());
    QCOMPARE(r.errorTitle(), QStringLiteral("Read_File"));
    QVERIFY(r.errorText().contains(QStringLiteral("gone.bmp")));
    QVERIFY(!r.state.LogoPicture[2]);
    QVERIFY(r.state.LogoFile[2].isEmpty());
    // The missing file leaves slot 2's data as 2048 zero bytes, with no picture and no file name.
    QCOMPARE(r.state.LogoData[2], QByteArray(2048, '\0'));
    QCOMPARE(r.state.LogoFile[3], three);
    // The stored path is still copied to BmpPath, so the open dialog for slot 2 starts there.
    QCOMPARE(r.state.BmpPath[2], r.path(QStringLiteral("gone.bmp"))); // kept for the dialog
    QVERIFY(r.w.mnuLogoSel[3]->isChecked());
    QCOMPARE(r.selector.ShownSlot(), 3);
}

void TestLogoStore::slotsWithoutControls()
{
    StoreRig r;
    // With model 31, slot 20 loads like any other slot. It gets its data, its BMPpath20 key and a
    // recent-list entry.
    r.setModel(31);
    const QString file = r.write(QStringLiteral("a.bmp"), Sd(64));

    QCOMPARE(r.store.Read_File(20, file), 0);
    QCOMPARE(r.state.LogoFile[20], file);
    QCOMPARE(r.state.LogoData[20], SdSlotBytes(64));
    QCOMPARE(r.stored().value(QStringLiteral("BMPpath20")), file);
    QCOMPARE(r.recentList(), QStringList{file});

    // Slots 32 and -1 are out of range for this model and are refused under the "Read_File" title.
    for (int slot : {32, -1}) {
        QCOMPARE(r.store.Read_File(slot, file), -1);
        QCOMPARE(r.errorTitle(), QStringLiteral("Read_File"));
    }
}

void TestLogoStore::schedulerOnSlowSystemKeepsThumbnailAndList()
{
    StoreRig r;
    r.setModel(4);
    r.state.HoldCommands = true;
    // Slot 1 is selected under HoldCommands first. Since it is already shown, the selector does
    // not re-read anything.
    r.selector.optLOGO_Click(1); // slot 1 already shown: no re-read by the selector
    r.state.HoldCommands = false;
    // With the scheduler running and platform 1, a load fills the slot and the main preview. It
    // skips the thumbnail, the recent list, BmpPath and the stored slot path.
    r.state.SchedulerRunning = true;
    r.state.PlatformId = 1;
    const QString file = r.write(QStringLiteral("a.bmp"), Sd(64));

    QCOMPARE(r.store.Read_File(1, file), 0);

    QCOMPARE(r.state.LogoFile[1], file);
    QVERIFY(!r.w.PicPicture1->pixmap().isNull());
    QVERIFY(r.w.picPicture2[1]->pixmap().isNull());
    QVERIFY(r.recentList().isEmpty());
    QVERIFY(r.state.BmpPath[1].isEmpty());
    QVERIFY(!r.stored().contains(QStringLiteral("BMPpath1")));
}

void TestLogoStore::fileNamesShowAsPlainText()
{
    StoreRig r;
    r.setModel(4);
    // A '/' cannot appear in a file name, so it becomes '_' before the file is written.
    const QString file = r.write(QStringLiteral("<b>R&D</b>.bmp").replace(QLatin1Char('/'), QLatin1Char('_')), Sd(64));
    QCOMPARE(r.store.Read_File(1, file), 0);
    // The label is set to plain text, so the markup in the name shows as written instead of being
    // drawn as bold.
    QCOMPARE(r.w.lblLogoName[1]->textFormat(), Qt::PlainText);
    QCOMPARE(r.w.lblLogoName[1]->text(), QStringLiteral("<b>R&D<_b>.bmp"));
    QCOMPARE(r.store.RecentFile(0), file);
    // In a Qt menu text a single '&' marks a shortcut key, so the item doubles it to show a
    // literal '&'. The stored value keeps the raw path.
    QVERIFY(r.w.mnuRecentFile[0]->text().contains(QStringLiteral("R&&D")));
    QCOMPARE(r.stored().value(QStringLiteral("FileSelect1")), file);
}

void TestLogoStore::refusedWhileTransferRuns_data()
{
    QTest::addColumn<bool>("recent");
    QTest::addColumn<QString>("what");
    QTest::newRow("Open Logo File") << false << "Open Logo File";
    QTest::newRow("recent file") << true << "Recent logo file";
}

// A transfer encodes and sends the slot's picture while the window runs: a
// file loaded then would replace it under the transfer. The operator is told
// to wait instead; nothing is asked, read or changed.
void TestLogoStore::refusedWhileTransferRuns()
{
    QFETCH(bool, recent);
    QFETCH(QString, what);
    StoreRig r;
    // An HD model with 24-bit files. Slot 1 holds first.bmp, and second.bmp is queued both in the
    // dialog stub and as the first recent item.
    r.setModel(5);
    r.state.CurrentLogo = 1;
    const QString first = r.write(QStringLiteral("first.bmp"), Sized(64, 8, 24));
    const QString second = r.write(QStringLiteral("second.bmp"), Sized(32, 8, 24));
    QCOMPARE(r.store.Read_File(1, first), 0);
    r.dialogs.files << second;
    r.settings.save(QStringLiteral("FileSelect1"), second);
    r.store.FillRecentFileMenu();
    const Snapshot before = Snapshot::of(r, 1);

    r.state.LogoTransferRunning = true;
    if (recent)
        r.w.mnuRecentFile[0]->trigger();
    else
        r.w.mnuOpenLogoFile->trigger();

    // No folder was passed to the dialog stub, which shows the dialog was never opened.
    QCOMPARE(r.dialogs.folders.size(), 0); // no open dialog
    compareSnapshots(Snapshot::of(r, 1), before);
    QCOMPARE(r.errorTitle(), QString("Refused During Transfer"));
    // The message starts with "Open Logo File" or "Recent logo file", depending on which command
    // was refused.
    QCOMPARE(r.errorText(), what + " refused: a logo transfer is running. Try again when it has ended.");

    // Once the transfer has ended the same item loads the file.
    r.state.LogoTransferRunning = false;
    // The queued dialog file was not used during the refusal, so the same trigger now loads
    // second.bmp.
    if (recent)
        r.w.mnuRecentFile[0]->trigger();
    else
        r.w.mnuOpenLogoFile->trigger();
    QCOMPARE(r.state.LogoFile[1], second);
}

// QTEST_MAIN builds the application object and runs every private slot in order. The moc include
// is needed because the class has Q_OBJECT and is defined in this .cpp file.
QTEST_MAIN(TestLogoStore)
#include "tst_logostore.moc"
