#pragma once
// Sending to the unit and taking its replies: SendCom is the only way out,
// RecvData the only way in.
#include "replyframer.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct LinkContext;

class Transport : private RxSink
{
public:
    // How SendCom waits after writing. Paced: until no more than about a
    // second of line time is queued beyond what the line can have carried
    // (LinePacer, on the port's outputPending()), letting the window run;
    // the wait gives up when nothing has left for 3 s. ByCaller: not at
    // all, for a sender that paces itself before each text (the logo runs,
    // which also stop on a cancel).
    enum class Pace { Paced, ByCaller };
    // A drain gives up after twice the queued bytes' line time and this.
    static constexpr int kDrainGraceMs = 3000;
    static constexpr double kDrainMsPerByte = 2.1;

    explicit Transport(LinkContext &ctx);
    ~Transport() override;
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

    // Writes s unchanged; opens the port when it is closed; nothing at all
    // while HoldCommands is set. True when s was handed to an open port;
    // only then is it echoed to the terminal and counted.
    bool SendCom(const QByteArray &s, Pace pace = Pace::Paced);
    // Waits, letting the window run, until everything written has left the
    // machine (the port's buffer, the driver's queue, the line time of the
    // bytes). Gives up when the port closes, when stop() says so, or when the
    // line has not carried the bytes in twice their time and a grace. True
    // when the output drained. It is the pacer's wait (LineWait) down to
    // nothing pending: stop() is asked when LinePacer::wake() is called, when the port
    // fails, and at least every LinePacer::kLongestSleepMs.
    bool DrainOutput(const std::function<bool()> &stop = {});
    // Output is still on its way to the unit.
    bool OutputInFlight() const;
    // Moves waiting bytes into the reply buffer and hands on what is complete.
    void RecvData();
    // The heartbeat's upload stall watch (once per tick).
    void UploadWatchTick();
    // The port failed: a reply cut off with it is not handed on.
    void DropPartialReply();

    const ReplyFramer &framer() const { return framer_; }
    // The send counter as shown (0 to 9999).
    int sendCount() const;

private:
    // RxSink
    void line(const QByteArray &line) override;
    void hdChunk(const QByteArray &chunk) override;
    void sdBlock(const QByteArray &block) override;
    void status(const QString &text) override;
    void progressVisible(bool visible) override;
    void progressValue(int percent) override;
    void replyTaken() override;
    void sdBlockEnded() override;
    void purgeInput() override;
    void uploadStalled(bool sdUpload, qint64 bytesDiscarded) override;

    void receiveFailed(const QString &description, const QString &mark);

    LinkContext &ctx_;
    ReplyFramer framer_;
};
