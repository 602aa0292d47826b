/*
 * Carries commands out to the unit and replies back in. SendCom writes through the shared port,
 * opening it on demand through the port manager, and may pace the line. RecvData pulls everything
 * the port holds into the framer, which calls back through line, hdChunk, sdBlock, status and the
 * other handlers at the end of the file. Those handlers pass the data on to the context's
 * callbacks and widgets. A failure while receiving closes the port and clears LinkReady, and
 * RecvData then does nothing until LinkReady is set again.
 */
#include "transport.h"

#include "iport.h"
#include "linepacer.h"
#include "linewait.h"
#include "linkcontext.h"
#include "portmanager.h"

#include "core/colour.h"
#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>

#include "core/failure.h"

#include <exception>

// The framer gets the shared state and this object as its receiver. The connection below turns the
// port's outputCutOff into an error that names the COM number and the bytes lost.
Transport::Transport(LinkContext &ctx) : ctx_(ctx), framer_(ctx.state, *this)
{
    ctx_.transport = this;
    QObject::connect(&ctx_.port, &IPort::outputCutOff, &ctx_.port, [this](int com, qint64 bytes) {
        ctx_.ShowError(QStringLiteral("COM%1 was closed before %2 bytes had gone out to the unit: the last command "
                                      "may not have reached it. Check the unit and send it again.")
                           .arg(com)
                           .arg(bytes),
                       0, QStringLiteral("SendCom"));
    });
}

Transport::~Transport()
{
    // The pointer is cleared only if no other Transport has taken the place in the meantime.
    if (ctx_.transport == this)
        ctx_.transport = nullptr;
}

int Transport::sendCount() const
{
    // The send count lives only in the label's text; without the label it reads as 0.
    return ctx_.w.lblSCount ? numtext::ReadInt(ctx_.w.lblSCount->text()) : 0;
}

bool Transport::SendCom(const QByteArray &s, Pace pace)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    IPort &port = ctx_.port;
    // A held send returns false at once: no port reset, no colour change, no echo and no count.
    if (st.HoldCommands)
        return false;
    bool wentOut = false;

    // An exception from starting the port or from the terminal echo is shown as a "SendCom" error
    // instead of escaping, and the send goes on with the port as it is.
    auto guarded = [this](auto &&fn) {
        try {
            fn();
        } catch (...) {
            ctx_.ShowError(DescribeException(std::current_exception()), 0, QStringLiteral("SendCom"));
        }
    };

    if (st.ResetPortBeforeSend) {
        st.ResetPortBeforeSend = false;
        // A line whose output is still moving is not stuck: reopening it
        // would only cut that output off.
        if (!OutputInFlight())
            port.close();
    }
    if (!port.isOpen()) {
        // With port number 0 nothing is tried, and the function returns before the colours or
        // labels change.
        if (st.CommPortNo == 0)
            return false;
        if (ctx_.ports)
            guarded([&] { ctx_.ports->StartCom(); });
    }
    if (port.isOpen()) {
        colour::setBackColour(w.txtCom, colour::Green);
        if (w.lblDiag)
            w.lblDiag->clear();
        // An open port with DTR off writes nothing and turns the COM box red.
        if (port.dtr()) {
            // Only what the port took is echoed and counted; the echo comes
            // before the pacing wait, so that it precedes the reply.
            wentOut = port.write(s) >= 0;
            if (wentOut && st.TerminalOpen && ctx_.TerminalEcho)
                guarded([&] { ctx_.TerminalEcho(s); });
            // A line that does not move keeps its bytes queued; the next
            // send, or the close, deals with them.
            if (wentOut && pace == Pace::Paced)
                LinePacer(port).waitForRoom();
        } else {
            colour::setBackColour(w.txtCom, colour::Red);
        }
    } else {
        colour::setBackColour(w.txtCom, colour::Red);
        if (w.window)
            w.window->setWindowTitle(QStringLiteral("Quindle (No Node Detected)"));
    }
    // The diagnostic label shows the command even when it did not go out.
    if (w.lblDiagSend)
        w.lblDiagSend->setText(QStringLiteral("SendCom: ") + QString::fromLatin1(s));
    if (wentOut && w.lblSCount) {
        qint64 n = qint64(numtext::ReadInt(w.lblSCount->text())) + 1;
        // The counter wraps from 9999 back to 0.
        if (n >= 10000)
            n = 0;
        w.lblSCount->setText(numtext::Plain(n));
    }
    return wentOut;
}

bool Transport::OutputInFlight() const
{
    return ctx_.port.isOpen() && ctx_.port.outputPending() > 0;
}

bool Transport::DrainOutput(const std::function<bool()> &stop)
{
    IPort &port = ctx_.port;
    const qint64 pending = port.isOpen() ? port.outputPending() : 0;
    // The allowance is the grace plus a per-byte time for what is pending now. With 100 bytes
    // queued it is kDrainGraceMs + 100 * kDrainMsPerByte. The result is true only when the line
    // empties within that time; a stop that returns true ends the wait early with false.
    LineWait wait(port, {.pendingAtMost = 0,
                         .totalMs = kDrainGraceMs + qint64(double(pending) * kDrainMsPerByte),
                         .shortestRoundMs = LinePacer::kShortestSleepMs,
                         .longestRoundMs = LinePacer::kLongestSleepMs});
    return wait.run(stop) == LineWait::Result::Done;
}

void Transport::RecvData()
{
    SharedState &st = ctx_.state;
    // While the link is not ready, incoming bytes are left in the port.
    if (!st.LinkReady)
        return;
    try {
        framer_.waitDisplay();
        IPort &port = ctx_.port;
        while (port.bytesAvailable() > 0) {
            const QByteArray data = port.readAll();
            // An empty read returns at once, so complete() is not run on this call.
            if (data.isEmpty())
                return;
            framer_.feed(data);
        }
    } catch (...) {
        // The mark tells which stage threw: empty for reading and feeding, "2" for complete().
        receiveFailed(DescribeException(std::current_exception()), QString());
        return;
    }
    try {
        framer_.complete();
    } catch (...) {
        receiveFailed(DescribeException(std::current_exception()), QStringLiteral("2"));
    }
}

void Transport::UploadWatchTick()
{
    framer_.tick();
}

void Transport::DropPartialReply()
{
    // During an upload the partial data is kept; otherwise the framer and the quiet-tick count are
    // reset together.
    if (ctx_.state.SDUploadMode || ctx_.state.HDUploadMode)
        return; // an upload waits for the port to come back, or for its stall watch
    framer_.reset();
    ctx_.state.ReplyQuietTicks = 0;
}

void Transport::receiveFailed(const QString &description, const QString &mark)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    ctx_.ShowError(description + QLatin1Char(' ') + mark, 0, QStringLiteral("RecvData"));
    // Closing the port and clearing LinkReady stop further receiving. The logo-send menu stays
    // enabled when KeepSendLogoMenu is set.
    ctx_.port.close();
    ctx_.dialogs.beep();
    st.LinkReady = false;
    colour::setBackColour(w.txtCom, colour::Red);
    if (w.mnuDownloadLogotoRam && !st.KeepSendLogoMenu)
        w.mnuDownloadLogotoRam->setEnabled(false);
    if (w.mnuUpLoadLogo)
        w.mnuUpLoadLogo->setEnabled(false);
    framer_.reset();
    if (w.lblUpLoadStatus)
        w.lblUpLoadStatus->clear();
}

// --- what the framing hands on ---

void Transport::line(const QByteArray &line)
{
    if (ctx_.ProcessData)
        ctx_.ProcessData(line);
}

void Transport::hdChunk(const QByteArray &chunk)
{
    if (ctx_.QNDL_Upload_do)
        ctx_.QNDL_Upload_do(chunk);
}

void Transport::sdBlock(const QByteArray &block)
{
    if (ctx_.Save_Picture)
        ctx_.Save_Picture(block);
}

void Transport::status(const QString &text)
{
    QLabel *l = ctx_.w.lblUpLoadStatus;
    if (l && l->text() != text)
        l->setText(text);
}

void Transport::progressVisible(bool visible)
{
    QProgressBar *b = ctx_.w.ProgressBar1;
    // isHidden() equal to visible means the bar shows the wrong state, so visibility is set only
    // then.
    if (b && b->isHidden() == visible)
        b->setVisible(visible);
}

void Transport::progressValue(int percent)
{
    if (QProgressBar *b = ctx_.w.ProgressBar1)
        b->setValue(percent);
}

void Transport::replyTaken()
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    colour::setBackColour(w.txtCom, colour::Green);
    // The logo-send menu is enabled only for an HD unit; the upload menu is always enabled and
    // shown. Any reply resets the idle count.
    if (st.HDUnit && w.mnuDownloadLogotoRam)
        w.mnuDownloadLogotoRam->setEnabled(true);
    if (w.mnuUpLoadLogo) {
        w.mnuUpLoadLogo->setEnabled(true);
        w.mnuUpLoadLogo->setVisible(true);
    }
    st.LinkIdleTicks = 0;
}

void Transport::sdBlockEnded()
{
    // After an SD block the receive threshold goes back to 11 bytes, and whatever is left in the
    // port is read and dropped.
    ctx_.port.setReceiveThreshold(11);
    if (ctx_.port.bytesAvailable() > 0)
        ctx_.port.readAll(); // discarded
}

void Transport::purgeInput()
{
    // Only the receive side: a command or picture row still going out must
    // not be cut off.
    ctx_.port.purgeInput();
}

void Transport::uploadStalled(bool, qint64 bytesDiscarded)
{
    // The bool is not read. Zero bytes means the unit never answered the request; otherwise the
    // text gives the count that was discarded.
    const QString text = bytesDiscarded <= 0
        ? QStringLiteral("The unit did not answer the logo upload request (no data for 12.5 s); nothing was "
                         "saved. Check that the unit is on and connected, then try again.")
        : QStringLiteral("The logo upload from the unit stopped after ") + numtext::Plain(bytesDiscarded)
            + QStringLiteral(" bytes (no data for 12.5 s); all ") + numtext::Plain(bytesDiscarded)
            + QStringLiteral(" bytes received were discarded and nothing was saved. Try again.");
    ctx_.ShowError(text, 0, QStringLiteral("Task incomplete"));
}
