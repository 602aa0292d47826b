#pragma once
// Drives the reply framing the way the program does (the receive step and
// the heartbeat) without a port, and records what it hands on as text.
#include "core/sharedstate.h"
#include "link/replyframer.h"

#include <QStringList>

namespace rig {

// Bytes shown readably: printable ASCII as is, CR as \r, others as \xNN.
QString esc(const QByteArray &b);
inline QString line(const QByteArray &b) { return QStringLiteral("line:") + esc(b); }
inline QString chunk(int n) { return QStringLiteral("chunk:%1").arg(n); }

struct Recorder : RxSink {
    QStringList events;
    QString statusText;
    bool progressShown = false;
    int progress = 0;

    void line(const QByteArray &l) override { events << rig::line(l); }
    void hdChunk(const QByteArray &c) override
    {
        events << (c.endsWith('\xff') ? QStringLiteral("end:%1").arg(c.size()) : rig::chunk(int(c.size())));
    }
    void sdBlock(const QByteArray &b) override { events << QStringLiteral("sd:%1").arg(b.size()); }
    void status(const QString &t) override { statusText = t; }
    void progressVisible(bool v) override { progressShown = v; }
    void progressValue(int p) override { progress = p; }
    void replyTaken() override { events << QStringLiteral("taken"); }
    void sdBlockEnded() override { events << QStringLiteral("sdEnded"); }
    void purgeInput() override { events << QStringLiteral("purge"); }
    void uploadStalled(bool sd, qint64 n) override
    {
        events << QStringLiteral("stalled:%1:%2").arg(sd ? "sd" : "hd").arg(n);
    }
};

struct Rig {
    SharedState st;
    Recorder r;
    ReplyFramer f{st, r};

    // The receive step on bytes the port delivered.
    void bytes(const QByteArray &b)
    {
        f.waitDisplay();
        f.feed(b);
        f.complete();
    }
    // One heartbeat tick's receive duties.
    void tick()
    {
        if (st.ReplyQuietTicks > 0) {
            --st.ReplyQuietTicks;
            f.waitDisplay();
            f.complete();
        }
        f.tick();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
};

} // namespace rig
