/*
 * Words the link gives the operator through the error panel: forwarders that do nothing without a
 * panel, texts that say why a port is closed, and checks that refuse a request while the port is
 * closed, the link is not ready or a logo transfer runs. Refused and unsent items are gathered
 * into one fold per title, and LineBack withdraws the line-down cause and rewords the unsent fold
 * as settled.
 */
#include "linkcontext.h"

#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "iport.h"
#include "portmessages.h"
#include "transport.h"

#include "core/numtext.h"

#include <QStringList>

namespace {

// "<head>: <items>. <tail>"
QString Listing(const QString &head, const QStringList &items, const QString &tail)
{
    // Listing("Not sent", {"Volume", "Time"}, "Try again.") gives "Not sent: Volume, Time. Try
    // again."; an empty list leaves nothing between the colon and the period.
    return head + QStringLiteral(": ") + items.join(QStringLiteral(", ")) + QStringLiteral(". ") + tail;
}

// Adds `what` to the open fold under `title` (each item named once) and
// shows the fold as `note` words its items.
void Gather(MainWidgets &w, const QString &title, const QString &what,
            const std::function<QString(const QStringList &)> &note)
{
    if (!w.frameError)
        return;
    // The fold's current items are read back and the new one appended unless present, so note
    // rewords the whole list each time and a repeated item is named once.
    QStringList items = w.frameError->state().openFold(title);
    if (!items.contains(what))
        items << what;
    w.frameError->ShowFold(note(items), items, title);
}

} // namespace

// Each forwarder from here to TurnCause drops its message when the window has no error panel;
// WithdrawCause then returns false.
void LinkContext::ShowError(const QString &msg, long code, const QString &title)
{
    if (w.frameError)
        w.frameError->ShowError(msg, code, title);
}

void LinkContext::ShowNote(const QString &msg, const QString &title)
{
    if (w.frameError)
        w.frameError->ShowNote(msg, title);
}

void LinkContext::WithdrawError(const QString &msg)
{
    if (w.frameError)
        w.frameError->withdraw(msg);
}

void LinkContext::Post(const Said &said, const QString &cause)
{
    if (w.frameError)
        w.frameError->Post(said.msg, said.title, said.kind, cause);
}

void LinkContext::PostWaiting(const Said &said, const QString &cause, long ticks, const Said &then)
{
    if (w.frameError)
        w.frameError->PostWaiting(said.msg, said.title, cause, ticks, then);
}

bool LinkContext::WithdrawCause(const QString &cause)
{
    return w.frameError && w.frameError->WithdrawCause(cause);
}

void LinkContext::TurnCause(const QString &cause, const Said &now)
{
    if (w.frameError)
        w.frameError->TurnCause(cause, now);
}

QString cause::ScheduledSwitch(int row)
{
    return QStringLiteral("scheduled switch %1").arg(row);
}

QString PortClosedWords(int com, IPort::OpenError error, const QString &device, const QString &detail,
                        portmsg::PathKind kind)
{
    // An open error picks its portmsg text, NoAccess and Other sharing the open-failed text with
    // its detail; only None reaches the lost-or-silent text built below.
    switch (error) {
    case IPort::OpenError::None:
        break;
    case IPort::OpenError::NoDevice:
        return portmsg::NoDevice(com, device);
    case IPort::OpenError::NotDevice:
        return portmsg::NotADevice(com, device, kind);
    case IPort::OpenError::InUse:
        return portmsg::InUse(com);
    case IPort::OpenError::NoAccess:
    case IPort::OpenError::Other:
        return portmsg::OpenFailed(com, detail);
    }
    if (com <= 0)
        return kNoValidPortText;
    // For COM3 with an empty device name this gives "COM3 is closed: ..."; a known device is named
    // in brackets after the number.
    QString text = QStringLiteral("COM") + numtext::Plain(com);
    if (!device.isEmpty())
        text += QStringLiteral(" (%1)").arg(device);
    return text + QStringLiteral(" is closed: the line to the unit was lost or fell silent. Check that the unit is "
                                 "powered and its cable plugged in: the port is opened again as soon as the device "
                                 "is there.");
}

QString PortClosedWords(const LinkContext &ctx)
{
    const int com = ctx.state.CommPortNo;
    if (com <= 0)
        return kNoValidPortText;
    // The last open error is this port's only when the last attempt was on it.
    const IPort::OpenError error =
        ctx.port.portNumber() == com ? ctx.port.lastOpenError() : IPort::OpenError::None;
    return PortClosedWords(com, error, ctx.port.deviceName(com), ctx.port.lastErrorText(), ctx.port.lastPathKind());
}

// True means refused: the port is closed, so the operator hears a beep and reads why; false lets
// the caller go on. With no port selected the text omits what was refused.
bool RefusedPortClosed(LinkContext &ctx, const QString &what)
{
    if (ctx.port.isOpen())
        return false;
    ctx.dialogs.beep();
    const QString text = ctx.state.CommPortNo <= 0 ? kNoValidPortText
                                                   : what + QStringLiteral(" was not sent: ") + PortClosedWords(ctx);
    ctx.ShowError(text, 0, QStringLiteral("Communication Error!"));
    return true;
}

bool SendOrTell(LinkContext &ctx, const QByteArray &text, const QString &notDone, const QString &again)
{
    // The port is looked at only after SendCom has run. CommPortNo 0 gets the Com Select hint; a
    // negative number takes the other branch, where PortClosedWords gives kNoValidPortText.
    if (ctx.transport)
        ctx.transport->SendCom(text);
    if (ctx.port.isOpen())
        return true;
    const QString told = ctx.state.CommPortNo == 0
        ? notDone + QStringLiteral(": no COM port is selected. Choose the unit's port in the Com Select menu, then ")
            + again + QLatin1Char('.')
        : notDone + QStringLiteral(": ") + PortClosedWords(ctx) + QStringLiteral(" Then ") + again + QLatin1Char('.');
    ctx.ShowError(told, 0, QStringLiteral("Communication Error!"));
    return false;
}

bool RefusedLinkNotReady(LinkContext &ctx, const QString &what)
{
    // A ready link passes; a closed port is refused with RefusedPortClosed's text; an open port
    // whose link is not ready is refused with the try-again text. Each refusal beeps once.
    if (ctx.state.LinkReady)
        return false;
    if (RefusedPortClosed(ctx, what))
        return true;
    ctx.dialogs.beep();
    ctx.ShowError(what
                      + QStringLiteral(" was not sent: the COM port has only just been opened and the link is not "
                                       "ready yet. Try again in a few seconds."),
                  0, QStringLiteral("Communication Error!"));
    return true;
}

bool RefusedDuringTransfer(LinkContext &ctx, const QString &what)
{
    return RefusedDuringTransfer(ctx.state, ctx.w, what);
}

QString RefusedNote(const QStringList &refused)
{
    // One item reads "Volume refused: ..."; two or more are joined, as "Refused while a logo
    // transfer is running: Volume, Time. ...".
    if (refused.size() == 1)
        return refused.first() + QStringLiteral(" refused: a logo transfer is running. Try again when it has ended.");
    return QStringLiteral("Refused while a logo transfer is running: %1. Try again when it has ended.")
        .arg(refused.join(QStringLiteral(", ")));
}

bool RefusedDuringTransfer(const SharedState &state, MainWidgets &w, const QString &what)
{
    if (!state.LogoTransferRunning)
        return false;
    // Every refusal of one transfer in one line, each thing named once.
    Gather(w, kRefusedTitle, what, RefusedNote);
    return true;
}

bool UploadUnderWay(const SharedState &state)
{
    // Also true with both upload modes off whenever UploadRxCount is below zero.
    return state.SDUploadMode || state.HDUploadMode || state.UploadRxCount < 0;
}

bool RefusedTransferStart(LinkContext &ctx, const QString &what)
{
    // Refuses during a logo transfer or any upload and gathers into the same fold as
    // RefusedDuringTransfer, so one note lists both kinds.
    if (!ctx.state.LogoTransferRunning && !UploadUnderWay(ctx.state))
        return false;
    Gather(ctx.w, kRefusedTitle, what, RefusedNote);
    return true;
}

QString NotSentNote(int com, const QStringList &items)
{
    // For COM2 with one item the note starts "Not sent, the line to COM2 is down: Volume." and
    // promises to close when the line is back.
    if (com <= 0)
        return Listing(QStringLiteral("Not sent, no COM port is selected"), items,
                       QStringLiteral("The controls show again what was last sent or reported. Choose the unit's "
                                      "port in the Com Select menu, then try again."));
    return Listing(QStringLiteral("Not sent, the line to COM%1 is down").arg(com), items,
                   QStringLiteral("The controls show again what was last sent or reported. Check the unit's cable "
                                  "and power and the port; this note closes when the line is back."));
}

QString NotSentSettled(int com, const QStringList &items)
{
    if (com <= 0)
        return Listing(QStringLiteral("Not sent while no COM port was selected"), items,
                       QStringLiteral("The line is ready now: do again what is still wanted."));
    return Listing(QStringLiteral("Not sent while the line to COM%1 was down").arg(com), items,
                   QStringLiteral("The line is back: do again what is still wanted."));
}

void TellNotSent(const SharedState &state, MainWidgets &w, const QString &what)
{
    // Every control of one outage in one message, each named once.
    const int com = state.CommPortNo;
    Gather(w, kNotSentTitle, what, [com](const QStringList &items) { return NotSentNote(com, items); });
}

void SettleNotSent(LinkContext &ctx)
{
    ErrorPanel *panel = ctx.w.frameError;
    // Settles only while a panel exists, the link is ready and the port is open; an empty not-sent
    // fold is left as it is.
    if (!panel || !ctx.state.LinkReady || !ctx.port.isOpen())
        return;
    const QStringList items = panel->state().openFold(kNotSentTitle);
    if (!items.isEmpty())
        panel->settleFold(kNotSentTitle, NotSentSettled(ctx.state.CommPortNo, items));
}

QString LineBackNote(int com)
{
    return QStringLiteral("The line to COM%1 is back.").arg(com);
}

void LineBack(LinkContext &ctx)
{
    ErrorPanel *panel = ctx.w.frameError;
    if (!panel || !ctx.state.LinkReady || !ctx.port.isOpen())
        return;
    // Read before SettleNotSent runs, so it tells whether unsent items were waiting; only a
    // withdrawn line-down cause with none of them earns the separate line-back note.
    const bool notSent = !panel->state().openFold(kNotSentTitle).isEmpty();
    const bool wasDown = panel->WithdrawCause(cause::kLineDown);
    SettleNotSent(ctx);
    // The settled "Not Sent" note says that the line is back.
    if (wasDown && !notSent)
        panel->ShowNote(LineBackNote(ctx.state.CommPortNo), QStringLiteral("Note!"));
}
