#include "linkcontext.h"

#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "iport.h"
#include "transport.h"

#include <QStringList>

void LinkContext::ShowError(const QString &msg, long code, const QString &title)
{
    if (w.frameError)
        w.frameError->ShowError(msg, code, title);
}

void LinkContext::WithdrawError(const QString &msg)
{
    if (w.frameError)
        w.frameError->withdraw(msg);
}

bool SendOrTell(LinkContext &ctx, const QByteArray &text, const QString &notDone, const QString &again)
{
    if (ctx.transport)
        ctx.transport->SendCom(text);
    if (ctx.port.isOpen())
        return true;
    const QString why = ctx.state.CommPortNo == 0
        ? QStringLiteral("no COM port is selected. Choose the unit's port in the Com Select menu")
        : QStringLiteral("the COM port could not be opened. Check the cable and the port");
    ctx.ShowError(notDone + QStringLiteral(": ") + why + QStringLiteral(", then ") + again + QLatin1Char('.'), 0,
                  QStringLiteral("Communication Error!"));
    return false;
}

bool RefusedLinkNotReady(LinkContext &ctx, const QString &what)
{
    if (ctx.state.LinkReady)
        return false;
    const QString why = ctx.port.isOpen()
        ? QStringLiteral("the COM port has only just been opened and the link is not ready yet. Try again in a few "
                         "seconds")
        : QStringLiteral("the COM port is not open. Check the cable and choose the unit's port in the Com Select "
                         "menu, then try again");
    ctx.dialogs.beep();
    ctx.ShowError(what + QStringLiteral(" was not sent: ") + why + QLatin1Char('.'), 0,
                  QStringLiteral("Communication Error!"));
    return true;
}

bool RefusedDuringTransfer(LinkContext &ctx, const QString &what)
{
    return RefusedDuringTransfer(ctx.state, ctx.w, what);
}

QString RefusedNote(const QStringList &refused)
{
    if (refused.size() == 1)
        return refused.first() + QStringLiteral(" refused: a logo transfer is running. Try again when it has ended.");
    return QStringLiteral("Refused while a logo transfer is running: %1. Try again when it has ended.")
        .arg(refused.join(QStringLiteral(", ")));
}

bool RefusedDuringTransfer(const SharedState &state, MainWidgets &w, const QString &what)
{
    if (!state.LogoTransferRunning)
        return false;
    if (w.frameError) {
        // Every refusal of one transfer in one line, each thing named once.
        QStringList refused = w.frameError->state().openFold(kRefusedTitle);
        if (!refused.contains(what))
            refused << what;
        w.frameError->ShowFold(RefusedNote(refused), refused, kRefusedTitle);
    }
    return true;
}
