#pragma once
// The diagnostics menu and the terminal on the link's parts, an in-memory
// port and a main window's widgets, with the logo transfer attached. The
// heartbeat is driven tick by tick (by the test, and by every wait).
#include "linkrig.h"

#include "diag/diagmenu.h"
#include "diag/frmterm.h"
#include "diag/terminalmenu.h"
#include "link/commandbuilder.h"
#include "link/replyinterpreter.h"
#include "logo/bitmap.h"
#include "logo/logotransfer.h"

#include <functional>
#include <map>
#include <memory>

struct DiagRig : LinkRig {
    CommandBuilder commands;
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

    // Port 1 present, opened and the link ready; the record emptied.
    void makeReady();
    void ticks(int n);
    // An SD picture of 32 or 64 rows in slot 1, selected.
    void sdPicture(int rows);
    // The bytes that went out since the record was last emptied.
    QByteArray sent() const { return port.sent(); }
    frmTerm *term() const { return terminal.window(); }
};
