// Runs the unit simulator (tools/unitsim) as the far end of an end-to-end test:
// starts it on a comN link in a temporary ports folder, drives its control
// lines and reads back, exactly, the bytes it received.
//
//     UnitSimProcess sim({.model = "hd", .com = 3});
//     QVERIFY2(sim.start(), qPrintable(sim.errorString()));
//     qputenv("TAVRIX_COM_DIR", sim.portsDir().toLocal8Bit());
//     ... run the program against COM3 ...
//     QVERIFY(sim.waitForReceived(14));
//     QCOMPARE(sim.received().left(14), QByteArray("ARC    KZS    "));
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class UnitSimProcess
{
public:
    struct Options {
        QByteArray model = "hd"; // hd, 1, 3, 4, 7, 15 or 31
        int com = 3;
        bool pace = false;
        // The paced line's rate in bytes a second; 0 for the simulator's own
        // 960. Only with pace.
        int paceRate = 0;
        // What the HD unit makes of a picture cut short: "refuse" ("KZERR",
        // the simulator's own choice) or "keep" ("KZPGM").
        QByteArray cutPicture = "refuse";
    };
    struct Read {
        qint64 ms = 0; // since the simulator started
        QByteArray bytes;
    };

    UnitSimProcess();
    explicit UnitSimProcess(const Options &options);
    ~UnitSimProcess();
    UnitSimProcess(const UnitSimProcess &) = delete;
    UnitSimProcess &operator=(const UnitSimProcess &) = delete;

    // Starts the simulator and waits until its link exists.
    bool start(int timeoutMs = 10000);
    // Asks it to quit, and kills it if it does not.
    void stop();
    QString errorString() const { return m_error; }

    QString portsDir() const { return m_dir.path(); }
    QString linkPath() const;
    QString slavePath() const { return m_slavePath; }
    QString logPath() const;
    int com() const { return m_options.com; }

    // One control line; returns the simulator's one-line answer ("OK ...",
    // "READY ...", "STATUS ...", "ERR ..."), or an empty text on time-out.
    QByteArray control(const QByteArray &line, int timeoutMs = 10000);
    bool setSilent(bool on);
    bool sendGarbage(int count);
    bool hangup();
    bool back(); // a new pty, linked again; slavePath() changes
    QByteArray status();
    // One key=value item of the status answer ("take", "fade", "link", ...).
    QByteArray statusValue(const QByteArray &key);

    // Every byte received since the start, exactly, in order.
    QByteArray received() const;
    // The same, as the simulator read it: one entry per read.
    QList<Read> reads() const;
    bool waitForReceived(qsizetype count, int timeoutMs = 10000) const;

private:
    QByteArray readLine(int timeoutMs);

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_slavePath;
    QString m_error;
};
