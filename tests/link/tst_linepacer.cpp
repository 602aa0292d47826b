// The line pacer on an in-memory port whose pending output is scripted
// round by round: when a sender may hand over its next text, and when the
// wait ends without room.
#include "link/fakeport.h"
#include "link/linepacer.h"

#include <QtTest>

Q_DECLARE_METATYPE(LinePacer::Result)

class TestLinePacer : public QObject
{
    Q_OBJECT
private slots:
    void waitsForRoom_data();
    void waitsForRoom();
    void eachRoundSeesTheLine();
};

void TestLinePacer::waitsForRoom_data()
{
    QTest::addColumn<qint64>("pending");   // queued for the line when the wait starts
    QTest::addColumn<qint64>("next");      // the size of the text to go out next
    QTest::addColumn<qint64>("perRound");  // what the line carries in one round
    QTest::addColumn<int>("msPerRound");
    QTest::addColumn<int>("stopAfter");    // rounds before stop() says so; -1 never
    QTest::addColumn<int>("closeAt");      // the port closes in this round; -1 never
    QTest::addColumn<LinePacer::Result>("result");
    QTest::addColumn<int>("rounds");
    using R = LinePacer::Result;
    QTest::newRow("room at once") << qint64(500) << qint64(0) << qint64(0) << 2 << -1 << -1 << R::Room << 0;
    QTest::newRow("a second exactly") << qint64(960) << qint64(0) << qint64(0) << 2 << -1 << -1 << R::Room << 0;
    QTest::newRow("one byte more") << qint64(961) << qint64(0) << qint64(1) << 2 << -1 << -1 << R::Room << 1;
    // Refilled the round the line is down to a second, not later.
    QTest::newRow("three seconds queued") << qint64(3000) << qint64(0) << qint64(500) << 2 << -1 << -1 << R::Room << 5;
    QTest::newRow("stopped") << qint64(3000) << qint64(0) << qint64(2) << 2 << 2 << -1 << R::Stopped << 2;
    QTest::newRow("stop already set") << qint64(3000) << qint64(0) << qint64(2) << 2 << 0 << -1 << R::Stopped << 0;
    QTest::newRow("port closed") << qint64(3000) << qint64(0) << qint64(2) << 2 << -1 << 3 << R::Closed << 3;
    // Nothing leaves for 3 s: 31 rounds of 100 ms.
    QTest::newRow("stuck") << qint64(3000) << qint64(0) << qint64(0) << 100 << -1 << -1 << R::Stuck << 31;
    // The next text fits beside what is pending: a 512-byte row goes out
    // once 448 are left, so no more than a second is ever queued.
    QTest::newRow("row fits") << qint64(448) << qint64(512) << qint64(0) << 2 << -1 << -1 << R::Room << 0;
    QTest::newRow("row does not fit yet") << qint64(449) << qint64(512) << qint64(1) << 2 << -1 << -1 << R::Room << 1;
    // A text longer than a second goes once a quarter second is left.
    QTest::newRow("long row") << qint64(240) << qint64(2600) << qint64(0) << 2 << -1 << -1 << R::Room << 0;
    QTest::newRow("long row waits") << qint64(960) << qint64(2600) << qint64(240) << 2 << -1 << -1 << R::Room << 3;
    // Slow but moving is not stuck.
    QTest::newRow("slow line") << qint64(1100) << qint64(0) << qint64(1) << 100 << -1 << -1 << R::Room << 140;
}

void TestLinePacer::waitsForRoom()
{
    QFETCH(qint64, pending);
    QFETCH(qint64, next);
    QFETCH(qint64, perRound);
    QFETCH(int, msPerRound);
    QFETCH(int, stopAfter);
    QFETCH(int, closeAt);
    QFETCH(LinePacer::Result, result);
    QFETCH(int, rounds);
    FakePort port;
    port.present << 1;
    QVERIFY(port.open(1));
    port.linePending = pending;
    LinePacer pacer(port);
    pacer.setNextBytes(next);
    int done = 0;
    qint64 now = 0;
    pacer.setClock([&] { return now; });
    pacer.setRound([&] {
        ++done;
        now += msPerRound;
        port.linePending = qMax<qint64>(0, port.linePending - perRound);
        if (done == closeAt)
            port.close();
    });
    QCOMPARE(pacer.waitForRoom([&] { return stopAfter >= 0 && done >= stopAfter; }), result);
    QCOMPARE(done, rounds);
}

void TestLinePacer::eachRoundSeesTheLine()
{
    // The progress shown after each round is what the line has then.
    FakePort port;
    port.present << 1;
    QVERIFY(port.open(1));
    port.linePending = 2000;
    LinePacer pacer(port);
    pacer.setRound([&] { port.linePending -= 400; });
    QList<qint64> seen;
    QCOMPARE(pacer.waitForRoom({}, [&] { seen << port.outputPending(); }), LinePacer::Result::Room);
    QCOMPARE(seen, (QList<qint64>{1600, 1200, 800}));
}

QTEST_MAIN(TestLinePacer)
#include "tst_linepacer.moc"
