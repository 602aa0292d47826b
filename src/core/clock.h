#pragma once
// The PC clock, reached through one source so that tests can set the time.
#include <QDateTime>

class ClockSource
{
public:
    virtual ~ClockSource() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

class FixedClock : public ClockSource
{
public:
    explicit FixedClock(QDateTime t) : t_(t) {}
    QDateTime now() const override { return t_; }
    void set(QDateTime t) { t_ = t; }
    void advance(qint64 ms) { t_ = t_.addMSecs(ms); }

private:
    QDateTime t_;
};
