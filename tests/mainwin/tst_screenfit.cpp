// Every window fits the screen it opens on: on a screen smaller than the
// window, the schedule editor and the main window take no more than the
// screen's available area, lie on it, and reach every control by scrolling;
// the editor's EXIT, SAVE, All and last day columns are clicked where they
// show. On a screen large enough the window is exactly as designed.
//
// Each screen size and scale factor runs in a process of its own, on an
// offscreen screen of that size (Qt reads both once, when it starts).
#include "offlinewindow.h"
#include "textfit.h"
#include "screenruns.h"
#include "windowinput.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/screenfit.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "mainwin/frmtavrix4.h"
#include "schedule/frmschedule.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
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

// Brings `w` into the view's sight and says whether it then shows whole,
// on the screen.
QString Reach(QScrollArea *view, QWidget *w)
{
    view->ensureWidgetVisible(w, 0, 0);
    QApplication::processEvents();
    const QRect shown(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
    const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QRect screen = view->window()->screen()->geometry();
    if (!shown.contains(at) || !screen.contains(at))
        return QStringLiteral("%1 at %2 is not in view %3 on screen %4")
            .arg(w->objectName(), Rect(at), Rect(shown), Rect(screen));
    return QString();
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void scheduleEditor();
    void mainWindow();
};

void TestScreenFit::scheduleEditor()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    SharedState state;
    state.UnitModel = 5;
    for (int r = 0; r < 20; ++r)
        state.SchedStart[r] = -1;
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    ScriptedDialogs dialogs;
    frmSchedule f(frmSchedule::Env{state, settings, clock, dialogs});
    const QSize design = f.client->size();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::qWait(50); // the second fit, with the frame known

    const QRect area = screenfit::Available(&f);
    qInfo("screen %s, editor %s (design %dx%d), frame %s", qPrintable(Rect(area)), qPrintable(Rect(f.geometry())),
          design.width(), design.height(), qPrintable(Rect(f.frameGeometry())));
    QVERIFY2(area.contains(f.frameGeometry()), qPrintable(Rect(f.frameGeometry())));
    QCOMPARE(f.client->size(), design);
    const bool fits = design.width() + 40 < area.width() && design.height() + 80 < area.height();
    if (fits) {
        // Room enough: as designed, no scroll bar.
        QVERIFY(!f.clientView->horizontalScrollBar()->isVisible());
        QVERIFY(!f.clientView->verticalScrollBar()->isVisible());
    }
    QStringList problems = TextFitProblems(&f);

    // The last row's F and S, both All buttons, SAVE, then EXIT: each
    // scrolled to and clicked where it shows.
    for (QWidget *w : {static_cast<QWidget *>(f.Command1[19 * 7 + 5]), static_cast<QWidget *>(f.Command1[19 * 7 + 6]),
                       static_cast<QWidget *>(f.Command2[0]), static_cast<QWidget *>(f.Command2[19]),
                       static_cast<QWidget *>(f.chkAutoScan), static_cast<QWidget *>(f.cmdScan),
                       static_cast<QWidget *>(f.VScroll1[3]), static_cast<QWidget *>(f.cmdButtons[1]),
                       static_cast<QWidget *>(f.cmdButtons[0])})
        if (const QString p = Reach(f.clientView, w); !p.isEmpty())
            problems << p;
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.join('\n')));
    QVERIFY(problems.isEmpty());

    f.clientView->ensureWidgetVisible(f.Command1[19 * 7 + 5], 0, 0);
    input::Click(f.Command1[19 * 7 + 5]);
    QCOMPARE(state.SchedDays[19], 1L << 5);
    f.clientView->ensureWidgetVisible(f.Command2[19], 0, 0);
    input::Click(f.Command2[19]);
    QCOMPARE(state.SchedDays[19], 0x7FL);
    f.clientView->ensureWidgetVisible(f.cmdButtons[1], 0, 0);
    input::Click(f.cmdButtons[1]);
    QVERIFY(settings.get("S_Days", "?") != "?");
    f.clientView->ensureWidgetVisible(f.cmdButtons[0], 0, 0);
    input::Click(f.cmdButtons[0]);
    QTRY_VERIFY(!f.isVisible());
}

void TestScreenFit::mainWindow()
{
    OfflineWindow offline(" 5");
    frmTavrix4 &win = *offline.win;
    win.tmr_Delay->stop();
    SetWindowHeightTwips(win.w, 6250); // the reply strip open: the tallest it gets
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    QTest::qWait(50);
    const QRect area = screenfit::Available(&win);
    qInfo("screen %s, main window %s, frame %s", qPrintable(Rect(area)), qPrintable(Rect(win.geometry())),
          qPrintable(Rect(win.frameGeometry())));
    QVERIFY2(area.contains(win.frameGeometry()), qPrintable(Rect(win.frameGeometry())));
    QStringList problems = TextFitProblems(&win);
    problems += MenuBarProblems(win.menuBar());
    MainWidgets &w = win.w;
    for (QWidget *c : {static_cast<QWidget *>(w.optTAKE), static_cast<QWidget *>(w.txtCom),
                       static_cast<QWidget *>(w.hscrTimeInt), static_cast<QWidget *>(w.txtVPOS),
                       static_cast<QWidget *>(w.lblSCount), static_cast<QWidget *>(w.lblDiagSend)})
        if (const QString p = Reach(w.clientView, c); !p.isEmpty())
            problems << p;
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.join('\n')));
    QVERIFY(problems.isEmpty());
}

int main(int argc, char *argv[])
{
    if (!InScreenRun()) {
        QCoreApplication app(argc, argv);
        QTemporaryDir dir;
        return RunOnScreens({{1280, 1024, "1.5"}, {1366, 768, "1.25"}, {1920, 1200, "1"}, {800, 600, "1"}},
                            app.arguments().mid(1), dir.path());
    }
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
