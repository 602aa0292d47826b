#pragma once
// SIGTERM, SIGHUP and SIGINT (log-out, shut-down, `kill`, Ctrl+C) reach the
// event loop as a call of the `received` function, so that the program ends
// as a close does rather than dying with a picture half on the line. The
// handler does nothing but write the signal's number into one end of a
// socket pair; a socket notifier on the other end makes the call from the
// event loop. The handlers stay installed for the object's life, so a second
// signal arrives the same way and never kills the program mid-send. A signal
// that was ignored when the object was made (`nohup` ignores SIGHUP) stays
// ignored. One object at a time holds the handlers. Elsewhere than on Unix
// the object does nothing.
#include <QList>
#include <functional>
#include <memory>

class QSocketNotifier;

class QuitSignals
{
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // Called from the event loop with each signal's number; signals that
    // came before it was set are passed on at once.
    void setReceived(std::function<void(int signalNumber)> received);

    // The program is stopping (or no longer): a signal that comes now ends
    // every wait on the line at once (LineWaitsAbandoned), even where the
    // close waits without running the event loop.
    static void setStopping(bool on);

    // The handlers are in place (false elsewhere than on Unix, or when
    // another object holds them).
    bool installed() const { return installed_; }

private:
    void readSignals();

    std::function<void(int)> received_;
    QList<int> early_; // came before `received_` was set
    std::unique_ptr<QSocketNotifier> notifier_;
    int readFd_ = -1;
    bool installed_ = false;
};
