// Fuzzes the reply framing: the input is a program of reads, ticks and mode
// changes. Checks that nothing crashes, that memory stays bounded and that
// what is handed on keeps the framing's promises.
#include "core/sharedstate.h"
#include "link/replyframer.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

struct CheckingSink : RxSink {
    SharedState *st = nullptr;
    qsizetype largestRead = 0;
    qsizetype bound() const
    {
        return ReplyFramer::kTrimAt + ReplyFramer::kSdBlockCap + largestRead + ReplyFramer::kHdHeader + 1;
    }
    void line(const QByteArray &l) override
    {
        if (l.isEmpty() || l.size() > ReplyFramer::kKeepLast)
            std::abort();
        const qsizetype cr = l.indexOf('\r');
        if (cr >= 0 && cr != l.size() - 1)
            std::abort(); // a line holds at most one CR, at its end
    }
    void hdChunk(const QByteArray &c) override
    {
        // The first chunk after a request also carries what was still being
        // collected (a reply, an SD block); every chunk stays bounded.
        if (c.isEmpty() || c.size() > bound())
            std::abort();
    }
    void sdBlock(const QByteArray &b) override
    {
        if (b.size() < ReplyFramer::kSdBlockMin)
            std::abort();
    }
    void status(const QString &) override {}
    void progressVisible(bool) override {}
    void progressValue(int p) override
    {
        if (p < 0 || p > 100)
            std::abort();
    }
    void replyTaken() override {}
    void sdBlockEnded() override {}
    void purgeInput() override {}
    void uploadStalled(bool, qint64) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SharedState st;
    CheckingSink sink;
    sink.st = &st;
    ReplyFramer fr(st, sink);

    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        switch (op % 8) {
        case 0:
        case 1:
        case 2:
        case 3: { // a read of up to 255 bytes (repeated to reach big sizes)
            const size_t n = i < size ? data[i++] : 0;
            const size_t take = n < size - i ? n : size - i;
            QByteArray bytes(reinterpret_cast<const char *>(data + i), qsizetype(take));
            i += take;
            const int repeat = (op >> 3) & 0x1f;
            if (repeat > 16)
                bytes = bytes.repeated(repeat * 64);
            sink.largestRead = std::max(sink.largestRead, bytes.size());
            fr.waitDisplay();
            fr.feed(bytes);
            fr.complete();
            break;
        }
        case 4:
        case 5: { // heartbeat ticks
            const int ticks = 1 + (op >> 3) * 20;
            for (int t = 0; t < ticks; ++t) {
                if (st.ReplyQuietTicks > 0) {
                    --st.ReplyQuietTicks;
                    fr.waitDisplay();
                    fr.complete();
                }
                fr.tick();
            }
            break;
        }
        case 6: // an upload request
            if (op & 0x08) {
                st.HDUploadMode = true;
                st.UploadRxCount = 0;
            } else {
                st.SDUploadMode = true;
                st.ReplyQuietTicks = 500;
            }
            st.HDUnit = op & 0x10;
            break;
        case 7: // the reply interpreter resets the count; an error path resets the buffer
            if (st.UploadRxCount < 0)
                st.UploadRxCount = 0;
            if (op & 0x08)
                fr.reset();
            break;
        }
        // Bounded memory whatever came in.
        if (fr.buffer().size() > sink.bound())
            std::abort();
        if (st.HDUploadMode && st.UploadRxCount > ReplyFramer::kHdHeader
            && fr.buffer().size() >= ReplyFramer::kHdChunk)
            std::abort();
    }
    return 0;
}
