// No window holds a logo send. During a send to the unit simulator, paced
// at the line's 960 bytes a second, the operator tries through the menus,
// as a person does, three items that open a modal window: Schedule >
// Schedule View (a dialog), Logo > Color Key (a prompt) and Help > User
// Guide (a message box, here with no PDF reader). Each is refused with the
// note, no modal window comes up, nothing is asked, and the unit keeps
// getting the picture meanwhile. On the HD unit a click on CANCEL Download
// then stops the rows: whole rows and the trailer reach the unit. On an SD
// unit the items are tried just after "ALD" (TAKE off, the fade at 0 on
// air): the run goes on to its end and restores TAKE and the fade.
#include "logosendrig.h"

#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "mainwin/helpmenu.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace e2e;

namespace {

TestPicture PictureSd()
{
    TestPicture p{256, 64, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            p.values << uint32_t(((x * 5 + y * 3) / 7 + (x ^ y)) & 1);
    return p;
}

// The window shown and taking input, the splash gone, the link ready; no
// guide reader on this desktop.
bool Ready(SendProgram &p)
{
    p.window->tmrSplash->stop();
    p.window->show();
    if (!QTest::qWaitForWindowExposed(p.window.get()))
        return false;
    if (QWidget *splash = QApplication::activeModalWidget())
        splash->close();
    if (!WaitFor([] { return !QApplication::activeModalWidget(); }, 10000))
        return false;
    p.window->activateWindow();
    if (!QTest::qWaitForWindowActive(p.window.get()))
        return false;
    QFile guide(p.config.filePath("QNDL-Manual.pdf"));
    if (!guide.open(QIODevice::WriteOnly))
        return false;
    guide.close();
    p.window->helpMenu().programFolder = p.config.path();
    p.window->helpMenu().openUrl = [](const QUrl &) { return false; };
    return WaitFor([&] { return p.state.LinkReady; }, 10000);
}

// The three items, each chosen with the mouse from its menu: the menu bar's
// title, then the item in the menu that opens. What went wrong, if anything.
QStringList TryThreeItems(SendProgram &p)
{
    MainWidgets &w = p.window->w;
    QMenuBar *bar = p.window->menuBar();
    const struct {
        QMenu *menu;
        QAction *item;
        QString refused;
    } tries[] = {{w.mnuSchedule, w.mnuScheduleEdit[0], "Schedule View"},
                 {w.mnuLogo, w.mnu_Transparent, "Color Key R,G,B"},
                 {w.mnuHelp, w.mnuManual, "User Guide"}};
    QStringList problems;
    for (const auto &t : tries) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(t.menu->menuAction()).center());
        if (!t.menu->isVisible()) {
            problems << t.refused + ": its menu did not open";
            continue;
        }
        QTest::mouseClick(t.menu, Qt::LeftButton, {}, t.menu->actionGeometry(t.item).center());
        if (QWidget *m = QApplication::activeModalWidget()) {
            problems << t.refused + ": a modal window came up: " + m->windowTitle();
            m->close();
        }
        if (t.menu->isVisible()) {
            problems << t.refused + ": the menu stayed open";
            t.menu->close();
        }
        if (!w.frameError->state().openFold(kRefusedTitle).contains(t.refused))
            problems << t.refused + ": not refused; the panel says: " + w.frameError->state().text();
    }
    return problems;
}

} // namespace

class TestModalSendE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void hdSendGoesOn();
    void sdSendGoesOn();
};

void TestModalSendE2E::hdSendGoesOn()
{
    UnitSimProcess sim({.model = "hd", .com = 5, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(Ready(p));
    QVERIFY(WaitFor([&] { return p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));

    // 256 x 64 at 24 bits: rows of 512 bytes, about 34 s of line time.
    const int rowBytes = 512, rows = 64;
    const TestPicture picture = StripedPicture24(256, rows);
    QVERIFY(p.load(1, picture));
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    const qsizetype head = 11 + 7; // the erase and the stream's start
    const qsizetype before = sim.received().size();
    p.dialogs.buttons << QMessageBox::Ok; // "Are You Sure?"
    const QString keyBefore = p.settings.get("glColor_1_Key", "?");
    qsizetype askedAtStart = -1;

    enum Step { Rows, Tried, Done } step = Rows;
    QStringList problems;
    qsizetype atTries = -1, atCancel = -1;
    bool modalSeen = false;
    QPushButton *cancel = p.window->w.btn_download;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!p.state.LogoTransferRunning)
            return;
        if (askedAtStart < 0)
            askedAtStart = p.dialogs.asked.size();
        if (QApplication::activeModalWidget())
            modalSeen = true;
        const qsizetype now = sim.received().size() - before;
        switch (step) {
        case Rows:
            // A few seconds into the rows.
            if (now < head + 3 * rowBytes)
                return;
            atTries = now;
            problems << TryThreeItems(p);
            step = Tried;
            return;
        case Tried:
            // The rows keep coming; then the operator cancels.
            if (now < atTries + 2 * rowBytes)
                return;
            if (!cancel->isVisible() || !cancel->isEnabled()) {
                problems << "CANCEL Download is not there to click";
                step = Done;
                return;
            }
            atCancel = now;
            QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
            step = Done;
            return;
        case Done:
            return;
        }
    });
    watch.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    watch.stop();

    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    QVERIFY(!modalSeen);
    QVERIFY2(atCancel > atTries && atTries > 0, "the run ended before the tries and the click");
    QCOMPARE(p.dialogs.asked.size(), askedAtStart); // nothing asked during the run
    QVERIFY(!p.state.LogoTransferRunning && !p.state.SuspendTraffic);

    // At the unit: the erase, the start, whole rows, the trailer.
    QVERIFY(WaitFor([&] { return sim.received().mid(before).contains(kHdTrailer); }, 5000));
    const QByteArray got = sim.received().mid(before);
    const qsizetype trailerAt = got.indexOf(kHdTrailer);
    QVERIFY2(trailerAt >= head && (trailerAt - head) % rowBytes == 0, qPrintable(QString::number(trailerAt)));
    const int rowsSent = int((trailerAt - head) / rowBytes);
    QVERIFY2(rowsSent < rows, "every row went out");
    QVERIFY(got.left(trailerAt) == expected.left(trailerAt));
    QVERIFY2(p.panel().contains("Refused while a logo transfer is running: Schedule View, Color Key R,G,B, User Guide."),
             qPrintable(p.panel()));
    QVERIFY2(p.panel().contains("Download aborted by user."), qPrintable(p.panel()));
    // The key colour was not changed behind the run's back.
    QCOMPARE(p.settings.get("glColor_1_Key", "?"), keyBefore);
}

void TestModalSendE2E::sdSendGoesOn()
{
    UnitSimProcess sim({.model = "4", .com = 6, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(Ready(p));
    QVERIFY(!p.state.HDUnit);
    MainWidgets &w = p.window->w;
    const TestPicture picture = PictureSd();
    QVERIFY(p.load(1, picture));
    // TAKE on and the fade bar at 100 on the unit before the send.
    w.hscrFade->setValue(50);
    w.hscrFade->setValue(100);
    QVERIFY(WaitFor([&] { return sim.statusValue("fade") == "0"; }, 5000));
    if (sim.statusValue("take") != "1") {
        w.optTAKE->click();
        QVERIFY(WaitFor([&] { return sim.statusValue("take") == "1"; }, 5000));
    }
    QVERIFY(Quiesce(p, sim));
    w.frameError->cmdErrOK_Click();
    const qsizetype before = sim.received().size();
    const qsizetype askedBefore = p.dialogs.asked.size();
    const QByteArray expected = ExpectedSdStream(picture, false, true, 100);

    bool tried = false;
    bool modalSeen = false;
    QStringList problems;
    qsizetype atTries = -1;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!p.state.LogoTransferRunning)
            return;
        if (QApplication::activeModalWidget())
            modalSeen = true;
        // Just after "ALD": TAKE is off and the fade at 0 on air.
        if (tried || !sim.received().mid(before).contains("ALD"))
            return;
        tried = true;
        atTries = sim.received().size() - before;
        problems << TryThreeItems(p);
    });
    watch.start();
    p.transfer->PicToTQ(); // the diagnostics "Send Logo"
    watch.stop();

    QVERIFY(tried);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    QVERIFY(!modalSeen);
    QCOMPARE(p.dialogs.asked.size(), askedBefore);
    QVERIFY(!p.state.LogoTransferRunning && !p.state.SuspendTraffic);
    // Every byte of the transfer, the restore of TAKE and the fade included.
    QVERIFY(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 10000));
    QVERIFY(atTries < expected.size());
    QCOMPARE(sim.received().mid(before, expected.size()), expected);
    QVERIFY(WaitFor([&] { return sim.statusValue("transfer") == "none"; }, 3000));
    QCOMPARE(sim.statusValue("take"), QByteArray("1"));
    QCOMPARE(sim.statusValue("fade"), QByteArray("0"));
    QVERIFY2(p.panel().contains("Refused while a logo transfer is running: Schedule View, Color Key R,G,B, User Guide."),
             qPrintable(p.panel()));
}

QTEST_MAIN(TestModalSendE2E)
#include "tst_modalsend_e2e.moc"
