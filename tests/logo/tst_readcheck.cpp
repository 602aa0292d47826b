// The checks of a loaded logo file against the unit model, and the values the
// slot keeps from an accepted one.
#include "bmpfixture.h"
#include "logo/readcheck.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace fixture;
using logo::JudgeLogoBytes;
using logo::ReadVerdict;

namespace {

// The one text every SD refusal carries, whether the size is wrong or the depth is anything but 1
// bit, 24 and 16 bits included.
const QString MonoMessage = QStringLiteral("Logo must be a 256x32 or 256x64 Monochrome bitmap!");

// Expected HD refusal for too many pixels or an odd width; n is passed apart from w and h so each
// row states the product itself, e.g. 262146 for 2 x 131073.
QString hdPixelsMessage(qint64 n, int w, int h)
{
    return QStringLiteral("Image must be smaller than 262144 pixels.  Width must be divisible by 2. Actual size: %1 "
                          "pixels %2W by %3 h")
        .arg(n)
        .arg(w)
        .arg(h);
}

// Expected HD refusal for a picture with too many rows or columns; it is only chosen when the
// pixel count and the width's parity both pass.
QString hdSidesMessage(qint64 n, int w, int h)
{
    return QStringLiteral("Image height must be less than 2048 pixels, and width must less than 4096 pixels. "
                          "Actual size: %1 pixels %2W by %3 h")
        .arg(n)
        .arg(w)
        .arg(h);
}

// Builds a bitmap of w x h at the given depth; the same seed gives the same pixels, so two calls
// that differ only in topDown hold one image stored in opposite row orders.
QByteArray picture(int w, int h, int bits, bool topDown = false, uint32_t seed = 1)
{
    BmpLayout s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.topDown = topDown;
    // Only indexed depths get a palette: 2 colours at 1 bit, 16 at 4, 256 at 8.
    if (bits <= 8)
        s.palette = DistinctColours(1 << bits);
    QList<uint32_t> v;
    Lcg lcg(seed);
    for (int i = 0; i < w * h; ++i)
        v.append(bits == 24 ? (lcg.next() & 0xFFFFFF) : lcg.next() % (1u << bits));
    return WriteBmp(s, v);
}

} // namespace

class TestReadCheck : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void models_data();
    void models();
    void refusalsOfTheReader_data();
    void refusalsOfTheReader();
    void monochromeSlotData();
    void acceptedValues_data();
    void acceptedValues();
    void fileOnDisk();
};

// A name passes when its blanks are trimmed and it ends in "bmp" in any case; the trimmed column
// is what the verdict keeps as its file name.
void TestReadCheck::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("trimmed");
    const QString bad = QStringLiteral("Invalid File Name or Missing File!");
    // A blank name is refused with no message and no title, so nothing is reported for it.
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("blanks only") << "   " << false << "" << "";
    QTest::newRow("lower case") << "logo.bmp" << true << "" << "logo.bmp";
    QTest::newRow("mixed case, blanks") << "  a/Logo.bMp  " << true << "" << "a/Logo.bMp";
    // Only the last three letters are tested, so no dot is needed and "bmp" earlier in the name
    // does not count.
    QTest::newRow("no dot needed") << "logoBMP" << true << "" << "logoBMP";
    QTest::newRow("png") << "logo.png" << false << bad << "logo.png";
    QTest::newRow("bmp inside") << "logo.bmp.txt" << false << bad << "logo.bmp.txt";
}

// Every row judges a valid 256x64 1-bit picture under model 1 and the SD rule, so the name alone
// decides; the trimmed name is kept even on refusal.
void TestReadCheck::names()
{
    QFETCH(QString, name);
    QFETCH(bool, passes);
    QFETCH(QString, message);
    QFETCH(QString, trimmed);
    const ReadVerdict v = JudgeLogoBytes(name, picture(256, 64, 1), 1, false);
    QCOMPARE(v.accepted(), passes);
    QCOMPARE(v.fileName, trimmed);
    if (!passes) {
        QCOMPARE(v.result, -1);
        QCOMPARE(v.message, message);
        // "Read_File-B" marks a name refusal, as against "Read_File-A" for the picture's own
        // faults.
        QCOMPARE(v.title, message.isEmpty() ? QString() : QStringLiteral("Read_File-B"));
    }
}

// An empty message column means the picture must be accepted; HD rows use model 5 with the HD flag
// set.
void TestReadCheck::models_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("hd");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("message"); // empty: accepted

    // Under the SD rule each listed model accepts only 256x64 and 256x32 at 1 bit.
    for (int model : {0, 1, 3, 4, 7, 15, 31}) {
        const QByteArray m = QByteArray::number(model);
        QTest::newRow("SD " + m + " 256x64") << model << false << 256 << 64 << 1 << QString();
        QTest::newRow("SD " + m + " 256x32") << model << false << 256 << 32 << 1 << QString();
        QTest::newRow("SD " + m + " 256x48") << model << false << 256 << 48 << 1 << MonoMessage;
        QTest::newRow("SD " + m + " 128x64") << model << false << 128 << 64 << 1 << MonoMessage;
        QTest::newRow("SD " + m + " 8 bits") << model << false << 256 << 64 << 8 << MonoMessage;
    }
    QTest::newRow("SD 24-bit") << 4 << false << 256 << 32 << 24 << MonoMessage;
    // Under the SD rule a 16-bit file gets the model's own message, not the reader's reason given
    // under HD below.
    QTest::newRow("SD 16-bit: the model's message") << 1 << false << 256 << 64 << 16 << MonoMessage;

    QTest::newRow("HD 1-bit 256x64") << 5 << true << 256 << 64 << 1 << QString();
    QTest::newRow("HD 4-bit") << 5 << true << 6 << 2 << 4 << QString();
    QTest::newRow("HD 8-bit") << 5 << true << 6 << 2 << 8 << QString();
    QTest::newRow("HD 24-bit 720x360") << 5 << true << 720 << 360 << 24 << QString();
    // The HD flag decides the rule: a stored SD model still accepts a 720x360 24-bit picture when
    // it is set.
    QTest::newRow("HD flag with a stored SD model") << 1 << true << 720 << 360 << 24 << QString();
    // The limits are inclusive: 512 x 512 = 262144 pixels, 2048 rows and 4096 columns each pass.
    QTest::newRow("HD exactly 262144") << 5 << true << 512 << 512 << 24 << QString();
    QTest::newRow("HD exactly 2048 rows") << 5 << true << 2 << 2048 << 24 << QString();
    QTest::newRow("HD exactly 4096 columns") << 5 << true << 4096 << 2 << 24 << QString();
    // 131073 rows also exceeds 2048, yet the pixel message is the one reported, so the pixel count
    // is tested first.
    QTest::newRow("HD 262146 pixels") << 5 << true << 2 << 131073 << 1 << hdPixelsMessage(262146, 2, 131073);
    QTest::newRow("HD odd width") << 5 << true << 7 << 2 << 24 << hdPixelsMessage(14, 7, 2);
    // 4097 is odd as well as too wide and gets the pixel message; 4098 is even with 8196 pixels,
    // so only the column limit is left to fail, giving the sides message.
    QTest::newRow("HD 4097 columns") << 5 << true << 4097 << 2 << 1 << hdPixelsMessage(8194, 4097, 2);
    QTest::newRow("HD 4098 columns") << 5 << true << 4098 << 2 << 1 << hdSidesMessage(8196, 4098, 2);
    QTest::newRow("HD 2049 rows") << 5 << true << 2 << 2049 << 1 << hdSidesMessage(4098, 2, 2049);
    // Under HD the reader's own reason comes back, prefixed with the file name and "\r\n".
    QTest::newRow("HD 16-bit: the reader's reason")
        << 5 << true << 4 << 2 << 16 << "x.bmp\r\n Bitmaps of 16 bits per pixel cannot be read; save it with 1, 4, 8 or 24 bits per pixel.";
}

void TestReadCheck::models()
{
    QFETCH(int, model);
    QFETCH(bool, hd);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, bits);
    QFETCH(QString, message);

    // A 16-bit file is made by writing a 24-bit one and then setting the header's bits-per-pixel
    // field at byte 28 to 16.
    QByteArray file = picture(w, h, bits == 16 ? 24 : bits);
    if (bits == 16)
        PutU16(file, 28, 16);
    const ReadVerdict v = JudgeLogoBytes(QStringLiteral("x.bmp"), file, model, hd);
    QCOMPARE(v.message, message);
    QCOMPARE(v.accepted(), message.isEmpty());
    // A refused picture leaves every value for the caller empty or zero, with result -1.
    if (!v.accepted()) {
        QCOMPARE(v.title, QStringLiteral("Read_File-A"));
        QCOMPARE(v.result, -1);
        QVERIFY(v.logoData.isEmpty());
        QCOMPARE(v.imageWidth, 0); // nothing of a refused file reaches the caller's state
        return;
    }
    QCOMPARE(v.imageWidth, w);
    QCOMPARE(v.imageHeight, h);
    // The SD rule counts the picture's rows as logo lines; the HD rule leaves that count at 0.
    QCOMPARE(v.logoLines, logo::RuleForModel(model, hd) == logo::ModelRule::Hd ? 0 : h);
}

void TestReadCheck::refusalsOfTheReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("message");

    const QByteArray mono = picture(256, 64, 1);
    const QByteArray hd = picture(20, 10, 24);
    // The header fields patched here are the width at byte 18, the height at 22 and the
    // compression at 30; the width stored as the 32-bit form of -20 is read back as -20.
    QByteArray zeroW = mono;
    PutU32(zeroW, 18, 0);
    QByteArray zeroH = hd;
    PutU32(zeroH, 22, 0);
    QByteArray negW = hd;
    PutU32(negW, 18, uint32_t(-20));
    QByteArray rle = hd;
    PutU32(rle, 30, 1);
    QByteArray hugeTruncated = hd;
    // The header claims 100000 columns while the data holds 20, so the file is both too wide and
    // too short; the HD limit is reported with 100000 x 10 = 1000000.
    PutU32(hugeTruncated, 18, 100000);

    // A zero width and a zero height give the same message, with its trailing blank.
    const QString empty = QStringLiteral("f.bmp\r\n Is an empty Image file. ");
    QTest::newRow("not a bitmap, SD") << QByteArray("GIF89a.........................") << 1
                                      << "f.bmp\r\n Not a Windows bitmap file.";
    QTest::newRow("not a bitmap, HD") << QByteArray("GIF89a.........................") << 5
                                      << "f.bmp\r\n Not a Windows bitmap file.";
    QTest::newRow("zero width, SD") << zeroW << 1 << empty;
    QTest::newRow("zero height, HD") << zeroH << 5 << empty;
    QTest::newRow("negative width") << negW << 5 << "f.bmp\r\n Invalid picture width -20.";
    QTest::newRow("compressed, HD")
        << rle << 5 << "f.bmp\r\n Compressed bitmaps cannot be read (RLE8); save it uncompressed.";
    QTest::newRow("truncated, SD") << mono.left(mono.size() - 10) << 4
                                   << "f.bmp\r\n The file ends before its pixel data does.";
    QTest::newRow("truncated, HD") << hd.left(hd.size() - 1) << 5 << "f.bmp\r\n The file ends before its pixel data does.";
    // A size the model refuses is reported as such, before the missing data.
    QTest::newRow("too wide and truncated") << hugeTruncated << 5 << hdPixelsMessage(1000000, 100000, 10);
}

void TestReadCheck::refusalsOfTheReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, model);
    QFETCH(QString, message);
    // The name has blanks around it, yet every message starts "f.bmp", so the trimmed name is the
    // one quoted; the HD rule is used only for model 5.
    const ReadVerdict v = JudgeLogoBytes(QStringLiteral(" f.bmp "), bytes, model, model == 5);
    QVERIFY(!v.accepted());
    QCOMPARE(v.message, message);
    QCOMPARE(v.title, QStringLiteral("Read_File-A"));
}

void TestReadCheck::monochromeSlotData()
{
    // The slot keeps the file's bytes, bottom row first, whether the file is
    // stored bottom-up or top-down.
    for (int h : {32, 64}) {
        // Seed 5 for both, so the two files differ only in the order their rows are stored.
        const QByteArray up = picture(256, h, 1, false, 5);
        const QByteArray down = picture(256, h, 1, true, 5);
        const ReadVerdict a = JudgeLogoBytes(QStringLiteral("a.bmp"), up, 4, false);
        const ReadVerdict b = JudgeLogoBytes(QStringLiteral("b.bmp"), down, 4, false);
        QVERIFY(a.accepted() && b.accepted());
        // A 256-pixel 1-bit row is 32 bytes, already a multiple of 4 with no padding, so the slot
        // holds h x 32 bytes.
        QCOMPARE(a.logoData.size(), h * 32);
        // 62 is 14 + 40 header bytes plus two 4-byte palette entries, where the pixel data of this
        // bottom-up file starts.
        QCOMPARE(a.logoData, up.mid(62, h * 32)); // bottom-up file: exactly its pixel bytes
        // The top-down file's rows are put into bottom-up order, so both slots end up equal.
        QCOMPARE(b.logoData, a.logoData);
        QCOMPARE(a.logoLines, h);
    }
}

void TestReadCheck::acceptedValues_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("dataBytes");
    QTest::addColumn<int>("param5");
    QTest::addColumn<int>("param6");
    // The data size is w x h x bits / 8 rounded with halves going to the even neighbour: 4 pixels
    // give 0.5, which becomes 0, and 12 give 1.5, which becomes 2.
    QTest::newRow("1-bit 2x2: 0.5 rounds to 0") << 2 << 2 << 1 << 0 << 0 << 0;
    QTest::newRow("1-bit 2x6: 1.5 rounds to 2") << 2 << 6 << 1 << 2 << 0 << 0;
    QTest::newRow("4-bit 6x3") << 6 << 3 << 4 << 9 << 0 << 0;
    QTest::newRow("8-bit 6x3") << 6 << 3 << 8 << 18 << 0 << 0;
    QTest::newRow("24-bit 6x3") << 6 << 3 << 24 << 54 << 0 << 0;
    // The two parameters stay 0 for the small pictures; only a 384-wide and a 385-high picture
    // give the non-zero values checked here.
    QTest::newRow("24-bit 384 wide") << 384 << 3 << 24 << 3456 << 1 << 96;
    QTest::newRow("8-bit 2 wide, 385 high") << 2 << 385 << 8 << 770 << 192 << 0;
}

void TestReadCheck::acceptedValues()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, bits);
    QFETCH(int, dataBytes);
    QFETCH(int, param5);
    QFETCH(int, param6);
    // An upper-case extension is accepted, and model 5 with the HD flag puts every row under the
    // HD rule.
    const ReadVerdict v = JudgeLogoBytes(QStringLiteral("x.BMP"), picture(w, h, bits), 5, true);
    QVERIFY2(v.accepted(), qPrintable(v.message));
    QCOMPARE(v.imageDataBytes, dataBytes);
    QCOMPARE(v.imageParam5, param5);
    QCOMPARE(v.imageParam6, param6);
    // The 1-bit colour choice is shown only for 1-bit pictures.
    QCOMPARE(v.oneBitColourItemVisible, bits == 1);
    QVERIFY(v.logoData.isEmpty()); // the HD rule leaves the SD store alone
    QCOMPARE(v.imageSizeText, QStringLiteral("Image:\r\n%1 Wide X %2 High\r\n%3 Pixels").arg(w).arg(h).arg(w * h));
    QCOMPARE(v.picture.width, w);
}

// ReadLogoFile trims the path, reads the file and judges its bytes like JudgeLogoBytes; a missing
// file gets its own title and a message naming the path and the reason it could not be read.
void TestReadCheck::fileOnDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(picture(256, 32, 1));
    }
    const ReadVerdict ok = logo::ReadLogoFile(QStringLiteral("  ") + path + QStringLiteral(" "), 1, false);
    QVERIFY(ok.accepted());
    QCOMPARE(ok.fileName, path);
    QCOMPARE(ok.logoLines, 32);

    const QString missing = dir.filePath(QStringLiteral("gone.bmp"));
    const ReadVerdict gone = logo::ReadLogoFile(missing, 1, false);
    QCOMPARE(gone.result, -1);
    QCOMPARE(gone.title, QStringLiteral("Read_File"));
    QVERIFY(gone.reportOnlyWhenHeld);
    QVERIFY(gone.message.startsWith(missing + QStringLiteral("\r\n Cannot be read: ")));

    // No logo.png exists, yet the name refusal "Read_File-B" comes back, so the name is checked
    // before any attempt to open the file.
    const ReadVerdict badName = logo::ReadLogoFile(dir.filePath(QStringLiteral("logo.png")), 1, false);
    QCOMPARE(badName.title, QStringLiteral("Read_File-B"));
}

QTEST_GUILESS_MAIN(TestReadCheck)
#include "tst_readcheck.moc"
