/*
 * Builds the main window on the rig's state, settings, clock, dialogs and port, with a fresh
 * single-copy group name, and loads it with the splash timer silenced. start() replaces any window
 * already there, so a test can restart over the same settings.
 */
#include "mainwindowrig.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSignalBlocker>
#include <QTimer>
#include <QUuid>
#include <QtTest>

QString TestInstanceName()
{
    return QStringLiteral("tavrix-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

void LoadWithoutSplash(frmTavrix4 &win)
{
    {
        // The blocker drops the splash timer's signals while Form_Load lets events in, so a
        // timeout that comes due goes nowhere.
        const QSignalBlocker quiet(win.tmrSplash);
        win.Form_Load();
    }
    // Stopping the timer after the blocker is gone keeps it from firing later.
    win.tmrSplash->stop();
}

std::unique_ptr<frmTavrix4> StartMainWindow(const frmTavrix4::Env &env)
{
    auto win = std::make_unique<frmTavrix4>(env);
    LoadWithoutSplash(*win);
    return win;
}

bool ShowActive(frmTavrix4 &win, int ms)
{
    const QDeadlineTimer deadline(ms);
    win.show();
    win.raise();
    win.activateWindow();
    // The wait gets at least 1 ms even when the deadline has already passed during show and raise.
    if (!QTest::qWaitForWindowActive(&win, int(qMax<qint64>(1, deadline.remainingTime()))))
        return false;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        qWarning("a modal window is over the main window: %s", qPrintable(modal->objectName()));
        return false;
    }
    return true;
}

MainWindowRig::MainWindowRig(const QDateTime &now) : clock(now) {}

frmTavrix4::Env MainWindowRig::env(const QStringList &args, IPort *other)
{
    return frmTavrix4::Env{state, settings, clock, &dialogs, other ? other : &port, args, TestInstanceName()};
}

frmTavrix4 &MainWindowRig::build(const QStringList &args, IPort *other)
{
    // The old window is destroyed before the new one is built, so the two never exist together.
    win.reset();
    win = std::make_unique<frmTavrix4>(env(args, other));
    return *win;
}

frmTavrix4 &MainWindowRig::start(const QStringList &args, IPort *other)
{
    build(args, other);
    LoadWithoutSplash(*win);
    return *win;
}

void MainWindowRig::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        win->tmr_Delay_Timer();
}
