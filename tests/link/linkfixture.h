#pragma once
// The link's parts on an in-memory port and a main window's widgets, with
// the hooks into the other subsystems recording what they are handed.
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

#include <QList>
#include <QMainWindow>
#include <QTemporaryDir>

struct LinkFixture {
    QTemporaryDir dir;
    QMainWindow window;
    MainWidgets w = built(window);
    SharedState state;
    SettingsStore settings;
    ScriptedDialogs dialogs;
    FakePort port;
    FixedClock clock;
    LinkContext ctx;
    Transport transport;
    PortManager ports;
    CommandBuilder commands;
    Heartbeat heartbeat;

    QList<QByteArray> lines;   // ProcessData
    QList<QByteArray> chunks;  // QNDL_Upload_do
    QList<QByteArray> blocks;  // Save_Picture
    QList<QByteArray> echoes;  // terminal
    int previews = 0;

    LinkFixture();
    static MainWidgets built(QMainWindow &window);

    void ticks(int n);
    // Port n present and chosen, opened, and the link made ready.
    void makeReady(int n = 1);
    QString panelText() const { return w.frameError->state().text(); }
    QString panelTitle() const { return w.frameError->state().title(); }
    bool panelShown() const { return w.frameError->state().visible(); }
    quint32 box() const;
};
