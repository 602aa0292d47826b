// How long logo sends take against a simulator that takes and gives bytes at
// the line's 960 bytes a second, next to the line time of the bytes and the
// fixed waits. Not a pass/fail test of time: it prints the figures. Runs only
// with TAVRIX_BENCH=1 in the environment (it takes about half a minute).
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QtTest>

using namespace e2e;

namespace {

constexpr double kBytesPerSecond = 960.0;

// The simulator's clock when the byte at `offset` of everything it received
// came in.
qint64 ReadTimeOf(const UnitSimProcess &sim, qsizetype offset)
{
    qsizetype at = 0;
    for (const UnitSimProcess::Read &r : sim.reads()) {
        if (offset < at + r.bytes.size())
            return r.ms;
        at += r.bytes.size();
    }
    return -1;
}

struct Figures {
    qsizetype bytes = 0;
    double wireS = 0;
    double waitsS = 0;
    double runS = 0;  // the handler, click to return, on the program's side
    double lineS = 0; // first to last byte at the unit
};

void Report(const char *what, const Figures &f)
{
    const double bound = f.wireS + f.waitsS;
    qInfo("%s: %lld bytes, line time %.3f s, fixed waits %.3f s; at the unit first to last byte %.3f s; "
          "handler %.3f s; over line time + waits: %+.2f %%",
          what, qlonglong(f.bytes), f.wireS, f.waitsS, f.lineS, f.runS,
          (qMax(f.lineS, f.runS) - bound) / bound * 100.0);
}

TestPicture Picture64()
{
    TestPicture p{64, 64, 24, {}, {}};
    for (int i = 0; i < 64 * 64; ++i)
        p.values << uint32_t(((i * 37) & 0xFF) << 16 | ((i * 11) & 0xFF) << 8 | ((i * 5 + 1) & 0xFF));
    return p;
}

TestPicture PictureSd()
{
    TestPicture p{256, 64, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int i = 0; i < 256 * 64; ++i)
        p.values << uint32_t((i / 7) & 1);
    return p;
}

} // namespace

class TestLogoSendBench : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qgetenv("TAVRIX_BENCH") != "1")
            QSKIP("benchmark: set TAVRIX_BENCH=1 to run it");
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    }
    void hdSend64x64();
    void sdSend();
};

void TestLogoSendBench::hdSend64x64()
{
    UnitSimProcess sim({.model = "hd", .com = 9, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));
    const TestPicture picture = Picture64();
    QVERIFY(p.load(1, picture));
    QVERIFY(Quiesce(p, sim));
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    const qsizetype before = sim.received().size();

    QElapsedTimer t;
    t.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    Figures f;
    f.runS = t.nsecsElapsed() / 1e9;
    QVERIFY(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 30000));
    QCOMPARE(sim.received().mid(before, expected.size()), expected);
    f.bytes = expected.size();
    f.lineS = (ReadTimeOf(sim, before + expected.size() - 1) - ReadTimeOf(sim, before)) / 1000.0;
    f.wireS = f.bytes / kBytesPerSecond;
    // The end wait; the erase wait is not fixed (it ends with the unit's
    // answer), so the erase reply's round trip counts against the result.
    f.waitsS = 2 * 0.025;
    Report("HD 64x64, 24 bits", f);
    QVERIFY(WaitFor([&] { return p.panel().contains("has been downloaded and saved."); }, 5000));
}

void TestLogoSendBench::sdSend()
{
    UnitSimProcess sim({.model = "4", .com = 10, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 10000));
    const TestPicture picture = PictureSd();
    QVERIFY(p.load(1, picture));
    p.window->w.hscrFade->setValue(50);
    p.window->w.hscrFade->setValue(100);
    QVERIFY(WaitFor([&] { return sim.statusValue("fade") == "0"; }, 5000));
    QVERIFY(Quiesce(p, sim));
    const bool takeOn = sim.statusValue("take") == "1";
    const QByteArray expected = ExpectedSdStream(picture, false, takeOn, 100);
    const qsizetype before = sim.received().size();

    QElapsedTimer t;
    t.start();
    p.transfer->PicToTQ();
    Figures f;
    f.runS = t.nsecsElapsed() / 1e9;
    QVERIFY(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 30000));
    QCOMPARE(sim.received().mid(before, expected.size()), expected);
    f.bytes = expected.size();
    f.lineS = (ReadTimeOf(sim, before + expected.size() - 1) - ReadTimeOf(sim, before)) / 1000.0;
    f.wireS = f.bytes / kBytesPerSecond;
    f.waitsS = (12 + 10 + 10 + 2 + 5 + (takeOn ? 12 : 0) + 12 + 6) * 0.025;
    Report(takeOn ? "SD 256x64, TAKE on" : "SD 256x64, TAKE off", f);
}

QTEST_MAIN(TestLogoSendBench)
#include "tst_logosend_bench.moc"
