/*
 * Runs the two clock menu items against the shared link context. Each item checks the transfer
 * state (the clock item checks the port and link first), asks the operator through dialogs, then
 * sends one command through the context's transport. The clock dialog's choice is read back from
 * SharedState::DialogAnswer, and while the dialog is open its nudges go out through SendNudge. The
 * daylight-saving item stores the two typed rules in the settings and builds its command from the
 * stored values.
 */
#include "clockmenus.h"

#include "clockcommand.h"
#include "dstrules.h"
#include "frmtimeset.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/flagguard.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/iport.h"
#include "link/linkcontext.h"
#include "link/transport.h"
#include "link/unitword.h"

#include <QAction>
#include <QMainWindow>

namespace {

const QString kNote = QStringLiteral("Note!");

} // namespace

ClockMenus::ClockMenus(LinkContext &ctx) : ctx_(ctx)
{
    runTimeSet = [](frmTimeSet &dlg) { dlg.exec(); };
}

void ClockMenus::connectControls()
{
    MainWidgets &w = ctx_.w;
    // Either action may be absent from the window, so each one is connected only when present.
    if (w.mnu_send_time_date)
        QObject::connect(w.mnu_send_time_date, &QAction::triggered, [this] { mnu_send_time_date_Click(); });
    if (w.mnu_dst_setup)
        QObject::connect(w.mnu_dst_setup, &QAction::triggered, [this] { mnu_dst_setup_Click(); });
}

void ClockMenus::send(const QByteArray &text)
{
    // With no transport the text is dropped.
    if (ctx_.transport)
        ctx_.transport->SendCom(text);
}

void ClockMenus::mnu_send_time_date_Click()
{
    SharedState &st = ctx_.state;
    // The port, the link and then a running transfer are checked in that order, so the operator
    // hears only of the first obstacle.
    if (RefusedPortClosed(ctx_, QStringLiteral("The time")))
        return;
    if (RefusedLinkNotReady(ctx_, QStringLiteral("The time")))
        return;
    const QString what = QStringLiteral("Setting the QNDL clock");
    if (RefusedDuringTransfer(ctx_, what))
        return;

    // An offset that clamping would change, such as 45, is out of range. The note tells the
    // operator that the dialog starts at 30 instead.
    if (st.ClockAdjust != clockrules::ClampOffset(st.ClockAdjust)) {
        // A hand-edited setting: say so rather than let the slider change it
        // unseen.
        ctx_.dialogs.message(
            kNote,
            QStringLiteral("The stored clock offset, %1 seconds, lies outside the range of -30 to 30 seconds. "
                           "The clock dialog starts at %2 seconds: \"Set QNDL Clock\" uses that offset and "
                           "\"Save Offset\" stores it.")
                .arg(numtext::Plain(st.ClockAdjust), numtext::Plain(clockrules::ClampOffset(st.ClockAdjust))),
            QMessageBox::Ok, QMessageBox::Information);
    }

    {
        // The dialog lives only in this block. While it is open, each nudge it asks for goes out
        // at once through SendNudge.
        frmTimeSet dlg(st, ctx_.settings, [this](bool sooner) { SendNudge(sooner); }, ctx_.w.window);
        runTimeSet(dlg);
    }

    // Y sets the clock and C clears it. Any other answer, including an empty one, leaves the clock
    // unchanged.
    const QString answer = st.DialogAnswer;
    if (answer == QLatin1String("Y") || answer == QLatin1String("C")) {
        // A transfer may have started while the dialog was open, so the check is repeated before
        // anything is built.
        if (RefusedDuringTransfer(ctx_, what))
            return;
        const bool set = answer == QLatin1String("Y");
        // The instant is taken when the command goes out, not when the
        // dialog opened.
        const QByteArray command = set
            ? clockrules::ClockCommand(clockrules::ShiftedInstant(ctx_.clock.now(), st.ClockAdjust))
            : clockrules::ClearClockCommand();
        // When SendOrTell reports failure, no confirmation is awaited and no note is shown.
        if (!SendOrTell(ctx_, command, QStringLiteral("The QNDL clock was not set"),
                        QStringLiteral("send the time again")))
            return;
        // The unit says "KZCLK" once its clock is set; without it the
        // operator is told, after this note, that it did not confirm.
        unitword::Await(ctx_, unitword::Word::Clock, command.size());
        ctx_.ShowNote(set ? QStringLiteral("Time set with New offset.")
                          : QStringLiteral("QNDL clock cleared to 00:00:00 on 2000-01-01."),
                      kNote);
    } else {
        ctx_.ShowNote(QStringLiteral("Time Not Changed"), kNote);
    }
}

void ClockMenus::SendNudge(bool sooner)
{
    // During a transfer, neither part of the nudge is sent.
    if (RefusedDuringTransfer(ctx_, QStringLiteral("The clock nudge")))
        return;
    // Should the port make the send wait, the heartbeat still runs: with
    // traffic suspended it sends no poll between the two parts.
    FlagGuard quiet(ctx_.state.SuspendTraffic);
    send(clockrules::NudgeCommand(sooner));
    send(clockrules::NudgeTrailer());
}

void ClockMenus::mnu_dst_setup_Click()
{
    SharedState &st = ctx_.state;
    SettingsStore &settings = ctx_.settings;
    const QString what = QStringLiteral("Sending the daylight saving rules");
    // Only a running transfer is checked before the prompts.
    if (RefusedDuringTransfer(ctx_, what))
        return;

    const QString springKey = QStringLiteral("DST_SpringDate");
    const QString fallKey = QStringLiteral("DST_FallDate");
    // A rule that was never stored reads as the default, and it becomes the prompt's prefilled
    // input.
    st.DstSpringRule = settings.get(springKey, dstrules::DefaultSpringRule());
    st.DstFallRule = settings.get(fallKey, dstrules::DefaultFallRule());

    st.DialogQuestion = dstrules::SpringQuestion();
    st.DialogInput = st.DstSpringRule;
    st.DialogWidthTwips = 9000;
    ctx_.dialogs.EnterData(st);
    // Both prompts are answered before either answer is checked.
    const QString a = dstrules::TrimBlanks(st.DialogAnswer);

    st.DialogQuestion = dstrules::FallQuestion();
    st.DialogInput = st.DstFallRule;
    st.DialogWidthTwips = 9000;
    ctx_.dialogs.EnterData(st);
    const QString b = dstrules::TrimBlanks(st.DialogAnswer);

    // The spring answer is checked and stored before the fall answer is checked. A refused fall
    // answer therefore still leaves a new spring rule saved.
    for (const auto &[answer, fall] : {std::pair{a, false}, std::pair{b, true}}) {
        QString problem = dstrules::CheckAnswer(answer, fall);
        // A rule no command can be made from is refused now, not stored to be
        // refused at every send.
        if (problem.isEmpty())
            problem = dstrules::CheckEncodable(answer, fall);
        if (!problem.isEmpty()) {
            ctx_.ShowError(problem, 0, dstrules::FormatErrorTitle());
            return;
        }
        const QString &stored = fall ? st.DstFallRule : st.DstSpringRule;
        // An empty answer keeps the stored rule, and an unchanged answer is not written again.
        if (!answer.isEmpty() && answer != stored)
            settings.save(fall ? fallKey : springKey, answer);
    }

    // The settings are read again here, so the command carries the rules just saved. A stored rule
    // that was never retyped may still be refused at this point.
    const dstrules::Built built = dstrules::DstCommand(settings.get(springKey, dstrules::DefaultSpringRule()),
                                                       settings.get(fallKey, dstrules::DefaultFallRule()));
    if (built.command.isEmpty()) {
        ctx_.ShowError(built.refusal, 0, dstrules::FormatErrorTitle());
        return;
    }
    // Checked once more, since a transfer may have begun while the prompts were open.
    if (RefusedDuringTransfer(ctx_, what))
        return;
    SendOrTell(ctx_, built.command, QStringLiteral("The daylight saving rules were not sent to the unit"),
               QStringLiteral("use Daylight Saving Time Setup again"));
}
