// Every text of the main window is shown whole, in both layouts, at the
// scale factors 1 and 1.5: each caption, label, button, option and box has
// room for its text and lies inside its frame, no two overlap, and the menu
// bar shows every title on one row. The window is filled with the longest
// texts the unit and the logo store put into it.
//
// Each scale factor runs in a process of its own (Qt reads QT_SCALE_FACTOR
// once, when the application starts).
#include "offlinewindow.h"
#include "textfit.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/replyinterpreter.h"
#include "mainwin/frmgpisetup.h"
#include "mainwin/frmsplash.h"
#include "mainwin/frmsplash2.h"
#include "mainwin/frmtavrix4.h"
#include "schedule/frmhelpschedule.h"
#include "schedule/frmschedule.h"
#include "schedule/frmtimeset.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void mainWindow_data();
    void mainWindow();
    void dialogs();
    void errorPanel();
};

void TestTextFit::mainWindow_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("HD") << " 5";
    QTest::newRow("SD, 4 stores") << " 4";
    QTest::newRow("SD, 15 stores") << " 15";
    QTest::newRow("SD, 31 stores") << " 31";
}

void TestTextFit::mainWindow()
{
    QFETCH(QString, model);
    OfflineWindow offline(model, {{"DiagTools", "True"}});
    frmTavrix4 &win = *offline.win;
    MainWidgets &w = win.w;

    // The longest texts the window is given while it runs.
    const bool hd = model == " 5";
    win.replies().ProcessData("(C) Velmo Systems 2006 HD keyer\r");
    if (hd) {
        win.replies().ProcessData("KZ001M V2.14 2006-05-12\r");
        win.replies().ProcessData("Logo1,50,90,40,128,64,1,18,\r");
        w.lblImgSize->setText("Image:\r\n1920 Wide X 1080 High\r\n2073600 Pixels");
    } else {
        w.lblOnTime->setText("1:03:45");
        w.lblCycTime->setText("2:07:30");
    }
    w.lblFade->setText("5.00");
    w.lblRatio->setText("100");
    w.txtHPOS->setText("100");
    w.txtVPOS->setText("100");
    w.txtCom->setText("16");
    w.lblCount->setText("99999");
    w.lblSCount->setText("99999");
    // The longest upload status: an SD block cut short.
    w.lblUpLoadStatus->setText("Data stream too short: 2050 Bytes of 2052.");
    // A send in progress shows its bar and CANCEL button; the reply strip is open.
    w.ProgressBar1->show();
    w.btn_download->show();
    SetWindowHeightTwips(w, 6250);
    w.lblDiag->setText("(C) Velmo Systems 2006 HD keyer");
    w.lblDiagSend->setText("ARC    KZS    ");
    w.mnuDiag->menuAction()->setVisible(true); // as Diagnostic Tools shows it
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    QTest::qWait(50); // the menu bar's width follows its titles

    QCOMPARE(w.mnu_QNDL_Setup->menuAction()->isVisible(), hd);
    // TAVRIX_SHOT_DIR=<folder>: the window is saved there as a picture, to be looked at.
    const QString shots = qEnvironmentVariable("TAVRIX_SHOT_DIR");
    if (!shots.isEmpty())
        win.grab().save(QStringLiteral("%1/main-%2-scale%3.png")
                            .arg(shots, QString(QTest::currentDataTag()).replace(' ', '_').remove(','),
                                 qEnvironmentVariable("QT_SCALE_FACTOR", "1")));
    QStringList problems = TextFitProblems(&win);
    problems += MenuBarProblems(win.menuBar());
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.join('\n')));
    QVERIFY2(problems.isEmpty(), qPrintable(QString("%1 problems at scale %2 (font scale %3)")
                                                 .arg(problems.size())
                                                 .arg(qEnvironmentVariable("QT_SCALE_FACTOR", "1"))
                                                 .arg(FontScale())));
}

// The windows the menus open, each with its longest texts.
void TestTextFit::dialogs()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    SharedState state;
    state.ClockAdjust = -30;

    FixedClock pcClock(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)));
    ScriptedDialogs dialogs;
    frmSchedule schedule(frmSchedule::Env{state, settings, pcClock, dialogs});
    frmHelpSchedule scheduleHelp;
    frmSplash2 splash(true, [](const QUrl &) { return true; });
    frmSplash about(true, [](const QUrl &) { return true; });
    frmTimeSet clock(state, settings, [](bool) {});
    clock.resize(clock.width(), twips(frmTimeSet::kMaxHeightTwips)); // the nudge row shown too
    frm_GPI_Setup gpi(state, settings);
    frmEnterData prompt("Enter the spring change: month, week day (0 = Sunday), week of the month "
                        "(1-4, 5 = last), for example 3,0,2",
                        nullptr, "11, 0, 1", 8865);
    for (QWidget *win : {static_cast<QWidget *>(&clock), static_cast<QWidget *>(&gpi),
                         static_cast<QWidget *>(&prompt), static_cast<QWidget *>(&schedule),
                         static_cast<QWidget *>(&scheduleHelp), static_cast<QWidget *>(&splash),
                         static_cast<QWidget *>(&about)}) {
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        const QStringList problems = TextFitProblems(win);
        if (!problems.isEmpty())
            qWarning("%s", qPrintable(problems.join('\n')));
        QVERIFY2(problems.isEmpty(), qPrintable(win->objectName()));
        win->hide();
    }
}

// The error panel filled with eight long messages, the longest the program
// gives, a "Task incomplete" among them: every line whole in the panel's
// view, the rest reached by scrolling, the newest in view, the panel inside
// the window.
void TestTextFit::errorPanel()
{
    OfflineWindow offline(" 5");
    frmTavrix4 &win = *offline.win;
    win.tmr_Delay->stop();
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    ErrorPanel *panel = win.w.frameError;
    panel->cmdErrOK_Click();

    const QList<QPair<QString, QString>> messages = {
        {"Image 2 was not stored: the line to the unit failed (the device was removed). The unit's store for image 2 "
         "was erased: send the logo again once the unit is connected.",
         "Task incomplete"},
        {"Stored value \"S_Start\" is not a schedule list: too few items (12 of 20); the schedule rows it names "
         "were left empty.",
         "Form_SetUp"},
        {"Stored value \"S_End\" is not a schedule list: too few items (3 of 20); the schedule rows it names were "
         "left empty.",
         "Form_SetUp"},
        {"Stored value \"S_Days\" is not a schedule list: too few items (10 of 20); the schedule rows it names "
         "were left empty.",
         "Form_SetUp"},
        {"The logo upload from the unit stopped (no data for 12.5 s); 123456 bytes were discarded.", "Task incomplete"},
        {"Moving the logo refused: a logo transfer is running. Wait until it has finished.", "txtVPOS"},
        {"COM 16 could not be opened: the device is in use by another program. Close that program, or choose "
         "another port in Com Select.",
         "StartCom 01"},
        {"A file transfer error has occured.", "Task incomplete"},
    };
    for (const auto &[msg, title] : messages)
        panel->ShowError(msg, 0, title);
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->state().title(), QString("Task incomplete"));
    QCOMPARE(panel->title(), ErrorPanelState::kSeveralTitles);
    QCOMPARE(panel->state().text().count("\r\n"), 7);
    QVERIFY(panel->lblErrMsg()->text().contains("was erased: send the logo again once the unit is connected."));

    QStringList problems = TextFitProblems(panel);
    if (!win.w.client->rect().contains(panel->geometry()))
        problems << QString("the panel at %1,%2 %3x%4 lies outside the window (%5x%6)")
                        .arg(panel->x()).arg(panel->y()).arg(panel->width()).arg(panel->height())
                        .arg(win.w.client->width()).arg(win.w.client->height());
    QScrollArea *view = panel->messageView();
    QScrollBar *bar = view->verticalScrollBar();
    QLabel *label = panel->lblErrMsg();
    // The newest message's last line is in view.
    if (label->height() > view->viewport()->height()
        && !(bar->isVisible() && bar->value() == bar->maximum() && bar->maximum() >= label->height() - view->viewport()->height()))
        problems << QString("the newest message is out of view (bar %1 of %2, text %3 px, view %4 px)")
                        .arg(bar->value()).arg(bar->maximum()).arg(label->height()).arg(view->viewport()->height());
    // And the first can be scrolled to.
    bar->setValue(0);
    if (label->mapTo(view->viewport(), QPoint(0, 0)).y() != 0)
        problems << QString("the first message cannot be reached");
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.join('\n')));
    QVERIFY2(problems.isEmpty(), qPrintable(QString("%1 problems at scale %2")
                                                 .arg(problems.size())
                                                 .arg(qEnvironmentVariable("QT_SCALE_FACTOR", "1"))));
}

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("TAVRIX_FIT_SCALE")) {
        QCoreApplication app(argc, argv);
        int failed = 0;
        // A screen large enough for every window at both scales: how the
        // windows fit smaller screens is the screen-fit test's matter.
        QTemporaryDir screens;
        const QString config = screens.filePath("screen.json");
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(R"({"screens": [{"name": "fit", "x": 0, "y": 0, "width": 2560, "height": 1600,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            return 1;
        f.close();
        for (const char *scale : {"1", "1.5"}) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TAVRIX_FIT_SCALE", scale);
            env.insert("QT_SCALE_FACTOR", scale);
            env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
            if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                ++failed;
        }
        return failed;
    }
    QApplication app(argc, argv);
    TestTextFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textfit.moc"
