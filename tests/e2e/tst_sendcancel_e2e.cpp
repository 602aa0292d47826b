// CANCEL Download clicked during an HD logo send against a simulator that
// takes bytes at the line's 960 a second: no further row goes out, the rows
// already queued (about a second of line time) and the trailer follow, and
// what the panel says is what the unit's store holds.
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace e2e;

namespace {

TestPicture Picture24(int width, int height)
{
    TestPicture p{width, height, 24, {}, {}};
    for (int i = 0; i < width * height; ++i)
        p.values << uint32_t(((i * 29) & 0xFF) << 16 | ((i * 13 + i / width) & 0xFF) << 8 | ((i * 3 + 7) & 0xFF));
    return p;
}

const QByteArray kTrailer = QByteArray(6, char(0xFF)) + "end of transfer    \r\n";

} // namespace

class TestSendCancelE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void cancelStopsTheRows_data();
    void cancelStopsTheRows();
};

void TestSendCancelE2E::cancelStopsTheRows_data()
{
    QTest::addColumn<int>("com");
    // The click comes once the unit has this many bytes of the erase and the
    // stream; negative: this many before the stream's end.
    QTest::addColumn<int>("clickAt");
    QTest::newRow("at about 10%") << 9 << 3300;
    // In the last two seconds of the stream: the rows still queued are
    // about a second of line time, so at least one row is still to go.
    QTest::newRow("in the final drain") << 10 << -1900;
}

void TestSendCancelE2E::cancelStopsTheRows()
{
    QFETCH(int, com);
    QFETCH(int, clickAt);
    UnitSimProcess sim({.model = "hd", .com = com, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));

    // 256 x 64 at 24 bits: rows of 512 bytes, 32,802 bytes of stream.
    const int rowBytes = 512, rows = 64;
    const TestPicture picture = Picture24(256, rows);
    QVERIFY(p.load(1, picture));
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    const qsizetype head = 11 + 7; // the erase and the stream's start
    const qsizetype clickOffset = clickAt > 0 ? clickAt : expected.size() + clickAt;
    const qsizetype before = sim.received().size();

    // The operator clicks CANCEL Download where it is on the screen; the
    // run's own wait lets the window take the click.
    QPushButton *cancel = p.window->w.btn_download;
    qsizetype atClick = -1;
    QString barAtClick, statusAtClick;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (atClick >= 0)
            return;
        const qsizetype now = sim.received().size() - before;
        if (now < clickOffset)
            return;
        QVERIFY(cancel->isVisible());
        atClick = now;
        statusAtClick = p.window->w.lblUpLoadStatus->text();
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
    watch.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    watch.stop();
    QVERIFY2(atClick >= 0, "the run ended before the click");
    QVERIFY(!p.state.SuspendTraffic && !p.state.LogoTransferRunning);

    // At the unit: the erase, the start, whole rows, and the trailer.
    QVERIFY(WaitFor([&] { return sim.received().mid(before).contains(kTrailer); }, 5000));
    const QByteArray got = sim.received().mid(before);
    const qsizetype trailerAt = got.indexOf(kTrailer);
    QVERIFY2(trailerAt >= head && (trailerAt - head) % rowBytes == 0, qPrintable(QString::number(trailerAt)));
    const int rowsSent = int((trailerAt - head) / rowBytes);
    QVERIFY2(rowsSent < rows, "every row went out");
    QVERIFY(got.left(trailerAt) == expected.left(trailerAt));
    qInfo("click with %lld bytes at the unit; %d rows went out; %lld bytes of rows after the click",
          qlonglong(atClick), rowsSent, qlonglong(trailerAt - atClick));
    // No more than about a second of line time after the click: what was
    // queued (a row goes out only while it fits in 960 bytes beside what is
    // pending), and a little for the time the test takes to see the unit's
    // bytes.
    QVERIFY2(trailerAt - atClick <= 1200,
             qPrintable(QStringLiteral("%1 bytes after the click").arg(trailerAt - atClick)));
    // From the first row on the label said what was going on.
    QVERIFY2(statusAtClick.startsWith("Sending Image"), qPrintable(statusAtClick));

    // The unit's word on the cut stream comes; the panel says what it holds.
    QVERIFY(WaitFor([&] { return p.panel().contains("A file transfer error has occured."); }, 5000));
    const QString panel = p.panel();
    QVERIFY2(panel.contains(QStringLiteral("Download aborted by user. The unit's store for image 1 now holds the first "
                                           "%1 of 64 rows: send the logo again.")
                                .arg(rowsSent)),
             qPrintable(panel));
    QVERIFY2(!panel.contains("downloaded and saved"), qPrintable(panel));
    QVERIFY2(!panel.contains("nothing was stored"), qPrintable(panel));
}

QTEST_MAIN(TestSendCancelE2E)
#include "tst_sendcancel_e2e.moc"
