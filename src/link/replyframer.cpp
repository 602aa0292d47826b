/*
 * Splits the bytes from the unit into replies, HD upload chunks and SD upload blocks, steered by
 * the shared upload modes and quiet-tick count. feed appends bytes to one buffer, routed by the
 * current mode; complete hands the buffer to the sink once the heartbeat has counted
 * ReplyQuietTicks down to zero; tick ends an upload that has stalled. length_ counts every byte
 * buffered, while buf_ may keep only the tail of a long reply.
 */
#include "replyframer.h"

#include "core/numtext.h"
#include "core/sharedstate.h"

namespace {
const QByteArray kBannerMark("(C)");
}

// The banner check runs only at the third byte, when the first three are all in buf_; the flag
// then holds until the buffer is taken.
void ReplyFramer::append(char b)
{
    buf_.append(b);
    ++length_;
    if (length_ == 3)
        startsWithC_ = buf_.startsWith(kBannerMark);
}

// After the swap buf_ holds out's old contents, so it is cleared, and the length and banner flag
// restart for the next reply.
void ReplyFramer::takeBuffer(QByteArray &out)
{
    out.swap(buf_);
    buf_.clear();
    length_ = 0;
    startsWithC_ = false;
}

void ReplyFramer::reset()
{
    buf_.clear();
    length_ = 0;
    startsWithC_ = false;
}

// The wait is shown only in SD mode before ten bytes have come; at one quiet tick or fewer the bar
// is hidden and the label cleared.
void ReplyFramer::waitDisplay()
{
    if (!s_.SDUploadMode || length_ >= 10)
        return;
    sink_.status(QStringLiteral("Waiting for Reply ") + numtext::Plain(s_.ReplyQuietTicks));
    if (s_.ReplyQuietTicks > 1) {
        sink_.progressVisible(true);
    } else {
        sink_.progressVisible(false);
        sink_.status(QString());
    }
}

// The first three bytes go through append so the banner check sees them; the rest is appended in
// bulk. Example: a buffer reaching 9000 bytes loses 8500 from the front, keeping 500, while
// length_ still counts 9000.
void ReplyFramer::feedOrdinary(const char *p, qint64 n)
{
    // No sink is called here, so the mode cannot change inside the run.
    if (length_ < 3) {
        const qint64 head = qMin<qint64>(n, 3 - length_);
        for (qint64 i = 0; i < head; ++i)
            append(p[i]);
        p += head;
        n -= head;
    }
    buf_.append(p, n);
    length_ += n;
    if (buf_.size() > kTrimAt)
        buf_.remove(0, buf_.size() - kKeepLast);
    s_.ReplyQuietTicks = startsWithC_ ? 3 : 2;
}

// Upload bytes are taken one at a time because the end byte can switch the mode mid-run; once no
// upload mode is on, the rest goes to feedOrdinary.
void ReplyFramer::feed(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const qint64 n = bytes.size();
    if (n > 0)
        idleTicks_ = 0;
    for (qint64 i = 0; i < n; ++i) {
        const char b = p[i];
        if (s_.HDUploadMode) {
            append(b);
            sink_.progressVisible(true);
            ++s_.UploadRxCount;
            // Said at the stream's first byte: the upload adds the time to
            // go to it as the chunks come in.
            if (s_.UploadRxCount == 1)
                sink_.status(QStringLiteral("Transfering"));
            s_.ReplyQuietTicks = kUploadQuiet;
            if (s_.UploadRxCount > kHdHeader) {
                // Past the header, a 255 byte ends the stream and stays in the last chunk; the
                // negative count makes ProcessData reset it and run the conversion.
                if (quint8(b) == 255) {
                    s_.HDUploadMode = false;
                    QByteArray chunk;
                    takeBuffer(chunk);
                    sink_.hdChunk(chunk);
                    s_.UploadRxCount = -s_.UploadRxCount;
                    sink_.progressVisible(false);
                } else if (buf_.size() > kHdChunk - 1) {
                    QByteArray chunk;
                    takeBuffer(chunk);
                    sink_.hdChunk(chunk);
                }
            }
        } else if (s_.SDUploadMode) {
            append(b);
            if (!s_.HDUnit) {
                s_.ReplyQuietTicks = kUploadQuiet;
                const qint64 len = length_;
                // Every 16 bytes the bar moves: 1024 bytes give 1024*100/2077 = 49.3, shown as 49,
                // capped at 100.
                if (len % 16 == 0) {
                    const double pct = numtext::RoundHalfEven(double(len) * 100.0 / 2077.0);
                    sink_.progressValue(int(qMin(pct, 100.0)));
                    if (len > 10)
                        sink_.status(QStringLiteral("Reading Data ") + numtext::Plain(len));
                }
                // Past kSdBlockCap the quiet count is zeroed so complete takes the block at once.
                if (len > kSdBlockCap)
                    s_.ReplyQuietTicks = 0;
            } else if (length_ > kSdBlockCap) {
                // The HD unit's block is bounded the same way, so that a
                // flood cannot grow the buffer without end.
                s_.ReplyQuietTicks = 0;
            } else if (s_.ReplyQuietTicks < kUploadQuiet) {
                // Only raised, never lowered, so a byte cannot shorten a wait that is already
                // longer.
                s_.ReplyQuietTicks = kUploadQuiet;
            }
        } else {
            feedOrdinary(p + i, n - i);
            return;
        }
    }
}

bool ReplyFramer::complete()
{
    if (s_.ReplyQuietTicks > 0 || length_ == 0)
        return false;
    if (s_.HDUploadMode)
        return false; // a pause inside an HD stream is not a reply; the stall watch ends it

    if (s_.SDUploadMode) {
        sink_.progressVisible(false);
        QByteArray block;
        takeBuffer(block);
        if (block.size() >= kSdBlockMin) {
            sink_.sdBlock(block);
        } else {
            sink_.status(QStringLiteral("Data stream too short: ") + numtext::Plain(block.size())
                         + QStringLiteral(" Bytes of ") + numtext::Plain(kSdBlockExpected) + QLatin1Char('.'));
        }
        s_.SDUploadMode = false;
        sink_.sdBlockEnded();
        sink_.progressVisible(false);
        sink_.purgeInput();
        return true;
    }

    const qint64 total = length_;
    QByteArray reply;
    takeBuffer(reply);
    // A reply under 11 characters is dropped and the quiet count set to 2 again.
    if (total < kMinReply) {
        s_.ReplyQuietTicks = 2;
        return true;
    }
    if (reply.size() > kKeepLast)
        reply = reply.right(kKeepLast);
    sink_.replyTaken();
    qsizetype p = 0;
    // Each line keeps its closing carriage return; text after the last one goes out alone:
    // "AB\rCD" gives "AB\r" then "CD".
    while (p < reply.size()) {
        const qsizetype c = reply.indexOf('\r', p);
        if (c < 0) {
            sink_.line(reply.mid(p));
            break;
        }
        sink_.line(reply.mid(p, c - p + 1));
        p = c + 1;
    }
    sink_.purgeInput();
    return true;
}

void ReplyFramer::tick()
{
    if (!s_.SDUploadMode && !s_.HDUploadMode) {
        idleTicks_ = 0;
        return;
    }
    // feed zeroes idleTicks_ on every byte, so this reaches 500 only after 500 ticks without one.
    if (++idleTicks_ < kStallTicks)
        return;
    idleTicks_ = 0;
    const bool sd = s_.SDUploadMode && !s_.HDUploadMode;
    // Everything the unit sent for this upload is lost: for an HD stream also
    // the chunks already handed on, which are never converted now.
    const qint64 dropped = sd ? length_ : qMax<qint64>(length_, s_.UploadRxCount);
    reset();
    s_.SDUploadMode = false;
    s_.HDUploadMode = false;
    s_.UploadRxCount = 0;
    s_.ReplyQuietTicks = 0;
    sink_.progressVisible(false);
    sink_.status(QString());
    if (sd)
        sink_.sdBlockEnded();
    sink_.uploadStalled(sd, dropped);
}
