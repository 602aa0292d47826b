// The HD pixel encoder against words worked out here from the colour
// formulas, in integer arithmetic, from the colours the test put into the file.
#include "bmpfixture.h"
#include "logo/bitmap.h"
#include "logo/hdencoder.h"

#include <QtTest>

using namespace fixture;
using logo::EncodedLogo;
using logo::FetchLogo;
using logo::KeySettings;

namespace {

// n / 256 rounded to the nearest integer, a half to the even neighbour.
int div256(long n)
{
    // C++ division truncates toward zero, so a negative n is divided as -ceil(-n / 256) to get the
    // floor. For n = -1 this gives q = -1 and a remainder of 255, so the remainder below always
    // lies in 0..255.
    long q = n >= 0 ? n / 256 : -((-n + 255) / 256); // floor
    const long rem = n - q * 256;
    // A remainder above 128 rounds up. Exactly 128 rounds up only when q is odd, so a half goes to
    // the even neighbour. For n = 42368, q = 165 and the remainder is 128; q is odd, so the result
    // is 166.
    if (rem > 128 || (rem == 128 && (q & 1)))
        ++q;
    return int(q);
}

// Y has its coefficients scaled by 256 and 128 added before the division. It gets no offset and no
// limit here. For white, 220 * 255 + 128 = 56228, which divides to 219.6 and rounds to 220.
int yOf(int r, int g, int b) { return div256(66L * r + 129L * g + 25L * b + 128); }
// The inner flag adds 128 before the division; the palette and 1-bit paths use it, the 24-bit path
// does not. The 128 added afterwards centres the chroma, so any grey (r = g = b) gives Cb 128.
int cbOf(int r, int g, int b, bool inner) { return div256(-38L * r - 74L * g + 112L * b + (inner ? 128 : 0)) + 128; }
int crOf(int r, int g, int b, bool inner) { return div256(112L * r - 94L * g - 18L * b + (inner ? 128 : 0)) + 128; }
// Clamps to 16..240. Only the 24-bit path of expectedWords applies it.
int lim(int v) { return v < 16 ? 16 : v > 240 ? 240 : v; }

// The test's own description of the picture. In values, a 1-bit picture is judged only by bit 0,
// palette depths by an index, and 24 bits by a packed colour.
struct Source {
    int w = 0, h = 0, bits = 0;
    QList<Colour> palette;
    QList<uint32_t> values; // top row first: index, or 0xRRGGBB
};

// Output position i counts rows from the bottom of the picture, left to right. Each word is Y *
// 256 plus a chroma byte: Cb at even positions, Cr at odd ones. Key-coloured and 1-bit set-bit
// pixels stay 0.
QList<int> expectedWords(const Source &s, const KeySettings &k)
{
    QList<int> out(s.w * s.h, 0);
    // These hold their values across iterations and are set only at an opaque even pixel. An odd
    // pixel whose even partner was keyed therefore reuses the last pair computed, or 0 if there is
    // none.
    int cb = 0, cr = 0;
    for (int i = 0; i < s.w * s.h; ++i) {
        // For w = 4, h = 2, i = 5 gives rowFromBottom 1 and col 1, which reads values[(2 - 1 - 1)
        // * 4 + 1] = values[1] in the top row.
        const int rowFromBottom = i / s.w;
        const int col = i % s.w;
        const uint32_t v = s.values[(s.h - 1 - rowFromBottom) * s.w + col];
        // Parity is taken over the whole output position, not the column. With the even widths
        // used by these rows, the two agree.
        const bool even = i % 2 == 0;
        if (s.bits == 1) {
            // The 1-bit colour comes from the key settings, never from the file's palette. All
            // three zero means grey 192.
            int r = k.oneBitR, g = k.oneBitG, b = k.oneBitB;
            if (!r && !g && !b)
                r = g = b = 192;
            // A clear bit 0 marks a logo pixel. Its word uses the inner formulas and no limit, and
            // Cb or Cr comes from its own position's parity.
            if (!(v & 1))
                out[i] = yOf(r, g, b) * 256 + (even ? cbOf(r, g, b, true) : crOf(r, g, b, true));
            continue;
        }
        Colour c;
        // Unpacks 0xRRGGBB into its three bytes.
        if (s.bits == 24)
            c = Colour{int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF)};
        else
            c = s.palette[int(v)];
        // An exact RGB match with the key leaves the word 0 and also leaves cb and cr untouched.
        if (c.r == k.colorKeyR && c.g == k.colorKeyG && c.b == k.colorKeyB)
            continue;
        // The 24-bit path drops the inner 128 and limits both bytes. Palette depths are not
        // limited.
        const bool full = s.bits == 24;
        // Chroma is computed only at even pixels. The odd pixel after one therefore takes its Cr
        // from its even partner's colour, while its Y comes from its own colour.
        if (even) {
            cb = cbOf(c.r, c.g, c.b, !full);
            cr = crOf(c.r, c.g, c.b, !full);
        }
        if (full)
            out[i] = lim(yOf(c.r, c.g, c.b)) * 256 + lim(even ? cb : cr);
        else
            out[i] = yOf(c.r, c.g, c.b) * 256 + (even ? cb : cr);
    }
    // The first two words of the top picture row, which is last in the output, are overwritten
    // with width - 1 and height - 1. For a 2 x 2 picture these are words 2 and 3, both 1.
    out[(s.h - 1) * s.w] = s.w - 1;
    out[(s.h - 1) * s.w + 1] = s.h - 1;
    return out;
}

// Writes a BMP through the fixture and parses it with the real reader. A refusal aborts the whole
// run. coloursUsed is set only for a palette shorter than 1 << bits, so full palettes leave it at
// the layout's default.
logo::Picture parse(const Source &s, int headerSize = 40, bool topDown = false)
{
    BmpLayout layout;
    layout.width = s.w;
    layout.height = s.h;
    layout.bits = s.bits;
    layout.palette = s.palette;
    layout.headerSize = headerSize;
    layout.topDown = topDown;
    if (!s.palette.isEmpty() && s.palette.size() < (1 << s.bits))
        layout.coloursUsed = uint32_t(s.palette.size());
    const logo::BitmapResult r = logo::ParseBitmap(WriteBmp(layout, s.values));
    if (!r.ok())
        qFatal("fixture did not parse: %s", qPrintable(r.reason));
    return r.picture;
}

// Widens the encoder's pixel words to int so they compare directly with expectedWords.
QList<int> words(const EncodedLogo &e)
{
    return QList<int>(e.pixels.begin(), e.pixels.end());
}

} // namespace

// Required so QFETCH can carry KeySettings through a data column.
Q_DECLARE_METATYPE(KeySettings)

class TestHdEncoder : public QObject
{
    Q_OBJECT
private slots:
    void againstFormulas_data();
    void againstFormulas();
    void whiteAndBlack24();
    void blackIn8BitWithKey255();
    void fourBitKeyInBothHalves();
    void oneBitGreyAndPaletteIgnored();
    void eightBitPaddingSkipped();
    void transparentEvenPartnerKeepsLastChroma();
    void oneBitColourLimited();
    void conversions_data();
    void conversions();
    void progressAndYield();
    void cancel_data();
    void cancel();
    void noWordsForPicturesOutsideTheRule();
};

void TestHdEncoder::againstFormulas_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("paletteSize");
    QTest::addColumn<KeySettings>("keys");
    QTest::addColumn<int>("headerSize");
    QTest::addColumn<bool>("topDown");

    // Colour 0 of DistinctColours is the key in the keyed rows.
    const Colour c0 = DistinctColours(1).first();
    // The first three numbers are the colour key and the last three the 1-bit colour, as the rows'
    // names and the other tests use them.
    const KeySettings keyed{c0.r, c0.g, c0.b, 0, 0, 0};
    const KeySettings black{0, 0, 0, 0, 0, 0};
    const KeySettings red1bit{0, 0, 0, 255, 0, 0};
    const KeySettings blue1bit{0, 0, 0, 0, 0, 200};

    // The rows mix header sizes of 12, 40, 108 and 124 bytes with both row orders. In the first
    // row, an all-zero 1-bit colour becomes grey 192.
    QTest::newRow("1-bit grey") << 1 << 16 << 5 << 2 << black << 40 << false;
    QTest::newRow("1-bit red") << 1 << 10 << 3 << 2 << red1bit << 108 << false;
    QTest::newRow("1-bit blue, top-down") << 1 << 34 << 4 << 2 << blue1bit << 40 << true;
    QTest::newRow("4-bit full palette") << 4 << 14 << 6 << 16 << keyed << 40 << false;
    QTest::newRow("4-bit short palette") << 4 << 6 << 4 << 5 << keyed << 124 << false;
    QTest::newRow("4-bit no key match") << 4 << 6 << 4 << 5 << black << 40 << true;
    QTest::newRow("8-bit 256 colours") << 8 << 30 << 9 << 256 << keyed << 40 << false;
    QTest::newRow("8-bit 3 colours") << 8 << 6 << 7 << 3 << keyed << 108 << true;
    QTest::newRow("24-bit few colours") << 24 << 18 << 7 << 4 << keyed << 40 << false;
    // A palette size of 0 at 24 bits draws every colour at random, rather than from a small set.
    QTest::newRow("24-bit many colours") << 24 << 50 << 11 << 0 << black << 124 << true;
    QTest::newRow("24-bit 12-byte header") << 24 << 8 << 3 << 4 << keyed << 12 << false;
}

void TestHdEncoder::againstFormulas()
{
    QFETCH(int, bits);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, paletteSize);
    QFETCH(KeySettings, keys);
    QFETCH(int, headerSize);
    QFETCH(bool, topDown);

    Source s;
    s.w = w;
    s.h = h;
    s.bits = bits;
    // Seeded from the depth and the width, so each row sees the same pixels on every run.
    Lcg lcg(uint32_t(bits * 1000 + w));
    // At least one colour is requested, so the 24-bit random row still gets a valid list.
    QList<Colour> colours = DistinctColours(std::max(paletteSize, 1));
    if (bits == 24) {
        // Mostly from a small set (the key among them), or any colour at all.
        for (int i = 0; i < w * h; ++i) {
            // With no palette size, three separate draws make the three bytes.
            const Colour c = paletteSize ? colours[int(lcg.next() % paletteSize)]
                                         : Colour{int(lcg.next() & 255), int(lcg.next() & 255), int(lcg.next() & 255)};
            s.values.append(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
        }
    } else {
        s.palette = colours;
        for (int i = 0; i < w * h; ++i)
            s.values.append(lcg.next() % uint32_t(paletteSize));
    }

    const EncodedLogo e = FetchLogo(parse(s, headerSize, topDown), keys);
    QVERIFY(e.complete);
    QVERIFY(!e.cancelled);
    QCOMPARE(e.width, w);
    QCOMPARE(e.height, h);
    // Compares every word, including the two size words.
    QCOMPARE(words(e), expectedWords(s, keys));
}

void TestHdEncoder::whiteAndBlack24()
{
    // 2x2, bottom row white and black, key 0 (black).
    Source s{2, 2, 24, {}, {0x000000, 0x000000, 0xFFFFFF, 0x000000}};
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{});
    // The white pixel gives Y 220 and a limited Cb of 128; black is the default key and stays 0.
    // Words 2 and 3 are the size words, 1 and 1.
    QCOMPARE(words(e), (QList<int>{220 * 256 + 128, 0, 1, 1}));
}

void TestHdEncoder::blackIn8BitWithKey255()
{
    Source s{2, 2, 8, {{0, 0, 0}, {255, 255, 255}}, {1, 1, 0, 1}};
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{255, 255, 255, 0, 0, 0});
    // Black is opaque because the key is white. Its Cb is div256(128) = 0 (a half going to even) +
    // 128 = 128.
    QCOMPARE(e.pixels[0], 128); // Y 0, Cb 128: not transparent
    QCOMPARE(e.pixels[1], 0);   // white is the key
}

void TestHdEncoder::fourBitKeyInBothHalves()
{
    // One byte holds pixels 0 and 1: the key colour in the high half, then in
    // the low half.
    const QList<Colour> pal{{10, 20, 30}, {200, 100, 50}};
    // The bottom row {0, 1, 1, 0} puts the key at pixel 0, the high half of the first byte, and at
    // pixel 3, the low half of the second byte.
    Source s{4, 2, 4, pal, {0, 0, 0, 0, 0, 1, 1, 0}};
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{10, 20, 30, 0, 0, 0});
    QCOMPARE(e.pixels[0], 0);
    QVERIFY(e.pixels[1] != 0);
    QVERIFY(e.pixels[2] != 0);
    QCOMPARE(e.pixels[3], 0);
}

void TestHdEncoder::oneBitGreyAndPaletteIgnored()
{
    // The file's palette says red and green; the encoder uses the 1-bit colour.
    const QList<Colour> pal{{255, 0, 0}, {0, 255, 0}};
    // The bottom row {0, 1, 0, 1} clears bit 0 at pixels 0 and 2 only, so only these two are logo
    // pixels.
    Source s{4, 2, 1, pal, {1, 1, 1, 1, 0, 1, 0, 1}};
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{});
    // Y = (192 * 220 + 128) / 256 = 165.5, a half going to 166; Cb = 128.
    QCOMPARE(e.pixels[0], 166 * 256 + 128);
    // Bit 0 is set, so the pixel is transparent whatever the palette says.
    QCOMPARE(e.pixels[1], 0);
    QCOMPARE(e.pixels[2], 166 * 256 + 128);
    QCOMPARE(e.pixels[3], 0);
}

void TestHdEncoder::eightBitPaddingSkipped()
{
    // 6 pixels wide: 2 padding bytes per row in the file.
    const QList<Colour> pal = DistinctColours(6);
    Source s{6, 3, 8, pal, {}};
    // Each column gets one palette index, so every row repeats the same colours in the same order.
    for (int i = 0; i < 18; ++i)
        s.values.append(uint32_t(i % 6));
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{1, 2, 3, 0, 0, 0});
    QCOMPARE(words(e), expectedWords(s, KeySettings{1, 2, 3, 0, 0, 0}));
    // Column 2 of the bottom row and of the middle row are the same colour.
    QCOMPARE(e.pixels[6 + 2], e.pixels[2]);
}

void TestHdEncoder::transparentEvenPartnerKeepsLastChroma()
{
    // Bottom row: opaque pair, then key + opaque: pixel 3 takes the Cr of pixel 0.
    const Colour a{200, 30, 40};
    // In the bottom row, a, a, key, a, pixel 2 is skipped, so pixel 3 reuses the cb and cr
    // computed at pixel 0.
    Source s{4, 2, 24, {}, {0, 0, 0, 0, 0xC81E28, 0xC81E28, 0x000000, 0xC81E28}};
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{});
    QCOMPARE(e.pixels[2], 0);
    QCOMPARE(e.pixels[3] & 0xFF, lim(crOf(a.r, a.g, a.b, false)));
    // No opaque even pixel before: the odd pixel's chroma is 0, limited to 16.
    Source t{2, 2, 24, {}, {0, 0, 0x000000, 0xC81E28}};
    // Here the only even pixel is the key, so cr is still 0 when pixel 1 is reached, and lim(0)
    // gives 16.
    QCOMPARE(FetchLogo(parse(t), KeySettings{}).pixels[1] & 0xFF, 16);
}

void TestHdEncoder::oneBitColourLimited()
{
    Source s{2, 2, 1, {{0, 0, 0}, {255, 255, 255}}, {0, 0, 0, 0}};
    // Every value has bit 0 clear, so all pixels are logo pixels. Parts above 255 give the same
    // words as 255.
    const EncodedLogo big = FetchLogo(parse(s), KeySettings{0, 0, 0, 300, 1000, 256});
    const EncodedLogo white = FetchLogo(parse(s), KeySettings{0, 0, 0, 255, 255, 255});
    QCOMPARE(big.pixels, white.pixels);
    for (int i = 0; i < 2; ++i)
        QVERIFY(big.pixels[i] >= 0 && big.pixels[i] <= 0xFFFF);
    // Negative parts (not all 0) count as 0; all zero means grey.
    const EncodedLogo neg = FetchLogo(parse(s), KeySettings{0, 0, 0, -5, 0, 0});
    const EncodedLogo black = FetchLogo(parse(s), KeySettings{0, 0, 0, 0, 0, 0});
    // Black gives Y = div256(128) = 0 and Cb = 0 + 128.
    QCOMPARE(neg.pixels[0], 0 * 256 + 128 + 0); // Y 0 (0.5 rounds to 0), Cb 128
    QCOMPARE(black.pixels[0], 166 * 256 + 128);
}

void TestHdEncoder::conversions_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    // A 6 x 3 x 3 grid of 54 colours, including 0, 255 and values between.
    for (int r : {0, 1, 17, 128, 200, 255})
        for (int g : {0, 99, 255})
            for (int b : {0, 64, 255})
                QTest::addRow("%d,%d,%d", r, g, b) << r << g << b;
}

void TestHdEncoder::conversions()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    // ToYcc matches the inner formulas with no limit, while ToYcc24 matches the limited formulas
    // without the inner 128.
    const logo::Ycc a = logo::ToYcc(r, g, b);
    QCOMPARE(a, (logo::Ycc{yOf(r, g, b), cbOf(r, g, b, true), crOf(r, g, b, true)}));
    const logo::Ycc f = logo::ToYcc24(r, g, b);
    QCOMPARE(f, (logo::Ycc{lim(yOf(r, g, b)), lim(cbOf(r, g, b, false)), lim(crOf(r, g, b, false))}));
    QVERIFY(a.cb >= 16 && a.cr >= 16);
}

void TestHdEncoder::progressAndYield()
{
    // 24 bits: 5, then before pixels 0, 512, 1024, ..., then 100.
    Source s{64, 20, 24, {}, QList<uint32_t>(64 * 20, 0x102030)};
    QList<double> seen;
    // Returning true lets the encoder go on.
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{}, [&](double p) {
        seen.append(p);
        return true;
    });
    QVERIFY(e.complete);
    // There are 64 * 20 = 1280 pixels. The calls report 5 at the start, 5 before pixel 0, 5 + 95 *
    // 512 / 1280 = 43, then 81, and finally 100.
    QCOMPARE(seen, (QList<double>{5, 5, 5 + 95.0 * 512 / 1280, 5 + 95.0 * 1024 / 1280, 100}));

    // Other depths: only the start and the end.
    Source p{64, 20, 8, DistinctColours(2), QList<uint32_t>(64 * 20, 1)};
    seen.clear();
    FetchLogo(parse(p), KeySettings{}, [&](double v) {
        seen.append(v);
        return true;
    });
    // At palette depths, only the opening 5 and the closing 100 are reported.
    QCOMPARE(seen, (QList<double>{5, 100}));
}

void TestHdEncoder::cancel_data()
{
    QTest::addColumn<int>("stopAtCall");
    QTest::newRow("at the start") << 1;
    QTest::newRow("inside the pixels") << 3;
    QTest::newRow("at the end") << 5;
}

void TestHdEncoder::cancel()
{
    QFETCH(int, stopAtCall);
    Source s{64, 20, 24, {}, QList<uint32_t>(64 * 20, 0x102030)};
    int calls = 0;
    // The callback returns false on call number stopAtCall, and no later call is made. Call 1 is
    // the opening 5, call 3 the report at 43, and call 5 the closing 100. Even the last one leaves
    // no pixels.
    const EncodedLogo e = FetchLogo(parse(s), KeySettings{}, [&](double) { return ++calls < stopAtCall; });
    QCOMPARE(calls, stopAtCall);
    QVERIFY(e.cancelled);
    QVERIFY(!e.complete);
    QVERIFY(e.pixels.isEmpty());
}

void TestHdEncoder::noWordsForPicturesOutsideTheRule()
{
    // An odd width yields neither a result nor a cancellation. An empty Picture is refused in the
    // same way.
    Source odd{3, 2, 24, {}, QList<uint32_t>(6, 0x808080)};
    const EncodedLogo e = FetchLogo(parse(odd), KeySettings{});
    QVERIFY(!e.complete);
    QVERIFY(!e.cancelled);
    QVERIFY(e.pixels.isEmpty());
    QVERIFY(!FetchLogo(logo::Picture{}, KeySettings{}).complete);
}

QTEST_GUILESS_MAIN(TestHdEncoder)
#include "tst_hdencoder.moc"
