#include "linkcontext.h"

#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"

void LinkContext::ShowError(const QString &msg, long code, const QString &title)
{
    if (w.frameError)
        w.frameError->ShowError(msg, code, title);
}

bool RefusedDuringTransfer(LinkContext &ctx, const QString &what)
{
    return RefusedDuringTransfer(ctx.state, ctx.w, what);
}

bool RefusedDuringTransfer(const SharedState &state, MainWidgets &w, const QString &what)
{
    if (!state.LogoTransferRunning)
        return false;
    if (w.frameError)
        w.frameError->ShowError(
            what + QStringLiteral(" refused: a logo transfer is running. Try again when it has ended."), 0,
            QStringLiteral("Note!"));
    return true;
}
