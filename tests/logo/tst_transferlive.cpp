// An HD send on a slow line with the real timers running: the heartbeat
// keeps ticking (the clock label is refreshed) and CANCEL Download, pressed
// while a row is on its way, stops the rows and the trailer still goes out.
#include "bmpfixture.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "link/transport.h"
#include "logo/bitmap.h"
#include "logo/logotransfer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace fixture;

namespace {

// A line that takes a few bytes per millisecond.
class SlowPort : public FakePort
{
public:
    bool waitForBytesWritten(int msecs) override
    {
        QThread::msleep(std::min(msecs, 2));
        return FakePort::waitForBytesWritten(msecs);
    }
};

// Counts how often the heartbeat reads the PC clock for its label.
class CountingClock : public ClockSource
{
public:
    mutable int reads = 0;
    QDateTime now() const override
    {
        ++reads;
        return QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)).addSecs(reads);
    }
};

} // namespace

class TestTransferLive : public QObject
{
    Q_OBJECT
private slots:
    void windowStaysLiveAndCancelStopsRows();
};

void TestTransferLive::windowStaysLiveAndCancelStopsRows()
{
    QTemporaryDir dir;
    QMainWindow window;
    MainWidgets w;
    BuildMainWidgets(&window, w);
    SharedState state;
    SettingsStore settings(dir.path());
    ScriptedDialogs dialogs;
    SlowPort port;
    CountingClock clock;
    LinkContext ctx{state, w, settings, dialogs, port, clock};
    Transport transport(ctx);
    PortManager ports(ctx);
    ports.setTimerDriven(false);
    Heartbeat heartbeat(ctx);
    LogoTransfer transfer(ctx, {});

    // 1250 pixels a row: each row is 2,500 bytes, more than the second of line
    // time a sender keeps queued.
    QList<uint32_t> values;
    const int width = 1250, height = 40;
    for (int i = 0; i < width * height; ++i)
        values << (uint32_t(i * 2654435761u) & 0xFFFFFFu);
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bits = 24;
    const logo::BitmapResult parsed = logo::ParseBitmap(WriteBmp(layout, values));
    QVERIFY(parsed.ok());
    const auto picture = std::make_shared<const logo::Picture>(parsed.picture);
    transfer.hooks.PictureOf = [&](int slot) { return slot == 1 ? picture : nullptr; };

    state.HDUnit = true;
    state.UnitModel = 5;
    port.present << 1;
    port.pacedOutput = true;
    port.drainPerWait = 100; // about 50 bytes a millisecond
    state.CommPortNo = 1;
    ports.StartCom();
    for (int i = 0; i < 30 && !state.LinkReady; ++i)
        ports.tmrComInit_Timer();
    QVERIFY(state.LinkReady);
    port.clearRecord();
    state.CurrentLogo = 1;

    heartbeat.start();
    const int readsBefore = clock.reads;
    QTimer::singleShot(600, [&] { transfer.btn_download_Click(); });
    // The unit answers the picture once its end is in: the run awaits its
    // word after a cancel too.
    QTimer unit;
    unit.setInterval(20);
    QObject::connect(&unit, &QTimer::timeout, [&] {
        if (state.StoreVerdict == 0 && port.sent().endsWith(QByteArray(6, char(0xFF)) + "end of transfer    \r\n"))
            state.StoreVerdict = 2;
    });
    unit.start();
    QElapsedTimer t;
    t.start();
    transfer.PicToTQ();
    port.close(); // what is still queued leaves
    heartbeat.stop();

    QVERIFY2(clock.reads > readsBefore + 3, qPrintable(QString::number(clock.reads - readsBefore)));
    const QByteArray sent = port.sent();
    QVERIFY(sent.endsWith(QByteArray(6, char(0xFF)) + "end of transfer    \r\n"));
    const qsizetype rows = (sent.size() - 7 - 27) / (2 * width);
    QVERIFY2(rows >= 1 && rows < height, qPrintable(QString::number(rows)));
    QVERIFY(w.frameError->state().text().contains("Download aborted by user."));
    QVERIFY(!state.SuspendTraffic);
}

QTEST_MAIN(TestTransferLive)
#include "tst_transferlive.moc"
