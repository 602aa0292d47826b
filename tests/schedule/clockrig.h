#pragma once
// The clock and daylight-saving menu items on the link's own parts, an
// in-memory port and a main window's widgets, with a settings folder of
// their own and a clock the test sets.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/commandbuilder.h"
#include "link/fakeport.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "link/transport.h"
#include "schedule/clockmenus.h"

#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

struct ClockRig {
    QTemporaryDir dir;
    QMainWindow window;
    MainWidgets w = built(window);
    SharedState state;
    SettingsStore settings{dir.path()};
    ScriptedDialogs dialogs;
    FakePort port;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    LinkContext ctx{.state = state, .w = w, .settings = settings, .dialogs = dialogs, .port = port, .clock = clock};
    Transport transport{ctx};
    PortManager ports{ctx};
    CommandBuilder commands{ctx};
    Heartbeat heartbeat{ctx};
    ClockMenus menus{ctx};

    ClockRig()
    {
        ports.setTimerDriven(false);
        menus.connectControls();
    }

    static MainWidgets built(QMainWindow &window)
    {
        MainWidgets m;
        BuildMainWidgets(&window, m);
        return m;
    }

    // Port 1 opened and the link made ready; nothing recorded yet.
    void makeReady()
    {
        port.present << 1;
        state.CommPortNo = 1;
        ports.StartCom();
        for (int i = 0; i < 30 && !state.LinkReady; ++i)
            ports.tmrComInit_Timer();
        port.clearRecord();
    }

    QByteArray sent() const { return port.sent(); }
    QString panelText() const { return w.frameError->state().text(); }
    QString panelTitle() const { return w.frameError->state().title(); }
    bool panelShown() const { return w.frameError->state().visible(); }

    // The settings file as it stands.
    QByteArray storedFile() const
    {
        QFile f(settings.filePath(QStringLiteral("Quindle")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
