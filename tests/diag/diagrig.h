#pragma once
// The diagnostics menu and the terminal on the link's parts, an in-memory
// port and a main window's widgets, with the logo transfer attached. The
// heartbeat is driven tick by tick (by the test, and by every wait).
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "diag/diagmenu.h"
#include "diag/frmterm.h"
#include "diag/terminalmenu.h"
#include "link/commandbuilder.h"
#include "link/fakeport.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "link/replyinterpreter.h"
#include "link/transport.h"
#include "logo/bitmap.h"
#include "logo/logotransfer.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

struct DiagRig {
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
    ReplyInterpreter replies;
    LogoTransfer transfer;
    DiagMenu menu;
    TerminalMenu terminal;

    std::map<int, std::shared_ptr<logo::Picture>> pictures; // by slot
    std::map<int, QByteArray> logoData;                     // by slot
    // Called at every heartbeat tick that a wait drives.
    std::function<void()> onTick;

    DiagRig();
    ~DiagRig();
    static MainWidgets built(QMainWindow &window);

    // Port 1 present, opened and the link ready; the record emptied.
    void makeReady();
    void ticks(int n);
    // An SD picture of 32 or 64 rows in slot 1, selected.
    void sdPicture(int rows);
    // The bytes that went out since the record was last emptied.
    QByteArray sent() const { return port.sent(); }
    QString panelText() const { return w.frameError->state().text(); }
    QString panelTitle() const { return w.frameError->state().title(); }
    bool panelShown() const { return w.frameError->state().visible(); }
    frmTerm *term() const { return terminal.window(); }
};
