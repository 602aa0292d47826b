// The error panel never covers the keyer's controls: however much it says
// (long messages, many refusals, a long failure, the notes at the end of a
// send), in the HD and the SD layout, it lies clear of every control of the
// control panel, and a click on the mix bar while it shows reaches the unit.
//
// Each screen size and scale factor runs in a process of its own, on an
// offscreen screen of that size (Qt reads both once, when it starts). With
// TAVRIX_SCREEN set the test runs on the platform it is given (for a look
// under Xvfb); with TAVRIX_PANEL_SHOTS naming a folder it leaves a picture
// of the window there for every case, and one of the screen.
#include "plainbmp.h"
#include "screenruns.h"
#include "windowinput.h"

#include "mainwindowrig.h"

#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "logo/logotransfer.h"
#include "logo/streams.h"
#include "mainwin/frmtavrix4.h"
#include "mainwin/settingsrestore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Rect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A widget's rectangle in its top-level window.
QRect InWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

struct Rig : MainWindowRig {
    explicit Rig(const QString &model)
    {
        port.present << 1;
        settings.save("ComPort", " 1");
        settings.save("TQ_Model", model);
        start();
        // Time is the ticks the test gives.
        win->tmr_Delay->stop();
        win->show();
    }
    ErrorPanel *panel() { return win->w.frameError; }

    // The notes of one case, given as the program gives them.
    void say(const QString &notes)
    {
        const QString failure =
            QStringLiteral("Image 2 was not stored: the line to the unit failed (the device was removed). Com-1 could "
                           "not be written: the device /dev/ttyUSB0 has gone. The unit's store for image 2 was erased "
                           "and holds no logo now. Plug the unit's cable in again, choose its port in the Com Select "
                           "menu if it comes back under another name, and send the logo again.");
        auto refuse = [this](const QStringList &what) {
            state.LogoTransferRunning = true;
            for (const QString &x : what)
                RefusedDuringTransfer(state, w(), x);
            state.LogoTransferRunning = false;
            ticks(1);
        };
        if (notes == "long messages") {
            for (int i = 1; i <= 8; ++i)
                win->w.frameError->ShowError(QStringLiteral("Message %1: ").arg(i) + QString("word ").repeated(50)
                                                 + QStringLiteral("end %1.").arg(i),
                                             0, i % 3 ? "Note!" : "Task incomplete");
        } else if (notes == "many refusals") {
            refuse({"TAKE", "Fade Speed", "Mix Ratio", "TAKE On Time", "TAKE Cycle Time", "Video standard",
                    "Moving the logo", "Logo selection", "Open Logo File", "Send Logo", "Text export", "Get Logo",
                    "Port change", "Port search", "The banner request", "Send Timing Schedule", "Typed line"});
        } else if (notes == "a long failure") {
            win->w.frameError->ShowError(failure + QStringLiteral(" ") + failure, 0, "Task incomplete");
        } else { // the end of a send
            refuse({"TAKE", "Fade Speed", "Mix Ratio", "TAKE"});
            win->w.frameError->ShowError("Image 1 has been downloaded and saved.", 0, "Task Done");
        }
        QCoreApplication::processEvents();
    }

    // Every control of the control panel the window shows.
    QList<QWidget *> controls()
    {
        QList<QWidget *> out{win->w.CONTROL_PANEL};
        for (QWidget *c : win->w.CONTROL_PANEL->findChildren<QWidget *>())
            if (c->isVisibleTo(win.get()))
                out << c;
        return out;
    }
};

} // namespace

class TestPanelRoom : public QObject
{
    Q_OBJECT
private slots:
    void leavesTheControlsFree_data();
    void leavesTheControlsFree();
    void clickOnMixReachesTheUnit_data();
    void clickOnMixReachesTheUnit();
    void cancelStaysFreeDuringASend();
};

void TestPanelRoom::leavesTheControlsFree_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("notes");
    for (const char *layout : {"HD", "SD"})
        for (const char *notes : {"long messages", "many refusals", "a long failure", "the end of a send"})
            QTest::addRow("%s, %s", layout, notes) << QString(layout == QByteArray("HD") ? " 5" : " 4") << notes;
}

void TestPanelRoom::leavesTheControlsFree()
{
    QFETCH(QString, model);
    QFETCH(QString, notes);
    Rig r(model);
    QVERIFY(QTest::qWaitForWindowExposed(r.win.get()));
    QTest::qWait(50); // the second fit, with the frame known
    QCOMPARE(r.state.HDUnit, model == " 5");
    QVERIFY(r.w().hscrTimeOn->isVisibleTo(r.win.get()) == !r.state.HDUnit);
    r.panel()->cmdErrOK_Click();
    r.say(notes);
    ErrorPanel *panel = r.panel();
    QVERIFY(panel->isVisible());
    if (notes != "the end of a send")
        QVERIFY2(panel->width() > twips(3285) || panel->height() > twips(1785), qPrintable(Rect(panel->geometry())));

    if (const QString shots = qEnvironmentVariable("TAVRIX_PANEL_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        const QString name = QStringLiteral("%1-x%2-%3.png")
                                 .arg(qEnvironmentVariable("TAVRIX_SCREEN"), qEnvironmentVariable("QT_SCALE_FACTOR", "1"),
                                      QString(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-"));
        r.win->grab().save(QDir(shots).filePath(name));
        // And the screen as it shows (under a window system: its pixels at
        // the scale factor).
        QTest::qWait(200);
        if (QScreen *screen = r.win->screen())
            screen->grabWindow(0).save(QDir(shots).filePath(QString(name).replace(".png", "-screen.png")));
    }

    const QRect at = InWindow(panel);
    QStringList problems;
    for (QWidget *c : r.controls())
        if (at.intersects(InWindow(c)))
            problems << QStringLiteral("the panel at %1 covers %2 at %3").arg(Rect(at), c->objectName(), Rect(InWindow(c)));
    // In sight in the window's client, its OK inside it and the text whole
    // in its view (or scrolled there).
    const QRect sight = InWindow(r.w().clientView->viewport());
    if (!sight.contains(at))
        problems << QStringLiteral("the panel at %1 is not all in sight %2").arg(Rect(at), Rect(sight));
    if (!panel->rect().contains(panel->cmdErrOK()->geometry()))
        problems << QStringLiteral("OK lies outside the panel");
    const QLabel *label = panel->lblErrMsg();
    if (label->heightForWidth(label->width()) > label->height() || label->width() > panel->messageView()->viewport()->width())
        problems << QStringLiteral("the text does not fit its label");
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.join('\n')));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("screen %1, scale %2")
                                                .arg(qEnvironmentVariable("TAVRIX_SCREEN"),
                                                     qEnvironmentVariable("QT_SCALE_FACTOR", "1"))));
}

void TestPanelRoom::clickOnMixReachesTheUnit_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("HD") << " 5";
    QTest::newRow("SD") << " 4";
}

// As the operator does after a send: the panel still shows the refusals and
// the send's end, and a click on the mix bar's left part (where the panel
// used to reach) lowers the mix by a page; the mix command goes out.
void TestPanelRoom::clickOnMixReachesTheUnit()
{
    QFETCH(QString, model);
    Rig r(model);
    QVERIFY(QTest::qWaitForWindowExposed(r.win.get()));
    QTest::qWait(50);
    r.ticks(100); // the link settles
    r.panel()->cmdErrOK_Click();
    r.say("the end of a send");
    r.say("long messages");
    QVERIFY(r.panel()->isVisible());
    QScrollBar *mix = r.w().hscrMix;
    const int before = mix->value();
    QVERIFY(before >= 10);
    r.w().clientView->ensureWidgetVisible(mix, 0, 0);
    r.port.clearRecord();
    const QPoint leftPart(mix->width() / 5, mix->height() / 2);
    QCOMPARE(r.win->childAt(input::At(mix, leftPart)), static_cast<QWidget *>(mix));
    QVERIFY(!InWindow(r.panel()).intersects(InWindow(r.w().CONTROL_PANEL)));
    QVERIFY(InWindow(r.w().clientView->viewport()).contains(InWindow(r.panel())));
    input::Press(mix, leftPart);
    input::Release(mix, leftPart);
    QCOMPARE(mix->value(), before - mix->pageStep());
    r.ticks(4);
    // "AFL" with the byte 100 - mix, and four blanks.
    const QByteArray expected = QByteArray("AFL") + char(100 - mix->value()) + "    ";
    QVERIFY2(r.port.sent().contains(expected), qPrintable(QString::fromLatin1(r.port.sent().toHex(' '))));
    QVERIFY(r.panel()->isVisible());
}

// During an HD send the panel grows with a long start-up message and the
// erase's "Task Done", and still leaves the progress bar and CANCEL Download
// free; a mouse click where CANCEL Download shows reaches it and stops the
// rows: whole rows and the trailer went out, not the whole picture.
void TestPanelRoom::cancelStaysFreeDuringASend()
{
    Rig r(" 5");
    QVERIFY(QTest::qWaitForWindowExposed(r.win.get()));
    QTest::qWait(50);
    for (int i = 0; i < 40 && !r.state.LinkReady; ++i)
        r.win->ports().tmrComInit_Timer(); // the link settles
    QVERIFY(r.state.LinkReady);
    const int width = 256, rows = 64;
    const QString path = r.dir.filePath("slot1.bmp");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(PlainBmp24(width, rows));
    }
    QCOMPARE(r.win->Read_File(1, path), 0);
    r.panel()->cmdErrOK_Click();
    r.port.clearRecord();

    // The heartbeat is the test's: the unit refuses the cut picture once
    // its end is in.
    r.win->heartbeat().setPump([&r] {
        if (r.state.StoreVerdict == 0 && r.port.sent().endsWith(logo::HdStreamTrailer()))
            r.state.StoreVerdict = 2;
        r.win->tmr_Delay_Timer();
    });
    QStringList problems;
    bool clicked = false;
    qsizetype sentAtClick = 0;
    const qsizetype head = 7; // "    KZW"
    r.win->logoTransfer().setPump([&] {
        QCoreApplication::processEvents();
        if (clicked || r.port.sent().size() < head + 2 * 2 * width)
            return;
        clicked = true;
        QStringList misread;
        for (const char *key : {"FadeRate", "MixLevel", "HorzPosn", "VertPosn", "TimeOn", "TimeInt"})
            misread << QStringLiteral("%1 was \"1,5e3 units\": 15").arg(key);
        r.panel()->ShowError(SettingsRestore::MisreadMessage(misread, r.settings.placeText()), 0,
                             SettingsRestore::MisreadTitle());
        r.panel()->ShowError("Image 1 is now erased.", 0, "Task Done");
        QCoreApplication::processEvents();
        QWidget *bar = r.w().ProgressBar1;
        QPushButton *cancel = r.w().btn_download;
        const QRect at = InWindow(r.panel());
        if (!r.panel()->isVisible())
            problems << "the panel is not up";
        for (QWidget *c : {bar, static_cast<QWidget *>(cancel)}) {
            if (!c->isVisible())
                problems << c->objectName() + " is not shown";
            if (at.intersects(InWindow(c)))
                problems << QStringLiteral("the panel at %1 covers %2 at %3")
                                .arg(Rect(at), c->objectName(), Rect(InWindow(c)));
        }
        if (const QString shots = qEnvironmentVariable("TAVRIX_PANEL_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            const QString name = QStringLiteral("%1-x%2-send.png")
                                     .arg(qEnvironmentVariable("TAVRIX_SCREEN"),
                                          qEnvironmentVariable("QT_SCALE_FACTOR", "1"));
            r.win->grab().save(QDir(shots).filePath(name));
            if (QScreen *screen = r.win->screen())
                screen->grabWindow(0).save(QDir(shots).filePath(QString(name).replace(".png", "-screen.png")));
        }
        r.w().clientView->ensureWidgetVisible(cancel, 0, 0);
        const QPoint mid = cancel->rect().center();
        if (r.win->childAt(input::At(cancel, mid)) != cancel)
            problems << "a click at CANCEL Download's place does not reach it";
        sentAtClick = r.port.sent().size();
        input::Press(cancel, mid);
        input::Release(cancel, mid);
    });
    r.win->logoTransfer().PicToTQ(); // the diagnostics "Send Logo" (CANCEL Download shows for it too)
    QVERIFY(clicked);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n') + QStringLiteral("\nscreen %1, scale %2")
                                                .arg(qEnvironmentVariable("TAVRIX_SCREEN"),
                                                     qEnvironmentVariable("QT_SCALE_FACTOR", "1"))));
    // Whole rows, then the trailer; the rows stopped soon after the click.
    const QByteArray sent = r.port.sent();
    const QByteArray trailer = logo::HdStreamTrailer();
    QVERIFY(sent.endsWith(trailer));
    const qsizetype rowsPart = sent.size() - head - trailer.size();
    QCOMPARE(rowsPart % (2 * width), 0);
    QVERIFY2(rowsPart / (2 * width) < rows, "every row went out");
    QVERIFY(sent.size() - trailer.size() <= sentAtClick + 2 * 2 * width);
    QVERIFY(!r.state.LogoTransferRunning);
}

int main(int argc, char *argv[])
{
    if (!InScreenRun()) {
        QCoreApplication app(argc, argv);
        QTemporaryDir dir;
        // The last is too small for the window: its client scrolls.
        return RunOnScreens({{1366, 768, "1"}, {1366, 768, "1.5"}, {1024, 768, "1"}, {1024, 768, "1.5"},
                             {1280, 1024, "1"}, {1280, 1024, "1.5"}, {800, 600, "1.5"}},
                            app.arguments().mid(1), dir.path());
    }
    QApplication app(argc, argv);
    TestPanelRoom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panelroom.moc"
