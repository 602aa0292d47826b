// Drawing parsed pictures for the previews: depths, colours, orientation and
// stretching.
#include "bmpfixture.h"

#include "logo/bitmap.h"
#include "logo/previewimage.h"

#include <QLabel>
#include <QtTest>

using namespace fixture;

namespace {

// Builds the layout's file with the fixture writer and parses it with the program's own reader. A
// fixture that does not parse stops the whole run, since every later comparison would mean
// nothing.
logo::Picture parse(const BmpLayout &s, const QList<uint32_t> &v)
{
    const logo::BitmapResult r = logo::ParseBitmap(WriteBmp(s, v));
    if (!r.ok())
        qFatal("fixture not parsed: %s", qPrintable(r.reason));
    return r.picture;
}

} // namespace

class TestPreviewImage : public QObject
{
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void stretchesToTheBox();
    void boxColoursReadBack();
    void nullPicture();
};

void TestPreviewImage::colours_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<int>("headerSize");
    // A 4 x 2 picture: top row values, then bottom row values.
    QTest::addColumn<QList<uint32_t>>("values");
    QTest::addColumn<QList<QColor>>("expected");

    // RenderPicture below takes 0xFF as fore and 0xFF0000 as back in 0x00BBGGRR order, so they
    // appear here as red and blue.
    const QColor fore(255, 0, 0), back(0, 0, 255);
    // Palette: 0 black, 1 white, 2 green, 3 yellow (1-bit pictures ignore it).
    QTest::newRow("1 bit") << 1 << false << 40 << QList<uint32_t>{0, 1, 1, 0, 1, 1, 0, 0}
                           << QList<QColor>{fore, back, back, fore, back, back, fore, fore};
    // Top-down storage must give the same image as bottom-up, so the expected colours are
    // unchanged.
    QTest::newRow("1 bit, top-down") << 1 << true << 40 << QList<uint32_t>{0, 1, 1, 0, 1, 1, 0, 0}
                                     << QList<QColor>{fore, back, back, fore, back, back, fore, fore};
    QTest::newRow("4 bits") << 4 << false << 40 << QList<uint32_t>{0, 1, 2, 3, 3, 2, 1, 0}
                            << QList<QColor>{Qt::black, Qt::white, Qt::green, Qt::yellow,
                                             Qt::yellow, Qt::green, Qt::white, Qt::black};
    // The longer header must not shift where the palette and pixels are read from.
    QTest::newRow("8 bits, 124-byte header") << 8 << false << 124 << QList<uint32_t>{3, 2, 1, 0, 0, 0, 2, 9}
                            << QList<QColor>{Qt::yellow, Qt::green, Qt::white, Qt::black,
                                             Qt::black, Qt::black, Qt::green, Qt::black}; // 9: beyond the palette
    // Fixture values for 24 bits read as 0xRRGGBB, matching the QColor components.
    QTest::newRow("24 bits") << 24 << false << 40 << QList<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x123456,
                                                                     0xFFFFFF, 0, 0x808080, 0xABCDEF}
                             << QList<QColor>{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                              QColor(0x12, 0x34, 0x56), QColor(255, 255, 255), QColor(0, 0, 0),
                                              QColor(0x80, 0x80, 0x80), QColor(0xAB, 0xCD, 0xEF)};
    // Value 0xFF0000 in the fifth place checks that the row order flip also keeps channels apart.
    QTest::newRow("24 bits, top-down") << 24 << true << 108 << QList<uint32_t>{1, 2, 3, 4, 0xFF0000, 6, 7, 8}
                                       << QList<QColor>{QColor(0, 0, 1), QColor(0, 0, 2), QColor(0, 0, 3),
                                                        QColor(0, 0, 4), QColor(255, 0, 0), QColor(0, 0, 6),
                                                        QColor(0, 0, 7), QColor(0, 0, 8)};
}

void TestPreviewImage::colours()
{
    QFETCH(int, bits);
    QFETCH(bool, topDown);
    QFETCH(int, headerSize);
    QFETCH(QList<uint32_t>, values);
    QFETCH(QList<QColor>, expected);
    BmpLayout s;
    s.width = 4;
    s.height = 2;
    s.bits = bits;
    s.topDown = topDown;
    s.headerSize = headerSize;
    // Only indexed depths carry a palette; the 24-bit layouts get none.
    if (bits <= 8)
        s.palette = {{0, 0, 0}, {255, 255, 255}, {0, 255, 0}, {255, 255, 0}};
    const logo::Picture p = parse(s, values);

    const QImage img = logo::RenderPicture(p, QSize(4, 2), 0xFF, 0xFF0000);

    QCOMPARE(img.size(), QSize(4, 2));
    // Index i walks the picture row-major from the top: x is i % 4 and y is i / 4.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(img.pixelColor(i % 4, i / 4), expected[i]);
}

// Each picture pixel covers its share of the box, without smoothing.
void TestPreviewImage::stretchesToTheBox()
{
    BmpLayout s;
    s.width = 2;
    s.height = 2;
    s.bits = 24;
    const logo::Picture p = parse(s, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});

    // A 2 × 2 picture in a 40 × 10 box gives each pixel a 20 × 5 block.
    const QImage img = logo::RenderPicture(p, QSize(40, 10), 0, 0);

    QCOMPARE(img.size(), QSize(40, 10));
    QCOMPARE(img.pixelColor(0, 0), QColor(255, 0, 0));
    // (19, 4) is the last box pixel of the top-left block, and the next three checks step just
    // across each block edge, where smoothing would blend colours.
    QCOMPARE(img.pixelColor(19, 4), QColor(255, 0, 0));
    QCOMPARE(img.pixelColor(20, 4), QColor(0, 255, 0));
    QCOMPARE(img.pixelColor(19, 5), QColor(0, 0, 255));
    QCOMPARE(img.pixelColor(39, 9), QColor(255, 255, 255));
    // A box of no size still gets one pixel.
    QCOMPARE(logo::RenderPicture(p, QSize(0, 0), 0, 0).size(), QSize(1, 1));
}

void TestPreviewImage::boxColoursReadBack()
{
    QLabel box;
    // A box whose colours were never set reads back the defaults.
    QCOMPARE(logo::BoxForeColour(&box), logo::DefaultBoxFore);
    QCOMPARE(logo::BoxBackColour(&box), logo::DefaultBoxBack);
    // The values must come back exactly as set, high byte included.
    logo::SetBoxColours(&box, 0x8000000F, 0xE00000);
    QCOMPARE(logo::BoxForeColour(&box), quint32(0x8000000F));
    QCOMPARE(logo::BoxBackColour(&box), quint32(0xE00000));
}

void TestPreviewImage::nullPicture()
{
    QVERIFY(logo::RenderPicture(logo::Picture{}, QSize(10, 10), 0, 0).isNull());
    // Rows missing from a hand-made picture: nothing drawn rather than a read
    // past the end.
    logo::Picture p;
    // Eight rows of 24 bytes need 192 bytes but only 10 are given.
    p.width = 8;
    p.height = 8;
    p.bitsPerPixel = 24;
    p.rowBytes = 24;
    p.rows = QByteArray(10, '\0');
    QVERIFY(logo::RenderPicture(p, QSize(10, 10), 0, 0).isNull());
}

QTEST_MAIN(TestPreviewImage)
#include "tst_previewimage.moc"
