#pragma once
// The main window on an in-memory port, with a settable clock and scripted
// dialogs, for the schedule's tests: what goes out is read from the port.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/portmanager.h"
#include "mainwin/frmtavrix4.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <memory>

struct SchedRig {
    QTemporaryDir dir;
    SharedState state;
    SettingsStore settings{dir.path()};
    // 2026-12-13 is a Sunday.
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0))};
    ScriptedDialogs dialogs;
    FakePort port;
    std::unique_ptr<frmTavrix4> window;

    // model: the stored TQ_Model (" 5" the HD unit, "31" the 31-store model).
    explicit SchedRig(const QString &model = QStringLiteral(" 5"), bool start = true)
    {
        port.present = {3};
        settings.save(QStringLiteral("ComPort"), QStringLiteral(" 3"));
        settings.save(QStringLiteral("TQ_Model"), model);
        if (start)
            this->start();
    }

    // Starts (or restarts, keeping the settings) the program.
    void start()
    {
        window.reset();
        state = SharedState{};
        window = std::make_unique<frmTavrix4>(frmTavrix4::Env{
            state, settings, clock, &dialogs, &port, {QStringLiteral("tavrix")},
            QStringLiteral("tavrix-sched-") + QUuid::createUuid().toString(QUuid::Id128)});
        window->Form_Load();
        // The heartbeat is driven by hand, or not at all.
        window->tmr_Delay->stop();
    }

    // The port open and settled, nothing recorded yet.
    void linkUp()
    {
        if (!port.isOpen())
            window->ports().StartCom(); // as the heartbeat's reopen does
        state.LinkReady = true;
        port.clearRecord();
    }

    QString panelTitle() const { return window->w.frameError->state().title(); }
    QString panelText() const { return window->w.frameError->state().text(); }
    bool panelShown() const { return window->w.frameError->state().visible(); }
};
