// From the last byte of the largest HD upload (512 x 512, 524,288 picture
// bytes) to the saved 24-bit file: the end byte, the reply line that starts
// the conversion, the queued save, the conversion and the write. The waits
// for the reply line are heartbeat ticks driven here, not time. Runs only
// with TAVRIX_BENCH=1; prints the figure and checks it is under 100 ms.
#include "uploadrig.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

class BenchUpload : public QObject
{
    Q_OBJECT
private slots:
    void lastByteToSavedFile();
};

void BenchUpload::lastByteToSavedFile()
{
    if (qEnvironmentVariableIntValue("TAVRIX_BENCH") != 1)
        QSKIP("set TAVRIX_BENCH=1 to run the benchmark");
    QByteArray picture("\xFF\x01\xFF\x01", 4); // 512 x 512
    for (int i = 1; i < 512 * 512 / 2; ++i) {
        const char g[4] = {char(60 + i % 120), char(16 + i % 200), char(200 - i % 120), char(30 + i % 190)};
        picture.append(g, 4);
    }
    QCOMPARE(picture.size(), 524288);

    QList<double> runs;
    for (int run = 0; run < 5; ++run) {
        UploadRig rig(true);
        rig.makeReady();
        const QString path = rig.file("big.bmp");
        rig.dialogs.files << path;
        rig.w.mnuUpLoadLogo->trigger();
        rig.port.feed("KZLOGO:" + picture);
        QVERIFY(rig.state.HDUploadMode);

        QElapsedTimer t;
        t.start();
        rig.port.feed(QByteArray(1, char(0xFF)) + "Logo1,0,50,99,128,128,0,18,\r");
        rig.tick(2);
        rig.settle();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).size(), qint64(54 + 512 * 1536));
        runs << ms;
    }
    std::sort(runs.begin(), runs.end());
    qInfo("last upload byte to saved file, 512 x 512: median %.1f ms (best %.1f, worst %.1f)", runs.at(2),
          runs.first(), runs.last());
    QVERIFY(runs.at(2) < 100.0);
}

QTEST_MAIN(BenchUpload)
#include "tst_uploadbench.moc"
