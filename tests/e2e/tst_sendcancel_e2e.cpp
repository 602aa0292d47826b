// CANCEL Download clicked during an HD logo send against a simulator that
// takes bytes at the line's 960 a second: no further row goes out, the rows
// already queued (about a second of line time) and the trailer follow. The
// panel says how many rows went out, then what the unit says of the cut
// picture (it refuses it, or keeps the part it got); and a key typed after
// the cancel sends nothing to the unit.
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace e2e;

namespace {

TestPicture CancelPicture24(int width, int height)
{
    TestPicture p{width, height, 24, {}, {}};
    for (int i = 0; i < width * height; ++i)
        p.values << uint32_t(((i * 29) & 0xFF) << 16 | ((i * 13 + i / width) & 0xFF) << 8 | ((i * 3 + 7) & 0xFF));
    return p;
}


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
    // What the unit makes of the cut picture: "refuse" ("KZERR") or "keep"
    // ("KZPGM").
    QTest::addColumn<QByteArray>("cutPicture");
    QTest::newRow("at about 10%, the unit refuses the cut picture") << 9 << 3300 << QByteArray("refuse");
    // In the last two seconds of the stream: the rows still queued are
    // about a second of line time, so at least one row is still to go.
    QTest::newRow("in the final drain, the unit keeps the part it got") << 10 << -1900 << QByteArray("keep");
}

void TestSendCancelE2E::cancelStopsTheRows()
{
    QFETCH(int, com);
    QFETCH(int, clickAt);
    QFETCH(QByteArray, cutPicture);
    UnitSimProcess sim({.model = "hd", .com = com, .pace = true, .cutPicture = cutPicture});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(p.show());
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));

    // 256 x 64 at 24 bits: rows of 512 bytes, 32,802 bytes of stream.
    const int rowBytes = 512, rows = 64;
    const TestPicture picture = CancelPicture24(256, rows);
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
    QVERIFY(p.window->w.btn_download->isHidden());

    // At the unit: the erase, the start, whole rows, and the trailer.
    QVERIFY(WaitFor([&] { return sim.received().mid(before).contains(kHdTrailer); }, 5000));
    const CutStream cut = ReadCutStream(sim.received().mid(before), expected, head, rowBytes);
    QVERIFY2(cut.fault.isEmpty(), qPrintable(cut.fault));
    const qsizetype trailerAt = cut.trailerAt;
    const int rowsSent = int(cut.rows);
    QVERIFY2(rowsSent < rows, "every row went out");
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

    // What the program knows: the rows that went out, and the erase. Then
    // the unit's word on the cut picture, awaited by the run.
    const QString cancelled = QStringLiteral("Download aborted by user. The first %1 of the 64 rows of image 1 went "
                                             "out, whole, before the end of the picture. The unit's store for image 1 "
                                             "was erased before the send.")
                                  .arg(rowsSent);
    const QString word = cutPicture == "keep"
        ? QStringLiteral("Image 1 was cut short: the unit stored the part it got, the first %1 of 64 rows. Send the "
                         "logo again.")
              .arg(rowsSent)
        : QStringLiteral("Image 1 was cut short and the unit refused it (\"KZERR\"): store 1 holds no logo. Send "
                         "the logo again.");
    const QString panel = p.panel();
    QVERIFY2(panel.contains(cancelled + "\r\n" + word), qPrintable(panel));
    QCOMPARE(p.state.StoreVerdict, cutPicture == "keep" ? 1 : 2);
    // Nothing the unit's word contradicts, nor the words kept for a
    // whole picture.
    for (const char *claim : {"holds the first", "now holds", "downloaded and saved", "nothing was stored",
                              "A file transfer error has occured."})
        QVERIFY2(!panel.contains(claim), qPrintable(panel));

    // The focus is not left in a box that sends: digits typed as a person
    // types them, with Return, reach no control of the unit.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "no focus in the window");
    QVERIFY2(!qobject_cast<QLineEdit *>(focus), qPrintable(focus->objectName()));
    // The boxes show the unit's values again once the polls are back.
    QVERIFY(WaitFor([&] { return !p.window->w.txtHPOS->text().isEmpty(); }, 10000));
    QVERIFY(Quiesce(p, sim));
    const QString hBox = p.window->w.txtHPOS->text();
    const QString vBox = p.window->w.txtVPOS->text();
    const QByteArray hposBefore = sim.statusValue("hpos");
    const QByteArray vposBefore = sim.statusValue("vpos");
    const qsizetype beforeKeys = sim.received().size();
    for (Qt::Key key : {Qt::Key_7, Qt::Key_5, Qt::Key_Return, Qt::Key_2})
        QTest::keyClick(p.window->windowHandle(), key);
    QTest::qWait(500);
    QVERIFY(Quiesce(p, sim));
    const QByteArray afterKeys = sim.received().mid(beforeKeys);
    QVERIFY2(!afterKeys.contains("AHP") && !afterKeys.contains("AVP"), afterKeys.constData());
    QCOMPARE(p.window->w.txtHPOS->text(), hBox);
    QCOMPARE(p.window->w.txtVPOS->text(), vBox);
    QCOMPARE(sim.statusValue("hpos"), hposBefore);
    QCOMPARE(sim.statusValue("vpos"), vposBefore);
}

QTEST_MAIN(TestSendCancelE2E)
#include "tst_sendcancel_e2e.moc"
