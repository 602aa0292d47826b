#pragma once
// How a test starts the program's main window. Every window and end-to-end
// test starts it here, so that all of them start it the same way: built on
// the test's own state, settings, clock, questions and port, with a
// single-copy group of its own, and loaded as the program loads it, with the
// start-up splash kept from taking the input.
//
// The load lets events in while it probes the ports, so the splash timer
// (100 ms) may come due inside it; on a loaded machine it does, and the
// modal splash then takes the test's first clicks and keys. Here the timer
// ticks into nothing while the load runs and is stopped after it: no splash
// comes up. A test of the splash shows it itself (HelpMenu::tmrSplash_Timer).
//
//   MainWindowRig rig;                     // in-memory port, fixed clock
//   rig.port.present << 1;
//   rig.settings.save("ComPort", " 1");
//   rig.start();                           // built and loaded
//   QVERIFY(rig.show());                   // on the screen, active, no modal window over it
//
// A test on a port or clock of its own builds with StartMainWindow(env).
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "mainwin/frmtavrix4.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A single-copy group no other window (nor a running program) shares.
QString TestInstanceName();

// Loads `win` (Form_Load) with the splash timer kept quiet during the load
// and stopped after it.
void LoadWithoutSplash(frmTavrix4 &win);

// Builds the window on `env` and loads it without the splash.
std::unique_ptr<frmTavrix4> StartMainWindow(const frmTavrix4::Env &env);

// Shows the window and makes it the active window: true once it is, with no
// modal window over it (within `ms`).
bool ShowActive(frmTavrix4 &win, int ms = 10000);

struct MainWindowRig {
    QTemporaryDir dir; // the settings folder
    SharedState state;
    SettingsStore settings{dir.path()};
    FixedClock clock;
    ScriptedDialogs dialogs;
    FakePort port; // nothing present until the test says so
    std::unique_ptr<frmTavrix4> win;

    // The PC clock stands at `now` until the test moves it.
    explicit MainWindowRig(const QDateTime &now = QDateTime(QDate(2026, 1, 1), QTime(9, 5, 7)));
    MainWindowRig(const MainWindowRig &) = delete;
    MainWindowRig &operator=(const MainWindowRig &) = delete;

    // Builds the window on the rig's port (or `other`) and loads it; a
    // window already there goes first (a restart, keeping the settings).
    frmTavrix4 &start(const QStringList &args = {QStringLiteral("tavrix")}, IPort *other = nullptr);
    // Builds it only: for a test of the load, which calls LoadWithoutSplash
    // (or Form_Load) itself.
    frmTavrix4 &build(const QStringList &args = {QStringLiteral("tavrix")}, IPort *other = nullptr);
    bool show(int ms = 10000) { return ShowActive(*win, ms); }
    // What the window is built on, for a window the test holds itself
    // (one that must go before a port of the test's own).
    frmTavrix4::Env env(const QStringList &args = {QStringLiteral("tavrix")}, IPort *other = nullptr);

    MainWidgets &w() { return win->w; }
    // Heartbeat ticks given by hand (after win->tmr_Delay->stop()).
    void ticks(int n);
    QString panelText() const { return win->w.frameError->state().text(); }
    QString panelTitle() const { return win->w.frameError->state().title(); }
    bool panelShown() const { return win->w.frameError->state().visible(); }
};
