#include "schedulesend.h"

#include "schedulerules.h"

#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/iport.h"
#include "link/linkcontext.h"
#include "link/transport.h"
#include "link/unitword.h"

#include <QAction>

ScheduleSend::ScheduleSend(LinkContext &ctx) : ctx_(ctx) {}

void ScheduleSend::connectControls()
{
    if (QAction *a = ctx_.w.mnu_send_timing_schedule)
        QObject::connect(a, &QAction::triggered, a, [this] { mnu_send_timing_schedule_Click(); });
}

void ScheduleSend::mnu_send_timing_schedule_Click()
{
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Send Timing Schedule")))
        return;
    if (RefusedPortClosed(ctx_, QStringLiteral("The timing schedule")))
        return;
    const auto answer = ctx_.dialogs.message(QStringLiteral("Are You Sure?"),
                                             QStringLiteral("Are you sure you want to update the timing schedule"),
                                             QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // The box is modal: a transfer may have begun, or the link gone, meanwhile.
    if (RefusedLinkNotReady(ctx_, QStringLiteral("The timing schedule")))
        return;
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Send Timing Schedule")))
        return;
    const QByteArray command = schedule::ScheduleCommand(ctx_.state);
    // The unit says "KZTIM" once it has stored the table; without it the
    // operator is told, when the wait has run out, that it did not confirm.
    if (ctx_.transport && ctx_.transport->SendCom(command))
        unitword::Await(ctx_, unitword::Word::Schedule, command.size());
}
