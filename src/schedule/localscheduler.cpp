#include "localscheduler.h"

#include "forecolour.h"
#include "schedulerules.h"

#include "core/clock.h"
#include "core/colour.h"
#include "core/failure.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/iport.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// The control of a slot, or null when the slot has none (above 15, below 0).
template <typename Array>
auto *control(const Array &a, long index)
{
    return (index >= 0 && index < long(a.size())) ? a[size_t(index)] : nullptr;
}

} // namespace

LocalScheduler::LocalScheduler(LinkContext &ctx, QTimer *tmrSchedule, Hooks h)
    : hooks(std::move(h)), ctx_(ctx), timer_(tmrSchedule)
{
}

void LocalScheduler::connectControls()
{
    if (timer_)
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tmrSchedule_Timer(); });
    if (QAction *a = ctx_.w.mnuScheduleOnOff) {
        QObject::connect(a, &QAction::triggered, a, [this, a](bool checked) {
            // The handler alone decides the check mark.
            a->setChecked(!checked);
            mnuScheduleOnOff_Click();
        });
    }
}

void LocalScheduler::SetTimer(bool on)
{
    if (!timer_)
        return;
    if (on)
        timer_->start();
    else
        timer_->stop();
}

void LocalScheduler::tmrSchedule_Timer()
{
    try {
        LookAheadPhase = !LookAheadPhase;
        Scan_Schedule();
        if (QLabel *l = ctx_.w.lblRunning) {
            const quint32 now = schedule::foreColour(l);
            schedule::setForeColour(l, now != colour::Yellow ? colour::Yellow : colour::Blue);
        }
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("tmrSchedule_Timer"));
    }
}

bool LocalScheduler::lineUp() const
{
    return ctx_.port.isOpen() && ctx_.state.LinkReady;
}

bool LocalScheduler::transferRunning() const
{
    const SharedState &st = ctx_.state;
    return st.LogoTransferRunning || st.SDUploadMode || st.HDUploadMode;
}

bool LocalScheduler::send(int selector, QByteArray parameter)
{
    // While the port is closed or still settling, a command could only fail
    // (and make SendCom look the port up once more): the switch stays due
    // and goes out in the first pass after the link is ready. The heartbeat
    // alone reopens a lost port.
    if (!lineUp())
        return false;
    return hooks.CmdTree && hooks.CmdTree(selector, parameter);
}

bool LocalScheduler::selectLogo(int logo, QString &mark)
{
    mark = QStringLiteral("x5a");
    MainWidgets &w = ctx_.w;
    // Not sent, not selected: SchedUnitLogo keeps the logo the unit has, so
    // the next pass tries again.
    if (!send(kLogoSelect, QByteArray::number(logo).rightJustified(2, '0')))
        return false;
    if (SchedUnitLogo == 0)
        SchedUnitLogo = 1;
    // Slots above 15 have no button, lamp or menu item: only those are skipped.
    schedule::setForeColour(control(w.optLOGO, SchedUnitLogo), colour::White);
    schedule::setForeColour(control(w.optLOGO, logo), colour::Green);
    if (QAction *item = control(w.mnuLogoSel, SchedUnitLogo))
        item->setChecked(false);
    SchedUnitLogo = logo;
    if (QAction *item = control(w.mnuLogoSel, logo))
        item->setChecked(true);
    if (hooks.optLOGO_Click)
        hooks.optLOGO_Click(logo);
    return true;
}

void LocalScheduler::retryDueLogo(QString &mark)
{
    const SharedState &st = ctx_.state;
    if (dueLogo_ == 0 || dueLogo_ == SchedUnitLogo || transferRunning()
        || !schedule::ScheduledLogoRuns(dueLogo_, st.UnitModel))
        return;
    if (selectLogo(int(dueLogo_), mark))
        dueLogo_ = 0;
}

bool LocalScheduler::switchTake(int row, bool on, QString &mark)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    const long logo = st.SchedLogo[row];
    mark = on ? QStringLiteral("x5d") : QStringLiteral("x7");
    // Nothing may splice into a logo transfer or an upload. The switch stays
    // due and goes out in the first pass after the transfer; the operator is
    // told once, and the note goes when the switch has gone out.
    if (transferRunning()) {
        if (!waiting_[size_t(row)]) {
            waiting_[size_t(row)] = true;
            // Not a refusal for the operator to act on: the scheduler
            // itself sends the switch once the line is free. A TAKE
            // pressed meanwhile would be toggled back by it.
            ctx_.Post({QStringLiteral("Scheduled TAKE %1 for row %2 waits: a logo transfer is running. The "
                                      "scheduler sends it when the transfer has ended; do not press TAKE "
                                      "meanwhile.")
                           .arg(on ? QStringLiteral("on") : QStringLiteral("off"))
                           .arg(row + 1),
                       QStringLiteral("Note!"), MessageKind::Waiting},
                      cause::ScheduledSwitch(row));
        }
        return false;
    }
    // A TAKE on that could not go out on time goes out as it would have: the
    // row's logo first when the look-ahead could not select it.
    if (on && logoOwed_[size_t(row)] && logo != SchedUnitLogo && !selectLogo(int(logo), mark))
        return false;
    mark = on ? QStringLiteral("x5d") : QStringLiteral("x7");
    // A command that did not go out (held, the terminal paused, no port)
    // leaves the row as it was: the next pass tries again.
    if (!send(on ? kTakeOn : kTakeOff, QByteArray()))
        return false;
    if (on)
        logoOwed_[size_t(row)] = false;
    settleWait(row, true);
    if (on) {
        mark = QStringLiteral("x5a");
        QFrame *lamp = control(w.Shape1, logo);
        colour::setBackColour(lamp, colour::Red);
        mark = QStringLiteral("x5b");
        if (lamp)
            lamp->show();
        mark = QStringLiteral("x5d");
    } else if (QFrame *lamp = control(w.Shape1, logo)) {
        colour::setBackColour(lamp, colour::ButtonFace);
        lamp->hide();
    }
    st.SchedTakeOn[row] = on;
    colour::setBackColour(w.optTAKE, on ? colour::Green : colour::ButtonFace);
    return true;
}

void LocalScheduler::settleWait(int row, bool wentOut)
{
    if (!waiting_[size_t(row)])
        return;
    waiting_[size_t(row)] = false;
    const QString key = cause::ScheduledSwitch(row);
    if (wentOut) {
        ctx_.WithdrawCause(key);
        return;
    }
    // The row no longer needs the switch that waited: it never reached the unit.
    const bool on = !ctx_.state.SchedTakeOn[row];
    ctx_.TurnCause(key,
                   {on ? QStringLiteral("Scheduled TAKE on for row %1 was not sent: a logo transfer held the line "
                                        "until the row was no longer due on.")
                             .arg(row + 1)
                       : QStringLiteral("Scheduled TAKE off for row %1 was not sent: a logo transfer held the line "
                                        "until the row was due on again.")
                             .arg(row + 1),
                    QStringLiteral("Task incomplete")});
}

void LocalScheduler::withdrawWaitNotes()
{
    for (int row = 0; row < int(waiting_.size()); ++row) {
        if (waiting_[size_t(row)])
            ctx_.WithdrawCause(cause::ScheduledSwitch(row));
        waiting_[size_t(row)] = false;
    }
}

void LocalScheduler::tellSkipped(int row)
{
    const SharedState &st = ctx_.state;
    Told &told = toldSkipped_[size_t(row)];
    if (told.logo == st.SchedLogo[row] && told.model == st.UnitModel)
        return;
    told = {st.SchedLogo[row], st.UnitModel};
    ctx_.ShowError(
        schedule::SkippedRowMessage(row, st.SchedStart[row], st.SchedLogo[row], st.UnitModel,
                                    ctx_.settings.placeText()),
        0,
        QStringLiteral("Scan_Schedule x5a"));
}

int LocalScheduler::Scan_Schedule()
{
    SharedState &st = ctx_.state;
    QString mark = QStringLiteral("x0");
    try {
        // One reading of the clock: the day and the time belong together.
        const schedule::DayTime at = schedule::EvaluationTime(ctx_.clock.now(), st.SyncAdjust, LookAheadPhase);
        if (LookAheadPhase)
            dueLogo_ = 0; // this pass finds again what is due
        else
            retryDueLogo(mark); // the logo before any TAKE of this pass
        for (int row = 0; row <= SharedState::tblsiz; ++row) {
            mark = QStringLiteral("x0");
            bool active = schedule::RowActive(st, row, at);
            mark = QStringLiteral("x4");
            const long logo = st.SchedLogo[row];
            // A logo the unit has no store for (or, while no model is known,
            // one without a slot of its own) is never selected and its row
            // never switched: the row counts as not active (a TAKE it left on
            // under another model is switched off), and the rows after it run.
            // While no model is known the slot selector does nothing, but the
            // logo select and TAKE still go out.
            const bool runs = schedule::ScheduledLogoRuns(logo, st.UnitModel);
            if (runs)
                toldSkipped_[size_t(row)] = {}; // mended: a new fault is told again
            if (active && !runs) {
                mark = QStringLiteral("x5a");
                tellSkipped(row);
                active = false;
            }
            if (LookAheadPhase) {
                // A running transfer must not see the slot change under it:
                // the selection waits for the first pass after it, as does
                // one that did not go out; the row's TAKE on, when it comes,
                // brings it along.
                if (!active)
                    continue;
                if (logo == SchedUnitLogo) {
                    logoOwed_[size_t(row)] = false;
                    continue;
                }
                const bool selected = !transferRunning() && selectLogo(int(logo), mark);
                logoOwed_[size_t(row)] = !selected;
                dueLogo_ = selected ? 0 : logo;
                continue;
            }
            // The row is as it should be: a switch that waited is past.
            if (active == st.SchedTakeOn[row])
                settleWait(row, false);
            if (active) {
                mark = QStringLiteral("x5");
                if (!st.SchedTakeOn[row])
                    switchTake(row, true, mark);
                if (editor_) {
                    mark = QStringLiteral("x6");
                    editor_->ColourRow(row, colour::Yellow, colour::WindowBack);
                }
            } else {
                mark = QStringLiteral("x7");
                if (st.SchedTakeOn[row])
                    switchTake(row, false, mark);
                if (editor_) {
                    const bool runnable = runs && st.SchedStart[row] >= 0;
                    mark = runnable ? QStringLiteral("x8") : QStringLiteral("x9");
                    editor_->ColourRow(row, colour::WindowBack, runnable ? colour::Yellow : colour::WindowBack);
                }
            }
        }
        return 0;
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("Scan_Schedule ") + mark);
        return -1;
    }
}

void LocalScheduler::mnuScheduleOnOff_Click()
{
    try {
        SharedState &st = ctx_.state;
        MainWidgets &w = ctx_.w;
        if (w.lblUpLoadStatus)
            w.lblUpLoadStatus->clear();
        st.SchedulerRunning = !st.SchedulerRunning;
        ctx_.settings.save(QStringLiteral("ScheduleOn"), numtext::BoolText(st.SchedulerRunning));
        if (w.mnuScheduleOnOff)
            w.mnuScheduleOnOff->setChecked(st.SchedulerRunning);
        SetTimer(st.SchedulerRunning);
        // Switched off, the scheduler sends nothing that waited.
        if (!st.SchedulerRunning)
            withdrawWaitNotes();
        if (w.lblRunning)
            w.lblRunning->setVisible(st.SchedulerRunning);
        for (int i = 1; i <= 4; ++i) {
            schedule::setForeColour(w.optLOGO[i], colour::White);
            if (w.Shape1[i])
                w.Shape1[i]->hide();
        }
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("mnuScheduleOnOff_Click"));
    }
}
