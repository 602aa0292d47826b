// The Help menu's guide, About and banner items and the start-up splash,
// on a whole main window over an in-memory port.
#include "mainwindowrig.h"

#include "core/mainwidgets.h"
#include "link/heartbeat.h"
#include "mainwin/frmsplash2.h"
#include "mainwin/helpmenu.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Starts a whole main window on COM1 over the in-memory port, stops tmr_Delay, and points the help
// menu at an empty temporary program folder. openUrl records each URL and returns openerAnswers,
// so a test decides whether the desktop accepts the file.
struct Fixture : MainWindowRig {
    QTemporaryDir programDir;
    QList<QUrl> opened;
    bool openerAnswers = true;

    // Here the splash comes only when a test ticks the splash timer itself.
    Fixture()
    {
        port.present << 1;
        settings.save("ComPort", " 1");
        start();
        win->tmr_Delay->stop();
        HelpMenu &help = win->helpMenu();
        help.programFolder = programDir.path();
        help.openUrl = [this](const QUrl &u) {
            opened << u;
            return openerAnswers;
        };
        // Clears what start-up wrote, so port.sent() holds only what a test causes.
        port.clearRecord();
    }
    HelpMenu &help() { return win->helpMenu(); }
    void heartbeats(int n) { ticks(n); }
    // The guide is looked for under this exact name in the program folder. guideMissing expects
    // this path, in native separators, in its message.
    QString guidePath() const { return QDir(programDir.path()).filePath("QNDL-Manual.pdf"); }
};

// Stops the splash's own timer so that only these calls count, then runs its tick handler n times
// by hand. Callers pass a QPointer, which converts to the raw pointer at the call.
void tickSplash(frmSplash2 *s, int n)
{
    s->Timer1->stop();
    for (int i = 0; i < n && s; ++i)
        s->Timer1_Timer();
}

} // namespace

class TestHelpMenu : public QObject
{
    Q_OBJECT
private slots:
    void startupSplash();
    void startupSplashHeld();
    void secondCopyShowsNoSplash();
    void about();
    void unloadClosesAbout();
    void guideOpens();
    void guideMissing();
    void guideWithoutReader_data();
    void guideWithoutReader();
    void openerFindsNoReader_data();
    void openerFindsNoReader();
    void banner();
    void bannerWhileHeld();
    void bannerDuringTransfer();
};

void TestHelpMenu::startupSplash()
{
    Fixture f;
    // The timer is started only so the test can see the handler stop it. The handler itself is
    // called directly.
    f.win->tmrSplash->start();
    f.help().tmrSplash_Timer();
    QVERIFY(!f.win->tmrSplash->isActive());
    QPointer<frmSplash2> s = f.help().splash();
    // The handler has returned with the splash up: nothing waits on it,
    // while the splash is modal to the whole program.
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), s.data());
    // Later ticks of the splash timer show nothing more.
    f.help().tmrSplash_Timer();
    QCOMPARE(f.help().splash(), s.data());
    // Seven more ticks leave the splash up, and the eighth takes it down.
    tickSplash(s, 7);
    QVERIFY(s && s->isVisible());
    tickSplash(s, 1);
    QVERIFY(!s || !s->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Holding the left button on the splash keeps it up through 20 ticks. Releasing the button takes
// it down at once, with no further tick.
void TestHelpMenu::startupSplashHeld()
{
    Fixture f;
    f.help().tmrSplash_Timer();
    QPointer<frmSplash2> s = f.help().splash();
    // The test waits until the window is exposed so the mouse press reaches it.
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(30, 30));
    tickSplash(s, 20);
    QVERIFY(s && s->isVisible());
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(!s || !s->isVisible());
}

// Both windows are built from one Env, so they share one single-copy group. Only the first
// Form_Load starts the splash timer.
void TestHelpMenu::secondCopyShowsNoSplash()
{
    MainWindowRig rig;
    // Same single-copy group as a running first copy.
    const frmTavrix4::Env env = rig.env();
    frmTavrix4 one(env);
    frmTavrix4 two(env);
    // The blockers stop either timer's timeout signal from opening a splash while the test checks
    // only whether each timer was started.
    QSignalBlocker quietOne(one.tmrSplash);
    QSignalBlocker quietTwo(two.tmrSplash);
    one.Form_Load();
    two.Form_Load();
    QVERIFY(one.tmrSplash->isActive());
    QVERIFY(!two.tmrSplash->isActive());
}

// About reuses the splash window but without modality. It clears the upload status, reuses an open
// box on a second trigger, and stays up through 600 ticks before going on the 601st.
void TestHelpMenu::about()
{
    Fixture f;
    f.win->w.lblUpLoadStatus->setText("Task Done");
    f.win->w.mnuAbout->trigger();
    QPointer<frmSplash2> s = f.help().splash();
    QVERIFY(s && s->isVisible());
    QCOMPARE(s->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(f.win->w.lblUpLoadStatus->text().isEmpty());
    // The same box again, not a second one.
    f.win->w.mnuAbout->trigger();
    QCOMPARE(f.help().splash(), s.data());
    // About stays up far longer than the start-up splash, which went on its eighth tick.
    tickSplash(s, 600);
    QVERIFY(s && s->isVisible());
    tickSplash(s, 1);
    QVERIFY(!s || !s->isVisible());
}

// mnuExit_Click deletes an open About box, which is seen through the QPointer turning null.
void TestHelpMenu::unloadClosesAbout()
{
    Fixture f;
    f.help().mnuAbout_Click();
    QPointer<frmSplash2> s = f.help().splash();
    QVERIFY(s);
    f.win->mnuExit_Click();
    QVERIFY(!s);
}

// With the guide file present, the menu passes its local-file URL to openUrl exactly once, asks
// nothing, and clears the upload status label.
void TestHelpMenu::guideOpens()
{
    Fixture f;
    QFile pdf(f.guidePath());
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    f.win->w.lblUpLoadStatus->setText("Task Done");
    f.win->w.mnuManual->trigger();
    QCOMPARE(f.opened, QList<QUrl>{QUrl::fromLocalFile(f.guidePath())});
    QVERIFY(f.dialogs.asked.isEmpty());
    QVERIFY(f.win->w.lblUpLoadStatus->text().isEmpty());
}

void TestHelpMenu::guideMissing()
{
    Fixture f;
    // With no guide file, nothing is passed to openUrl. One message names the native path and says
    // the file was not found.
    f.win->w.mnuManual->trigger();
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(f.dialogs.asked.size(), 1);
    QVERIFY2(f.dialogs.asked.first().contains(QDir::toNativeSeparators(f.guidePath())),
             qPrintable(f.dialogs.asked.first()));
    QVERIFY(f.dialogs.asked.first().contains("not found"));
}

void TestHelpMenu::guideWithoutReader_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("todo");
    QTest::newRow("opener found") << "/usr/bin/xdg-open"
                                  << "Install a PDF reader (or make one the desktop's choice for PDF files) and "
                                     "choose the item again.";
    // With an empty path from findOpener, the advice names the package to install.
    QTest::newRow("no opener: its package named")
        << "" << "The desktop's opener (xdg-open) is not installed. Install the package xdg-utils (sudo apt-get "
                 "install xdg-utils, or without sudo: su - -c \"apt-get install xdg-utils\") and choose the item "
                 "again, or open the file with a PDF reader yourself.";
}

// The desktop does not take the guide: what to install depends on whether
// it has an opener at all.
void TestHelpMenu::guideWithoutReader()
{
    QFETCH(QString, opener);
    QFETCH(QString, todo);
    Fixture f;
    QFile pdf(f.guidePath());
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    // An empty file is enough here, because only the file's presence matters.
    pdf.close();
    f.openerAnswers = false;
    f.help().findOpener = [opener] { return opener; };
    f.win->w.mnuManual->trigger();
    // openUrl was tried once and returned false, so the message is asked instead.
    QCOMPARE(f.opened.size(), 1);
    QCOMPARE(f.dialogs.asked.size(), 1);
    // The whole recorded message must match: the fixed lead, the guide's native path, a blank
    // line, and then the row's advice.
    QCOMPARE(f.dialogs.asked.first(), QStringLiteral("User Guide|The user guide could not be opened:\n%1\n\n")
                                              .arg(QDir::toNativeSeparators(f.guidePath()))
                                          + todo);
}

void TestHelpMenu::openerFindsNoReader_data()
{
    // Each row gives the opener's exit status and the reason the panel should give for it. Status
    // 0 expects no reason and no panel.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("why");
    QTest::newRow("no reader (3)") << 3 << "found no program that reads this kind of file";
    QTest::newRow("reader failed (4)") << 4 << "started a program that failed";
    QTest::newRow("opened (0)") << 0 << "";
}

// The desktop's opener takes the guide and ends later: a non-zero status
// (xdg-open's 3: no program for the file) is told in the panel with what to
// do; 0 says nothing.
void TestHelpMenu::openerFindsNoReader()
{
    QFETCH(int, status);
    QFETCH(QString, why);
    Fixture f;
    QFile pdf(f.guidePath());
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    const QString opener = QDir(f.dir.path()).filePath("opener");
    const QString seen = QDir(f.dir.path()).filePath("seen");
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The opener is a shell script that writes its first argument to the seen file and exits with
    // the row's status.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(seen).arg(status).toUtf8());
    script.close();
    // The owner execute bit is added so the script can be run.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    // openUrl is set back to OpenWithDesktop, so the file goes to the program named by findOpener.
    // Its end is only seen later, hence the waits with a timeout below.
    f.help().openUrl = OpenWithDesktop;
    f.help().findOpener = [opener] { return opener; };
    f.win->w.mnuManual->trigger();
    const auto handed = [&] {
        QFile got(seen);
        return got.open(QIODevice::ReadOnly) ? got.readAll() : QByteArray();
    };
    // Waits up to ten seconds for the script to have received the guide's path in the local 8-bit
    // encoding.
    QTRY_COMPARE_WITH_TIMEOUT(handed(), f.guidePath().toLocal8Bit(), 10000);
    QVERIFY(f.dialogs.asked.isEmpty());
    if (status == 0) {
        // Let the opener's end come in: nothing is told.
        QTest::qWait(300);
        QVERIFY(!f.win->w.frameError->state().visible());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.win->w.frameError->state().visible(), 10000);
    QCOMPARE(f.win->w.frameError->state().title(), QStringLiteral("User Guide"));
    const QString text = f.win->w.frameError->state().text();
    // OpenerFailedText must give exactly the panel text. The check below spells out part of it so
    // the wording itself is fixed.
    QCOMPARE(text, OpenerFailedText(opener, f.guidePath(), status));
    // The opener is named by its file name alone, "opener", not by its full path in the temporary
    // folder.
    QVERIFY2(text.contains(QDir::toNativeSeparators(f.guidePath()) + " was not opened: the desktop's opener (opener) "
                           + why + ". Install a PDF reader"),
             qPrintable(text));
}

void TestHelpMenu::banner()
{
    Fixture f;
    f.win->w.mnuCopyright->trigger();
    QCOMPARE(f.port.sent(), QByteArray("ARC    KZS    "));
    f.win->w.lblCopyRight->setText("(C) Velmo 2026");
    f.heartbeats(200);
    QCOMPARE(f.win->w.lblCopyRight->text(), QString("(C) Velmo 2026"));
    f.heartbeats(1);
    QVERIFY(f.win->w.lblCopyRight->text().isEmpty());
}

void TestHelpMenu::bannerWhileHeld()
{
    Fixture f;
    f.state.HoldCommands = true;
    f.win->w.lblCopyRight->setText("old banner");
    // HoldCommands stops the send but not the later clearing of the label.
    f.help().mnuCopyright_Click();
    QVERIFY(f.port.sent().isEmpty());
    f.state.HoldCommands = false;
    // The label is emptied five seconds on all the same.
    f.heartbeats(201);
    QVERIFY(f.win->w.lblCopyRight->text().isEmpty());
}

// A running logo transfer refuses the banner outright: nothing goes out and the error panel says
// why.
void TestHelpMenu::bannerDuringTransfer()
{
    Fixture f;
    f.state.LogoTransferRunning = true;
    f.help().mnuCopyright_Click();
    QVERIFY(f.port.sent().isEmpty());
    QVERIFY(f.win->w.frameError->state().visible());
    QVERIFY(f.win->w.frameError->state().text().contains("logo transfer is running"));
}

QTEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
