// Ties the unit to its pty, the receive log and the control lines on standard
// input.
#pragma once

#include "ptylink.h"
#include "unit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

class Simulator : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QString portsDir;
        int com = 1;
        int sdStores = 0; // 0 = the HD unit
        QString logPath;
        bool pace = false;
    };

    explicit Simulator(const Options &options, QObject *parent = nullptr);
    ~Simulator() override;

    // Opens the pty and the log; prints READY once the link exists.
    bool start(QString *error);

signals:
    void finished(int exitCode);

private:
    void onReceived(const QByteArray &bytes);
    void onSent(const QByteArray &bytes);
    void onIdle();
    void readControl();
    void control(const QByteArray &line);
    void say(const QByteArray &line);
    void logLine(char kind, const QByteArray &text);
    bool openLink(QString *error);
    QByteArray statusText() const;

    Options m_options;
    Unit m_unit;
    PtyLink m_link;
    QFile m_log;
    QElapsedTimer m_clock;
    QTimer m_idleTimer;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_controlBuffer;
    bool m_silent = false;
    qint64 m_receivedTotal = 0;
    qint64 m_sentTotal = 0;
};
