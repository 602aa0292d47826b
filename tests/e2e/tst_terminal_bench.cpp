// The terminal under load: the cost of appending a reply line to a full log
// (100 KB of replies arriving back to back, and the same as one unbroken
// line of sent commands), and the CPU the idle program uses with the
// terminal open and closed while it polls the unit simulator. Not a
// pass/fail test of time: it prints the figures. Runs only with
// TAVRIX_BENCH=1 in the environment (it takes about a minute).
#include "logosendrig.h"

#include "diag/frmterm.h"
#include "diag/terminalmenu.h"

#include <QElapsedTimer>
#include "diag/logview.h"
#include <QtTest>
#include <algorithm>
#include <sys/resource.h>

using namespace e2e;

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct AppendFigures {
    qsizetype appends = 0;
    double meanMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
    double paintMeanMs = 0;
};

// Appends `chunk` until 100 KB have gone in, timing each append; every
// tenth append the window also paints (the event loop runs).
AppendFigures Run(frmTerm &t, const QByteArray &chunk)
{
    QList<double> ms;
    double paint = 0;
    int paints = 0;
    QElapsedTimer clock;
    for (qsizetype total = 0; total < 100 * 1024; total += chunk.size()) {
        clock.start();
        t.txt_window(chunk);
        ms << double(clock.nsecsElapsed()) / 1e6;
        if (ms.size() % 10 == 0) {
            clock.start();
            t.RichTextBox1->viewport()->repaint();
            QCoreApplication::processEvents();
            paint += double(clock.nsecsElapsed()) / 1e6;
            ++paints;
        }
    }
    AppendFigures f;
    f.appends = ms.size();
    double sum = 0;
    for (double v : ms)
        sum += v;
    f.meanMs = sum / double(ms.size());
    std::sort(ms.begin(), ms.end());
    f.p99Ms = ms.at(qsizetype(double(ms.size()) * 0.99));
    f.maxMs = ms.last();
    f.paintMeanMs = paints ? paint / paints : 0;
    return f;
}

void Report(const char *what, const AppendFigures &f)
{
    qInfo("%s: %lld appends into a full log; append mean %.3f ms, 99th percentile %.3f ms, max %.3f ms; "
          "repaint of the log %.3f ms",
          what, qlonglong(f.appends), f.meanMs, f.p99Ms, f.maxMs, f.paintMeanMs);
}

} // namespace

class TestTerminalBench : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qgetenv("TAVRIX_BENCH") != "1")
            QSKIP("benchmark: set TAVRIX_BENCH=1 to run it");
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    }
    void appendToFullLog();
    void idleCpuWithTerminalOpen();
};

void TestTerminalBench::appendToFullLog()
{
    UnitSimProcess sim({.model = "4", .com = 11});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    p.window->show();
    p.window->terminal().mnuTerm_Click();
    frmTerm *t = p.window->terminal().window();
    QVERIFY(t);
    t->Command1_Click(2); // no polls in the figures
    QVERIFY(QTest::qWaitForWindowExposed(t));

    const QByteArray reply = "Logo 1,0,0,99,0,34,4,1,0,0,3,255,7,7,12,\r";
    t->txt_window(QByteArray(frmTerm::kLogKeep, 'x'));
    Report("reply lines of 41 bytes", Run(*t, reply));
    QCOMPARE(t->logText().size(), frmTerm::kLogKeep);

    t->Command1_Click(1);
    t->txt_window(QByteArray(frmTerm::kLogKeep, 'x'));
    Report("sent commands of 7 bytes on one unbroken line", Run(*t, "ARS    "));
    QCOMPARE(t->logText().size(), frmTerm::kLogKeep);
}

void TestTerminalBench::idleCpuWithTerminalOpen()
{
    UnitSimProcess sim({.model = "4", .com = 12});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    p.window->show();
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    constexpr int kSeconds = 20;

    auto measure = [&] {
        const double c0 = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(kSeconds * 1000);
        return 100.0 * (CpuSeconds() - c0) / (double(wall.elapsed()) / 1000.0);
    };
    const double closed = measure();
    p.window->terminal().mnuTerm_Click();
    frmTerm *t = p.window->terminal().window();
    QVERIFY(t);
    QVERIFY(QTest::qWaitForWindowExposed(t));
    t->txt_window(QByteArray(frmTerm::kLogKeep, 'x')); // a full log
    const double open = measure();
    qInfo("idle polling, %d s each: terminal closed %.2f %% of one core, terminal open (full log) %.2f %%",
          kSeconds, closed, open);
    QVERIFY2(t->logText().contains("Logo1,"), qPrintable(t->logText().right(300)));
}

QTEST_MAIN(TestTerminalBench)
#include "tst_terminal_bench.moc"
