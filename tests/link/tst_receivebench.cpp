// Throughput of the receive path: bytes from the port through RecvData and
// the framing to the reply interpreter's hook, with the heartbeat's quiet
// ticks completing each reply.
#include "linkfixture.h"

#include <QElapsedTimer>
#include <QtTest>

// Each benchmark starts its QElapsedTimer before QBENCHMARK and adds to its byte count on every
// repetition QBENCHMARK makes, so the printed MB/s covers all repetitions together. The QVERIFY
// after each loop checks that data really reached the far end of the measured path.
class BenchReceive : public QObject
{
    Q_OBJECT
private slots:
    void statusLines();
    void hdUploadStream();
    void framingAlone();
};

namespace {
// One status reply of 28 bytes, ending in the carriage return. Four copies make the 112-byte reply
// used by statusLines and framingAlone.
const QByteArray kLine("Logo 1,50,20,30,128,64,1,3,\r");
constexpr int kRepliesPerRound = 1000;
} // namespace

void BenchReceive::statusLines()
{
    LinkFixture f;
    f.makeReady();
    qint64 lines = 0;
    // The interpreter's hook only counts lines, so the time measured is spent in the port,
    // RecvData and the framing, not in widget updates.
    f.ctx.ProcessData = [&](const QByteArray &) { ++lines; };
    const QByteArray reply = kLine.repeated(4); // 112 bytes, four lines
    qint64 bytes = 0;
    QElapsedTimer t;
    t.start();
    QBENCHMARK {
        for (int i = 0; i < kRepliesPerRound; ++i) {
            f.port.feed(reply); // notification -> RecvData
            // Each reply is fed whole and then given its quiet ticks, so every round completes
            // exactly one reply before the next one arrives.
            f.ticks(2);         // quiet time -> complete -> split
            bytes += reply.size();
        }
    }
    const double secs = t.nsecsElapsed() / 1e9;
    QVERIFY(lines > 0);
    qInfo("status replies through RecvData and the heartbeat: %.1f MB/s (%lld bytes)", bytes / secs / 1e6, bytes);
}

void BenchReceive::hdUploadStream()
{
    LinkFixture f;
    f.makeReady();
    qint64 chunkBytes = 0;
    // Chunks go to the upload hook instead of the line interpreter; chunkBytes only proves that
    // the stream took that route.
    f.ctx.QNDL_Upload_do = [&](const QByteArray &c) { chunkBytes += c.size(); };
    const QByteArray piece(64, '\x40'); // the port delivers the stream in small reads
    qint64 bytes = 0;
    QElapsedTimer t;
    t.start();
    QBENCHMARK {
        f.state.HDUploadMode = true;
        f.state.UploadRxCount = 0;
        for (int i = 0; i < 8192; ++i) { // 512 KiB, a full HD logo
            f.port.feed(piece);
            // RecvData is called straight after each feed, with no ticks, so the heartbeat plays
            // no part in this figure.
            f.transport.RecvData();
            bytes += piece.size();
        }
    }
    const double secs = t.nsecsElapsed() / 1e9;
    QVERIFY(chunkBytes > 0);
    qInfo("HD upload stream through RecvData: %.1f MB/s (%lld bytes)", bytes / secs / 1e6, bytes);
}

void BenchReceive::framingAlone()
{
    // All sink callbacks except line() do nothing, so the loop measures ReplyFramer alone; n sums
    // the line bytes so the check after the loop can prove lines came out.
    struct Null : RxSink {
        qint64 n = 0;
        void line(const QByteArray &l) override { n += l.size(); }
        void hdChunk(const QByteArray &) override {}
        void sdBlock(const QByteArray &) override {}
        void status(const QString &) override {}
        void progressVisible(bool) override {}
        void progressValue(int) override {}
        void replyTaken() override {}
        void sdBlockEnded() override {}
        void purgeInput() override {}
        void uploadStalled(bool, qint64) override {}
    } sink;
    SharedState st;
    ReplyFramer fr(st, sink);
    const QByteArray reply = kLine.repeated(4);
    qint64 bytes = 0;
    QElapsedTimer t;
    t.start();
    QBENCHMARK {
        for (int i = 0; i < 10000; ++i) {
            fr.feed(reply);
            // The framer reads this same SharedState. Its quiet count is zeroed before each
            // complete() so that every round starts from the same value.
            st.ReplyQuietTicks = 0;
            fr.complete();
            bytes += reply.size();
        }
    }
    const double secs = t.nsecsElapsed() / 1e9;
    QVERIFY(sink.n > 0);
    qInfo("framing alone: %.1f MB/s", bytes / secs / 1e6);
}

QTEST_MAIN(BenchReceive)
#include "tst_receivebench.moc"
