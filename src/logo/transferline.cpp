// LogoTransfer and the line: pacing the rows, the progress shown while they
// go, the waits that start once the line has carried what was sent, and a
// line that fails under a run.
#include "logotransferrun.h"

#include "logo/streams.h"

#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/heartbeat.h"
#include "link/iport.h"
#include "link/linepacer.h"
#include "link/transport.h"

#include <QLabel>
#include <QPushButton>

bool LogoTransfer::paceLine(Run &run, const std::function<bool()> &stop, qint64 nextBytes)
{
    LinePacer pacer(ctx_.port);
    pacer.setNextBytes(nextBytes);
    if (pump_) {
        // A test drives the window itself.
        pacer.setRound([this] {
            if (ctx_.port.bytesToWrite() > 0)
                ctx_.port.waitForBytesWritten(LinePacer::kRoundMs);
            pump();
        });
    }
    switch (pacer.waitForRoom(stop, [&] { showProgress(run); })) {
    case LinePacer::Result::Room:
        return true;
    case LinePacer::Result::Stopped:
        return false;
    case LinePacer::Result::Closed:
        lineLost(run);
        return false;
    case LinePacer::Result::Stuck:
        if (!lineLost(run))
            markLost(run, QStringLiteral("the line did not carry the bytes queued for it"));
        return false;
    }
    return false;
}

qint64 LogoTransfer::bytesToGo(const Run &run) const
{
    qint64 bytes = 0;
    if (run.trailerOwed) {
        const bool stopping = run.cancelled || run.stoppedByLoss || DownloadAbort || closing_;
        if (!stopping)
            bytes += qint64(run.rows - run.rowsSent) * run.rowBytes;
        bytes += logo::HdStreamTrailer().size();
    } else if (!run.streamStarted && st_.HDUnit && run.picture && run.purpose == Purpose::Send && !DownloadAbort) {
        // Still to start: the whole stream.
        bytes += logo::HdStreamStart().size() + qint64(run.picture->width) * run.picture->height * 2
            + logo::HdStreamTrailer().size();
    }
    for (const QByteArray &row : run.rowsOwed)
        bytes += row.size();
    for (const QByteArray &text : run.restoreOwed)
        bytes += text.size();
    return bytes;
}

qint64 LogoTransfer::secondsToGo() const
{
    if (!run_)
        return 0;
    const qint64 bytes = bytesToGo(*run_) + ctx_.port.outputPending();
    return (bytes + IPort::kLineBytesPerSecond - 1) / IPort::kLineBytesPerSecond;
}

void LogoTransfer::showProgress(const Run &run)
{
    if (run.streamBytes <= 0)
        return;
    // What the line has carried of the stream: what was handed to the port,
    // less what is still queued for the line.
    const qint64 handed = run.handed - run.streamHandedAt;
    const qint64 carried = qBound<qint64>(0, handed - ctx_.port.outputPending(), run.streamBytes);
    setBar(double(carried) / double(run.streamBytes) * 100.0);
    const qint64 seconds = secondsToGo();
    const QString text = seconds > 0 ? QStringLiteral("Sending Image: about %1 s to go").arg(seconds)
                                     : QStringLiteral("Sending Image");
    if (!w_.lblUpLoadStatus || w_.lblUpLoadStatus->text() != text)
        status(text);
}

bool LogoTransfer::drainLine(Run &run)
{
    if (closing_ || !ctx_.transport)
        return false;
    // Bytes handed to the port may need seconds more on the line: the status
    // says so while they go, then shows what it showed before. An HD stream
    // shows its own progress throughout.
    const QString before = w_.lblUpLoadStatus ? w_.lblUpLoadStatus->text() : QString();
    bool said = false;
    const bool drained = ctx_.transport->DrainOutput([&] {
        if (run.streamBytes > 0) {
            showProgress(run);
            return closing_;
        }
        const qint64 seconds = ctx_.port.outputPending() / IPort::kLineBytesPerSecond;
        if (seconds >= 1) {
            const QString text = QStringLiteral("Sending: about %1 s to go").arg(seconds);
            if (!w_.lblUpLoadStatus || w_.lblUpLoadStatus->text() != text)
                status(text);
            said = true;
        }
        return closing_;
    });
    if (said)
        status(before);
    if (run.streamBytes > 0)
        showProgress(run);
    if (drained)
        return true;
    // Told to end at once (a second stop while stopping): the wait was given
    // up, not the line; what is queued is handed over as the port closes.
    if (closing_ || LineWaitsAbandoned)
        return false;
    if (!lineLost(run)) {
        // The port is open but its output did not move in twice its time.
        markLost(run, QStringLiteral("the line did not carry the last bytes in time"));
    }
    run.stoppedByLoss = true;
    return false;
}

bool LogoTransfer::wait(long ticks, const std::function<void()> &eachRound)
{
    if (closing_ || !ctx_.heartbeat)
        return false;
    if (run_ && !drainLine(*run_))
        return false;
    return ctx_.heartbeat->WaitDelayTicks(ticks, [&] {
        if (eachRound)
            eachRound();
        return closing_;
    });
}

bool LogoTransfer::waitOnLine(Run &run, long ticks)
{
    if (closing_ || !ctx_.heartbeat)
        return false;
    if (!drainLine(run))
        return false;
    return ctx_.heartbeat->WaitDelayTicks(ticks, [&] { return closing_ || lineLost(run); });
}

void LogoTransfer::reportNotStored(const Run &run)
{
    sendreport::Text said = sendreport::LineLost(run.sent(), run.lostReason);
    // An SD run stopped in its field rows: the unit still counts them.
    if (run.rowsQueuedLate || run.restoreLeftOut)
        said.message += sendreport::SdRowsAfterLoss(run.rowsQueuedLate);
    banner((run.rowsSent > 0 ? QStringLiteral("Image %1 not stored whole") : QStringLiteral("Image %1 not stored"))
               .arg(run.slot));
    showError(said.message, said.title);
}

bool LogoTransfer::lineLost(Run &run)
{
    if (!run.lost && !ctx_.port.isOpen())
        markLost(run, QStringLiteral("the port closed"));
    return run.lost;
}

void LogoTransfer::markLost(Run &run, const QString &reason)
{
    if (run.lost)
        return;
    run.lost = true;
    run.lostReason = reason;
    // What went out of the stream is now an upper bound: the unit may have
    // had fewer of the rows handed to the port.
    if (run.streamStarted)
        st_.LastStream.rowsAtMost = true;
}

void LogoTransfer::hideCancelButton()
{
    QPushButton *button = w_.btn_download;
    if (!button)
        return;
    // Hidden with the focus, the button would hand it on to the next control
    // in the chain, the H position box, where a stray digit moves the logo.
    // The window itself takes it, as at start-up.
    if (w_.client && (button->hasFocus() || button->window()->focusWidget() == button))
        w_.client->setFocus(Qt::OtherFocusReason);
    button->hide();
}
