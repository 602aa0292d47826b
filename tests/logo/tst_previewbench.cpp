// How long one recolouring of the thumbnail takes for the largest picture
// the HD unit takes (512 x 512): the colours, the file read again, the
// thumbnail and the large preview drawn, the recent list and the path saved.
// This runs on every step of a mix-bar drag. Printed, not asserted; runs
// only with TAVRIX_BENCH=1 in the environment.
#include "storerig.h"

#include "logo/logopreview.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QtTest>

class BenchPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qgetenv("TAVRIX_BENCH") != "1")
            QSKIP("benchmark: set TAVRIX_BENCH=1 to run it");
    }
    void recolour_data();
    void recolour();
};

void BenchPreview::recolour_data()
{
    QTest::addColumn<int>("bits");
    QTest::newRow("1 bit") << 1;
    QTest::newRow("24 bits") << 24;
}

void BenchPreview::recolour()
{
    QFETCH(int, bits);
    StoreRig r;
    r.setModel(5);
    LogoPreview preview(r.state, r.w, r.settings);
    preview.hooks.Read_File = [&](int slot, const QString &path) { return r.store.Read_File(slot, path); };
    const QString file = r.write("big.bmp", logofix::Sized(512, 512, bits));
    QCOMPARE(r.store.Read_File(1, file), 0);
    r.state.PreviewIntensity = true;
    r.state.PreviewMix = true;

    constexpr int runs = 50;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) {
        r.w.hscrMix->setValue(i % 100); // no command builder here: only the value
        preview.ShowLogoPreview();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6 / runs;
    qInfo("512 x 512, %d bit(s): %.2f ms per recolouring", bits, ms);
    QVERIFY(!r.w.picPicture2[1]->pixmap().isNull());
}

QTEST_MAIN(BenchPreview)
#include "tst_previewbench.moc"
