#pragma once
// A main window's widgets and the link's parts (transport, port management,
// heartbeat) on an in-memory port, with a settings folder of its own: the
// common ground of the rigs that drive the link without the whole window.
// The port management is driven by the test, not by its timer.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "link/transport.h"

#include <QMainWindow>
#include <QTemporaryDir>

// The main window's widgets, built on `window` as the program builds them.
MainWidgets BuiltWidgets(QMainWindow &window);

struct LinkRig {
    QTemporaryDir dir;
    QMainWindow window;
    MainWidgets w = BuiltWidgets(window);
    SharedState state;
    SettingsStore settings;
    ScriptedDialogs dialogs;
    FakePort port;
    FixedClock clock;
    LinkContext ctx;
    Transport transport;
    PortManager ports;
    Heartbeat heartbeat;

    LinkRig();
    LinkRig(const LinkRig &) = delete;
    LinkRig &operator=(const LinkRig &) = delete;

    // Port n present and chosen, opened, and the link ready after its
    // settling time; true when it is.
    bool bringUp(int n = 1);

    QString panelText() const { return w.frameError->state().text(); }
    QString panelTitle() const { return w.frameError->state().title(); }
    bool panelShown() const { return w.frameError->state().visible(); }
};
