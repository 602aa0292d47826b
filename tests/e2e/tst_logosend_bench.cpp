// How long logo sends take against a simulator that takes and gives bytes at
// the line's 960 bytes a second, next to the line time of the bytes and the
// fixed waits, and what the program costs meanwhile (its wake-ups a second
// and its share of a core, during the send and idle beside it, the link up).
// Not a pass/fail test of time: it prints the figures. Runs only with
// TAVRIX_BENCH=1 in the environment (it takes about eleven minutes: the
// largest HD picture alone is nine minutes on the line).
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>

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

// What this process (the program; the simulator is another) has used so
// far: its threads' context switches (each time one slept and was woken, or
// was put aside) and its processor time.
struct Usage {
    qint64 voluntary = 0;
    qint64 involuntary = 0;
    double cpuS = 0;
    double atS = 0;

    static Usage now()
    {
        static QElapsedTimer since;
        if (!since.isValid())
            since.start();
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        Usage u;
        u.voluntary = r.ru_nvcsw;
        u.involuntary = r.ru_nivcsw;
        u.cpuS = double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        u.atS = since.nsecsElapsed() / 1e9;
        return u;
    }
};

// The cost between two readings: wake-ups a second (voluntary and
// involuntary switches), of which voluntary, and per cent of one core.
struct Cost {
    double wakeups = 0;
    double voluntary = 0;
    double cpuPercent = 0;

    static Cost between(const Usage &a, const Usage &b)
    {
        const double s = qMax(1e-6, b.atS - a.atS);
        return {double(b.voluntary - a.voluntary + b.involuntary - a.involuntary) / s,
                double(b.voluntary - a.voluntary) / s, (b.cpuS - a.cpuS) / s * 100.0};
    }
};

// The program idle for `ms`, the link up: the window's own event loop runs.
Cost IdleCost(int ms)
{
    const Usage a = Usage::now();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return Cost::between(a, Usage::now());
}

// The longest time between two reads of the simulator while it received
// the bytes from `from` to `to`: where the line ran dry (a paced reader
// reads every 10 ms or so while bytes wait).
qint64 LongestPause(const UnitSimProcess &sim, qsizetype from, qsizetype to)
{
    qsizetype at = 0;
    qint64 last = -1;
    qint64 longest = 0;
    for (const UnitSimProcess::Read &r : sim.reads()) {
        const qsizetype end = at + r.bytes.size();
        if (end > from && at < to) {
            if (last >= 0)
                longest = qMax(longest, r.ms - last);
            last = r.ms;
        }
        at = end;
    }
    return longest;
}

struct Figures {
    qsizetype bytes = 0;
    double wireS = 0;
    double waitsS = 0;
    double runS = 0;  // the handler, click to return, on the program's side
    double lineS = 0; // first to last byte at the unit
    qint64 pauseMs = 0; // the longest pause at the unit within the stream
    qint64 eraseMs = -1; // HD: the erase command's last byte to the stream's first, at the unit
    Cost send;        // the program during the handler
    Cost idle;        // the program idle beside it, the link up
};

void Report(const char *what, const Figures &f)
{
    const double bound = f.wireS + f.waitsS;
    qInfo("%s: %lld bytes, line time %.3f s, fixed waits %.3f s; at the unit first to last byte %.3f s "
          "(ratio %.4f); handler, click to return, %.3f s (ratio %.4f)",
          what, qlonglong(f.bytes), f.wireS, f.waitsS, f.lineS, f.lineS / bound, f.runS, f.runS / bound);
    if (f.eraseMs >= 0)
        qInfo("%s: the erase to the picture's first byte %lld ms; the longest pause at the unit within the picture "
              "%lld ms", what, qlonglong(f.eraseMs), qlonglong(f.pauseMs));
    else
        qInfo("%s: the longest pause at the unit %lld ms", what, qlonglong(f.pauseMs));
    qInfo("%s: during the send %.0f wake-ups a second (%.0f voluntary), %.2f%% of a core; "
          "idle beside it %.0f wake-ups a second (%.0f voluntary), %.2f%% of a core",
          what, f.send.wakeups, f.send.voluntary, f.send.cpuPercent, f.idle.wakeups, f.idle.voluntary,
          f.idle.cpuPercent);
}

// Idle, for comparing with a send.
constexpr int kIdleMs = 5000;

TestPicture BenchPicture24(int width, int height)
{
    TestPicture p{width, height, 24, {}, {}};
    for (int i = 0; i < width * height; ++i)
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
public:
    TestLogoSendBench()
    {
        // The largest picture is nine minutes on the line: more than Qt
        // Test's five-minute watchdog allows one function.
        if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", "1200000");
    }

private slots:
    void initTestCase()
    {
        if (qgetenv("TAVRIX_BENCH") != "1")
            QSKIP("benchmark: set TAVRIX_BENCH=1 to run it");
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    }
    void hdSend_data();
    void hdSend();
    void sdSend();
};

void TestLogoSendBench::hdSend_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("com");
    QTest::newRow("64x64") << 64 << 64 << 9;
    QTest::newRow("256x64") << 256 << 64 << 11;
    // The largest picture the HD unit takes: 262144 pixels, about 9 minutes.
    QTest::newRow("512x512") << 512 << 512 << 12;
}

void TestLogoSendBench::hdSend()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, com);
    UnitSimProcess sim({.model = "hd", .com = com, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));
    const TestPicture picture = BenchPicture24(width, height);
    QVERIFY(p.load(1, picture));
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    Figures f;
    f.idle = IdleCost(kIdleMs);
    QVERIFY(Quiesce(p, sim));
    const qsizetype before = sim.received().size();

    QElapsedTimer t;
    t.start();
    const Usage start = Usage::now();
    p.window->w.mnuDownloadLogotoRam->trigger();
    f.send = Cost::between(start, Usage::now());
    f.runS = t.nsecsElapsed() / 1e9;
    // The run ends when the unit has every byte and has said it stored them.
    QVERIFY(sim.received().size() >= before + expected.size());
    QCOMPARE(sim.received().mid(before, expected.size()), expected);
    QCOMPARE(p.state.StoreVerdict, 1);
    f.bytes = expected.size();
    f.lineS = (ReadTimeOf(sim, before + expected.size() - 1) - ReadTimeOf(sim, before)) / 1000.0;
    f.pauseMs = LongestPause(sim, before + 11, before + expected.size());
    f.eraseMs = ReadTimeOf(sim, before + 11) - ReadTimeOf(sim, before + 10);
    f.wireS = f.bytes / kBytesPerSecond;
    // The end wait; the erase wait is not fixed (it ends with the unit's
    // answer), so the erase reply's round trip counts against the result.
    f.waitsS = 2 * 0.025;
    Report(qPrintable(QStringLiteral("HD %1x%2, 24 bits").arg(width).arg(height)), f);
    QVERIFY(p.panel().contains("has been downloaded and saved."));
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
    Figures f;
    f.idle = IdleCost(kIdleMs);
    QVERIFY(Quiesce(p, sim));
    const qsizetype before = sim.received().size();

    QElapsedTimer t;
    t.start();
    const Usage start = Usage::now();
    p.transfer->PicToTQ();
    f.send = Cost::between(start, Usage::now());
    f.runS = t.nsecsElapsed() / 1e9;
    QVERIFY(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 30000));
    QCOMPARE(sim.received().mid(before, expected.size()), expected);
    f.bytes = expected.size();
    f.lineS = (ReadTimeOf(sim, before + expected.size() - 1) - ReadTimeOf(sim, before)) / 1000.0;
    f.pauseMs = LongestPause(sim, before, before + expected.size());
    f.wireS = f.bytes / kBytesPerSecond;
    f.waitsS = (12 + 10 + 10 + 2 + 5 + (takeOn ? 12 : 0) + 12 + 6) * 0.025;
    Report(takeOn ? "SD 256x64, TAKE on" : "SD 256x64, TAKE off", f);
}

QTEST_MAIN(TestLogoSendBench)
#include "tst_logosend_bench.moc"
