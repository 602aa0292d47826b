#pragma once
// The main window loaded with nothing connected: its own settings folder
// holding the unit model (TQ_Model) and any other values given, an in-memory port, scripted questions and the PC
// clock fixed at 23:59:59 on 1 January 2026.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "mainwin/frmtavrix4.h"

#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

struct OfflineWindow {
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    SharedState state;
    FixedClock clock{QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59))};
    ScriptedDialogs dialogs;
    FakePort port;
    std::unique_ptr<frmTavrix4> win;

    // presentCom, when not 0: that port exists (the stored values name it
    // as ComPort to have it opened).
    explicit OfflineWindow(const QString &model, const QList<QPair<QString, QString>> &stored = {},
                           int presentCom = 0)
    {
        if (presentCom)
            port.present << presentCom;
        settings.save(QStringLiteral("TQ_Model"), model);
        for (const auto &[name, value] : stored)
            settings.save(name, value);
        win = std::make_unique<frmTavrix4>(frmTavrix4::Env{
            state, settings, clock, &dialogs, &port, {"tavrix"},
            "tavrix-offline-" + QUuid::createUuid().toString(QUuid::Id128)});
        win->Form_Load();
    }
};
