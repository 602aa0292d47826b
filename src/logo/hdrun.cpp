// LogoTransfer on the HD unit: the picture stream, row by row at the line's
// pace, what is said when it stops early, and the unit's word on it.
#include "logotransferrun.h"

#include "logo/streams.h"

#include "core/sharedstate.h"
#include "link/heartbeat.h"
#include "link/iport.h"
#include "link/sendreport.h"

long LogoTransfer::StoreReplyTicks(qint64 streamBytes)
{
    // 5% (a twentieth) of the line time, in 25-ms ticks (40 a second): at
    // 960 bytes a second, a tick for every 480 bytes.
    constexpr qint64 bytesPerTick = IPort::kLineBytesPerSecond * 20 / 40;
    return kStoreReplyTicks + long((qMax<qint64>(0, streamBytes) + bytesPerTick - 1) / bytesPerTick);
}

void LogoTransfer::hdTransfer(Run &run)
{
    banner(QStringLiteral("Starting Download"));
    banner(QStringLiteral("Sending Image"));
    const logo::EncodedLogo &e = run.encoded;
    const int32_t width = e.width;
    const int32_t height = e.height;

    run.rows = height;
    run.rowBytes = qint64(width) * 2;
    run.streamBytes = logo::HdStreamStart().size() + run.rowBytes * height + logo::HdStreamTrailer().size();
    run.streamHandedAt = run.handed;
    st_.StoreVerdict = 0;
    st_.LastStream = SharedState::PictureStream{run.slot, height, 0, {}, run.eraseSent, false};
    send(logo::HdStreamStart());
    run.streamStarted = true;
    run.trailerOwed = true;
    showProgress(run);

    // A cancel or a failure seen while a row is built lets that row finish;
    // one seen between rows, or while the line has no room, stops before
    // the next.
    const auto stopped = [&] { return DownloadAbort || closing_ || lineLost(run); };
    for (int32_t r = height - 1; r >= 0; --r) {
        if (!paceLine(run, stopped, run.rowBytes))
            break;
        QByteArray row;
        row.reserve(qsizetype(run.rowBytes));
        const qsizetype base = qsizetype(r) * width;
        for (int32_t c = 0; c < width; ++c) {
            if (c % 64 == 0)
                pump();
            const logo::PixelWord word = e.pixels.at(base + c);
            row += char(word & 0xFF);
            row += char((word >> 8) & 0xFF);
        }
        if (closing_)
            break;
        if (send(row)) {
            ++run.rowsSent;
            st_.LastStream.rowsSent = run.rowsSent;
        }
        showProgress(run);
        if (stopped())
            break;
        pump();
        if (stopped())
            break;
    }
    if (!closing_)
        reportRowsStopped(run);
}

void LogoTransfer::reportRowsStopped(Run &run)
{
    if (lineLost(run)) {
        run.cancelled = DownloadAbort && run.rowsSent < run.rows;
        run.stoppedByLoss = true; // said when the run ends
        return;
    }
    // A cancel after the last row went out stops nothing: the picture is
    // whole, and the unit's word on it is awaited as after any send.
    if (!DownloadAbort || run.rowsSent >= run.rows)
        return;
    run.cancelled = true;
    // Said now, ahead of the unit's word: the rows handed over (about a
    // second of line time) and the trailer go out next. Should the line not
    // carry them, this is taken back and the run says "at most" instead.
    const sendreport::Text said = sendreport::Cancelled(run.sent());
    run.cancelSaid = said.message;
    showError(said.message, said.title);
}

void LogoTransfer::endHdStream(Run &run)
{
    // The rows handed over and the trailer must leave the machine first:
    // only then is the unit's word awaited.
    const bool carried = wait(kHdEndWaitTicks) && !run.lost;
    if (!carried) {
        if (run.lost && !run.cancelSaid.isEmpty())
            ctx_.WithdrawError(run.cancelSaid);
        return;
    }
    // After a cut, nothing is left to cancel: the unit's word is awaited.
    if (run.cancelled)
        hideCancelButton();
    awaitStoreVerdict(run);
}

void LogoTransfer::awaitStoreVerdict(Run &run)
{
    if (run.lost || closing_ || !ctx_.heartbeat)
        return;
    // The unit's word on the stream as it went out, whole or cut short, is
    // awaited alike: 10 s and 5% of its line time.
    const qint64 streamBytes = logo::HdStreamStart().size() + run.rowBytes * run.rowsSent
        + logo::HdStreamTrailer().size();
    const long ticks = StoreReplyTicks(streamBytes);
    status(QStringLiteral("Waiting for the unit's word on image %1").arg(run.slot));
    // CANCEL (or Yes to quitting) while the unit's word on a whole picture
    // is awaited ends the wait; the word, should it come while the window
    // is open, is still shown by the reply interpreter. After a cancel that
    // cut the picture short, only quitting ends it.
    const auto cancelledWhole = [&] { return DownloadAbort && !run.cancelled; };
    ctx_.heartbeat->WaitDelayTicks(ticks, [&] {
        return st_.StoreVerdict != 0 || closing_ || quitting_ || cancelledWhole() || lineLost(run);
    });
    if (st_.StoreVerdict != 0 || closing_ || (quitting_ && run.cancelled))
        return;
    if (cancelledWhole()) {
        const sendreport::Text said = sendreport::Cancelled(run.sent());
        showError(said.message, said.title);
        return;
    }
    if (run.lost) {
        run.stoppedByLoss = true;
        return;
    }
    // Should the word come after all, the reply interpreter takes this back.
    const long seconds = (ticks + 39) / 40;
    const sendreport::Text said = run.cancelled ? sendreport::NoWordOnCut(st_.LastStream, seconds)
                                                : sendreport::NoWord(run.slot, seconds);
    st_.LastStream.warning = said.message;
    showError(said.message, said.title);
}
