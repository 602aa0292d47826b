// The bitmap files a logo got back is saved as: the 1-bit file byte for byte
// against its fixed layout, the 24-bit file's sizes, row order and padding,
// and the whole-file write that never leaves half a file behind.
#include "logo/bitmap.h"
#include "logo/logowriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace logo;

namespace {

QByteArray le16(uint32_t v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestLogoWriter : public QObject
{
    Q_OBJECT
private slots:
    void monoHeaderIsTheFixedLayout();
    void monoPixels_data();
    void monoPixels();
    void monoReadsBackAsTheSamePicture();
    void colourSizes_data();
    void colourSizes();
    void colourRowsAreBottomUpAndPadded();
    void colourChannelsKeepTheirLowBits();
    void colourPixelsNotReceivedAreZero();
    void colourRefusesImpossibleSizes();
    void wholeFileReplacesALongerFile();
    void failedWriteLeavesTheOldFile();
    void fullDiskLeavesTheOldFile();
};

void TestLogoWriter::monoHeaderIsTheFixedLayout()
{
    const QByteArray file = MonoLogoBitmap(QByteArray(2048, '\0'), false);
    QCOMPARE(file.size(), 2110);
    // offset: field
    const QByteArray expected = QByteArray("BM") + le32(2110) + le16(0) + le16(0) + le32(62) // file header
        + le32(40) + le32(256) + le32(64) + le16(1) + le16(1) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0)
        + le32(0)                                                                            // info header
        + QByteArray("\x00\x00\x00\x00", 4) + QByteArray("\xFF\xFF\xFF\x00", 4);            // black, white
    QCOMPARE(expected.size(), 62);
    QCOMPARE(file.left(62), expected);
}

void TestLogoWriter::monoPixels_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<bool>("negate");
    QTest::addColumn<QByteArray>("pixels");
    QByteArray ramp;
    for (int i = 0; i < 2048; ++i)
        ramp += char(i * 37 + i / 7);
    QByteArray inverted = ramp;
    for (char &c : inverted)
        c = char(~uchar(c));
    QTest::newRow("not negative: each byte inverted") << ramp << false << inverted;
    QTest::newRow("negative: bytes as they are") << ramp << true << ramp;
    QTest::newRow("short slot: missing bytes count as 0")
        << QByteArray(1024, '\x0F') << false << QByteArray(1024, '\xF0') + QByteArray(1024, '\xFF');
}

void TestLogoWriter::monoPixels()
{
    QFETCH(QByteArray, slot);
    QFETCH(bool, negate);
    QFETCH(QByteArray, pixels);
    QCOMPARE(MonoLogoBitmap(slot, negate).mid(62), pixels);
}

void TestLogoWriter::monoReadsBackAsTheSamePicture()
{
    // The program's own reader and Qt's both see 256 x 64 and the bits.
    QByteArray slot(2048, '\0');
    slot[0] = char(0x80);            // bottom row, leftmost pixel
    slot[63 * 32 + 31] = char(0x01); // top row, rightmost pixel
    const QByteArray file = MonoLogoBitmap(slot, true);
    const BitmapResult r = ParseBitmap(file);
    QVERIFY(r.ok());
    QCOMPARE(r.width, 256);
    QCOMPARE(r.height, 64);
    QCOMPARE(r.picture.bitsPerPixel, 1);
    QImage img;
    QVERIFY(img.loadFromData(file, "BMP"));
    QCOMPARE(img.size(), QSize(256, 64));
    QCOMPARE(QColor(img.pixel(0, 63)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(255, 0)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(1, 63)), QColor(Qt::black));
}

void TestLogoWriter::colourSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rowBytes");
    QTest::newRow("720 x 480") << 720 << 480 << 2160;
    QTest::newRow("130 wide: two padding bytes") << 130 << 2 << 392;
    QTest::newRow("1 wide") << 1 << 3 << 4;
    QTest::newRow("512 x 512, the largest store") << 512 << 512 << 1536;
}

void TestLogoWriter::colourSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, rowBytes);
    const QByteArray file = ColourLogoBitmap(width, height, {});
    const uint32_t image = uint32_t(height * rowBytes);
    const QByteArray expected = QByteArray("BM") + le32(54 + image) + le16(0) + le16(0) + le32(54) + le32(40)
        + le32(uint32_t(width)) + le32(uint32_t(height)) + le16(1) + le16(24) + le32(0) + le32(image) + le32(0)
        + le32(0) + le32(0) + le32(0);
    QCOMPARE(file.left(54), expected);
    QCOMPARE(file.size(), qsizetype(54 + image));
}

void TestLogoWriter::colourRowsAreBottomUpAndPadded()
{
    // 2 x 2: top row (1,2,3)(4,5,6), bottom row (7,8,9)(10,11,12).
    const QList<int16_t> rgb{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const QByteArray file = ColourLogoBitmap(2, 2, rgb);
    QCOMPARE(file.mid(54), QByteArray("\x07\x08\x09\x0A\x0B\x0C\x00\x00"
                                      "\x01\x02\x03\x04\x05\x06\x00\x00",
                                      16));
    QImage img;
    QVERIFY(img.loadFromData(file, "BMP"));
    QCOMPARE(img.pixel(0, 0) & 0xFFFFFF, 0x030201u); // red 3, green 2, blue 1
    QCOMPARE(img.pixel(1, 1) & 0xFFFFFF, 0x0C0B0Au);
}

void TestLogoWriter::colourChannelsKeepTheirLowBits()
{
    const QByteArray file = ColourLogoBitmap(1, 1, {-5, 256, 511});
    QCOMPARE(file.mid(54), QByteArray("\xFB\x00\xFF\x00", 4));
}

void TestLogoWriter::colourPixelsNotReceivedAreZero()
{
    // 720 x 480 with only the first 262,144 pixels converted: the file has
    // the full size, the rows with no data are 0 and nothing is read beyond.
    QList<int16_t> rgb(262144 * 3, 200);
    const QByteArray file = ColourLogoBitmap(720, 480, rgb);
    QCOMPARE(file.size(), qsizetype(54 + 480 * 2160));
    // Picture row 0 (top) is the last file row; row 364 from the top holds
    // pixels 262080..262799, of which 64 were converted.
    const auto fileRow = [&](int topRow) { return file.mid(54 + qsizetype(479 - topRow) * 2160, 2160); };
    QCOMPARE(fileRow(0), QByteArray(2160, char(200)));
    QCOMPARE(fileRow(364), QByteArray(64 * 3, char(200)) + QByteArray(2160 - 64 * 3, '\0'));
    QCOMPARE(fileRow(479), QByteArray(2160, '\0'));
}

void TestLogoWriter::colourRefusesImpossibleSizes()
{
    QVERIFY(ColourLogoBitmap(65536, 65536, {}).isEmpty());
    QVERIFY(ColourLogoBitmap(0, 10, {}).isEmpty());
    QVERIFY(!ColourLogoBitmap(1920, 1080, {}).isEmpty());
}

void TestLogoWriter::wholeFileReplacesALongerFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.bmp");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(10000, 'x'));
    }
    const QByteArray bmp = MonoLogoBitmap(QByteArray(2048, '\x55'), false);
    QString error;
    QVERIFY2(WriteWholeFile(path, bmp, &error), qPrintable(error));
    QCOMPARE(readAll(path), bmp);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"logo.bmp"});
}

void TestLogoWriter::failedWriteLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.bmp");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old picture");
    }
    // A name that is a folder, or in a folder that does not exist: refused,
    // nothing created.
    QString error;
    QVERIFY(!WriteWholeFile(dir.path(), QByteArray("x"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!WriteWholeFile(dir.filePath("none/logo.bmp"), QByteArray("x"), &error));
    QVERIFY(error.contains("none/logo.bmp"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"logo.bmp"});

    // The folder cannot take a new file: the write fails before it touches
    // the old one.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = WriteWholeFile(path, QByteArray(2110, 'n'), &error);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (written)
        QSKIP("this user can write into a read-only folder (root)");
    QVERIFY(error.contains(path));
    QCOMPARE(readAll(path), QByteArray("old picture"));
}

void TestLogoWriter::fullDiskLeavesTheOldFile()
{
#ifdef Q_OS_UNIX
    // A file size limit below the new file's size stands in for a full disk
    // (root is not exempt): the write fails part way, the old file stays.
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.bmp");
    const QByteArray old = MonoLogoBitmap(QByteArray(2048, '\x0F'), false);
    QString error;
    QVERIFY(WriteWholeFile(path, old, &error));

    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool written = WriteWholeFile(path, ColourLogoBitmap(64, 64, {}), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    QVERIFY(!written);
    QVERIFY(error.contains(path));
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"logo.bmp"});
#else
    QSKIP("no file size limit here");
#endif
}

QTEST_MAIN(TestLogoWriter)
#include "tst_logowriter.moc"
