#include "linkcontext.h"

#include "core/errorpanel.h"
#include "core/mainwidgets.h"

void LinkContext::ShowError(const QString &msg, long code, const QString &title)
{
    if (w.frameError)
        w.frameError->ShowError(msg, code, title);
}
