#pragma once
// What the parts of the unit link share: the program state, the main
// window's widgets, the settings, the operator dialogs, the port and the
// clock, plus the link's own parts once they exist. Hooks into the other
// subsystems are set by the main window; an unset hook does nothing.
#include "iport.h"

#include "core/messagekind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct SharedState;
struct MainWidgets;
class SettingsStore;
class Dialogs;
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

    // A failure: it stays until OK ("Task Done" is a notice).
    void ShowError(const QString &msg, long code, const QString &title);
    // A note that just informs: it goes once it could be read.
    void ShowNote(const QString &msg, const QString &title);
    // Takes back a message shown earlier that has proved untrue.
    void WithdrawError(const QString &msg);
    // A message that lives as long as `cause` (a key of the cause namespace
    // below): WithdrawCause or TurnCause with the same key takes it away.
    void Post(const Said &said, const QString &cause);
    // A message that something waits: withdrawn by its owner once it has
    // happened, turned into `then` (a failure) when `ticks` heartbeat ticks
    // pass first.
    void PostWaiting(const Said &said, const QString &cause, long ticks, const Said &then);
    // True when a message of `cause` was shown.
    bool WithdrawCause(const QString &cause);
    void TurnCause(const QString &cause, const Said &now);
};

// The causes that messages are posted under, so that whoever sees the cause
// go takes them away.
namespace cause {
// The port is closed: its open failed, or the line was lost, or a search
// found no port. Taken away when the line is back (LineBack).
inline const QString kLineDown = QStringLiteral("line down");
// The unit has not answered for a while. Taken away when it answers.
inline const QString kUnitSilent = QStringLiteral("unit silent");
// The unit's word on a picture that went out whole is awaited after the
// send has ended (a CANCEL came too late to stop it). Taken away by the
// word; turned into the failure that it did not come.
inline const QString kStoreWord = QStringLiteral("store word");
// A row's scheduled TAKE switch waits for the line. Taken away when the
// switch goes out; turned into a failure when it will not.
QString ScheduledSwitch(int row);
} // namespace cause

// Once the line is back (the port open and the link ready): the messages
// that the line is down are taken away, with a short note that it is back
// ("The line to COM3 is back."), and the controls not sent meanwhile are
// settled (SettleNotSent, whose note then says it instead).
void LineBack(LinkContext &ctx);
// "The line to COM3 is back."
QString LineBackNote(int com);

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

// Why the port is closed, as far as the program knows: kNoValidPortText
// when no port is chosen (com 0); else the words of the port's last open
// error (`error`, for COMcom: its device is not there, its path is a file
// or folder of `kind`, another process holds it, it is closed to this user
// or failed for `detail`); else (the port opened last time and has been
// closed since) that the line was lost.
QString PortClosedWords(int com, IPort::OpenError error, const QString &device, const QString &detail,
                        portmsg::PathKind kind = portmsg::PathKind::Other);
QString PortClosedWords(const LinkContext &ctx);
// A send that needs the port (a logo, the schedule, the clock), asked for
// while the port is closed: true, with a beep and, under "Communication
// Error!", kNoValidPortText when no port is chosen, else "<what> was not
// sent: " and the port's words (PortClosedWords).
bool RefusedPortClosed(LinkContext &ctx, const QString &what);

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
// The unit is sending a logo back, or is about to: a request went out and
// its answer is being received, or an HD stream has ended and waits for its
// conversion (taken at the next reply line).
bool UploadUnderWay(const SharedState &state);
// A logo transfer (a send, the text export, an upload from the unit) asked
// for while another runs, in either direction: true, with the note of
// RefusedDuringTransfer, when `what` must not start. One transfer at a time
// keeps the bar, the status line and an upload's save window to the one
// that runs.
bool RefusedTransferStart(LinkContext &ctx, const QString &what);
// A control whose command could not go out because the line is down (or no
// port is chosen): the control shows again what was last sent or reported,
// and the operator is told here. The controls of one outage are one message
// under kNotSentTitle that names each once (NotSentNote); it stays until OK
// or until the line is back (the port open and the link ready), when the
// heartbeat settles it (SettleNotSent): it then says what was not sent while
// the line was down and goes once it could be read. The next outage starts a
// message of its own.
void TellNotSent(const SharedState &state, MainWidgets &w, const QString &what);
void SettleNotSent(LinkContext &ctx);
inline const QString kNotSentTitle = QStringLiteral("Not Sent");
// "Not sent, the line to COM14 is down: TAKE, Mix Ratio. ..." (com > 0), or
// "Not sent, no COM port is selected: TAKE. ..." (com 0).
QString NotSentNote(int com, const QStringList &items);
// The same once the line is back: "Not sent while the line to COM14 was
// down: TAKE, Mix Ratio. ..."
QString NotSentSettled(int com, const QStringList &items);

// "TAKE refused: a logo transfer is running. Try again when it has ended."
// for one; "Refused while a logo transfer is running: TAKE, Fade Speed. Try
// again when it has ended." for more.
QString RefusedNote(const QStringList &refused);
