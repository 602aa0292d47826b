// The ROM-initialisation text of a picture: the lines, their indexes and
// ends, and the digits of a row; then the menu item end to end on an
// in-memory port (nothing goes out, the file is written, an existing one is
// not replaced unasked).
#include "transferrig.h"
#include "bmpfixture.h"

#include "core/errorpanel.h"
#include "logo/romexport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest>

using namespace logo;

namespace {

// width x height words, every luma byte non-zero except where `lit` says 0.
EncodedLogo Words(int32_t width, int32_t height, const std::function<bool(int col, int storedRow)> &lit)
{
    EncodedLogo e;
    e.width = width;
    e.height = height;
    e.complete = true;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            e.pixels << (lit(c, r) ? PixelWord(0x8080) : PixelWord(0x0080));
    return e;
}

QList<QByteArray> Lines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestRomExport : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void indexWrapsAfter256Lines();
    void rowDigitsPutTheHighColumnsFirst();
    void fileName_data();
    void fileName();
    void menuItemWritesTheFile();
    void existingFileIsNotReplacedUnasked();
    void refusedDuringATransfer();
    void sdPictureKeepsItsBits();
    void writtenWithNoUnit_data();
    void writtenWithNoUnit();
};

void TestRomExport::lines_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("lastEnd");
    QTest::newRow("128 x 64: 32 lines, the last ends ;") << 64 << 32 << QByteArray(" ;\r");
    QTest::newRow("63 rows: 31 lines, all ,") << 63 << 31 << QByteArray(" ,\r");
    QTest::newRow("2 rows: one line ;") << 2 << 1 << QByteArray(" ;\r");
    QTest::newRow("1 row: nothing") << 1 << 0 << QByteArray();
}

void TestRomExport::lines()
{
    QFETCH(int, height);
    QFETCH(int, count);
    QFETCH(QByteArray, lastEnd);
    const QByteArray text = RomInitText(Words(128, height, [](int, int) { return false; }));
    const QList<QByteArray> lines = Lines(text);
    QCOMPARE(lines.size(), count);
    if (count == 0)
        return;
    QVERIFY(text.endsWith("\r\n"));
    for (int i = 0; i < count; ++i) {
        const QByteArray &l = lines.at(i);
        const QByteArray head = "BOXROM.INIT_" + QByteArray::number(i, 16).toUpper().rightJustified(2, '0') + " = 256'h";
        QVERIFY2(l.startsWith(head), l.constData());
        QCOMPARE(l.size(), head.size() + 64 + 3);
        if (i < count - 1)
            QVERIFY(l.endsWith(" ,\r"));
    }
    QVERIFY(lines.last().endsWith(lastEnd));
}

void TestRomExport::indexWrapsAfter256Lines()
{
    const QList<QByteArray> lines = Lines(RomInitText(Words(16, 514, [](int, int) { return false; })));
    QCOMPARE(lines.size(), 257);
    QVERIFY(lines.at(255).startsWith("BOXROM.INIT_FF = 256'h"));
    QVERIFY(lines.at(256).startsWith("BOXROM.INIT_00 = 256'h"));
    QVERIFY(lines.at(256).endsWith(" ;\r"));
}

void TestRomExport::rowDigitsPutTheHighColumnsFirst()
{
    // 128 wide: columns 0 and 9 lit in the top row, column 127 in the row
    // under it (the last byte's highest bit, so the row's first digits).
    EncodedLogo e = Words(128, 2, [](int c, int r) { return (r == 1 && (c == 0 || c == 9)) || (r == 0 && c == 127); });
    const QByteArray upper = RomRowDigits(e.pixels, 128, 1);
    QCOMPARE(upper, QByteArray(28, '0') + "0201");
    const QByteArray lower = RomRowDigits(e.pixels, 128, 0);
    QCOMPARE(lower, "80" + QByteArray(30, '0'));
    const QList<QByteArray> lines = Lines(RomInitText(e));
    QCOMPARE(lines, QList<QByteArray>{"BOXROM.INIT_00 = 256'h" + upper + lower + " ;\r"});

    // A row's last byte takes columns of the next row up when the width is
    // not a multiple of 8: 10 wide, byte 1 holds columns 8..15 = 8, 9 and the
    // first six of the row above.
    EncodedLogo odd = Words(10, 2, [](int c, int r) { return r == 1 && c == 0; });
    QCOMPARE(RomRowDigits(odd.pixels, 10, 0), QByteArray("0400"));
}

void TestRomExport::fileName_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("tooShort");
    QTest::newRow("logo.bmp") << "logo.bmp" << "logo.txt" << false;
    QTest::newRow("four characters") << ".bmp" << ".txt" << false;
    QTest::newRow("three") << "a.b" << ".txt" << true;
}

void TestRomExport::fileName()
{
    QFETCH(QString, shown);
    QFETCH(QString, file);
    QFETCH(bool, tooShort);
    bool shortName = false;
    QCOMPARE(RomInitFileName(shown, &shortName), file);
    QCOMPARE(shortName, tooShort);
}

namespace {

struct ExportRig : TransferRig {
    RomInitExport rom{ctx, transfer};
    explicit ExportRig(bool ready = true) : TransferRig(true)
    {
        rom.connectControls();
        rom.folder = dir.path();
        if (ready)
            makeReady();
        // 16 x 4, 24 bits; slot 1 named "pic.bmp".
        fixture::BmpLayout s;
        s.width = 16;
        s.height = 4;
        s.bits = 24;
        QList<uint32_t> v;
        for (int i = 0; i < 64; ++i)
            v << (i % 3 == 0 ? 0xFFFFFFu : 0x000000u);
        setPicture(1, ParsedPicture(fixture::WriteBmp(s, v)));
        selectSlot(1);
        w.lblLogoName[1]->setText("pic.bmp");
    }
};

} // namespace

void TestRomExport::menuItemWritesTheFile()
{
    ExportRig rig;
    rig.w.mnuXilinxLogo->trigger();
    QCOMPARE(rig.port.sent(), QByteArray()); // nothing goes to the unit
    QFile f(QDir(rig.dir.path()).filePath("pic.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = Lines(f.readAll());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith("BOXROM.INIT_00 = 256'h"));
    QVERIFY(lines.at(1).endsWith(" ;\r"));
    QVERIFY(!rig.rom.CreateTxtFile);
    QVERIFY(!rig.state.SuspendTraffic);
    QVERIFY(!rig.state.LogoTransferRunning);
}

void TestRomExport::existingFileIsNotReplacedUnasked()
{
    ExportRig rig;
    const QString path = QDir(rig.dir.path()).filePath("pic.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const auto content = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Cancel: nothing written.
    rig.dialogs.buttons << QMessageBox::Cancel;
    rig.w.mnuXilinxLogo->trigger();
    QCOMPARE(content(), QByteArray("keep me"));
    QVERIFY(rig.dialogs.asked.last().startsWith("Warning: overwite of existing file:|File already exists:\n" + path));

    // No, then another name. Both questions come before the run: while
    // they are open no transfer holds the line and the bar and the status
    // line show none.
    QStringList seen;
    rig.dialogs.whileOpen = [&](const QString &asked) {
        seen << asked.section('|', 0, 0) + QStringLiteral(": running %1, suspended %2, bar %3, status \"%4\"")
                                               .arg(rig.state.LogoTransferRunning)
                                               .arg(rig.state.SuspendTraffic)
                                               .arg(!rig.w.ProgressBar1->isHidden())
                                               .arg(rig.w.lblUpLoadStatus->text());
    };
    const QString other = QDir(rig.dir.path()).filePath("other.txt");
    rig.dialogs.buttons << QMessageBox::No;
    rig.dialogs.files << other;
    rig.w.mnuXilinxLogo->trigger();
    rig.dialogs.whileOpen = nullptr;
    QCOMPARE(content(), QByteArray("keep me"));
    QVERIFY(QFile::exists(other));
    QCOMPARE(seen, QStringList({"Warning: overwite of existing file:: running 0, suspended 0, bar 0, status \"\"",
                                "Save ROM Text As: running 0, suspended 0, bar 0, status \"\""}));

    // Yes: replaced.
    rig.dialogs.buttons << QMessageBox::Yes;
    rig.w.mnuXilinxLogo->trigger();
    QVERIFY(content().startsWith("BOXROM.INIT_00"));
}

void TestRomExport::refusedDuringATransfer()
{
    ExportRig rig;
    rig.state.LogoTransferRunning = true;
    rig.rom.mnuXilinxLogo_Click();
    QVERIFY(!QFile::exists(QDir(rig.dir.path()).filePath("pic.txt")));
    QCOMPARE(rig.panelTitle(), QStringLiteral("Refused During Transfer"));
    QVERIFY(rig.state.LogoTransferRunning); // the running transfer's flag is left alone
}

void TestRomExport::sdPictureKeepsItsBits()
{
    // On an SD unit the export writes the picture's own bits, as it does for
    // the HD unit: a clear bit (shown in the 1-bit colour) gives 1, a set
    // bit (transparent) 0; the first two columns of the top row carry the
    // size words (255 and 63, no high byte), so 0. An export of zeros only
    // would say nothing of the picture.
    TransferRig rig(false);
    RomInitExport rom{rig.ctx, rig.transfer};
    rom.connectControls();
    rom.folder = rig.dir.path();
    rig.makeReady();
    fixture::BmpLayout s;
    s.width = 256;
    s.height = 64;
    s.bits = 1;
    s.palette = {{0, 0, 0}, {255, 255, 255}};
    const auto set = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 || (x > 200 && y < 10); };
    QList<uint32_t> v;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            v << (set(x, y) ? 1u : 0u);
    rig.setPicture(1, ParsedPicture(fixture::WriteBmp(s, v)));
    rig.selectSlot(1);
    rig.w.lblLogoName[1]->setText("sd.bmp");
    rig.w.mnuXilinxLogo->trigger();
    QCOMPARE(rig.port.sent(), QByteArray());
    QFile f(QDir(rig.dir.path()).filePath("sd.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = Lines(f.readAll());
    QCOMPARE(lines.size(), 32);

    // A row's digits: 32 bytes, the highest columns first.
    const auto digits = [&](int y) {
        QByteArray bytes(32, '\0');
        for (int x = 0; x < 256; ++x) {
            const bool lit = !set(x, y) && !(y == 0 && x < 2);
            if (lit)
                bytes[x / 8] = char(uchar(bytes[x / 8]) | (1u << (x % 8)));
        }
        QByteArray reversed;
        for (int i = 31; i >= 0; --i)
            reversed += bytes[i];
        return reversed.toHex().toUpper();
    };
    for (int k = 0; k < 32; ++k) {
        const QByteArray want = "BOXROM.INIT_" + QByteArray::number(k, 16).rightJustified(2, '0').toUpper()
            + " = 256'h" + digits(2 * k) + digits(2 * k + 1) + (k < 31 ? " ,\r" : " ;\r");
        QCOMPARE(lines.at(k), want);
    }
    QVERIFY(lines.at(5).contains("F")); // not all zero
}

void TestRomExport::writtenWithNoUnit_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("no port was ever open") << "none";
    QTest::newRow("port open, link not ready") << "settling";
    QTest::newRow("port lost") << "lost";
}

// The file holds only what the program has: with no unit on the line it is
// written all the same, byte for byte, and nothing goes to a port.
void TestRomExport::writtenWithNoUnit()
{
    QFETCH(QString, line);
    ExportRig rig(line != "none");
    if (line == "settling") {
        rig.state.LinkReady = false;
    } else if (line == "lost") {
        rig.port.close();
        rig.state.LinkReady = false;
    }
    QCOMPARE(rig.state.LinkReady, false);
    QCOMPARE(rig.port.isOpen(), line == "settling");
    rig.w.mnuXilinxLogo->trigger();

    // 16 x 4: a white pixel at every third one (top row first), the rest the
    // key colour; the top row's first two words are the size (15 and 3).
    // Rows top to bottom: columns 3 6 9 12 15, 2 5 8 11 14, 1 4 7 10 13,
    // 0 3 6 9 12 15.
    QFile f(QDir(rig.dir.path()).filePath("pic.txt"));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(rig.panelText()));
    QCOMPARE(f.readAll(), QByteArray("BOXROM.INIT_00 = 256'h92484924 ,\r\n"
                                     "BOXROM.INIT_01 = 256'h24929249 ;\r\n"));
    QCOMPARE(rig.port.sent(), QByteArray());
    // The panel names the file written, with its whole path.
    QVERIFY(rig.panelShown());
    QCOMPARE(rig.panelTitle(), QStringLiteral("Task Done"));
    QCOMPARE(rig.panelText(), "The image text file was written: " + QDir::toNativeSeparators(QFileInfo(f).absoluteFilePath()));
    QVERIFY(!rig.state.SuspendTraffic);
    QVERIFY(!rig.state.LogoTransferRunning);
    QVERIFY(!rig.rom.CreateTxtFile);
}

QTEST_MAIN(TestRomExport)
#include "tst_romexport.moc"
