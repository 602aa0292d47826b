// Timings of loading the largest pictures the HD unit takes into a slot, as
// the operator does it: read from disk, parse, check, fill the slot, draw
// both previews, remember the path. Measured and printed, never asserted.
#include "storerig.h"

#include <QtTest>

class BenchLogoStore : public QObject
{
    Q_OBJECT
private slots:
    void readCheckApplyDraw_data();
    void readCheckApplyDraw();
};

void BenchLogoStore::readCheckApplyDraw_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("512x512, 24 bits") << 512 << 512;
    QTest::newRow("4096x64, 24 bits") << 4096 << 64;
}

void BenchLogoStore::readCheckApplyDraw()
{
    QFETCH(int, width);
    QFETCH(int, height);
    StoreRig r;
    r.setModel(5);
    r.state.HoldCommands = true;
    r.selector.optLOGO_Click(1); // the slot is already shown, as after start-up
    r.state.HoldCommands = false;
    fixture::BmpLayout s;
    s.width = width;
    s.height = height;
    s.bits = 24;
    s.headerSize = 124;
    QList<uint32_t> v;
    fixture::Lcg lcg(7);
    for (int i = 0; i < width * height; ++i)
        v.append(lcg.next() & 0xFFFFFF);
    const QString file = r.write(QStringLiteral("big.bmp"), fixture::WriteBmp(s, v));

    int result = -1;
    QBENCHMARK {
        result = r.store.Read_File(1, file);
    }
    QCOMPARE(result, 0);
    QCOMPARE(r.state.ImageWidth, width);
    QVERIFY(!r.w.PicPicture1->pixmap().isNull());
}

QTEST_MAIN(BenchLogoStore)
#include "tst_logostorebench.moc"
