#include "heartbeat.h"

#include "commandbuilder.h"
#include "iport.h"
#include "linepacer.h"
#include "linkcontext.h"
#include "portmanager.h"
#include "transport.h"
#include "unitword.h"

#include "core/failure.h"
#include "core/numtext.h"
#include "core/clock.h"
#include "core/colour.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>

#include <exception>

Heartbeat::Heartbeat(LinkContext &ctx, QObject *parent) : QObject(parent), ctx_(ctx)
{
    ctx_.heartbeat = this;
    timer_.setInterval(kIntervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Heartbeat::tmr_Delay_Timer);
}

Heartbeat::~Heartbeat()
{
    if (ctx_.heartbeat == this)
        ctx_.heartbeat = nullptr;
}

void Heartbeat::start()
{
    timer_.start();
}

void Heartbeat::stop()
{
    timer_.stop();
}

template <typename F>
void Heartbeat::duty(F &&fn)
{
    try {
        fn();
    } catch (...) {
        const QString text = DescribeCurrentException();
        ctx_.ShowError(text, 0, QStringLiteral("Tmr_Delay_Timer"));
    }
}

QString Heartbeat::ClockText(int h, int m, int s)
{
    return numtext::HmsText(h, m, s);
}

void Heartbeat::tmr_Delay_Timer()
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;

    duty([&] {
        if (st.DelayTicks > 0)
            --st.DelayTicks;
    });
    duty([&] {
        if (st.ReplyQuietTicks > 0) {
            --st.ReplyQuietTicks;
            if (ctx_.transport)
                ctx_.transport->RecvData();
        }
    });
    duty([&] {
        if (ctx_.transport)
            ctx_.transport->UploadWatchTick();
    });
    duty([&] {
        if (st.DragThrottleTicks > 0)
            --st.DragThrottleTicks;
    });
    duty([&] {
        if (st.LinkReady || lineBusy())
            return;
        if (reopenCount_ > 1) {
            --reopenCount_;
        } else if (reopenCount_ == 1) {
            reopenCount_ = 0;
            if (ctx_.ports)
                ctx_.ports->StartCom();
        } else if (reopenCount_ == 0) {
            reopenCount_ = kReopenEvery;
        } else {
            reopenCount_ = 0;
        }
    });
    duty([&] { silenceWatch(); });
    duty([&] { unitword::Tick(ctx_); });
    duty([&] {
        if (clockCount_ > 0) {
            --clockCount_;
            return;
        }
        const QTime t = ctx_.clock.now().time();
        if (w.lblCurrentTime)
            w.lblCurrentTime->setText(ClockText(t.hour(), t.minute(), t.second()));
        clockCount_ = 5;
    });
    duty([&] {
        if (st.CopyrightTicks > 0) {
            --st.CopyrightTicks;
        } else if (st.CopyrightTicks == 0) {
            st.CopyrightTicks = -1;
            if (w.lblCopyRight)
                w.lblCopyRight->clear();
        }
    });
    duty([&] {
        if (!w.frameError)
            return;
        // A transfer's refusals (an upload's too) are one line; once it
        // has ended, the next one's start a line of their own. The controls
        // not sent while the line was down are settled once it is back.
        if (!st.LogoTransferRunning && !UploadUnderWay(st))
            w.frameError->closeFold(kRefusedTitle);
        LineBack(ctx_);
        w.frameError->tick();
    });
    duty([&] { poll(); });
    emit ticked();
}

void Heartbeat::silenceWatch()
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    // The unit is quiet while it takes a logo or sends one back: the watch
    // neither resets nor closes the port while a transfer holds the line.
    if (st.SuspendTraffic || st.SDUploadMode || st.HDUploadMode)
        return;
    // Nor while bytes are still going out: the unit cannot answer what it
    // has not heard yet, and a close would cut them off.
    if (lineBusy())
        return;
    const long idle = ++st.LinkIdleTicks;
    // A complete reply set the count back (the watch's own restart at 601
    // is not one).
    const bool answered = idle <= lastIdle_;
    lastIdle_ = idle;
    if (answered)
        unheardTicks_ = 0;
    // No unit can answer on a closed port: that time is the outage's, told
    // by its own message, not silence.
    if (ctx_.port.isOpen())
        ++unheardTicks_;
    tellSilence(answered);
    if (idle == 800) {
        colour::setBackColour(w.txtCom, colour::Cyan);
        if (w.mnuDownloadLogotoRam && !st.KeepSendLogoMenu)
            w.mnuDownloadLogotoRam->setEnabled(false);
        if (w.mnuUpLoadLogo)
            w.mnuUpLoadLogo->setEnabled(false);
    } else if (idle == 1200) {
        ctx_.port.close();
        colour::setBackColour(w.txtCom, colour::Red);
        st.LinkIdleTicks = kSilenceRestart;
        lastIdle_ = kSilenceRestart;
    } else if (idle > 600 && idle % 200 == 100) {
        if (ctx_.commands)
            ctx_.commands->CmdTree(17);
        st.ResetPortBeforeSend = true;
    }
}

void Heartbeat::tellSilence(bool answered)
{
    const int com = ctx_.state.CommPortNo;
    if (!silenceTold_.isEmpty() && answered) {
        // The unit is there again, and the failure note goes with its cause.
        ctx_.WithdrawCause(cause::kUnitSilent);
        silenceTold_.clear();
        ctx_.ShowNote(QStringLiteral("The unit on COM%1 answers again.").arg(com), QStringLiteral("Note!"));
    } else if (silenceTold_.isEmpty() && unheardTicks_ == kSilenceToldAt && com > 0 && ctx_.port.isOpen()) {
        // The first settings request went unanswered: said once, however
        // long the silence lasts. Only the time the port was open counts:
        // a port that was closed has had its own message.
        silenceTold_ = QStringLiteral("The unit on COM%1 has not answered for %2 s. Check that it is switched on "
                                      "and connected; the program keeps asking it.")
                           .arg(com)
                           .arg(unheardTicks_ * kIntervalMs / 1000);
        ctx_.Post({silenceTold_, QStringLiteral("Communication Error!")}, cause::kUnitSilent);
    }
}

void Heartbeat::poll()
{
    SharedState &st = ctx_.state;
    if (st.SDUploadMode || st.HDUploadMode || st.SuspendTraffic)
        return;
    // A poll that falls due while output is still on the line waits for it:
    // it would reopen the port under those bytes.
    if (lineBusy())
        return;
    if (st.LinkReady)
        sendPoll();
    // A requested port search runs here also while the link is down: that is
    // when it is needed, to find an adapter plugged in after the start while
    // the stored port is missing. It waits only for an upload, a logo
    // transfer or a paused terminal (and for output still on the line).
    if (st.ComRescanRequest) {
        st.ComRescanRequest = false;
        if (ctx_.ports)
            ctx_.ports->ComSearch();
    }
}

void Heartbeat::sendPoll()
{
    if (pollCount_ < kPollEvery) {
        ++pollCount_;
    } else {
        pollCount_ = 0;
        ++pollPhase_;
        QByteArray blanks(4, ' ');
        switch (pollPhase_) {
        case 1:
            if (ctx_.commands)
                ctx_.commands->CmdTree(22, blanks);
            break;
        case 2:
            if (ctx_.commands)
                ctx_.commands->CmdTree(17, blanks);
            break;
        case 3:
            if (ctx_.commands)
                ctx_.commands->CmdTree(26, blanks);
            break;
        default:
            pollPhase_ = 0;
            break;
        }
    }
}

bool Heartbeat::lineBusy() const
{
    return ctx_.transport && ctx_.transport->OutputInFlight();
}

bool Heartbeat::WaitDelayTicks(long ticks, const std::function<bool()> &cancel)
{
    SharedState &st = ctx_.state;
    st.DelayTicks = ticks;
    // Far longer than the wait itself: only a heartbeat that does not run
    // (a wait started inside a tick, a stopped timer) reaches it.
    QDeadlineTimer limit(qint64(ticks) * kIntervalMs * 4 + 2000);
    while (st.DelayTicks > 0) {
        if (cancel && cancel())
            return false;
        if (pump_) {
            pump_();
        } else {
            // Sleeps until the next tick (which counts the wait down), or
            // until something wakes the waits on the line; a heartbeat
            // that does not tick is seen within a few ticks' time.
            QEventLoop loop;
            connect(this, &Heartbeat::ticked, &loop, &QEventLoop::quit);
            LinePacer::sleep(ctx_.port, kIntervalMs * 4, &loop);
        }
        if (st.DelayTicks > 0 && limit.hasExpired()) {
            st.DelayTicks = 0;
            return false;
        }
    }
    return true;
}
