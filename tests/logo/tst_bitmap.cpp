// The bitmap reader: files of every depth and header kind, bottom-up and
// top-down, short palettes, and what it refuses.
#include "bmpfixture.h"
#include "logo/bitmap.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace fixture;
using logo::BitmapError;
using logo::ParseBitmap;
using logo::Rgb;

namespace {

// Converts a fixture colour to the reader's Rgb for comparison.
Rgb rgb(const Colour &c)
{
    return Rgb{uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)};
}

// Splits a 0xRRGGBB value. For example, 0x102030 gives r 0x10, g 0x20, b 0x30.
Rgb rgb(uint32_t v)
{
    return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

QList<uint32_t> randomValues(int count, int bits, uint32_t seed)
{
    Lcg lcg(seed);
    QList<uint32_t> v;
    for (int i = 0; i < count; ++i)
        v.append(bits == 24 ? (lcg.next() & 0xFFFFFF) : (lcg.next() % (1u << bits)));
    return v;
}

// Turns a bottom-up file into the same picture stored top-down: rows
// reversed, height negated.
QByteArray toTopDown(const QByteArray &file)
{
    // Rows are read from the untouched original and written into the copy, because reversing in
    // place would overwrite rows not yet read.
    QByteArray b = file;
    const auto u32 = [&](int at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
            | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    const int offset = int(u32(10));
    const int width = int(u32(18));
    const int height = int(u32(22));
    // These offsets are the info header's fields, so this only handles headers of 40 bytes or
    // more, which is why callers skip the 12-byte kind.
    const int bits = uint8_t(b[28]) | uint8_t(b[29]) << 8;
    const int stride = (width * bits + 31) / 32 * 4;
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < stride; ++i)
            b[offset + r * stride + i] = file[offset + (height - 1 - r) * stride + i];
    PutU32(b, 22, uint32_t(-height));
    return b;
}

} // namespace

// Each slot is a test case, and a slot with a _data partner runs once per row added there.
class TestBitmap : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryLayout_data();
    void readsEveryLayout();
    void shortPalette_data();
    void shortPalette();
    void pixelDataFromFileOffset();
    void lastRowWithoutPadding();
    void refuses_data();
    void refuses();
    void refusalReasons_data();
    void refusalReasons();
    void imageMagickFiles_data();
    void imageMagickFiles();
    void imageMagickCompressedRefused();
};

void TestBitmap::readsEveryLayout_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("headerSize");
    QTest::addColumn<bool>("topDown");
    // Four depths times four headers times two orders, less the four top-down core rows, gives 28
    // cases.
    for (int bits : {1, 4, 8, 24})
        for (int header : {12, 40, 108, 124})
            for (bool topDown : {false, true}) {
                if (header == 12 && topDown)
                    continue; // the core header has no sign
                QTest::addRow("%d-bit, %d-byte header, %s", bits, header, topDown ? "top-down" : "bottom-up")
                    << bits << header << topDown;
            }
}

void TestBitmap::readsEveryLayout()
{
    QFETCH(int, bits);
    QFETCH(int, headerSize);
    QFETCH(bool, topDown);

    // An odd width so that every depth has row padding, and some bits after the
    // last pixel of a row.
    BmpLayout s;
    s.width = 13;
    s.height = 5;
    s.bits = bits;
    s.headerSize = headerSize;
    s.topDown = topDown;
    // A full palette for the depth (2, 16 or 256 entries) keeps every random index in range.
    if (bits <= 8)
        s.palette = DistinctColours(1 << bits);
    // The seed depends on the depth, so each depth gets its own values.
    const QList<uint32_t> values = randomValues(s.width * s.height, bits, 7 + bits);

    const logo::BitmapResult r = ParseBitmap(WriteBmp(s, values));
    QVERIFY2(r.ok(), qPrintable(r.reason));
    const logo::Picture &p = r.picture;
    QCOMPARE(p.width, 13);
    QCOMPARE(p.height, 5);
    QCOMPARE(p.bitsPerPixel, bits);
    QCOMPARE(p.headerSize, headerSize);
    QCOMPARE(p.storedTopDown, topDown);
    // rowBytes counts only the bytes holding pixels, not the padded stride. At 4 bits, (13 * 4 +
    // 7) / 8 = 7, while the file's stride is 8.
    QCOMPARE(p.rowBytes, (13 * bits + 7) / 8);
    QCOMPARE(p.palette.size(), bits <= 8 ? (1 << bits) : 0);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = values[y * s.width + x];
            // 24-bit values are colours themselves, and lower depths look up the palette written
            // to the file.
            const Rgb want = bits == 24 ? rgb(v) : rgb(s.palette[int(v)]);
            QVERIFY2(p.colourAt(x, y) == want, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            if (bits <= 8)
                QCOMPARE(p.indexAt(p.rowFromTop(y), x), int(v));
        }
    // Rows counted from the bottom are the same rows.
    QCOMPARE(p.rowFromBottom(0), p.rowFromTop(4));
}

void TestBitmap::shortPalette_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("entriesWritten");
    QTest::addColumn<uint32_t>("coloursUsed");
    QTest::addColumn<int>("expectedEntries");
    QTest::newRow("8-bit, 3 colours used") << 8 << 3 << 3u << 3;
    QTest::newRow("4-bit, 5 colours used") << 4 << 5 << 5u << 5;
    // A count of 0 would mean the full 256, but only two entries lie before the pixel data, and
    // the reader is expected to keep just those.
    QTest::newRow("8-bit, count 0 but room for 2") << 8 << 2 << 0u << 2;
    QTest::newRow("1-bit, one entry") << 1 << 1 << 1u << 1;
    // A count of 300 exceeds the 16 a 4-bit picture can index, so the palette is expected to stop
    // at 16.
    QTest::newRow("count above the depth's") << 4 << 16 << 300u << 16;
}

void TestBitmap::shortPalette()
{
    QFETCH(int, bits);
    QFETCH(int, entriesWritten);
    QFETCH(uint32_t, coloursUsed);
    QFETCH(int, expectedEntries);

    BmpLayout s;
    s.width = 6;
    s.height = 2;
    s.bits = bits;
    s.palette = DistinctColours(entriesWritten);
    s.coloursUsed = coloursUsed;
    // Indices within the palette, and one beyond it (last pixel).
    QList<uint32_t> values;
    for (int i = 0; i < 12; ++i)
        values.append(uint32_t(i % entriesWritten));
    // This is the first index past the written entries, capped at the depth's largest index. With
    // 8 bits and 3 entries it is 3, beyond the table. With 4 bits and 16 entries it is 15, inside
    // it.
    const uint32_t beyond = uint32_t(std::min(entriesWritten, (1 << bits) - 1));
    values[11] = beyond;

    const logo::BitmapResult r = ParseBitmap(WriteBmp(s, values));
    QVERIFY2(r.ok(), qPrintable(r.reason));
    QCOMPARE(r.picture.palette.size(), expectedEntries);
    // The index i walks the 6-wide picture row by row, so i % 6 is x and i / 6 is y.
    for (int i = 0; i < 11; ++i)
        QVERIFY(r.picture.colourAt(i % 6, i / 6) == rgb(s.palette[int(values[i])]));
    const Rgb last = r.picture.colourAt(5, 1);
    // In the "count above the depth's" row, beyond is 15 < 16, so the last pixel still has a real
    // colour.
    if (int(beyond) < expectedEntries)
        QVERIFY(last == rgb(s.palette[int(beyond)]));
    else
        QVERIFY(last == Rgb{}); // an index beyond the palette is black
}

void TestBitmap::pixelDataFromFileOffset()
{
    // 24 bytes of something else between the palette and the pixels: the
    // reader follows the file header's offset.
    BmpLayout s;
    s.width = 4;
    s.height = 2;
    s.bits = 8;
    s.palette = DistinctColours(4);
    s.coloursUsed = 4;
    s.gapBeforePixels = 24;
    QByteArray b = WriteBmp(s, {0, 1, 2, 3, 3, 2, 1, 0});
    for (int i = 0; i < 24; ++i)
        b[14 + 40 + 16 + i] = char(0xAB);
    const logo::BitmapResult r = ParseBitmap(b);
    QVERIFY(r.ok());
    QCOMPARE(r.picture.dataOffset, 14 + 40 + 16 + 24);
    // The top row holds 0, 1, 2, 3 and the second row starts with 3, so hitting the filler would
    // show up here.
    QCOMPARE(r.picture.indexAt(r.picture.rowFromTop(0), 1), 1);
    QCOMPARE(r.picture.indexAt(r.picture.rowFromTop(1), 0), 3);
}

void TestBitmap::lastRowWithoutPadding()
{
    BmpLayout s;
    s.width = 3;
    s.height = 2;
    s.bits = 24;
    s.dropLastPadding = true;
    const logo::BitmapResult r = ParseBitmap(WriteBmp(s, {1, 2, 3, 4, 5, 6}));
    QVERIFY2(r.ok(), qPrintable(r.reason));
    // The shortened file row is the last one written, which bottom-up is the top row. Its final
    // pixel (x 2, value 3) sits in the last bytes of the file.
    QVERIFY(r.picture.colourAt(2, 0) == rgb(3));
}

void TestBitmap::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("headerRead");

    BmpLayout s;
    s.width = 4;
    s.height = 4;
    s.bits = 8;
    s.palette = DistinctColours(4);
    // A 4 by 4 8-bit file with its pixels at offset 70, a 4-byte stride and 16 pixel bytes, each
    // set to index 1. Every row below changes one thing in a copy of it.
    const QByteArray good = WriteBmp(s, QList<uint32_t>(16, 1));
    const auto patched32 = [&](int at, uint32_t v) {
        QByteArray b = good;
        PutU32(b, at, v);
        return b;
    };
    const auto patched16 = [&](int at, uint16_t v) {
        QByteArray b = good;
        PutU16(b, at, v);
        return b;
    };

    // The third column says whether the reader should report getting past the header checks.
    // Signature and size faults leave it false.
    const auto row = [](const char *name, const QByteArray &b, BitmapError e, bool header) {
        QTest::newRow(name) << b << int(e) << header;
    };
    row("nothing", QByteArray(), BitmapError::NotBitmap, false);
    row("a PNG", QByteArray("\x89PNG\r\n\x1a\n0000000000000000000000", 30), BitmapError::NotBitmap, false);
    row("only the signature", QByteArray("BM"), BitmapError::Truncated, false);
    row("cut inside the info header", good.left(30), BitmapError::Truncated, false);
    row("unknown header size", patched32(14, 20), BitmapError::BadHeader, false);
    row("huge header size", patched32(14, 0xFFFFFFFF), BitmapError::BadHeader, false);
    row("negative width", patched32(18, uint32_t(-4)), BitmapError::BadSize, false);
    // As a signed 32-bit height this is the most negative value, whose negation does not fit.
    row("height that cannot be negated", patched32(22, 0x80000000u), BitmapError::BadSize, false);
    row("zero width", patched32(18, 0), BitmapError::Empty, true);
    row("zero height", patched32(22, 0), BitmapError::Empty, true);
    row("RLE8", patched32(30, 1), BitmapError::Compressed, true);
    row("bit fields", patched32(30, 3), BitmapError::Compressed, true);
    row("16 bits", patched16(28, 16), BitmapError::UnsupportedDepth, true);
    row("32 bits", patched16(28, 32), BitmapError::UnsupportedDepth, true);
    row("2 bits", patched16(28, 2), BitmapError::UnsupportedDepth, true);
    row("0 bits", patched16(28, 0), BitmapError::UnsupportedDepth, true);
    // Offset 20 lies inside the 70 bytes of headers and palette.
    row("offset into the header", patched32(10, 20), BitmapError::BadOffset, true);
    row("offset beyond the end", patched32(10, 0xFFFFFFF0u), BitmapError::Truncated, true);
    row("last row one byte short", good.left(good.size() - 1), BitmapError::Truncated, true);
    // The file keeps the headers and palette but ends where the pixels should start.
    row("no pixel data", good.left(14 + 40 + 16), BitmapError::Truncated, true);
    // A row this wide cannot fit in the bytes the file has, and the expected verdict is Truncated
    // rather than a size refusal.
    row("width whose rows overflow", patched32(18, 0x7FFFFFFF), BitmapError::Truncated, true);
    row("height whose size overflows", patched32(22, 0x7FFFFFFF), BitmapError::Truncated, true);
    {
        QByteArray b = patched32(18, 0x7FFFFFFF);
        PutU32(b, 22, 0x7FFFFFFF);
        PutU16(b, 28, 24);
        // With both dimensions at their largest and 3 bytes per pixel, the size itself is expected
        // to be refused instead.
        row("both huge, 24 bits", b, BitmapError::BadSize, true);
    }
}

void TestBitmap::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(bool, headerRead);
    const logo::BitmapResult r = ParseBitmap(bytes);
    // A refusal must carry the right code, the header flag, a reason and a null picture together.
    QCOMPARE(int(r.error), error);
    QCOMPARE(r.headerRead, headerRead);
    QVERIFY(!r.ok());
    QVERIFY(!r.reason.isEmpty());
    QVERIFY(r.picture.isNull());
}

// What the operator is told: the compression in words, the depth and the
// depths that can be read, a colour table that is missing.
void TestBitmap::refusalReasons_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");

    // Depths outside 1 to 8 and 24, including 0, are written as 24-bit files and then patched, so
    // the header claims a depth the body does not match. An entries count of -1 writes the full
    // palette, and 0 writes none.
    const auto file = [](int bits, uint32_t compression, int entries = -1, int headerSize = 40) {
        BmpLayout s;
        s.width = 4;
        s.height = 2;
        s.bits = (bits >= 1 && bits <= 8) || bits == 24 ? bits : 24;
        s.headerSize = headerSize;
        if (s.bits <= 8)
            s.palette = DistinctColours(entries < 0 ? (1 << bits) : entries);
        QByteArray b = WriteBmp(s, QList<uint32_t>(8, 0));
        // The core header has no compression field, so its file keeps the depth and layout
        // WriteBmp gave it.
        if (s.headerSize != 12) {
            PutU16(b, 28, uint16_t(bits));
            PutU32(b, 30, compression);
        }
        return b;
    };
    const QString compressed = QStringLiteral("Compressed bitmaps cannot be read (%1); save it uncompressed.");
    const QString depth =
        QStringLiteral("Bitmaps of %1 bits per pixel cannot be read; save it with 1, 4, 8 or 24 bits per pixel.");
    const QString fields = QStringLiteral(
        "Bitmaps of %1 bits per pixel with bit fields cannot be read; save it with 1, 4, 8 or 24 bits per pixel.");
    const QString noTable = QStringLiteral("The %1-bit picture has no colour table, so its colours are unknown; "
                                           "save it with its colour table or with 24 bits per pixel.");
    // These short names keep the data rows on one line each.
    const int C = int(BitmapError::Compressed);
    const int D = int(BitmapError::UnsupportedDepth);
    const int P = int(BitmapError::NoPalette);

    QTest::newRow("RLE8") << file(8, 1) << C << compressed.arg("RLE8");
    QTest::newRow("RLE4") << file(4, 2) << C << compressed.arg("RLE4");
    // A JPEG or PNG bitmap gives no depth of its own.
    QTest::newRow("JPEG") << file(0, 4) << C << compressed.arg("JPEG");
    QTest::newRow("PNG") << file(24, 5) << C << compressed.arg("PNG");
    QTest::newRow("PNG, no depth") << file(0, 5) << C << compressed.arg("PNG");
    QTest::newRow("8 bits, bit fields") << file(8, 3) << C << compressed.arg("bit fields");
    // The OS/2 forms: 3 with 1 bit per pixel and 4 with 24.
    QTest::newRow("1 bit, Huffman 1D") << file(1, 3) << C << compressed.arg("Huffman 1D");
    // WriteBmp fills a 64-byte header with the same fields as a 40-byte one, so only the size
    // field differs from the row above.
    QTest::newRow("1 bit, Huffman 1D, OS/2 header") << file(1, 3, -1, 64) << C << compressed.arg("Huffman 1D");
    QTest::newRow("24 bits, RLE24") << file(24, 4) << C << compressed.arg("RLE24");
    QTest::newRow("24 bits, RLE24, OS/2 header") << file(24, 4, -1, 64) << C << compressed.arg("RLE24");
    // An unknown code is named by its number in the reason.
    QTest::newRow("unknown compression") << file(24, 9) << C << compressed.arg("compression 9");
    // Compression 3 at 16 or 32 bits is expected as a depth refusal (D), not a compression one,
    // with a reason naming bit fields.
    QTest::newRow("16 bits, bit fields") << file(16, 3) << D << fields.arg(16);
    QTest::newRow("32 bits, bit fields") << file(32, 3) << D << fields.arg(32);
    QTest::newRow("32 bits, bit fields and alpha") << file(32, 6) << D << fields.arg(32);
    QTest::newRow("16 bits") << file(16, 0) << D << depth.arg(16);
    QTest::newRow("32 bits") << file(32, 0) << D << depth.arg(32);
    // A depth that needs a table, written with no entries at all, is refused with NoPalette.
    QTest::newRow("4 bits, no colour table") << file(4, 0, 0) << P << noTable.arg(4);
    QTest::newRow("8 bits, no colour table") << file(8, 0, 0) << P << noTable.arg(8);
    QTest::newRow("core header, no colour table") << file(8, 0, 0, 12) << P << noTable.arg(8);
    // A 1-bit picture is shown and sent in the colours set for it: its
    // table, even a missing one, is never used.
    QTest::newRow("1 bit, no colour table") << file(1, 0, 0) << int(BitmapError::None) << QString();
    // A single entry is enough for a 4-bit picture to be read. Indices past it fall under the rule
    // shown in shortPalette.
    QTest::newRow("4 bits, one entry") << file(4, 0, 1) << int(BitmapError::None) << QString();
}

void TestBitmap::refusalReasons()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const logo::BitmapResult r = ParseBitmap(bytes);
    QCOMPARE(int(r.error), error);
    QCOMPARE(r.reason, reason);
    // A successful parse must give a picture, and a refusal must give a null one.
    QCOMPARE(r.picture.isNull(), !r.ok());
}

// ImageMagick writes the files; the test knows the colours it gave it.
void TestBitmap::imageMagickFiles_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("headerSize");

    struct Depth {
        int colours;
        const char *type;
        int bits;
    };
    // Each colour count needs the listed depth: 12 colours exceed 1 bit but fit 4, 40 fit 8, and
    // 500 exceed the 256 a palette can hold.
    const Depth depths[] = {{2, "palette", 1}, {12, "palette", 4}, {40, "palette", 8}, {500, "truecolor", 24}};
    for (const Depth &d : depths) {
        // The expected header sizes are 12 for BMP2, 40 for BMP3 and 124 for plain BMP.
        QTest::addRow("%d-bit BMP2", d.bits) << d.colours << d.type << QStringList() << "BMP2" << d.bits << 12;
        QTest::addRow("%d-bit BMP3", d.bits) << d.colours << d.type << QStringList() << "BMP3" << d.bits << 40;
        // Without colour-space information ImageMagick writes the 108-byte header.
        QTest::addRow("%d-bit BMP4", d.bits) << d.colours << d.type << QStringList{"-set", "colorspace", "RGB"}
                                            << "BMP" << d.bits << 108;
        QTest::addRow("%d-bit BMP", d.bits) << d.colours << d.type << QStringList() << "BMP" << d.bits << 124;
    }
}

void TestBitmap::imageMagickFiles()
{
    if (ConvertTool().isEmpty())
        QSKIP("ImageMagick's convert is not installed");
    QFETCH(int, colours);
    QFETCH(QString, type);
    QFETCH(QStringList, options);
    QFETCH(QString, format);
    QFETCH(int, bits);
    QFETCH(int, headerSize);

    // The odd width pads rows at every depth. For example, 37 pixels at 24 bits take 111 bytes,
    // padded to 112.
    const int w = 37, h = 9;
    // The 2-colour case uses black and white.
    const QList<Colour> palette = colours == 2 ? QList<Colour>{{0, 0, 0}, {255, 255, 255}} : DistinctColours(colours);
    QList<Colour> pixels;
    Lcg lcg(99);
    for (int i = 0; i < w * h; ++i)
        pixels.append(palette[int(i < colours ? i : lcg.next() % colours)]); // every colour at least once

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("in.ppm"));
    const QString out = dir.filePath(QStringLiteral("out.bmp"));
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Ppm(w, h, pixels));
    }
    QString err;
    // Uncompressed output is requested explicitly, and the format prefix picks the BMP variant
    // written to out.
    QVERIFY2(RunConvert(QStringList{in, QStringLiteral("-type"), type} + options
                            + QStringList{QStringLiteral("-compress"), QStringLiteral("none"), format + QLatin1Char(':') + out},
                        &err),
             qPrintable(err));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();

    // Each file is read as written and again rewritten top-down. Core-header files are skipped,
    // since toTopDown needs the info header's fields.
    for (bool topDown : {false, true}) {
        if (topDown && headerSize == 12)
            continue;
        const logo::BitmapResult r = ParseBitmap(topDown ? toTopDown(file) : file);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QCOMPARE(r.picture.headerSize, headerSize);
        QCOMPARE(r.picture.bitsPerPixel, bits);
        QCOMPARE(r.picture.storedTopDown, topDown);
        QCOMPARE(r.picture.width, w);
        QCOMPARE(r.picture.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                QVERIFY2(r.picture.colourAt(x, y) == rgb(pixels[y * w + x]),
                         qPrintable(QStringLiteral("pixel %1,%2 %3").arg(x).arg(y).arg(topDown)));
    }
}

void TestBitmap::imageMagickCompressedRefused()
{
    if (ConvertTool().isEmpty())
        QSKIP("ImageMagick's convert is not installed");
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.ppm"));
    const QString out = dir.filePath(QStringLiteral("rle.bmp"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Ppm(8, 8, QList<Colour>(64, Colour{10, 200, 30})) );
    f.close();
    // An RLE-compressed 8-bit palette file. The reader must refuse it as compressed, and
    // headerRead shows it got through the header first.
    QVERIFY(RunConvert({in, QStringLiteral("-type"), QStringLiteral("palette"), QStringLiteral("-colors"),
                        QStringLiteral("40"), QStringLiteral("-compress"), QStringLiteral("RLE"), QStringLiteral("BMP3:") + out}));
    QFile g(out);
    QVERIFY(g.open(QIODevice::ReadOnly));
    const logo::BitmapResult r = ParseBitmap(g.readAll());
    QCOMPARE(int(r.error), int(BitmapError::Compressed));
    QVERIFY(r.headerRead);
}

// Runs the tests under a console application, since the reader needs no GUI.
QTEST_GUILESS_MAIN(TestBitmap)
#include "tst_bitmap.moc"
