// The line pacer on an in-memory port whose line is scripted against a
// scripted clock: when a sender may hand over its next text, how long the
// pacer sleeps meanwhile, and when the wait ends without room. Then the
// pacer's own sleep on the window's event loop: woken by a cancel and by a
// failing port, and few rounds for a second's wait.
#include "link/fakeport.h"
#include "link/linepacer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(LinePacer::Result)

class TestLinePacer : public QObject
{
    Q_OBJECT
private slots:
    void waitsForRoom_data();
    void waitsForRoom();
    void eachRoundSeesTheLine();
    void wokenByACancel();
    void wokenByAFailingPort();
    void sleepsThroughASecond();
};

namespace {
enum Event { None, Stop, Close };
}

void TestLinePacer::waitsForRoom_data()
{
    QTest::addColumn<qint64>("pending"); // queued for the line when the wait starts
    QTest::addColumn<qint64>("next");    // the size of the text to go out next
    QTest::addColumn<qint64>("rate");    // what the line carries, bytes a second
    QTest::addColumn<int>("event");      // what happens (a cancel, a close) ...
    QTest::addColumn<int>("eventAt");    // ... and when, in ms
    QTest::addColumn<LinePacer::Result>("result");
    QTest::addColumn<int>("endMs"); // when the wait ended
    QTest::addColumn<int>("rounds");
    using R = LinePacer::Result;
    QTest::newRow("room at once") << qint64(500) << qint64(0) << qint64(960) << int(None) << 0 << R::Room << 0 << 0;
    QTest::newRow("a second exactly") << qint64(960) << qint64(0) << qint64(960) << int(None) << 0 << R::Room << 0 << 0;
    // One byte over: one short sleep.
    QTest::newRow("one byte more") << qint64(961) << qint64(0) << qint64(960) << int(None) << 0 << R::Room << 5 << 1;
    // Refilled the moment the line is down to a second (the line time of
    // 2040 bytes), not later; sleeping meanwhile in rounds of 100 ms.
    QTest::newRow("three seconds queued")
        << qint64(3000) << qint64(0) << qint64(960) << int(None) << 0 << R::Room << 2125 << 22;
    // A cancel wakes the sleep: the wait ends then, not at its round's end.
    QTest::newRow("stopped") << qint64(3000) << qint64(0) << qint64(960) << int(Stop) << 250 << R::Stopped << 250 << 3;
    QTest::newRow("stop already set") << qint64(3000) << qint64(0) << qint64(960) << int(Stop) << 0 << R::Stopped << 0
                                      << 0;
    QTest::newRow("port closed") << qint64(3000) << qint64(0) << qint64(960) << int(Close) << 250 << R::Closed << 250
                                 << 3;
    // Nothing leaves for 3 s: 31 rounds of 100 ms.
    QTest::newRow("stuck") << qint64(3000) << qint64(0) << qint64(0) << int(None) << 0 << R::Stuck << 3100 << 31;
    // One byte over on a line that stops: the sleeps grow (5, 10, 20, 40,
    // 80 ms, then 100), they do not spin.
    QTest::newRow("stuck one byte over")
        << qint64(961) << qint64(0) << qint64(0) << int(None) << 0 << R::Stuck << 3055 << 34;
    // The next text fits beside what is pending: a 512-byte row goes out
    // once 448 are left, so no more than a second is ever queued.
    QTest::newRow("row fits") << qint64(448) << qint64(512) << qint64(960) << int(None) << 0 << R::Room << 0 << 0;
    QTest::newRow("row does not fit yet")
        << qint64(449) << qint64(512) << qint64(960) << int(None) << 0 << R::Room << 5 << 1;
    // A row of 128 bytes just handed over: the next fits 267 ms later.
    QTest::newRow("next row") << qint64(1088) << qint64(128) << qint64(960) << int(None) << 0 << R::Room << 267 << 3;
    // A text longer than a second goes once a quarter second is left.
    QTest::newRow("long row") << qint64(240) << qint64(2600) << qint64(960) << int(None) << 0 << R::Room << 0 << 0;
    QTest::newRow("long row waits") << qint64(960) << qint64(2600) << qint64(960) << int(None) << 0 << R::Room << 750
                                    << 8;
    // Slow but moving is not stuck; the pacer sleeps by what the line
    // carried, not by its clock: one round of 100 ms for each byte here.
    QTest::newRow("slow line") << qint64(1100) << qint64(0) << qint64(10) << int(None) << 0 << R::Room << 14000 << 140;
    QTest::newRow("a tenth of the speed")
        << qint64(1100) << qint64(0) << qint64(96) << int(None) << 0 << R::Room << 1460 << 15;
    QTest::newRow("4% slow") << qint64(1100) << qint64(0) << qint64(922) << int(None) << 0 << R::Room << 153 << 2;
}

void TestLinePacer::waitsForRoom()
{
    QFETCH(qint64, pending);
    QFETCH(qint64, next);
    QFETCH(qint64, rate);
    QFETCH(int, event);
    QFETCH(int, eventAt);
    QFETCH(LinePacer::Result, result);
    QFETCH(int, endMs);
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
    // One sleep of the wait: the clock moves on by what the pacer asked,
    // or to the moment of the event, which wakes it.
    pacer.setRound([&](int ms) {
        QVERIFY(ms > 0 && ms <= LinePacer::kLongestSleepMs);
        ++done;
        if (event != None && now < eventAt && now + ms >= eventAt)
            now = eventAt;
        else
            now += ms;
        port.linePending = qMax<qint64>(0, pending - rate * now / 1000);
        if (event == Close && now >= eventAt)
            port.close();
    });
    QCOMPARE(pacer.waitForRoom([&] { return event == Stop && now >= eventAt; }), result);
    QCOMPARE(now, qint64(endMs));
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

void TestLinePacer::wokenByACancel()
{
    // A line that does not move, and a click that cancels while the pacer
    // sleeps on the window's event loop.
    FakePort port;
    port.present << 1;
    QVERIFY(port.open(1));
    port.linePending = 3000;
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
        cancelled = true;
        LinePacer::wake();
    });
    int rounds = 0;
    LinePacer pacer(port);
    QCOMPARE(pacer.waitForRoom([&] { return cancelled; }, [&] { ++rounds; }), LinePacer::Result::Stopped);
    QCOMPARE(rounds, 1);
    // With nothing waiting, a wake is nothing.
    LinePacer::wake();
}

void TestLinePacer::wokenByAFailingPort()
{
    FakePort port;
    port.present << 1;
    QVERIFY(port.open(1));
    port.linePending = 3000;
    QTimer::singleShot(0, [&] { port.fail(QStringLiteral("the device went away")); });
    int rounds = 0;
    LinePacer pacer(port);
    QCOMPARE(pacer.waitForRoom({}, [&] { ++rounds; }), LinePacer::Result::Closed);
    QCOMPARE(rounds, 1);
}

void TestLinePacer::sleepsThroughASecond()
{
    // A second on a line that does not move (a cancel ends it): the pacer
    // wakes a few times to look, it does not spin. On a loaded machine the
    // rounds only get fewer.
    FakePort port;
    port.present << 1;
    QVERIFY(port.open(1));
    port.linePending = 3000;
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    LinePacer pacer(port);
    QCOMPARE(pacer.waitForRoom([&] { return clock.elapsed() >= 1000; }, [&] { ++rounds; }),
             LinePacer::Result::Stopped);
    QVERIFY2(rounds <= 1000 / LinePacer::kLongestSleepMs + 2, qPrintable(QString::number(rounds)));
}

QTEST_MAIN(TestLinePacer)
#include "tst_linepacer.moc"
