/*
 * Exercises the main window's start-up, settings restore, shutdown and stop-signal handling
 * through a Fixture built on MainWindowRig. After LoadWithoutSplash, each test inspects the
 * Fixture's settings store, shared state and fake port. A RecordingPort logs open, close, DTR and
 * RTS calls in order, so the shutdown sequence can be checked. Data-driven tests feed stored
 * setting texts or command lines and compare the resulting state, port and error panel text.
 * Signal tests send real signals to the process with kill, QuitSignals routes them to stopAndQuit,
 * and the tests then wait for unloaded().
 */
#include "mainwindowrig.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/iport.h"
#include "link/portmanager.h"
#include "link/portmessages.h"
#include "mainwin/frmsplash2.h"
#include "mainwin/frmtavrix4.h"
#include "mainwin/helpmenu.h"
#include "mainwin/instanceguard.h"
#include "mainwin/quitquestion.h"
#include "mainwin/quitsignals.h"
#include "mainwin/settingsrestore.h"
#include "mainwin/startuprules.h"
#include "schedule/dstrules.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// Records what is done to the port, in order.
class RecordingPort : public IPort
{
public:
    // Each call is recorded as text, with bool arguments printed as 0 or 1. For example,
    // setDtr(false) gives "dtr 0".
    QStringList calls;
    // Starts true, so isOpen reports an open port before any open call. open sets it true and
    // close sets it false.
    bool opened = true;
    // Every open succeeds, and the number asked for is logged.
    bool open(int n) override { calls << QString("open %1").arg(n); return opened = true; }
    OpenError lastOpenError() const override { return OpenError::None; }
    QString lastErrorText() const override { return {}; }
    void close() override { calls << "close"; opened = false; }
    bool isOpen() const override { return opened; }
    int portNumber() const override { return 1; }
    void setDtr(bool on) override { calls << QString("dtr %1").arg(on); }
    void setRts(bool on) override { calls << QString("rts %1").arg(on); }
    bool dtr() const override { return true; }
    qint64 write(const QByteArray &d) override { return d.size(); }
    qint64 bytesToWrite() const override { return 0; }
    bool waitForBytesWritten(int) override { return true; }
    qint64 bytesAvailable() const override { return 0; }
    QByteArray readAll() override { return {}; }
    void setReceiveThreshold(int) override {}
    void purgeInput() override {}
    void purgeAll() override {}
};

// Tests reach the rig's state, settings and clock through this struct.
struct Fixture : MainWindowRig {
    // Aliases the rig's own FakePort. Tests set its present, devices and opens fields.
    FakePort &fake = port; // no port present

    // The window held by the test, on `other` (a port of the test's own that
    // must outlive it) or on the in-memory port.
    std::unique_ptr<frmTavrix4> window(IPort *other = nullptr, QStringList args = {"tavrix"})
    {
        // Builds the window from env, which takes the command-line args and the optional port.
        // Returning a unique_ptr destroys the window when the test ends.
        return std::make_unique<frmTavrix4>(env(args, other));
    }
    // Returns the raw bytes of the "Quindle" settings file. Tests compare them byte for byte to
    // prove nothing was written.
    QByteArray file() const
    {
        QFile f(settings.filePath("Quindle"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void skipCom_data();
    void skipCom();
    void timeText_data();
    void timeText();
    void firstStart();
    void unreadableSettingsFileIsToldAndLeftAlone();
    void badLogoSelect_data();
    void badLogoSelect();
    void storedPortNumber_data();
    void storedPortNumber();
    void storedLogoSelect();
    void storedLogoSelectAboveFifteen_data();
    void storedLogoSelectAboveFifteen();
    void recentFilesFilled();
    void unloadDropsLinesBeforeClose();
    void exitUnloads();
    void secondCopyActivatesFirst();
    void quitQuestion_data();
    void quitQuestion();
    void signalClosesAsExit_data();
    void signalClosesAsExit();
    void signalClosesAnOpenBoxFirst();
    void signalDuringLoadActsAfterIt();
    void signalClosesThePromptSendingNothing_data();
    void signalClosesThePromptSendingNothing();
    void ignoredSignalStaysIgnored();
    void startupMessagesOutlastTheSplash_data();
    void startupMessagesOutlastTheSplash();
};

// In this table, -1 means no SKIPCOM word and 0 means the word is followed by a non-digit. Only
// one digit after the word counts, so "SKIPCOM12" gives 1.
void TestStartup::skipCom_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("port");
    QTest::newRow("none") << QStringList{"tavrix"} << -1;
    QTest::newRow("lower case, blank, 3") << QStringList{"tavrix", "skipcom", "3"} << 3;
    QTest::newRow("joined 3") << QStringList{"tavrix", "SKIPCOM3"} << 3;
    QTest::newRow("12 leaves COM1 out") << QStringList{"tavrix", "SKIPCOM12"} << 1;
    QTest::newRow("words around, 7") << QStringList{"tavrix", "/fast", "SkipCom", "7", "other"} << 7;
    QTest::newRow("word alone") << QStringList{"tavrix", "SKIPCOM"} << -1;
    QTest::newRow("non-digit") << QStringList{"tavrix", "SKIPCOMX"} << 0;
}

void TestStartup::skipCom()
{
    QFETCH(QStringList, args);
    QFETCH(int, port);
    // The parser is checked on the joined command line first. Then a window loaded with the same
    // args must store the same value in SkipComPort.
    QCOMPARE(ParseSkipCom(JoinCommandLine(args)), port);
    Fixture f;
    auto win = f.window(nullptr, args);
    LoadWithoutSplash(*win);
    QCOMPARE(f.state.SkipComPort, port);
}

// Each step is 15 seconds. For example, 255 steps are 3825 s, shown as 1:03:45.
void TestStartup::timeText_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0:00:00";
    QTest::newRow("1") << 1 << "0:00:15";
    QTest::newRow("100") << 100 << "0:25:00";
    QTest::newRow("200") << 200 << "0:50:00";
    QTest::newRow("255") << 255 << "1:03:45";
    QTest::newRow("510") << 510 << "2:07:30";
}

void TestStartup::timeText()
{
    QFETCH(int, steps);
    QFETCH(QString, text);
    QCOMPARE(StepsToTimeText(steps), text);
}

// With an empty settings folder, the load takes the defaults and writes them to the file.
void TestStartup::firstStart()
{
    Fixture f;
    auto win = f.window();
    LoadWithoutSplash(*win);
    QCOMPARE(win->windowTitle(), QString("Quindle (No Node Detected)"));
    QVERIFY(!f.state.HoldCommands);
    QVERIFY(f.state.KeepSendLogoMenu);
    QCOMPARE(f.state.CurrentLogo, 1);
    QCOMPARE(f.state.CommPortNo, 0);
    const QByteArray text = f.file();
    QCOMPARE(f.state.UnitModel, 5);
    QVERIFY(f.state.HDUnit);
    // Each pattern begins with a newline, so it matches a whole key rather than the tail of
    // another. S_Start is matched on its first items only.
    for (const char *line : {"\nLogoSelect=1\n", "\nComPort=\n", "\nFileSelect1=\n", "\nFileSelect8=\n",
                             "\nTQ_Model=5\n", "\nS_Start=-1,-1,"})
        QVERIFY2(text.contains(line), line);
    for (QAction *a : win->w.mnuRecentFile)
        QVERIFY(!a->isVisible());
    QVERIFY(win->w.mnuLogoSel[1]->isChecked());
    QVERIFY(!win->w.mnuDownloadLogotoRam->isEnabled());
    QCOMPARE(win->w.lblDiag->text(), QString("No Reply"));
    QCOMPARE(win->w.txtCom->text(), QString("99"));
    // 0:25:00 and 0:50:00 are 100 and 200 steps, as in timeText.
    QCOMPARE(win->w.lblOnTime->text(), QString("0:25:00"));
    QCOMPARE(win->w.lblCycTime->text(), QString("0:50:00"));
    QCOMPARE(win->w.LOGO_SELECT->height(), twips(65));
    QVERIFY(win->w.LOGO_SELECT->isHidden());
    QVERIFY(win->w.frameError->isHidden());
}

void TestStartup::unreadableSettingsFileIsToldAndLeftAlone()
{
    Fixture f;
    static const char raw[] = "[FormInit]\nComPort= 3\nTQ_Model=1\nLogoSelect= 2\n\0\n";
    // Subtracting 1 from sizeof drops only the array's terminating NUL. The embedded \0 stays in
    // the file.
    const QByteArray binary(raw, sizeof raw - 1);
    {
        QFile file(f.settings.filePath("Quindle"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(binary);
    }
    // Port 3 is present, so a use of the file's "ComPort= 3" would show as CommPortNo 3.
    f.fake.present = {3};
    auto win = f.window();
    LoadWithoutSplash(*win);
    // The defaults, not the file's values.
    QCOMPARE(f.state.CommPortNo, 0);
    QCOMPARE(f.state.UnitModel, 5);
    QCOMPARE(f.state.CurrentLogo, 1);
    // The file as it was, and the operator told once.
    QCOMPARE(f.file(), binary);
    const ErrorPanelState &panel = win->w.frameError->state();
    QVERIFY(panel.visible());
    QCOMPARE(panel.title(), QString("Settings Not Read!"));
    QCOMPARE(panel.text(), "The settings file " + f.settings.filePath("Quindle")
                               + " could not be read: it holds a NUL byte. Tavrix runs on its defaults, leaves "
                                 "the file as it is and saves no setting. Repair or remove the file, then start "
                                 "Tavrix again.");
    // A change made now is not written either, and not told again.
    win->w.mnuScheduleOnOff->trigger();
    QCOMPARE(f.file(), binary);
    QCOMPARE(panel.text().count("could not be read"), 1);
}

void TestStartup::badLogoSelect_data()
{
    QTest::addColumn<QString>("stored");
    // Each of these values must give one Form_Load message, while start-up still completes on logo
    // 1.
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("beyond every model") << "32";
    QTest::newRow("text") << "abc";
}

void TestStartup::badLogoSelect()
{
    QFETCH(QString, stored);
    Fixture f;
    f.settings.save("LogoSelect", stored);
    auto win = f.window();
    LoadWithoutSplash(*win);
    QVERIFY(!win->w.frameError->isHidden());
    QCOMPARE(win->w.frameError->title(), QString("Form_Load"));
    // Splitting on CRLF into one part means the panel holds exactly one message.
    QCOMPARE(win->w.frameError->state().text().split("\r\n").size(), 1);
    QCOMPARE(f.state.CurrentLogo, 1);
    QVERIFY(!f.state.HoldCommands);
    QCOMPARE(win->w.lblDiag->text(), QString("No Reply")); // start-up completed
}

void TestStartup::storedPortNumber_data()
{
    QTest::addColumn<QString>("stored"); // ComPort
    QTest::addColumn<int>("port");       // the port opened, 0 none
    QTest::addColumn<QString>("told");   // the entry under "Settings Not Understood!", or none
    // %1 is what the stored text was read as. For "COM9" that is 0, so no port opens.
    const QString beyond = "read as %1, which is no port (port numbers are 1 to 16, for COM1 to COM16; 0 is none): "
                           "no port is opened until one is chosen in the Com Select menu";
    QTest::newRow("0, no port chosen") << "0" << 0 << QString();
    QTest::newRow("a port as the program writes it") << " 9" << 9 << QString();
    QTest::newRow("beyond the ports") << " 17" << 0 << "ComPort was \"17\": " + beyond.arg(17);
    QTest::newRow("far beyond") << " 41" << 0 << "ComPort was \"41\": " + beyond.arg(41);
    QTest::newRow("a port's name") << "COM9" << 0 << "ComPort was \"COM9\": " + beyond.arg(0);
    // Text after a valid number still opens port 9, but the trailing text is reported.
    QTest::newRow("a number with more after it") << "9 (the adapter)" << 9
                                                 << "ComPort was \"9 (the adapter)\": read as 9, the port COM9";
}

// The stored port is opened as its number reads; a text that is not a port
// number as the program writes it is told, with what it was read as.
void TestStartup::storedPortNumber()
{
    QFETCH(QString, stored);
    QFETCH(int, port);
    QFETCH(QString, told);
    Fixture f;
    // Only port 9 is present, so the fake's isOpen is true exactly for the rows that open it.
    f.fake.present = {9};
    f.settings.save("ComPort", stored);
    auto win = f.window();
    LoadWithoutSplash(*win);
    QCOMPARE(f.state.CommPortNo, port);
    QCOMPARE(f.fake.isOpen(), port != 0);
    QCOMPARE(win->w.txtCom->text(), QString::number(port));
    const ErrorPanelState &panel = win->w.frameError->state();
    if (told.isEmpty()) {
        QVERIFY2(!panel.visible(), qPrintable(panel.text()));
    } else {
        QVERIFY(panel.visible());
        QCOMPARE(panel.title(), QString("Settings Not Understood!"));
        // The expected text comes from MisreadMessage, given the one entry and the store's place
        // text.
        QCOMPARE(panel.text(), SettingsRestore::MisreadMessage({told}, f.settings.placeText()));
    }
}

void TestStartup::storedLogoSelect()
{
    Fixture f;
    f.settings.save("LogoSelect", " 3");
    auto win = f.window();
    LoadWithoutSplash(*win);
    QCOMPARE(f.state.CurrentLogo, 3);
    QVERIFY(win->w.mnuLogoSel[3]->isChecked());
    QVERIFY(!win->w.mnuLogoSel[1]->isChecked());
    QVERIFY(win->w.frameError->isHidden());
}

void TestStartup::storedLogoSelectAboveFifteen_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("current");
    // Slots above 15 are kept only by the 31-store model. The other models fall back to slot 1
    // without any panel message.
    QTest::newRow("31 stores, slot 20") << "31" << " 20" << 20;
    QTest::newRow("31 stores, slot 31") << "31" << "31" << 31;
    QTest::newRow("31 stores, slot 16") << "31" << " 16" << 16;
    // A model with fewer stores starts on its first slot, as it does for
    // any stored slot it does not have.
    QTest::newRow("15 stores, slot 20") << "15" << " 20" << 1;
    QTest::newRow("HD unit, slot 20") << "5" << " 20" << 1;
}

void TestStartup::storedLogoSelectAboveFifteen()
{
    QFETCH(QString, model);
    QFETCH(QString, stored);
    QFETCH(int, current);
    Fixture f;
    f.settings.save("TQ_Model", model);
    f.settings.save("LogoSelect", stored);
    auto win = f.window();
    LoadWithoutSplash(*win);
    QVERIFY2(win->w.frameError->isHidden(), qPrintable(win->w.frameError->state().text()));
    QCOMPARE(f.state.CurrentLogo, current);
    // A missing key would read as "?" and fail. The stored text, with its leading blank, must be
    // unchanged.
    QCOMPARE(f.settings.get("LogoSelect", "?"), stored); // not rewritten
    QCOMPARE(win->w.lblDiag->text(), QString("No Reply")); // start-up completed
}

void TestStartup::recentFilesFilled()
{
    Fixture f;
    f.settings.save("FileSelect1", "/logos/a.bmp");
    // Markup-like characters must appear literally in the menu text.
    f.settings.save("FileSelect3", "/logos/<b>c</b>.bmp");
    auto win = f.window();
    LoadWithoutSplash(*win);
    QCOMPARE(win->w.mnuRecentFile[0]->text(), QString("/logos/a.bmp"));
    QVERIFY(win->w.mnuRecentFile[0]->isVisible());
    // FileSelect2 was never stored, so its entry stays hidden: the other entries are not moved up
    // to fill the gap.
    QVERIFY(!win->w.mnuRecentFile[1]->isVisible());
    QCOMPARE(win->w.mnuRecentFile[2]->text(), QString("/logos/<b>c</b>.bmp"));
}

void TestStartup::unloadDropsLinesBeforeClose()
{
    Fixture f;
    RecordingPort port;
    f.settings.save("ComPort", " 1");
    auto win = f.window(&port);
    LoadWithoutSplash(*win);
    QVERIFY(port.isOpen());
    // The calls made during the load are cleared, so only the unload's calls are compared.
    port.calls.clear();
    win->Form_Unload();
    // DTR and RTS drop, in that order, before close.
    QCOMPARE(port.calls, (QStringList{"dtr 0", "rts 0", "close"}));
    QVERIFY(!win->tmr_Delay->isActive());
}

void TestStartup::exitUnloads()
{
    Fixture f;
    RecordingPort port;
    auto win = f.window(&port);
    LoadWithoutSplash(*win);
    win->show();
    win->w.mnuExit->trigger();
    QVERIFY(win->unloaded());
    QVERIFY(!port.isOpen());
}

void TestStartup::quitQuestion_data()
{
    using Phase = LogoTransfer::Phase;
    QTest::addColumn<int>("phase");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // Phases are stored as int in the table and cast back in quitQuestion.
    QTest::newRow("no run") << int(Phase::None) << qint64(0) << QString();
    QTest::newRow("HD rows") << int(Phase::HdRows) << qint64(20)
                             << "A logo is being sent to the unit: image 1, about 20 s to go. Stop the send and quit?";
    // The line's estimate may round to nothing while rows are still to go.
    QTest::newRow("HD rows, under a second") << int(Phase::HdRows) << qint64(0)
                                             << "A logo is being sent to the unit: image 1, about 1 s to go. Stop the "
                                                "send and quit?";
    QTest::newRow("HD rows stopped") << int(Phase::HdStopping) << qint64(1)
                                     << "The send of image 1 has been stopped and is ending. Quit when it has ended?";
    QTest::newRow("awaiting the unit's word") << int(Phase::AwaitingWord) << qint64(0)
                                              << "All of image 1 has been sent; the unit has not yet said that it "
                                                 "stored it. Quit without waiting for its word?";
    QTest::newRow("SD send") << int(Phase::SdRun) << qint64(2)
                             << "A logo is being sent to the unit: image 1. The send cannot be stopped part-way and "
                                "ends in a few seconds. Quit when it has ended?";
    QTest::newRow("text export") << int(Phase::TextExport) << qint64(0)
                                 << "The text file of image 1 is being written; nothing is sent to the unit. Quit "
                                    "when it is written?";
}

void TestStartup::quitQuestion()
{
    QFETCH(int, phase);
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    // Every expected text names image 1, which is the second argument here.
    QCOMPARE(QuitQuestion(LogoTransfer::Phase(phase), 1, seconds), text);
}

void TestStartup::signalClosesAsExit_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// Idle, a signal closes the window as File > Exit does: the lines dropped,
// the port closed, nothing written to the settings.
void TestStartup::signalClosesAsExit()
{
    QFETCH(int, signalNumber);
    ::signal(signalNumber, SIG_DFL); // as a program started from a terminal
    Fixture f;
    RecordingPort port;
    f.settings.save("ComPort", " 1");
    // Created after the signal's disposition is reset to default; installed() must report success.
    QuitSignals quitSignals;
    QVERIFY(quitSignals.installed());
    auto win = f.window(&port);
    quitSignals.setReceived([&](int) { win->stopAndQuit(); });
    LoadWithoutSplash(*win);
    win->show();
    // A snapshot of the file after load. The shutdown must leave it byte-identical.
    const QByteArray saved = f.file();
    port.calls.clear();
    ::kill(::getpid(), signalNumber);
    // A second one while the first is carried out ends it at once.
    ::kill(::getpid(), signalNumber);
    QTRY_VERIFY_WITH_TIMEOUT(win->unloaded(), 5000);
    // The extra 50 ms lets any late port call reach the list before it is compared.
    QTest::qWait(50);
    QCOMPARE(port.calls, (QStringList{"dtr 0", "rts 0", "close"}));
    QVERIFY(!win->isVisible());
    QCOMPARE(f.file(), saved);
}

// A box open over the window is closed as by its close box first (Cancel),
// and the window unloads only once the box's own loop has ended.
void TestStartup::signalClosesAnOpenBoxFirst()
{
    ::signal(SIGTERM, SIG_DFL);
    Fixture f;
    RecordingPort port;
    QuitSignals quitSignals;
    auto win = f.window(&port);
    quitSignals.setReceived([&](int) { win->stopAndQuit(); });
    LoadWithoutSplash(*win);
    win->show();
    // Sent 100 ms in, while box.exec runs its own event loop.
    QTimer::singleShot(100, [] { ::kill(::getpid(), SIGTERM); });
    QMessageBox box(QMessageBox::Question, "Are You Sure?", "Erase?", QMessageBox::Ok | QMessageBox::Cancel,
                    win.get());
    QTimer failSafe;
    failSafe.setSingleShot(true);
    // Ends the box with -1 after 10 s, so a lost signal fails the compare instead of hanging.
    QObject::connect(&failSafe, &QTimer::timeout, &box, [&] { box.done(-1); });
    failSafe.start(10000);
    const int answer = box.exec();
    QCOMPARE(answer, int(QMessageBox::Cancel));
    // When exec returns, the window is still loaded. The unload follows once control is back in
    // the outer loop.
    QVERIFY(!win->unloaded());
    QTRY_VERIFY_WITH_TIMEOUT(win->unloaded(), 5000);
    QVERIFY(!port.isOpen());
}

void TestStartup::signalClosesThePromptSendingNothing_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("Cancel clicked: the stored rules go out") << false;
    QTest::newRow("SIGTERM: nothing goes out") << true;
}

// Daylight Saving Time Setup's prompts: Cancel keeps the stored rules and
// sends them; a stop signal closes the prompt as Cancel does, but nothing
// is sent on the way out.
void TestStartup::signalClosesThePromptSendingNothing()
{
    QFETCH(bool, bySignal);
    ::signal(SIGTERM, SIG_DFL);
    Fixture f;
    FakePort port;
    port.present << 1;
    f.settings.save("ComPort", " 1");
    f.settings.save("DST_SpringDate", "3,0,8");
    f.settings.save("DST_FallDate", "11,0,1");
    QuitSignals quitSignals;
    // The real prompt, a modal window with its own loop.
    auto win = std::make_unique<frmTavrix4>(frmTavrix4::Env{f.state, f.settings, f.clock, nullptr, &port,
                                                            {"tavrix"},
                                                            "tavrix-test-" + QUuid::createUuid().toString(QUuid::Id128)});
    quitSignals.setReceived([&](int) { win->stopAndQuit(); });
    // Form_Load is called directly, and the splash and delay timers are stopped, so only the
    // prompts' loops run.
    win->Form_Load();
    win->tmrSplash->stop();
    win->tmr_Delay->stop();
    win->show();
    QVERIFY(port.isOpen());
    const QByteArray saved = f.file();
    port.clearRecord();

    int prompts = 0;
    QTimer answer;
    // Polls every 50 ms for a new frmEnterData prompt. The "seen" property marks a prompt already
    // handled, so each one is counted once.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != "frmEnterData" || modal->property("seen").toBool())
            return;
        modal->setProperty("seen", true);
        ++prompts;
        if (bySignal) {
            if (prompts == 1) // the second prompt is closed by the stop itself
                ::kill(::getpid(), SIGTERM);
        } else
            QTest::mouseClick(modal->findChild<QPushButton *>("btn_Cancel"), Qt::LeftButton);
    });
    answer.start(50);
    QTimer failSafe;
    failSafe.setSingleShot(true);
    // Closes any modal window after 10 s. failSafe still being active afterwards proves it never
    // fired.
    QObject::connect(&failSafe, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    failSafe.start(10000);
    // Returns only after the prompts have ended, since each prompt runs its own modal loop.
    win->w.mnu_dst_setup->trigger();
    answer.stop();
    QVERIFY(failSafe.isActive()); // every prompt went by the answer, none by the fail-safe
    // The command is built from the stored rules. It must be non-empty for the contains checks to
    // mean anything.
    const QByteArray command = dstrules::DstCommand("3,0,8", "11,0,1").command;
    QVERIFY(!command.isEmpty());
    if (bySignal) {
        QTRY_VERIFY_WITH_TIMEOUT(win->unloaded(), 5000);
        QVERIFY2(!port.sent().contains(command), port.sent().constData());
        // On a signal nothing at all goes out, not only the DST command.
        QCOMPARE(port.sent(), QByteArray());
    } else {
        // With Cancel, both prompts appear, the stored rules' command is sent, and the window
        // stays loaded.
        QCOMPARE(prompts, 2);
        QVERIFY2(port.sent().contains(command), port.sent().constData());
        QVERIFY(!win->unloaded());
    }
    QCOMPARE(f.file(), saved);
}

// Told to stop while the start-up runs (its port probe lets events in):
// the load completes, then the window closes.
void TestStartup::signalDuringLoadActsAfterIt()
{
    Fixture f;
    RecordingPort port;
    f.settings.save("ComPort", " 1");
    auto win = f.window(&port);
    // Asked to stop before the load. The window stays loaded until the load has run.
    win->stopAndQuit();
    QVERIFY(!win->unloaded());
    LoadWithoutSplash(*win);
    win->show();
    QVERIFY(port.isOpen()); // the load went to its end
    QTRY_VERIFY_WITH_TIMEOUT(win->unloaded(), 5000);
    QVERIFY(!port.isOpen());
}

// A signal ignored by whoever started the program (nohup and SIGHUP) stays
// ignored.
void TestStartup::ignoredSignalStaysIgnored()
{
    ::signal(SIGHUP, SIG_IGN);
    Fixture f;
    RecordingPort port;
    auto win = f.window(&port);
    {
        // Scoped, so QuitSignals is destroyed before the disposition is read back.
        QuitSignals quitSignals;
        quitSignals.setReceived([&](int) { win->stopAndQuit(); });
        LoadWithoutSplash(*win);
        win->show();
        ::kill(::getpid(), SIGHUP);
        // Gives the ignored signal 300 ms to act. The window must still be loaded.
        QTest::qWait(300);
        QVERIFY(!win->unloaded());
    }
    struct sigaction now {};
    // A null new action makes sigaction only report the current one.
    QCOMPARE(::sigaction(SIGHUP, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

void TestStartup::secondCopyActivatesFirst()
{
    // A test name, so the guards cannot meet a real running copy.
    const QString name = TestInstanceName();
    InstanceGuard first(name);
    QVERIFY(!first.otherCopyRunning());
    QSignalSpy spy(&first, &InstanceGuard::activationRequested);
    InstanceGuard second(name);
    QVERIFY(second.otherCopyRunning());
    QVERIFY(second.activateRunningCopy());
    // The first guard must receive the activation within 3 s.
    QVERIFY(spy.wait(3000));
    QVERIFY(!EndTask("QNDL"));
}

void TestStartup::startupMessagesOutlastTheSplash_data()
{
    QTest::addColumn<QString>("storedPort"); // ComPort; its device is not there
    QTest::addColumn<QString>("storedLogo"); // LogoSelect
    QTest::addColumn<QStringList>("storedLists"); // schedule lists and other settings, key=value
    QTest::addColumn<QStringList>("told");        // <place>: where the settings are kept
    QTest::newRow("stored port missing")
        << " 3" << "1" << QStringList{} << QStringList{portmsg::NoDevice(3, "/dev/ttyUSB0")};
    QTest::newRow("stored port missing and a bad logo selection")
        << " 3" << "abc" << QStringList{}
        << QStringList{"Stored logo selection \"abc\" names no logo slot.", portmsg::NoDevice(3, "/dev/ttyUSB0")};
    QTest::newRow("stored port missing and two short schedule lists")
        << " 3" << "1" << QStringList{"S_Start=zz,yy,", "S_Days=1,2"}
        << QStringList{portmsg::NoDevice(3, "/dev/ttyUSB0"),
                       "These stored schedule lists are too short to hold the 20 schedule rows: S_Start was "
                       "\"zz,yy,\", S_Days was \"1,2\". Tavrix replaced each with its default and saved that; with "
                       "the defaults no schedule row runs. Set the rows again in Schedule View and press SAVE."};
    QTest::newRow("stored port missing and settings read as something else")
        << " 3" << "1" << QStringList{"TQ_Model=banana", "GPI_Mode=77"}
        << QStringList{portmsg::NoDevice(3, "/dev/ttyUSB0"),
                       SettingsRestore::MisreadMessage(
                           {"TQ_Model was \"banana\": read as 0, the VO-1 with one logo store (SD layout)",
                            "GPI_Mode was \"77\": read as 77, which is no GPI mode (they are 0 to 4, shown as 1 to "
                            "5): GPI Setup opens on the first"},
                           "<place>")};
}

// What the start-up tells in the error panel while the modal splash covers
// the window is still there, whole, when the splash closes, and stays for
// its full reading time from then on. A stored port that is not there is
// told once, with the device looked for and the Com Select menu, however
// often the heartbeat tries it meanwhile.
void TestStartup::startupMessagesOutlastTheSplash()
{
    QFETCH(QString, storedPort);
    QFETCH(QString, storedLogo);
    QFETCH(QStringList, storedLists);
    QFETCH(QStringList, told);
    Fixture f;
    // Port 3 has a device path but is not present, so every open of it fails.
    f.fake.devices[3] = "/dev/ttyUSB0";
    f.settings.save("ComPort", storedPort);
    f.settings.save("LogoSelect", storedLogo);
    for (const QString &kv : storedLists)
        f.settings.save(kv.section('=', 0, 0), kv.section('=', 1));
    auto win = f.window();
    LoadWithoutSplash(*win);
    win->tmr_Delay->stop(); // the test drives the heartbeat
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    win->helpMenu().tmrSplash_Timer(); // the splash timer's first tick
    QPointer<frmSplash2> splash = win->helpMenu().splash();
    QVERIFY(splash);
    splash->Timer1->stop();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(QApplication::activeModalWidget(), splash.data());

    ErrorPanel *panel = win->w.frameError;
    // The expected panel text is the messages joined by CRLF, with <place> replaced by the store's
    // place text.
    const QString text = told.join("\r\n").replace("<place>", f.settings.placeText());
    // Ten seconds of heartbeat under the splash: nine reopen attempts.
    const int opens = f.fake.opens;
    // 400 direct heartbeat ticks. The fake's open counter proves retries happened while the
    // message stayed single.
    for (int t = 0; t < 400; ++t)
        win->tmr_Delay_Timer();
    QVERIFY(f.fake.opens - opens >= 9);
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->state().text(), text);
    QVERIFY(text.contains("/dev/ttyUSB0") && text.contains("Com Select menu"));

    // The splash runs out.
    for (int t = 0; t < 8 && splash; ++t)
        splash->Timer1_Timer();
    // At most 8 splash ticks are run, stopping early once the QPointer is null because the splash
    // was deleted.
    QTRY_VERIFY(!splash || !splash->isVisible());
    // Runs pending deferred deletes, so the splash is destroyed before checking that no modal
    // widget remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Shown whole (each under its title), inside the window, for the full
    // reading time.
    const QLabel *label = panel->lblErrMsg();
    const QString shown = panel->state().shownText();
    QCOMPARE(label->text(), shown);
    for (QString m : told)
        QVERIFY(shown.contains(m.replace("<place>", f.settings.placeText())));
    // heightForWidth at the label's own width is the height the wrapped text needs, and it must
    // fit the label.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QString("text needs %1 px, has %2").arg(label->heightForWidth(label->width())).arg(label->height())));
    QVERIFY(panel->rect().contains(label->geometry()));
    QVERIFY(panel->rect().contains(panel->cmdErrOK()->geometry()));
    QVERIFY(!label->geometry().intersects(panel->cmdErrOK()->geometry()));
    QVERIFY(win->w.client->rect().contains(panel->geometry()));
    // ReadingTicks gives how many ticks the shown text stays. Each of those ticks must leave the
    // panel visible and its text unchanged.
    const long reading = ErrorPanelState::ReadingTicks(shown);
    for (long t = 1; t <= reading; ++t) {
        win->tmr_Delay_Timer();
        QVERIFY2(!panel->isHidden(), qPrintable(QString("hidden %1 ticks after the splash").arg(t)));
        QCOMPARE(panel->state().text(), text);
    }
    // What went wrong stays up past its reading time, until OK.
    win->tmr_Delay_Timer();
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->state().text(), text);
    QTest::mouseClick(panel->cmdErrOK(), Qt::LeftButton);
    QVERIFY(panel->isHidden());
    // The replaced lists hold their defaults on disk.
    for (const QString &kv : storedLists) {
        const QString key = kv.section('=', 0, 0);
        if (!key.startsWith("S_"))
            continue;
        // The default S_Start is 20 "-1," items and the other lists are 20 "0," items. CRs are
        // removed so lines compare whatever the line ending.
        const QByteArray def = key == "S_Start" ? QByteArray("-1,").repeated(20) : QByteArray("0,").repeated(20);
        const QByteArrayList lines = f.file().replace('\r', "").split('\n');
        QVERIFY2(lines.contains(key.toLatin1() + "=" + def), f.file().constData());
    }
}

// QTEST_MAIN supplies main, which creates the application and runs every slot of TestStartup.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
