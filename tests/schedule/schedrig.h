#pragma once
// The main window on an in-memory port, with a settable clock and scripted
// dialogs, for the schedule's tests: what goes out is read from the port.
#include "mainwindowrig.h"
#include "link/portmanager.h"

#include <QTimer>

struct SchedRig : MainWindowRig {
    std::unique_ptr<frmTavrix4> &window = win;

    // model: the stored TQ_Model (" 5" the HD unit, "31" the 31-store model).
    // 2026-12-13 is a Sunday.
    explicit SchedRig(const QString &model = QStringLiteral(" 5"), bool start = true)
        : MainWindowRig(QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0)))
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
        win.reset();
        state = SharedState{};
        MainWindowRig::start();
        // The heartbeat is driven by hand, or not at all.
        win->tmr_Delay->stop();
    }

    // The port open and settled, nothing recorded yet.
    void linkUp()
    {
        if (!port.isOpen())
            window->ports().StartCom(); // as the heartbeat's reopen does
        state.LinkReady = true;
        port.clearRecord();
    }
};
