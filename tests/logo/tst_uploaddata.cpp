// What a logo got back from the unit means: the SD block rebuilt into the
// slot, the HD stream's start, size, progress and colour conversion.
#include "logo/uploaddata.h"

#include <QtTest>

using namespace logo;

namespace {

QByteArray sizeBytes(int w, int h)
{
    const int a = w - 1, b = h - 1;
    return QByteArray(1, char(a & 0xFF)) + char(a >> 8) + char(b & 0xFF) + char(b >> 8);
}

QList<int16_t> convertGroup(int u, int y0, int v, int y1, KeyColour key = {})
{
    const QByteArray stored = sizeBytes(2, 1) + QByteArray(1, char(u)) + char(y0) + char(v) + char(y1);
    // The size group converts too; take the second group.
    const QList<int16_t> rgb = ConvertUpload(stored, stored.size(), UploadSizeOf(stored), key);
    return rgb.mid(6, 6);
}

} // namespace

class TestUploadData : public QObject
{
    Q_OBJECT
private slots:
    void sdBlockRowsAndInversion();
    void sdBlockRefused_data();
    void sdBlockRefused();
    void hdPictureStart_data();
    void hdPictureStart();
    void hdProgress_data();
    void hdProgress();
    void hdProgressOfThePicture_data();
    void hdProgressOfThePicture();
    void uploadSize_data();
    void uploadSize();
    void conversion_data();
    void conversion();
    void conversionStopsAtWhatWasReceived();
};

void TestUploadData::sdBlockRowsAndInversion()
{
    // 2052 characters with "SD" at positions 3 and 4 (counted from 1).
    QByteArray picture;
    for (int i = 0; i < 2048; ++i)
        picture += char((i * 13 + i / 32) & 0xFF);
    picture[5] = '\0';
    const QByteArray block = "xx" + QByteArray("SD") + picture;
    QCOMPARE(block.size(), 2052);
    QByteArray slot(2048, '\x11');
    QVERIFY(SdBlockToLogoData(block, &slot));
    const auto inv = [](const QByteArray &b) {
        QByteArray o = b;
        for (char &c : o)
            c = char(~uchar(c));
        return o;
    };
    QCOMPARE(slot.mid(62 * 32, 32), inv(picture.left(32)));        // first row of the block: bitmap row 62
    QCOMPARE(slot.mid(63 * 32, 32), inv(picture.mid(1024, 32)));   // first row after 1024: row 63
    QCOMPARE(slot.mid(0, 32), inv(picture.mid(31 * 32, 32)));      // row 0 ends the first field
    QCOMPARE(slot.mid(1 * 32, 32), inv(picture.mid(2016, 32)));    // row 1 ends the second
    QCOMPARE(uchar(slot.at(62 * 32 + 5)), uchar(0xFF));           // a received 0x00 is stored as 0xFF
}

void TestUploadData::sdBlockRefused_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("no SD") << QByteArray(2100, 'a');
    QTest::newRow("2047 after SD") << "RMSD" + QByteArray(2047, 'a');
    QTest::newRow("lower-case sd") << "RMsd" + QByteArray(2048, 'a');
}

void TestUploadData::sdBlockRefused()
{
    QFETCH(QByteArray, block);
    QByteArray slot(2048, '\x11');
    QVERIFY(!SdBlockToLogoData(block, &slot));
    QCOMPARE(slot, QByteArray(2048, '\x11'));
}

void TestUploadData::hdPictureStart_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<int>("start");
    QTest::newRow("word at position 10") << QByteArray("123456789KZLOGO:abc") << 16;
    QTest::newRow("word first") << QByteArray("KZLOGO:\x01") << 7;
    QTest::newRow("no word") << QByteArray("KZLOG:xyz") << -1;
}

void TestUploadData::hdPictureStart()
{
    QFETCH(QByteArray, chunk);
    QFETCH(int, start);
    QCOMPARE(HdPictureStart(chunk), qsizetype(start));
}

void TestUploadData::hdProgress_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<int>("percent");
    QTest::newRow("none") << qsizetype(0) << 0;
    QTest::newRow("half: 262,144") << qsizetype(262144) << 50;
    QTest::newRow("2621 is 0.49..") << qsizetype(2620) << 0;
    QTest::newRow("7863 is exactly 1.5: to even") << qsizetype(7863) << 2;
    QTest::newRow("524,288") << qsizetype(524288) << 100;
    QTest::newRow("beyond") << qsizetype(524301) << 100;
}

void TestUploadData::hdProgress()
{
    QFETCH(qsizetype, bytes);
    QFETCH(int, percent);
    QCOMPARE(HdUploadProgress(bytes), percent);
}

void TestUploadData::hdProgressOfThePicture_data()
{
    QTest::addColumn<QByteArray>("sizeGroup");
    QTest::addColumn<qsizetype>("stored");
    QTest::addColumn<qsizetype>("streamBytes");
    QTest::addColumn<int>("percent");
    const QByteArray logo256x64("\xFF\x00\x3F\x00", 4);
    QTest::newRow("256 x 64, size group only") << logo256x64 << qsizetype(4) << qsizetype(32769) << 0;
    QTest::newRow("256 x 64, half") << logo256x64 << qsizetype(16385) << qsizetype(32769) << 50;
    QTest::newRow("256 x 64, all but the end byte") << logo256x64 << qsizetype(32768) << qsizetype(32769) << 99;
    QTest::newRow("256 x 64, the end byte") << logo256x64 << qsizetype(32769) << qsizetype(32769) << 100;
    QTest::newRow("256 x 64, beyond") << logo256x64 << qsizetype(40000) << qsizetype(32769) << 100;
    // Larger than a logo can be: the bytes the buffer takes.
    QTest::newRow("720 x 480") << QByteArray("\xCF\x02\xDF\x01", 4) << qsizetype(262144) << qsizetype(524289)
                               << 49;
    // Smaller than the conversion's least: the picture's own bytes.
    QTest::newRow("10 x 10") << QByteArray("\x09\x00\x09\x00", 4) << qsizetype(100) << qsizetype(201) << 49;
    // No size yet: the bar of the largest picture.
    QTest::newRow("three bytes") << QByteArray("\xFF\x00\x3F", 3) << qsizetype(3) << qsizetype(0) << 0;
}

void TestUploadData::hdProgressOfThePicture()
{
    QFETCH(QByteArray, sizeGroup);
    QFETCH(qsizetype, stored);
    QFETCH(qsizetype, streamBytes);
    QCOMPARE(HdStreamBytes(sizeGroup), streamBytes);
    QTEST(HdUploadProgress(stored, streamBytes), "percent");
}

void TestUploadData::uploadSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qsizetype>("pictureBytes");
    QTest::newRow("720 x 480: limited") << QByteArray("\xCF\x02\xDF\x01", 4) << 720 << 480 << qsizetype(524288);
    QTest::newRow("10 x 10: raised") << sizeBytes(10, 10) << 10 << 10 << qsizetype(2048);
    QTest::newRow("128 x 64") << sizeBytes(128, 64) << 128 << 64 << qsizetype(16384);
    QTest::newRow("high bytes above 127 do not overflow")
        << QByteArray("\xFF\xFF\xFF\xFF", 4) << 65536 << 65536 << qsizetype(524288);
    QTest::newRow("fewer than four bytes") << QByteArray("\x01\x00", 2) << 0 << 0 << qsizetype(0);
}

void TestUploadData::uploadSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qsizetype, pictureBytes);
    const UploadSize s = UploadSizeOf(bytes);
    QCOMPARE(s.width, width);
    QCOMPARE(s.height, height);
    QCOMPARE(s.pictureBytes, pictureBytes);
}

void TestUploadData::conversion_data()
{
    QTest::addColumn<QList<int>>("group"); // U, Y0, V, Y1
    QTest::addColumn<QList<int>>("rgb");   // B, G, R of both pixels
    QTest::newRow("grey 100") << QList<int>{128, 100, 128, 100} << QList<int>{116, 116, 116, 116, 116, 116};
    QTest::newRow("white 235 caps at 255") << QList<int>{128, 235, 128, 235}
                                           << QList<int>{255, 255, 255, 255, 255, 255};
    // U = 0: the first pixel is keyed; the second computed with Y0 = U = 128.
    // R = 128 + 1.370705 x 72 = 226.69 -> 227; G = 128 - 0.698001 x 72 = 77.74 -> 78; B = 128.
    // Second pixel x 1.16 x 50 / 128: B 58, G 35, R 103.
    QTest::newRow("U 0 keys the first pixel") << QList<int>{0, 90, 200, 50} << QList<int>{7, 8, 9, 58, 35, 103};
    QTest::newRow("V 0 keys the second pixel") << QList<int>{128, 100, 0, 77}
                                               << QList<int>{116, 116, 116, 7, 8, 9};
    // Dark with strong colour: B = 20 + 1.732446 x (16 - 128) = -174.03 ->
    // -174, limited at 0 (not wrapped to a bright value); R = 174 -> 202.
    QTest::newRow("negative channels floor at 0") << QList<int>{16, 20, 240, 20}
                                                  << QList<int>{0, 0, 202, 0, 0, 202};
}

void TestUploadData::conversion()
{
    QFETCH(QList<int>, group);
    QFETCH(QList<int>, rgb);
    const QList<int16_t> got = convertGroup(group[0], group[1], group[2], group[3], KeyColour{9, 8, 7});
    QList<int> values;
    for (int16_t v : got)
        values << v;
    QCOMPARE(values, rgb);
}

void TestUploadData::conversionStopsAtWhatWasReceived()
{
    // 10 x 10 asks for 2048 bytes; 200 were received: 50 groups converted.
    QByteArray stored = sizeBytes(10, 10) + QByteArray(196, char(100));
    stored += QByteArray(5000, char(50)); // stale bytes after what was received
    const QList<int16_t> rgb = ConvertUpload(stored, 200, UploadSizeOf(stored), {});
    QCOMPARE(rgb.size(), qsizetype(50 * 6));
    // 720 x 480 limited to 524,288 bytes, with all of them there.
    QByteArray big = QByteArray("\xCF\x02\xDF\x01", 4) + QByteArray(600000, char(128));
    QCOMPARE(ConvertUpload(big, big.size(), UploadSizeOf(big), {}).size(), qsizetype(524288 / 4 * 6));
}

QTEST_MAIN(TestUploadData)
#include "tst_uploaddata.moc"
