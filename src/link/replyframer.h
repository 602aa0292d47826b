#pragma once
// The receive framing, free of windows and ports: bytes and heartbeat ticks
// go in; reply lines, upload chunks and blocks, and the status-label and
// progress changes come out through an RxSink, in the order they happen.
//
// It works on the shared values the rest of the program also reads and sets
// (the upload modes, the quiet-tick count the heartbeat counts down, the HD
// byte count), so that an upload request or a sink call that changes them
// takes effect from the next byte on.
#include <QByteArray>
#include <QString>

struct SharedState;

class RxSink
{
public:
    virtual ~RxSink() = default;
    virtual void line(const QByteArray &line) = 0;     // one piece of a complete reply
    virtual void hdChunk(const QByteArray &chunk) = 0; // a piece of an HD upload stream
    virtual void sdBlock(const QByteArray &block) = 0; // a complete SD upload block
    virtual void status(const QString &text) = 0;      // the upload status label
    virtual void progressVisible(bool visible) = 0;
    virtual void progressValue(int percent) = 0;
    // A complete reply of 11 characters or more was taken (before its lines).
    virtual void replyTaken() = 0;
    // An SD block ended: notify at 11 bytes again and drop what waits.
    virtual void sdBlockEnded() = 0;
    // Drop whatever arrived while the reply was being handled.
    virtual void purgeInput() = 0;
    // An upload mode ended because no byte came for kStallTicks ticks;
    // bytesDiscarded counts every byte received for the upload (0: the unit
    // did not answer at all).
    virtual void uploadStalled(bool sdUpload, qint64 bytesDiscarded) = 0;
};

class ReplyFramer
{
public:
    static constexpr int kMinReply = 11;          // shorter replies are dropped
    static constexpr int kKeepLast = 500;         // only the last 500 characters are split
    static constexpr int kHdChunk = 128;          // HD stream chunk size
    static constexpr int kHdHeader = 32;          // no end byte honoured in the first 32
    static constexpr int kSdBlockMin = 2051;      // an SD block of this many counts as complete
    static constexpr int kSdBlockExpected = 2052;
    static constexpr int kSdBlockCap = 5000;      // beyond this the block is taken at once
    static constexpr int kUploadQuiet = 20;       // quiet ticks that end an upload block
    static constexpr int kStallTicks = 500;       // an upload with no byte for this long ends
    // While collecting an ordinary reply the buffer is cut back to its last
    // kKeepLast characters whenever it passes this size.
    static constexpr int kTrimAt = 8192;

    ReplyFramer(SharedState &state, RxSink &sink) : s_(state), sink_(sink) {}

    // The upload wait display, shown before the waiting bytes are read.
    void waitDisplay();
    // Bytes read from the port, in order.
    void feed(const QByteArray &bytes);
    // Takes the buffer as a complete reply (or block) once the quiet count
    // has run out; returns true when something was taken or dropped.
    bool complete();
    // Once per heartbeat tick: ends an upload mode that has stalled.
    void tick();
    // Forgets buffered bytes (error path).
    void reset();

    // Characters received and not yet taken (RxBuffer's length).
    qint64 pendingLength() const { return length_; }
    // The buffered characters (the last ones when a long reply was cut back).
    const QByteArray &buffer() const { return buf_; }
    long stallTicks() const { return idleTicks_; }

private:
    void append(char b);
    void feedOrdinary(const char *p, qint64 n);
    void takeBuffer(QByteArray &out);

    SharedState &s_;
    RxSink &sink_;
    QByteArray buf_;
    qint64 length_ = 0;    // logical length of RxBuffer (buf_ may hold only its tail)
    bool startsWithC_ = false;
    long idleTicks_ = 0;   // ticks in an upload mode since the last byte
};
