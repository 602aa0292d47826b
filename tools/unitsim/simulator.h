// Ties the unit to its pty, the receive log and the control lines (standard
// input and, optionally, a FIFO).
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
        Unit::CutPicture cutPicture = Unit::CutPicture::Refuse;
        QString logPath;
        bool pace = false;
        double paceBytesPerSecond = 960.0; // the paced line's rate
        QString controlFifo;   // a FIFO for control lines, made when missing
        bool quitOnEndOfInput = false; // for callers that own our standard input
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
    // The answer less the lines that hold a withheld word (kept in m_held).
    QByteArray withhold(const QByteArray &answer);
    void readControl(int fd);
    bool openControlFifo(QString *error);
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
    QSocketNotifier *m_fifo = nullptr;
    int m_fifoFd = -1;
    QByteArray m_controlBuffer;
    bool m_silent = false;
    QList<QByteArray> m_withheld; // "KZTIM", "KZCLK": words not said until "release"
    QByteArray m_held;
    qint64 m_receivedTotal = 0;
    qint64 m_sentTotal = 0;
};
