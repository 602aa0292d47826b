// The bytes of the SD field stream and the HD image stream, against byte
// sequences written out here.
#include "bmpfixture.h"
#include "logo/bitmap.h"
#include "logo/streams.h"

#include <QtTest>

using namespace fixture;
using logo::SdSendState;

namespace {

// 2048 bytes are 64 rows of 32 bytes, a full SD store, filled from the seeded generator so each
// seed gives fixed data.
QByteArray randomLogo(uint32_t seed)
{
    Lcg lcg(seed);
    QByteArray b(2048, '\0');
    for (char &c : b)
        c = char(lcg.next() & 0xFF);
    return b;
}

// The 32 bytes of one stored row, each byte complemented when the picture is sent negative.
QByteArray xorRow(const QByteArray &data, int storedRow, bool negative)
{
    QByteArray row = data.mid(storedRow * 32, 32);
    if (negative)
        for (char &c : row)
            c = char(~uint8_t(c));
    return row;
}

} // namespace

class TestStreams : public QObject
{
    Q_OBJECT
private slots:
    void fieldOrder();
    void sdStream_data();
    void sdStream();
    void sdHalfHeightPicture();
    void sdShortStore();
    void hdStream();
    void hdStreamOfEncodedPicture();
    void hdNothingWithoutWords();
};

// Stored rows count from the bottom, so stored row 63 is the top picture row; the field order
// sends stored 62 down to 0, then 63 down to 1.
void TestStreams::fieldOrder()
{
    const auto &o = logo::FieldOrder();
    for (int i = 0; i < 32; ++i) {
        QCOMPARE(o[i], 62 - 2 * i);      // picture rows 1, 3, ..., 63 from the top
        QCOMPARE(o[32 + i], 63 - 2 * i); // picture rows 0, 2, ..., 62 from the top
    }
    const auto &h = logo::HalfHeightRowOrder();
    for (int i = 0; i < 32; ++i)
        QCOMPARE(h[i], 31 - i);
}

void TestStreams::sdStream_data()
{
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("takeWasOn");
    QTest::addColumn<int>("fade");
    QTest::newRow("plain, TAKE off, fade 100") << false << false << 100;
    QTest::newRow("negative, TAKE on, fade 37") << true << true << 37;
    QTest::newRow("plain, TAKE on, fade 1") << false << true << 1;
    QTest::newRow("negative, TAKE off, fade 100") << true << false << 100;
}

// Builds the expected stream by hand: a reset, fade 0, TAKE off and load, then 64 interlaced rows,
// TAKE back on only if it was on, and the fade sent twice as 100 - fade, e.g. 63 for fade 37.
void TestStreams::sdStream()
{
    QFETCH(bool, negative);
    QFETCH(bool, takeWasOn);
    QFETCH(int, fade);
    const QByteArray data = randomLogo(3);

    QByteArray want("ARS    ");
    // The zero byte is appended apart from "AFR" because it would end a C string.
    want.append("AFR", 3).append('\0');
    want.append("AT0ALD");
    for (int r = 62; r >= 0; r -= 2)
        want.append(xorRow(data, r, negative));
    for (int r = 63; r >= 1; r -= 2)
        want.append(xorRow(data, r, negative));
    if (takeWasOn)
        want.append("AT1");
    for (int i = 0; i < 2; ++i)
        want.append("AFR").append(char(100 - fade));

    const QList<QByteArray> texts = logo::SdFieldStream(data, 64, SdSendState{takeWasOn, fade, negative});
    QCOMPARE(logo::Joined(texts), want);
    // Four header texts, 64 rows of 32 bytes each, the optional TAKE and two fade texts.
    QCOMPARE(texts.size(), 4 + 64 + (takeWasOn ? 1 : 0) + 2);
    for (int i = 4; i < 68; ++i)
        QCOMPARE(texts[i].size(), 32);
    QCOMPARE(texts.last(), QByteArray("AFR") + char(100 - fade));
    QCOMPARE(logo::SdFadeCommand(100), QByteArray("AFR\0", 4));
}

// A 32-row picture fills both fields with the same rows; changing the bytes after 1024 leaves the
// rows unchanged, so only the first 32 stored rows are read.
void TestStreams::sdHalfHeightPicture()
{
    // A 32-row picture: its rows top to bottom (stored 31 down to 0), twice.
    const QByteArray data = randomLogo(4);
    QByteArray pass;
    for (int r = 31; r >= 0; --r)
        pass.append(xorRow(data, r, true));
    const QList<QByteArray> rows = logo::SdFieldRows(data, 32, true);
    QCOMPARE(rows.size(), 64);
    QCOMPARE(logo::Joined(rows), pass + pass);
    // The bytes after the first 1024 are not sent.
    QByteArray other = data;
    other.replace(1024, 1024, QByteArray(1024, 'x'));
    QCOMPARE(logo::SdFieldRows(other, 32, true), rows);
}

void TestStreams::sdShortStore()
{
    // A store of 1024 bytes holds stored rows 0 to 31; rows past its end come out as zero bytes
    // rather than failing.
    const QList<QByteArray> rows = logo::SdFieldRows(QByteArray(1024, '\x0F'), 64, false);
    QCOMPARE(rows.size(), 64);
    QCOMPARE(rows[0], QByteArray(32, '\0'));    // stored row 62: beyond the data
    QCOMPARE(rows[31], QByteArray(32, '\x0F')); // stored row 0
}

// The stream is a header text, one text per row from the top row down with each word sent low byte
// first, and one closing text: six 0xFF bytes plus the 21-byte trailer, 27 bytes in all.
void TestStreams::hdStream()
{
    logo::EncodedLogo e;
    e.width = 4;
    e.height = 2;
    e.complete = true;
    // Bottom row, then top row (which starts with the size words).
    e.pixels = {0x1234, 0xABCD, 0x0000, 0xFF80, 3, 1, 0x00FF, 0x7E10};

    QByteArray want("    KZW");
    want.append(QByteArray::fromHex("03000100FF00107E")); // top row first, low byte first
    want.append(QByteArray::fromHex("3412CDAB000080FF"));
    want.append(QByteArray::fromHex("FFFFFFFFFFFF"));
    want.append("end of transfer    \r\n");

    const QList<QByteArray> texts = logo::HdImageStream(e);
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts.first(), QByteArray("    KZW"));
    QCOMPARE(texts.last().size(), 27);
    QCOMPARE(logo::Joined(texts), want);
    // pixels holds the bottom row first, so stored row 1 is the top row and the first row sent.
    QCOMPARE(logo::HdImageRow(e.pixels, 4, 1), texts[1]);
    QCOMPARE(logo::HdEraseCommand(), QByteArray("    KZE    "));
}

// The top row's first two words are 1 and 1 here, as 3 and 1 were for the 4x2 picture above.
void TestStreams::hdStreamOfEncodedPicture()
{
    // 2x2, bottom row white and black, key black: words 220*256+128, 0, 1, 1.
    BmpLayout s;
    s.width = 2;
    s.height = 2;
    s.bits = 24;
    const logo::BitmapResult r = logo::ParseBitmap(WriteBmp(s, {0, 0, 0xFFFFFF, 0}));
    QVERIFY(r.ok());
    const QByteArray bytes = logo::Joined(logo::HdImageStream(logo::FetchLogo(r.picture, logo::KeySettings{})));
    QCOMPARE(bytes, QByteArray("    KZW") + QByteArray::fromHex("01000100" "80DC0000")
                        + QByteArray::fromHex("FFFFFFFFFFFF") + QByteArray("end of transfer    \r\n"));
}

// A cancelled encoding yields no texts at all, not even the header or the trailer.
void TestStreams::hdNothingWithoutWords()
{
    logo::EncodedLogo cancelled;
    cancelled.cancelled = true;
    QVERIFY(logo::HdImageStream(cancelled).isEmpty());
}

QTEST_GUILESS_MAIN(TestStreams)
#include "tst_streams.moc"
