// The one wait for the line with the bounds its callers give it (the output
// drain's and the port close's), on an in-memory port whose line is
// scripted against a scripted clock: when the wait ends, how, and after how
// many rounds. The pacer's own bounds are tst_linepacer's.
#include "link/fakeport.h"
#include "link/linewait.h"

#include <QtTest>

Q_DECLARE_METATYPE(LineWait::Result)

class TestLineWait : public QObject
{
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
};

void TestLineWait::bounds_data()
{
    QTest::addColumn<qint64>("pending"); // queued for the line when the wait starts
    QTest::addColumn<qint64>("rate");    // what the line carries, bytes a second
    QTest::addColumn<qint64>("totalMs");
    QTest::addColumn<int>("longestMs");
    QTest::addColumn<int>("failAt"); // the round that says the port failed (0: none)
    QTest::addColumn<LineWait::Result>("result");
    QTest::addColumn<int>("endMs");
    QTest::addColumn<int>("rounds");
    using R = LineWait::Result;
    QTest::newRow("nothing pending") << qint64(0) << qint64(960) << qint64(-1) << 100 << 0 << R::Done << 0 << 0;
    // A second of bytes drains in a second, in rounds of at most 100 ms.
    QTest::newRow("drain, rounds of 100 ms")
        << qint64(960) << qint64(960) << qint64(5016) << 100 << 0 << R::Done << 1000 << 10;
    // The close sleeps in rounds of up to a second.
    QTest::newRow("close, rounds of a second")
        << qint64(960) << qint64(960) << qint64(2056) << 1000 << 0 << R::Done << 1000 << 1;
    // A line that carries nothing: the wait ends when its time is up, the
    // last round cut to what was left of it.
    QTest::newRow("drain of a line that stopped")
        << qint64(960) << qint64(0) << qint64(5016) << 100 << 0 << R::Expired << 5016 << 51;
    QTest::newRow("close of a line that stopped")
        << qint64(960) << qint64(0) << qint64(2056) << 1000 << 0 << R::Expired << 2056 << 3;
    // A round that finds the device gone ends the wait then.
    QTest::newRow("device gone") << qint64(960) << qint64(960) << qint64(2056) << 1000 << 1 << R::Failed << 1000
                                 << 1;
}

void TestLineWait::bounds()
{
    QFETCH(qint64, pending);
    QFETCH(qint64, rate);
    QFETCH(qint64, totalMs);
    QFETCH(int, longestMs);
    QFETCH(int, failAt);
    QFETCH(LineWait::Result, result);
    QFETCH(int, endMs);
    QFETCH(int, rounds);
    FakePort port;
    port.present << 1;
    QVERIFY(port.open(1));
    port.linePending = pending;
    LineWait wait(port, {.pendingAtMost = 0, .totalMs = totalMs, .shortestRoundMs = 1, .longestRoundMs = longestMs});
    qint64 now = 0;
    int done = 0;
    wait.setClock([&] { return now; });
    wait.setRound([&](int ms) {
        ++done;
        now += ms;
        port.linePending = qMax<qint64>(0, pending - rate * now / 1000);
        return done != failAt;
    });
    QCOMPARE(wait.run(), result);
    QCOMPARE(now, qint64(endMs));
    QCOMPARE(done, rounds);
    QCOMPARE(wait.rounds(), rounds);
}

QTEST_MAIN(TestLineWait)
#include "tst_linewait.moc"
