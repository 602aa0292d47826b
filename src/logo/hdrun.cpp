// LogoTransfer on the HD unit: the picture stream, row by row at the line's
// pace. Its end (the trailer, what is said, the unit's word) is HdSendEnd.
#include "logotransferrun.h"

#include "logo/streams.h"

#include "core/sharedstate.h"
#include "link/heartbeat.h"
#include "link/iport.h"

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
    // What stopped the rows is settled and said as the stream ends
    // (HdSendEnd).
}
