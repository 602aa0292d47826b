#pragma once
// The 25 ms heartbeat: counts down the waits and display times, completes
// replies, reopens the port while the link is down, watches for silence from
// the unit, polls it, runs a requested port search and keeps the clock label.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

struct LinkContext;

class Heartbeat : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 25;
    static constexpr long kReopenEvery = 40;   // StartCom every 41st tick while down
    static constexpr long kPollEvery = 50;     // one poll every 51 ticks
    // The silence watch: after the port is closed for silence the count
    // starts again here; the operator is told of the silence when the port
    // has been open that long since the last reply (the second settings
    // request goes out then; the first went unanswered).
    static constexpr long kSilenceRestart = 601;
    static constexpr long kSilenceToldAt = 900;

    explicit Heartbeat(LinkContext &ctx, QObject *parent = nullptr);
    ~Heartbeat() override;

    // The 25 ms timer; tests call tmr_Delay_Timer() themselves instead.
    void start();
    void stop();
    bool running() const { return timer_.isActive(); }

    // One tick: every duty in order. A duty that fails is reported in the
    // error panel and the duties after it still run.
    void tmr_Delay_Timer();

    // Sets DelayTicks and pumps events until the heartbeat has counted it
    // down to 0. Returns false when cancel() asked to stop or when the
    // heartbeat does not run (no tick for far longer than the wait).
    bool WaitDelayTicks(long ticks, const std::function<bool()> &cancel = {});
    // What one round of waiting does; by default it lets the event loop run
    // until the next tick (or LinePacer::wake()). Tests set it to call
    // tmr_Delay_Timer().
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }

    // "H:MM:SS" (no leading zero for the hour).
    static QString ClockText(int h, int m, int s);

    long reopenCount() const { return reopenCount_; }
    long pollCount() const { return pollCount_; }
    long pollPhase() const { return pollPhase_; }

signals:
    // After every tick (whoever drives it: the own timer or the window's).
    void ticked();

private:
    template <typename F>
    void duty(F &&fn);
    void silenceWatch();
    // Says once that the unit has fallen silent, and once that it answers
    // again.
    void tellSilence(bool answered);
    // The poll step: the periodic polls while the link is ready, then a
    // requested port search.
    void poll();
    void sendPoll();
    // Output is still going out to the unit.
    bool lineBusy() const;

    LinkContext &ctx_;
    QTimer timer_;
    std::function<void()> pump_;
    long reopenCount_ = 0;
    long clockCount_ = 0;
    long pollCount_ = 0;
    long pollPhase_ = 0;
    // The silence note while it stands (empty when none was given).
    QString silenceTold_;
    // The silence watch's count as it last saw it: a smaller one means a
    // complete reply came.
    long lastIdle_ = 0;
    // Ticks since the last complete reply during which the port was open:
    // the silence that is told.
    long unheardTicks_ = 0;
};
