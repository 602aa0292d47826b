// The round trip against the unit simulator: a picture sent to the unit and
// got back with "Get Logo From QNDL" is saved as a bitmap that ImageMagick
// (identify, compare) and Qt both read, with the size and pixels expected:
// the SD picture bit for bit, the HD picture within the conversion's losses.
#include "logosendrig.h"

#include "core/errorpanel.h"
#include "link/linkcontext.h"
#include "logo/logoupload.h"
#include "logo/romexport.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace e2e;

namespace {

struct Magick {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Magick run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Magick m;
    if (!p.waitForFinished(30000))
        return m;
    m.exitCode = p.exitCode();
    m.out = p.readAllStandardOutput().trimmed();
    m.err = p.readAllStandardError().trimmed();
    return m;
}

// Pixels that differ by more than `fuzz`, counted by ImageMagick's compare.
long differingPixels(const QString &a, const QString &b, const QString &fuzz)
{
    const Magick m = run("compare", {"-metric", "AE", "-fuzz", fuzz, a, b, "null:"});
    bool ok = false;
    const long n = QString::fromLatin1(m.err).toLong(&ok);
    return ok ? n : -1;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stores a w x h picture of a few greys in the HD unit's slot 1 with
// File > "Send Logo to QNDL": the unit then has a picture to send back.
bool StorePictureInUnit(SendProgram &p, UnitSimProcess &sim, int width, int height, uint32_t base, int ms)
{
    TestPicture picture{width, height, 24, {}, {}};
    for (int i = 0; i < width * height; ++i)
        picture.values << uint32_t(base + (i % width) * 0x000101);
    return StoreOnUnit(p, sim, 1, picture, ms);
}

} // namespace

class TestUploadE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sdRoundTrip();
    void hdRoundTrip();
    void otherTransfersRefusedDuringGetLogo_data();
    void otherTransfersRefusedDuringGetLogo();
    void barFollowsThePictureAtLineSpeed();
    void quitDuringGetLogoAsks_data();
    void quitDuringGetLogoAsks();

private:
    bool haveMagick_ = false;
};

void TestUploadE2E::initTestCase()
{
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    haveMagick_ = !QStandardPaths::findExecutable("identify").isEmpty()
        && !QStandardPaths::findExecutable("compare").isEmpty();
}

void TestUploadE2E::sdRoundTrip()
{
    UnitSimProcess sim({.model = "4", .com = 9});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    MainWidgets &w = p.window->w;

    // White on index 0, black on 1: the saved file (bits complemented,
    // palette black, white) shows the same picture.
    TestPicture picture{256, 64, 1, {{255, 255, 255}, {0, 0, 0}}, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            picture.values << uint32_t(((x / 3 + y * 5) ^ (x * y)) % 7 < 3 ? 1 : 0);
    QVERIFY(p.load(1, picture));
    const QByteArray sentSlot = p.state.LogoData[1];
    QVERIFY(Quiesce(p, sim));
    p.transfer->PicToTQ();
    QVERIFY(WaitFor([&] { return sim.statusValue("transfer") == "none"; }, 10000));
    QVERIFY(Quiesce(p, sim));

    // Forget the slot's picture, then get it back.
    p.state.LogoData[1] = QByteArray(2048, '\0');
    const QString saved = p.config.filePath("back.bmp");
    p.dialogs.files << saved;
    w.mnuUpLoadLogo->trigger();
    QVERIFY(p.state.SDUploadMode);
    QVERIFY2(WaitFor([&] { return QFile::exists(saved); }, 15000), qPrintable(p.panel()));
    QCOMPARE(p.state.LogoData[1], sentSlot);

    // The file: the fixed 1-bit layout, each slot byte complemented.
    const QByteArray file = fileBytes(saved);
    QCOMPARE(file.size(), 2110);
    QCOMPARE(file.left(2), QByteArray("BM"));
    QByteArray complemented = sentSlot;
    for (char &c : complemented)
        c = char(~uchar(c));
    QCOMPARE(file.mid(62), complemented);

    QImage back(saved);
    QCOMPARE(back.size(), QSize(256, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            QCOMPARE(QColor(back.pixel(x, y)) == QColor(Qt::black), picture.values.at(y * 256 + x) == 1);

    if (!haveMagick_)
        QSKIP("ImageMagick is not installed");
    const Magick id = run("identify", {"-format", "%w %h %z", saved});
    QCOMPARE(id.out, QByteArray("256 64 1"));
    QCOMPARE(differingPixels(p.config.filePath("slot1.bmp"), saved, "0"), 0L);
}

void TestUploadE2E::hdRoundTrip()
{
    UnitSimProcess sim({.model = "hd", .com = 10});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 8000));
    MainWidgets &w = p.window->w;

    // 40 x 12, 24 bits, each colour over a pair of pixels (the pair shares
    // its chroma), and the key colour.
    const uint32_t key = uint32_t(p.state.ColorKeyR << 16 | p.state.ColorKeyG << 8 | p.state.ColorKeyB);
    TestPicture picture{40, 12, 24, {}, {}};
    const QList<uint32_t> colours{0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x204060,
                                  0xC0A080, 0x336699, 0xFFFF00, 0x00FFFF, 0x202020, key};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            picture.values << colours.at((x / 2 + y) % colours.size());
    QVERIFY(StoreOnUnit(p, sim, 2, picture, 15000));

    const QString saved = p.config.filePath("hd back.bmp");
    p.dialogs.files << saved;
    w.mnuUpLoadLogo->trigger();
    QVERIFY(p.state.HDUploadMode);
    QVERIFY2(WaitFor([&] { return QFile::exists(saved); }, 15000), qPrintable(p.panel()));
    // The status gives way to the unit's next report; the panel keeps the
    // file's whole path.
    const QString note = LogoUpload::SavedNote(QDir::toNativeSeparators(QFileInfo(saved).absoluteFilePath()));
    QVERIFY2(WaitFor([&] { return !w.lblUpLoadStatus->text().startsWith("Saved as "); }, 10000),
             qPrintable(w.lblUpLoadStatus->text()));
    QVERIFY2(p.panel().contains(note), qPrintable(p.panel()));

    QImage back(saved);
    QCOMPARE(back.size(), QSize(40, 12));
    QCOMPARE(back.depth(), 32); // Qt reads 24-bit files into 32-bit images
    // The first two pixels carry the size bytes' colours; every other pixel
    // is the sent colour within the conversion's losses, and the key colour
    // comes back exactly.
    int worst = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (y == 0 && x < 2)
                continue;
            const QColor got(back.pixel(x, y));
            const uint32_t v = picture.values.at(y * 40 + x);
            const QColor want(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF));
            if (v == key) {
                QCOMPARE(got, want);
                continue;
            }
            worst = std::max({worst, std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                              std::abs(got.blue() - want.blue())});
        }
    }
    qInfo("largest channel difference after the round trip: %d", worst);
    QVERIFY(worst <= 16);

    if (!haveMagick_)
        QSKIP("ImageMagick is not installed");
    const Magick id = run("identify", {"-format", "%w %h %z", saved});
    QCOMPARE(id.out, QByteArray("40 12 8"));
    // Only the two size pixels differ by more than 16 of 255.
    QCOMPARE(differingPixels(p.config.filePath("slot2.bmp"), saved, "6.3%"), 2L);
}

void TestUploadE2E::otherTransfersRefusedDuringGetLogo_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<int>("com");
    QTest::newRow("SD") << QByteArray("4") << 13;
    QTest::newRow("HD") << QByteArray("hd") << 12;
}

void TestUploadE2E::otherTransfersRefusedDuringGetLogo()
{
    // The unit answers Get Logo at line speed; while its picture comes in,
    // every other transfer (Send Logo from the File and the Diag menu, the
    // text export, the upload requests again) is refused in one note, puts
    // nothing on the line and leaves the upload to end with its own save
    // window, the picture saved whole.
    QFETCH(QByteArray, model);
    QFETCH(int, com);
    const bool hd = model == "hd";
    UnitSimProcess sim({.model = model, .com = com, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, hd ? " 5" : " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && (!hd || p.window->w.mnuDownloadLogotoRam->isEnabled()); },
                    8000));
    MainWidgets &w = p.window->w;
    QByteArray sdSlot;
    if (hd) {
        TestPicture picture{40, 24, 24, {}, {}};
        for (int i = 0; i < 40 * 24; ++i)
            picture.values << uint32_t(0x204060 + (i % 40) * 0x010101);
        QVERIFY(StoreOnUnit(p, sim, 1, picture, 20000));
    } else {
        TestPicture picture{256, 64, 1, {{255, 255, 255}, {0, 0, 0}}, {}};
        for (int i = 0; i < 256 * 64; ++i)
            picture.values << uint32_t((i / 5 + i / 256) % 3 == 0 ? 1 : 0);
        QVERIFY(p.load(1, picture));
        sdSlot = p.state.LogoData[1];
        QVERIFY(Quiesce(p, sim));
        p.transfer->PicToTQ();
        QVERIFY(WaitFor([&] { return sim.statusValue("transfer") == "none"; }, 15000));
        QVERIFY(Quiesce(p, sim));
        p.window->w.frameError->cmdErrOK_Click();
    }
    // Slot 1 holds the picture sent, so that a send or the export would run.
    p.window->romExport().folder = p.config.path();

    const QString saved = p.config.filePath("mid.bmp");
    p.dialogs.files << saved;
    const qsizetype before = sim.received().size();
    w.mnuUpLoadLogo->trigger();
    if (hd)
        QVERIFY(WaitFor([&] { return p.state.HDUploadMode && p.state.UploadRxCount > 300; }, 10000));
    else
        QVERIFY(p.state.SDUploadMode);
    p.dialogs.asked.clear();
    p.transfer->mnuDownloadLogotoRam_Click(); // File > "Send Logo to QNDL" (an SD unit has it disabled)
    w.mnuDiagSub[8]->trigger();
    w.mnuXilinxLogo->trigger();
    w.mnuUpLoadLogo->trigger();
    w.mnuDiagSub[19]->trigger();
    QVERIFY(!p.state.LogoTransferRunning);
    QVERIFY2(p.dialogs.asked.isEmpty(), qPrintable(p.dialogs.asked.join(" / ")));
    const QStringList refused{"Send Logo", "Create image Txt File", "Get Logo", "Retreive Logo"};
    QCOMPARE(w.frameError->state().openFold(kRefusedTitle), refused);
    QVERIFY2(p.panel().contains(RefusedNote(refused)), qPrintable(p.panel()));

    QVERIFY2(WaitFor([&] { return QFile::exists(saved); }, 15000), qPrintable(p.panel()));
    QCOMPARE(p.dialogs.asked, QStringList{"Save Logo As"});
    QVERIFY2(p.panel().contains(LogoUpload::SavedNote(QDir::toNativeSeparators(QFileInfo(saved).absoluteFilePath()))),
             qPrintable(p.panel()));
    if (hd) {
        QCOMPARE(QImage(saved).size(), QSize(40, 24));
    } else {
        QByteArray complemented = sdSlot;
        for (char &c : complemented)
            c = char(~uchar(c));
        QCOMPARE(fileBytes(saved).mid(62), complemented);
    }
    QVERIFY(QDir(p.config.path()).entryList({"*.txt"}).isEmpty());
    // On the line since the request: the request once, then polls only.
    QVERIFY(Quiesce(p, sim));
    const QByteArray after = sim.received().mid(before);
    const QByteArray request = hd ? "    KZU" : "ARM    ";
    QVERIFY(after.startsWith(request));
    QCOMPARE(after.count(request), 1);
    for (const char *word : {"KZE", "KZW", "AFR", "ALD"})
        QVERIFY2(!after.contains(word), after.constData());
}

void TestUploadE2E::barFollowsThePictureAtLineSpeed()
{
    // A 256 x 64 logo comes back at 960 bytes a second, about 34 s: the bar
    // counts against this picture's own bytes, stays below 100 while they
    // come and reaches 100 with the end byte; the status tells the time to
    // go as it falls, and at the end names the file saved.
    UnitSimProcess sim({.model = "hd", .com = 14, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 8000));
    MainWidgets &w = p.window->w;
    QVERIFY2(StorePictureInUnit(p, sim, 256, 64, 0x204060, 90000), qPrintable(p.panel()));

    struct Seen {
        int bar;
        bool streaming;
        qsizetype stored;
    };
    QList<Seen> seen;
    QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
        seen.append({v, p.state.HDUploadMode, p.window->logoUpload().UploadByteCount()});
    });
    QList<int> secondsToGo;
    const QString saved = p.config.filePath("logo 256x64.bmp");
    p.dialogs.files << saved;
    w.mnuUpLoadLogo->trigger();
    QVERIFY(p.state.HDUploadMode);
    const auto savedSaid = [&] { return w.lblUpLoadStatus->text().startsWith("Saved as "); };
    QVERIFY2(WaitFor(
                 [&] {
                     const QString text = w.lblUpLoadStatus->text();
                     if (text.startsWith("Transfering: about ") && text.endsWith(" s to go")) {
                         const int n = text.section(' ', 2, 2).toInt();
                         if (secondsToGo.isEmpty() || secondsToGo.last() != n)
                             secondsToGo << n;
                     }
                     return savedSaid();
                 },
                 120000),
             qPrintable(p.panel() + " / " + w.lblUpLoadStatus->text()));
    QCOMPARE(QImage(saved).size(), QSize(256, 64));
    QVERIFY(w.lblUpLoadStatus->text().endsWith("logo 256x64.bmp"));

    // The stream: rising, below 100 while it came, 100 with its end byte
    // (32,768 picture bytes and the end byte stored). The save that follows
    // moves the bar again.
    qsizetype end = 0;
    while (end < seen.size() && seen.at(end).bar != 100)
        ++end;
    QVERIFY2(end < seen.size(), "the bar never reached 100");
    QVERIFY(!seen.at(end).streaming);
    QCOMPARE(seen.at(end).stored, qsizetype(32769));
    QVERIFY(end >= 50); // it followed the picture, chunk by chunk
    for (qsizetype i = 0; i < end; ++i) {
        QVERIFY(seen.at(i).streaming);
        QVERIFY(seen.at(i).bar < 100);
        if (i > 0)
            QVERIFY(seen.at(i).bar >= seen.at(i - 1).bar);
    }
    QCOMPARE(seen.at(end - 1).bar, 99);

    // The time to go: about 34 s at first, falling to the last second.
    QVERIFY2(!secondsToGo.isEmpty(), "no time to go was shown");
    qInfo() << "time to go shown:" << secondsToGo;
    QVERIFY(secondsToGo.first() >= 33 && secondsToGo.first() <= 35);
    for (qsizetype i = 1; i < secondsToGo.size(); ++i)
        QVERIFY(secondsToGo.at(i) < secondsToGo.at(i - 1));
    QVERIFY(secondsToGo.last() <= 2);
}

void TestUploadE2E::quitDuringGetLogoAsks_data()
{
    // How the operator or the system asks to quit while the unit sends a
    // logo back: the close box answered No and then Yes, or a stop signal
    // (as SIGTERM delivers it), which acts as Yes without a question.
    QTest::addColumn<bool>("bySignal");
    QTest::addColumn<int>("com");
    QTest::newRow("close: No, then Yes") << false << 15;
    QTest::newRow("stop signal") << true << 16;
}

void TestUploadE2E::quitDuringGetLogoAsks()
{
    QFETCH(bool, bySignal);
    QFETCH(int, com);
    UnitSimProcess sim({.model = "hd", .com = com, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 8000));
    MainWidgets &w = p.window->w;
    // 64 x 32: 4 KB each way, about 4 s on the line.
    QVERIFY2(StorePictureInUnit(p, sim, 64, 32, 0x305070, 30000), qPrintable(p.panel()));

    p.dialogs.files << p.config.filePath("back.bmp");
    p.dialogs.holdQuestions = true;
    const qsizetype before = sim.received().size();
    w.mnuUpLoadLogo->trigger();
    QVERIFY(WaitFor([&] { return p.state.HDUploadMode && p.state.UploadRxCount > 600; }, 10000));
    p.dialogs.asked.clear();

    if (bySignal) {
        p.window->stopAndQuit();
        QVERIFY(WaitFor([&] { return p.window->unloaded(); }, 5000));
        QVERIFY2(p.dialogs.asked.isEmpty(), qPrintable(p.dialogs.asked.join('\n')));
    } else {
        // The question says how long the unit goes on sending, from what
        // is still to come of this picture at 960 bytes a second.
        const qint64 toGo = p.window->logoUpload().secondsToGo();
        QVERIFY2(toGo >= 1 && toGo <= 4, qPrintable(QString::number(toGo)));
        p.window->close();
        QCOMPARE(p.dialogs.openQuestions(), 1);
        const QString question = p.dialogs.asked.last();
        const int said = question.section("about ", 1).section(' ', 0, 0).toInt();
        QVERIFY2(said >= toGo - 1 && said <= toGo, qPrintable(question));
        QVERIFY2(question.contains("finds the unit only once it has ended"), qPrintable(question));
        // Left open, it counts down with the upload.
        if (said > 1) {
            QVERIFY2(WaitFor([&] {
                         return p.dialogs.openText().section("about ", 1).section(' ', 0, 0).toInt() < said;
                     }, 3000),
                     qPrintable(p.dialogs.openText()));
        }
        // No: the window stays and the upload goes on.
        p.dialogs.answerOpen(QMessageBox::No);
        QTest::qWait(0);
        QVERIFY(!p.window->unloaded());
        QVERIFY(p.state.HDUploadMode);
        const qint64 rx = p.state.UploadRxCount;
        QVERIFY(WaitFor([&] { return p.state.UploadRxCount > rx + 200; }, 5000));
        // Asked again, Yes: the window goes at once.
        p.window->close();
        QCOMPARE(p.dialogs.openQuestions(), 1);
        p.dialogs.answerOpen(QMessageBox::Yes);
        QVERIFY(WaitFor([&] { return p.window->unloaded(); }, 5000));
    }
    QVERIFY(!p.port.isOpen());
    // At the unit since the request: the request once, polls, nothing else.
    const QByteArray after = sim.received().mid(before);
    QVERIFY(after.startsWith("    KZU"));
    QCOMPARE(after.count("KZU"), 1);
    QVERIFY(!QFile::exists(p.config.filePath("back.bmp")));
}

QTEST_MAIN(TestUploadE2E)
#include "tst_upload_e2e.moc"
