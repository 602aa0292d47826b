#pragma once
// What the parts of the unit link share: the program state, the main
// window's widgets, the settings, the operator dialogs, the port and the
// clock, plus the link's own parts once they exist. Hooks into the other
// subsystems are set by the main window; an unset hook does nothing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct SharedState;
struct MainWidgets;
class SettingsStore;
class Dialogs;
class IPort;
class ClockSource;

class Transport;
class PortManager;
class CommandBuilder;
class Heartbeat;

struct LinkContext {
    SharedState &state;
    MainWidgets &w;
    SettingsStore &settings;
    Dialogs &dialogs;
    IPort &port;
    ClockSource &clock;

    Transport *transport = nullptr;   // SendCom, RecvData
    PortManager *ports = nullptr;     // StartCom, DetermineValidPorts, COM menu
    CommandBuilder *commands = nullptr; // CmdTree
    Heartbeat *heartbeat = nullptr;   // tmr_Delay_Timer

    // Hooks into the other subsystems.
    std::function<void(const QByteArray &line)> ProcessData{};
    std::function<void(const QByteArray &chunk)> QNDL_Upload_do{};
    std::function<void(const QByteArray &block)> Save_Picture{};
    std::function<void(const QByteArray &text)> TerminalEcho{};
    std::function<void()> ShowLogoPreview{};

    void ShowError(const QString &msg, long code, const QString &title);
    // Takes back a message shown earlier that has proved untrue.
    void WithdrawError(const QString &msg);
};

// Hands `text` to SendCom and tells whether it went out. When the port is
// closed and cannot be opened nothing does, and the operator is told so
// under "Communication Error!": "<notDone>: <why>. <fix>, then <again>."
// (for example notDone "The QNDL clock was not set", again "send the time
// again"). False when it was told.
bool SendOrTell(LinkContext &ctx, const QByteArray &text, const QString &notDone, const QString &again);

// Logo sends, the schedule and the clock go out only while the link is ready
// (it becomes ready about 2 s after the port opened, and not ready again
// when the port fails). True, with the reason and what to do under
// "Communication Error!", when it is not: "<what> was not sent: ...".
bool RefusedLinkNotReady(LinkContext &ctx, const QString &what);
inline const QString kNoValidPortText = QStringLiteral("No Valid COM Port Selected");

// While a logo transfer runs, nothing may splice bytes into it: a sender
// asks here first. True (with a note in the panel) when `what` must not run.
// The notes of one transfer are one line under kRefusedTitle that names
// everything refused (RefusedNote); the heartbeat closes it when the
// transfer has ended, so the next transfer's refusals start a line of their
// own.
bool RefusedDuringTransfer(LinkContext &ctx, const QString &what);
// The same for the parts of the window that do not hold the link.
bool RefusedDuringTransfer(const SharedState &state, MainWidgets &w, const QString &what);
inline const QString kRefusedTitle = QStringLiteral("Refused During Transfer");
// "TAKE refused: a logo transfer is running. Try again when it has ended."
// for one; "Refused while a logo transfer is running: TAKE, Fade Speed. Try
// again when it has ended." for more.
QString RefusedNote(const QStringList &refused);
