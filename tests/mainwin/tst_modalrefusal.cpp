// No window holds a logo run: while one runs, every menu item that would
// open a modal window (a dialog, a prompt, a file dialog or a message box)
// is refused with the usual note, naming it, and opens nothing. The run here
// is the text export (a run like any other, quick and with no line), and
// each item is chosen from inside it, as the operator would while it pumps
// events. The scripted questions fail the case when anything is asked.
//
// The window's own questions (WindowDialogs) refuse too, as a backstop: a
// blocking question asked while a run holds the line shows nothing and
// answers as Cancel.
#include "offlinewindow.h"
#include "plainbmp.h"

#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "diag/diagmenu.h"
#include "diag/diagrules.h"
#include "diag/frmterm.h"
#include "diag/terminalmenu.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "logo/logotransfer.h"
#include "logo/romexport.h"
#include "mainwin/frmsplash2.h"
#include "mainwin/frmtavrix4.h"
#include "mainwin/helpmenu.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

struct Rig : OfflineWindow {
    Rig() : OfflineWindow(" 5", {{"ComPort", " 1"}}, 1)
    {
        win->tmr_Delay->stop();
        win->tmrSplash->stop();
        // On a slow machine the splash may have come up while the window
        // loaded.
        if (QWidget *splash = QApplication::activeModalWidget())
            splash->close();
        // No guide in the program's folder, so the item would say so in a box.
        win->helpMenu().programFolder = dir.filePath("no-guide-here");
        win->romExport().folder = dir.path();
        // The link settles, as the operator finds it.
        for (int i = 0; i < 40 && !state.LinkReady; ++i)
            win->ports().tmrComInit_Timer();
    }
    bool load()
    {
        const QString path = dir.filePath("slot1.bmp");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(PlainBmp24(64, 16)) < 0)
            return false;
        f.close();
        return win->Read_File(1, path) == 0;
    }
};

} // namespace

class TestModalRefusal : public QObject
{
    Q_OBJECT
private slots:
    void menuItemsAreRefused_data();
    void menuItemsAreRefused();
    void windowQuestionsAreRefused();
    void ownWindowsMakeWayForASend();
};

void TestModalRefusal::menuItemsAreRefused_data()
{
    QTest::addColumn<QString>("item");    // the action's object name
    QTest::addColumn<QString>("refused"); // what the note names
    QTest::newRow("File > Open Logo File") << "mnuOpenLogoFile" << "Open Logo File";
    QTest::newRow("File > Send Logo to QNDL") << "mnuDownloadLogotoRam" << "Send Logo";
    QTest::newRow("File > Get Logo From QNDL") << "mnuUpLoadLogo" << "Get Logo";
    QTest::newRow("Logo > Color Key") << "mnu_Transparent" << "Color Key R,G,B";
    QTest::newRow("Schedule > Schedule View") << "mnuScheduleEdit_0" << "Schedule View";
    QTest::newRow("QNDL setup > Send Timing Schedule") << "mnu_send_timing_schedule" << "Send Timing Schedule";
    QTest::newRow("QNDL setup > Send Time and Date") << "mnu_send_time_date" << "Setting the QNDL clock";
    QTest::newRow("QNDL setup > Daylight Saving Time Setup")
        << "mnu_dst_setup" << "Sending the daylight saving rules";
    QTest::newRow("QNDL setup > Set 1 bit Color") << "mnu_set_1bit_color" << "Set 1 bit Color";
    QTest::newRow("QNDL setup > GPI Setup") << "mnu_GPI_Setup" << "GPI setup";
    QTest::newRow("Diag > Create image Txt File") << "mnuXilinxLogo" << "Create image Txt File";
    // Every diagnostics item that asks for a value first (Send Logo too).
    diag::ItemSetting setting;
    setting.unitModel = 5;
    for (int i = 0; i < diag::kItemCount; ++i)
        if (!diag::Question(i, setting).isEmpty() || i == 8)
            QTest::addRow("Diag > %s", qPrintable(diag::Caption(i)))
                << QStringLiteral("mnuDiagSub_%1").arg(i) << diag::Caption(i);
    QTest::newRow("Help > User Guide") << "mnuManual" << "User Guide";
    QTest::newRow("Help > About") << "mnuAbout" << "About";
}

void TestModalRefusal::menuItemsAreRefused()
{
    QFETCH(QString, item);
    QFETCH(QString, refused);
    Rig r;
    QVERIFY(r.state.LinkReady);
    QVERIFY(r.load());
    QAction *action = r.win->findChild<QAction *>(item);
    QVERIFY2(action, qPrintable(item));
    action->setEnabled(true); // as it is once the unit has answered
    r.win->w.frameError->cmdErrOK_Click();

    // Anything modal that came up anyway is noted and closed, so that the
    // case fails instead of waiting.
    QStringList modal;
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            modal << m->objectName() + "/" + m->windowTitle();
            m->close();
        }
    });
    watch.start();

    bool chosen = false;
    bool runningThen = false;
    QString modalThen;
    QStringList askedThen;
    QStringList noteThen;
    r.win->logoTransfer().setPump([&] {
        if (!chosen) {
            chosen = true;
            runningThen = r.state.LogoTransferRunning;
            action->trigger();
            if (QWidget *m = QApplication::activeModalWidget())
                modalThen = m->objectName();
            askedThen = r.dialogs.asked;
            noteThen = r.win->w.frameError->state().openFold(kRefusedTitle);
        }
        QCoreApplication::processEvents();
    });
    r.win->romExport().mnuXilinxLogo_Click();
    watch.stop();

    QVERIFY(chosen);
    QVERIFY(runningThen);
    QCOMPARE(modalThen, QString());
    QVERIFY2(modal.isEmpty(), qPrintable(modal.join(", ")));
    QVERIFY2(askedThen.isEmpty(), qPrintable(askedThen.join(" / ")));
    QVERIFY2(noteThen.contains(refused), qPrintable(noteThen.join(", ")));
    QVERIFY2(r.win->w.frameError->state().text().contains(RefusedNote({refused})),
             qPrintable(r.win->w.frameError->state().text()));
    // The run itself went on: its file is written.
    QVERIFY(!r.state.LogoTransferRunning);
    QVERIFY(!QDir(r.dir.path()).entryList({"*.txt"}).isEmpty());
}

// The window's own questions, while a run holds the line: nothing is shown,
// the answer is Cancel (empty for the prompt and the file dialogs), and the
// panel names the window. With no run they are shown as before.
void TestModalRefusal::windowQuestionsAreRefused()
{
    SharedState state;
    QWidget parent;
    WindowDialogs windowDialogs(&parent);
    Dialogs &dialogs = windowDialogs;
    bool holds = true;
    QStringList refusedNames;
    windowDialogs.setRefusal([&](const QString &what) {
        if (!holds)
            return false;
        refusedNames << what;
        return true;
    });
    QStringList shown;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            shown << m->windowTitle();
            m->close();
        }
    });
    watch.start();

    QCOMPARE(dialogs.message("User Guide", "text", QMessageBox::Ok), QMessageBox::Cancel);
    QCOMPARE(dialogs.message("Are You Sure?", "text", QMessageBox::Ok | QMessageBox::Cancel), QMessageBox::Cancel);
    state.DialogQuestion = "Color?";
    state.DialogAnswer = "stale";
    state.DialogInput = "0,0,0";
    dialogs.EnterData(state);
    QCOMPARE(state.DialogAnswer, QString());
    QVERIFY(state.DialogInput.isNull());
    QCOMPARE(dialogs.openFile("Open Logo File", QString(), "*.bmp"), QString());
    QCOMPARE(dialogs.saveFile("Save Logo As", QString(), "*.bmp"), QString());
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(", ")));
    QCOMPARE(refusedNames, (QStringList{"User Guide", "Are You Sure?", "Additional Data Needed", "Open Logo File",
                                        "Save Logo As"}));

    // No run: the box is shown (and closed here by its close box).
    holds = false;
    dialogs.message("User Guide", "text", QMessageBox::Ok);
    QCOMPARE(shown, QStringList{"User Guide"});
    watch.stop();
}

// About (frameless, over the middle of the window) and the terminal, opened
// before a send and the terminal moved over the progress bar: once the send
// has started, About has closed and the terminal lies clear of the bar,
// CANCEL Download, the message panel and the status line. A terminal opened
// during the send opens clear of them too.
void TestModalRefusal::ownWindowsMakeWayForASend()
{
    Rig r;
    QVERIFY(r.load());
    QVERIFY(r.show());
    MainWidgets &w = r.win->w;
    r.win->helpMenu().mnuAbout_Click();
    QPointer<frmSplash2> about = r.win->helpMenu().splash();
    QVERIFY(about && about->isVisible());
    w.mnuTerm->trigger();
    QPointer<frmTerm> term = r.win->terminal().window();
    QVERIFY(term && term->isVisible());
    term->move(w.ProgressBar1->mapToGlobal(QPoint(0, 0)) - QPoint(20, 20));
    w.frameError->ShowError("A message the operator must be able to read.", 0, "Note!");

    // What of the main window the terminal covers, by name.
    const auto covered = [&] {
        QStringList names;
        const QRect frame = term->frameGeometry();
        for (QWidget *wd : {static_cast<QWidget *>(w.ProgressBar1), static_cast<QWidget *>(w.btn_download),
                            static_cast<QWidget *>(w.frameError), static_cast<QWidget *>(w.lblUpLoadStatus)})
            if (wd->isVisible() && frame.intersects(QRect(wd->mapToGlobal(QPoint(0, 0)), wd->size())))
                names << wd->objectName();
        return names;
    };
    QVERIFY(!covered().isEmpty());

    int rounds = 0;
    bool aboutThen = true;
    QStringList coveredThen;
    QStringList coveredByNew;
    r.win->logoTransfer().setPump([&] {
        if (rounds++ == 0) {
            aboutThen = about && about->isVisible();
            coveredThen = covered();
            // Closed and opened again during the send.
            term->Command1_Click(0);
            QCoreApplication::processEvents();
            w.mnuTerm->trigger();
            term = r.win->terminal().window();
            if (term)
                coveredByNew = covered();
            r.win->logoTransfer().btn_download_Click(); // nothing need go out
        }
        QCoreApplication::processEvents();
    });
    r.win->diagMenu().mnuDiagSub_Click(8);
    QVERIFY(rounds > 0);
    QVERIFY(!aboutThen);
    QVERIFY2(coveredThen.isEmpty(), qPrintable(coveredThen.join(", ")));
    QVERIFY(term);
    QVERIFY2(coveredByNew.isEmpty(), qPrintable(coveredByNew.join(", ")));
}

QTEST_MAIN(TestModalRefusal)
#include "tst_modalrefusal.moc"
