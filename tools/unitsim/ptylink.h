// The unit's end of the serial line: the master side of a pseudo-terminal whose
// slave device is reachable as a link (comN) in a ports folder.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

class PtyLink : public QObject
{
    Q_OBJECT
public:
    explicit PtyLink(QObject *parent = nullptr);
    ~PtyLink() override;

    // Opens a new pty in raw mode and points linkPath at its slave device.
    bool open(const QString &linkPath, QString *error);
    // Closes the pty and removes the link; bytes not yet sent are lost.
    void close();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    QString linkPath() const { return m_linkPath; }

    // Output is queued; paced output leaves at the pace's rate (960 bytes a
    // second, like the unit's 9600-baud line, unless told otherwise),
    // otherwise as fast as the pty takes it. When paced, input is taken at
    // the same rate: what the program writes waits in the pty (and then in
    // the program's own buffer) as it would wait for the real line.
    void send(const QByteArray &bytes);
    void setPaced(bool paced, double bytesPerSecond = 960.0)
    {
        m_paced = paced;
        m_bytesPerMs = bytesPerSecond / 1000.0;
    }
    qsizetype pendingOutput() const { return m_out.size(); }

signals:
    void received(const QByteArray &bytes);
    void sent(const QByteArray &bytes);

private:
    void readMaster();
    void readPaced();
    void writeOut();
    void scheduleWrite();

    int m_master = -1;
    int m_slave = -1; // kept open so the pty lives on while the program has its port closed
    QString m_slavePath;
    QString m_linkPath;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_out;
    bool m_paced = false;
    double m_bytesPerMs = 0.96;
    QTimer m_paceTimer;
    QElapsedTimer m_clock;
    double m_lineFreeMs = 0; // when the paced line can take its next byte
    QTimer m_readTimer;      // paced input: the next look at the pty
    double m_inFreeMs = 0;   // when the paced line can bring its next byte in
    bool m_inBusy = false;   // input waits beyond the credit: the line runs on
};
