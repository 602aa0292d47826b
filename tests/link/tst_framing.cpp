// The reply framing as a table: bytes and ticks in, what is handed on out.
#include "framingrig.h"

#include <QtTest>

// A step either delivers bytes and then runs ticks, or is a checkpoint that only records | in the
// events.
struct Step {
    QByteArray bytes; // delivered by the port
    int ticks = 0;    // heartbeat ticks after them; -1 marks a checkpoint "|"
};
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Step>)

namespace {

// Shorthands: B delivers bytes with no ticks, T runs ticks alone, Mark records a checkpoint.
Step B(const QByteArray &b) { return Step{b, 0}; }
Step T(int n) { return Step{QByteArray(), n}; }
Step Mark() { return Step{QByteArray(), -1}; }

// All 255 byte values except CR, so the result frames as one line with no CR in it.
QByteArray bytes0to255()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        if (i != '\r')
            b.append(char(i));
    return b;
}

// n bytes of an HD stream that holds no end byte.
QByteArray hdData(int n, char fill = 'D') { return QByteArray(n, fill); }

} // namespace

class TestFraming : public QObject
{
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void quietTicksPerByte_data();
    void quietTicksPerByte();
    void sdProgressAndWaitLabel();
    void megabyteWithoutCarriageReturnStaysBounded();
    void hdBufferNeverHoldsMoreThanAChunk();
};

void TestFraming::table_data()
{
    QTest::addColumn<bool>("sd");
    QTest::addColumn<bool>("hd");
    QTest::addColumn<bool>("hdUnit");
    QTest::addColumn<int>("preloadQuiet");
    QTest::addColumn<QList<Step>>("script");
    QTest::addColumn<QStringList>("events");

    // Replies of 11, 20 and 9 characters arriving in one 40-byte read.
    const QByteArray a = QByteArray("AAAAAAAAAA\r");
    const QByteArray b = QByteArray("BBBBBBBBBBBBBBBBBBB\r");
    const QByteArray c = QByteArray("CCCCCCCCC");
    // One tick after the read is not enough; the second hands all three on, the last without a CR.
    QTest::newRow("three pieces from one 40-character reply")
        << false << false << false << 0 << QList<Step>{B(a + b + c), T(1), Mark(), T(1)}
        << QStringList{"|", "taken", rig::line(a), rig::line(b), rig::line(c), "purge"};

    const QByteArray first("0123456789ABCDEFGHI\r");
    // The tail arrives before the reply completed, so it joins it as one more line.
    QTest::newRow("a 7-character tail within two ticks joins the reply")
        << false << false << false << 0 << QList<Step>{B(first), T(1), B("tail..7"), T(1), Mark(), T(1)}
        << QStringList{"|", "taken", rig::line(first), rig::line("tail..7"), "purge"};

    // Nothing is handed on for a seven-character reply, even after five ticks.
    QTest::newRow("a lone 7-character reply is dropped")
        << false << false << false << 0 << QList<Step>{B("1234567"), T(5)} << QStringList{};

    QTest::newRow("11 characters are enough")
        << false << false << false << 0 << QList<Step>{B("12345678901"), T(2)}
        << QStringList{"taken", rig::line("12345678901"), "purge"};

    // 300 filler characters then 50 lines of 10, so the last 500 are exactly the 50 lines.
    const QByteArray head(300, 'x');
    QByteArray tail;
    for (int i = 0; i < 50; ++i)
        tail += QByteArray("Logo 1,2,\r").left(10);
    QTest::newRow("of 800 characters only the last 500 are split")
        << false << false << false << 0 << QList<Step>{B(head + tail), T(2)}
        << [&] {
               QStringList e{"taken"};
               for (int i = 0; i < 50; ++i)
                   e << rig::line("Logo 1,2,\r");
               e << "purge";
               return e;
           }();

    // A reply starting with (C) waits three quiet ticks instead of two.
    QTest::newRow("a banner waits three quiet ticks")
        << false << false << false << 0 << QList<Step>{B("(C) Velmo 2024\r"), T(2), Mark(), T(1)}
        << QStringList{"|", "taken", rig::line("(C) Velmo 2024\r"), "purge"};

    const QByteArray all = bytes0to255();
    // The 255 bytes fit within 500, so right(500) is the whole line.
    QTest::newRow("every byte but CR passes unchanged")
        << false << false << false << 0 << QList<Step>{B(all), T(2)}
        << QStringList{"taken", rig::line(all.right(500)), "purge"};

    QTest::newRow("NULs and 0xFF are ordinary characters")
        << false << false << false << 0
        << QList<Step>{B(QByteArray(6, '\0') + QByteArray(6, '\xff') + "\r"), T(2)}
        << QStringList{"taken", rig::line(QByteArray(6, '\0') + QByteArray(6, '\xff') + "\r"), "purge"};

    // Waiting starts at 500 quiet ticks; after the data, 19 ticks pass silently and the 20th hands
    // on the block.
    QTest::newRow("SD block of 2051 is complete after 20 quiet ticks")
        << true << false << false << 500 << QList<Step>{T(3), B(QByteArray(2051, 'U')), T(19), Mark(), T(1)}
        << QStringList{"|", "sd:2051", "sdEnded", "purge"};

    QTest::newRow("SD block of 1500 is too short")
        << true << false << false << 500 << QList<Step>{B(QByteArray(1500, 'U')), T(20)}
        << QStringList{"sdEnded", "purge"};

    // Over 5000 bytes is handed on during the read, before the checkpoint.
    QTest::newRow("SD block beyond 5000 is taken at once")
        << true << false << false << 500 << QList<Step>{B(QByteArray(5001, 'U')), Mark()}
        << QStringList{"sd:5001", "sdEnded", "purge", "|"};

    QTest::newRow("SD upload from the HD unit keeps 20 quiet ticks")
        << true << false << true << 0 << QList<Step>{B(QByteArray(2052, 'U')), T(19), Mark(), T(1)}
        << QStringList{"|", "sd:2052", "sdEnded", "purge"};

    QTest::newRow("SD upload from the HD unit beyond 5000 is taken at once")
        << true << false << true << 0 << QList<Step>{B(QByteArray(5001, 'U')), Mark()}
        << QStringList{"sd:5001", "sdEnded", "purge", "|"};

    // An end byte within the first 32 bytes of the stream is not taken as the end.
    QByteArray header = hdData(32);
    header[4] = '\xff'; // not an end among the first 32 bytes
    // 32 + 200 + 51 = 283 bytes: two full chunks of 128 and a last chunk of 27 that ends at 0xFF.
    QTest::newRow("HD stream in 128-character chunks ending at 255")
        << false << true << false << 0 << QList<Step>{B(header), B(hdData(200)), B(hdData(50) + '\xff'), T(3)}
        << QStringList{rig::chunk(128), rig::chunk(128), "end:27"};

    // 200 bytes give one chunk; the other 72 wait, and the pause hands nothing more on.
    QTest::newRow("HD stream pausing 100 ms goes on in the same chunks")
        << false << true << false << 0 << QList<Step>{B(hdData(100)), T(4), B(hdData(100)), T(19)}
        << QStringList{rig::chunk(128)};

    QTest::newRow("a stalled HD stream never reaches the reply lines")
        << false << true << false << 0 << QList<Step>{B(hdData(60)), T(100)} << QStringList{};

    // After 500 silent ticks the upload is reported stalled with all 200 bytes counted.
    QTest::newRow("HD stream stalled 500 ticks ends the upload")
        << false << true << false << 0 << QList<Step>{B(hdData(200)), T(499), Mark(), T(1)}
        << QStringList{rig::chunk(128), "|", "stalled:hd:200"};

    // 511 bytes: three chunks handed on and 127 waiting; all of them are lost.
    QTest::newRow("HD stream stalled after 511 bytes counts them all")
        << false << true << false << 0 << QList<Step>{B(hdData(511)), T(499), Mark(), T(1)}
        << QStringList{rig::chunk(128), rig::chunk(128), rig::chunk(128), "|", "stalled:hd:511"};

    QTest::newRow("HD request never answered ends after 500 ticks")
        << false << true << false << 0 << QList<Step>{T(499), Mark(), T(1)} << QStringList{"|", "stalled:hd:0"};

    // The SD wait ends the block before the stall is reported.
    QTest::newRow("SD request never answered ends after 500 ticks")
        << true << false << false << 500 << QList<Step>{T(499), Mark(), T(1)}
        << QStringList{"|", "sdEnded", "stalled:sd:0"};

    const QByteArray status("Logo 1,50,20,30,128,64,1,3,\r");
    // 40 data bytes plus the end byte make end:41; the status after it is framed as a reply.
    QTest::newRow("bytes after the end byte are a reply again")
        << false << true << false << 0 << QList<Step>{B(hdData(40) + '\xff' + status), T(2)}
        << QStringList{"end:41", "taken", rig::line(status), "purge"};
}

void TestFraming::table()
{
    QFETCH(bool, sd);
    QFETCH(bool, hd);
    QFETCH(bool, hdUnit);
    QFETCH(int, preloadQuiet);
    QFETCH(QList<Step>, script);
    QFETCH(QStringList, events);

    rig::Rig r;
    r.st.SDUploadMode = sd;
    r.st.HDUploadMode = hd;
    r.st.HDUnit = hdUnit;
    r.st.ReplyQuietTicks = preloadQuiet;
    for (const Step &s : script) {
        if (s.ticks < 0) {
            r.r.events << "|";
            continue;
        }
        if (!s.bytes.isEmpty())
            r.bytes(s.bytes);
        r.ticks(s.ticks);
    }
    QCOMPARE(r.r.events, events);
}

void TestFraming::quietTicksPerByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("quiet");
    // Each byte resets the quiet count to 2 rather than adding to it.
    QTest::newRow("ordinary") << QByteArray("ab") << 2;
    QTest::newRow("banner") << QByteArray("(C)") << 3;
    QTest::newRow("banner in two reads") << QByteArray("(C) V") << 3;
    QTest::newRow("(C) later in the reply") << QByteArray("x(C)") << 2;
}

void TestFraming::quietTicksPerByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, quiet);
    rig::Rig r;
    // Bytes are fed one at a time with no ticks, so the count read is the one the last byte set.
    for (char c : bytes)
        r.f.feed(QByteArray(1, c));
    QCOMPARE(r.st.ReplyQuietTicks, long(quiet));
}

void TestFraming::sdProgressAndWaitLabel()
{
    rig::Rig r;
    r.st.SDUploadMode = true;
    r.st.ReplyQuietTicks = 500;
    // One tick from 500 shows 499 in the wait label and shows the progress bar.
    r.tick();
    QCOMPARE(r.r.statusText, QStringLiteral("Waiting for Reply 499"));
    QVERIFY(r.r.progressShown);
    r.bytes(QByteArray(1040, 'U'));
    QCOMPARE(r.r.progress, 50); // 1040 * 100 / 2077 = 50.07
    QCOMPARE(r.r.statusText, QStringLiteral("Reading Data 1040"));
    // 460 more make 1500 bytes, which twenty quiet ticks then reject as too short, ending SD mode.
    r.bytes(QByteArray(460, 'U'));
    r.ticks(20);
    QCOMPARE(r.r.statusText, QStringLiteral("Data stream too short: 1500 Bytes of 2052."));
    QVERIFY(!r.r.progressShown);
    QVERIFY(!r.st.SDUploadMode);
}

void TestFraming::megabyteWithoutCarriageReturnStaysBounded()
{
    rig::Rig r;
    const QByteArray piece(4096, 'M');
    for (int i = 0; i < 256; ++i) { // 1 MiB arriving without a pause
        r.bytes(piece);
        // The buffer is trimmed after every read, so it stays within kTrimAt however much arrives.
        QVERIFY(r.f.buffer().size() <= ReplyFramer::kTrimAt);
        r.tick(); // a tick between reads does not complete it
    }
    // All 2^20 bytes still count as pending, though the buffer kept only a tail.
    QCOMPARE(r.f.pendingLength(), qint64(1 << 20));
    r.ticks(2);
    // Two quiet ticks then hand on only the last 500 characters as one line.
    QCOMPARE(r.r.events, (QStringList{"taken", rig::line(QByteArray(500, 'M')), "purge"}));
    QCOMPARE(r.f.pendingLength(), qint64(0));
}

void TestFraming::hdBufferNeverHoldsMoreThanAChunk()
{
    rig::Rig r;
    r.st.HDUploadMode = true;
    QByteArray stream(100000, '\x7f');
    // This 0xFF lies within the header, so it does not end the stream.
    stream[10] = '\xff';
    r.bytes(stream);
    QVERIFY(r.f.buffer().size() < ReplyFramer::kHdChunk);
    QCOMPARE(r.st.UploadRxCount, 100000L);
    // 100000 / 128 = 781 full chunks, leaving 32 bytes waiting.
    QCOMPARE(r.r.events.size(), 100000 / 128);
    r.bytes(QByteArray(1, '\xff'));
    QVERIFY(!r.st.HDUploadMode);
    // On the end byte, upload mode ends and the count becomes the negated total, 100001 with the
    // end byte.
    QCOMPARE(r.st.UploadRxCount, -100001L);
    // The last chunk holds the 32 waiting bytes plus the end byte: 100001 % 128 = 33.
    QCOMPARE(r.r.events.last(), QStringLiteral("end:%1").arg(100001 % 128));
}

QTEST_MAIN(TestFraming)
#include "tst_framing.moc"
