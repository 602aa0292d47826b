/*
 * Runs the unit simulator as a child process and talks to it line by line. start hands it a
 * temporary folder, the com number, model, cut-picture setting, log path and optional pacing, then
 * waits for a "READY <path>" line whose rest becomes the slave path. Each control command is one
 * line written to its input and answered by one output line. The bytes the simulator read come
 * instead from its log file, which reads, received and waitForReceived parse afresh on every call.
 */
#include "unitsimprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

UnitSimProcess::UnitSimProcess()
    : UnitSimProcess(Options{})
{
}

UnitSimProcess::UnitSimProcess(const Options &options)
    : m_options(options)
{
    m_process.setProgram(QStringLiteral(UNITSIM_PATH));
    // Output and errors stay apart so replies such as READY or OK are read clean; the error stream
    // is only read into the failure message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
}

UnitSimProcess::~UnitSimProcess()
{
    stop();
}

QString UnitSimProcess::linkPath() const
{
    // The link is a file in the temporary folder named after the com number, so com 9 gives
    // "com9".
    return QDir(m_dir.path()).filePath(QStringLiteral("com%1").arg(m_options.com));
}

QString UnitSimProcess::logPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("unitsim.log"));
}

bool UnitSimProcess::start(int timeoutMs)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{QStringLiteral("--ports-dir"), m_dir.path(), QStringLiteral("--com"),
                     QString::number(m_options.com), QStringLiteral("--model"), QString::fromLatin1(m_options.model),
                     QStringLiteral("--cut-picture"), QString::fromLatin1(m_options.cutPicture),
                     QStringLiteral("--log"), logPath(), QStringLiteral("--quit-on-eof")};
    if (m_options.pace) {
        args << QStringLiteral("--pace");
        // The rate goes on the command line only when positive; otherwise --pace stands alone.
        if (m_options.paceRate > 0)
            args << QString::number(m_options.paceRate);
    }
    m_process.setArguments(args);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = m_process.errorString();
        return false;
    }
    const QByteArray line = readLine(timeoutMs);
    if (!line.startsWith("READY ")) {
        m_error = QStringLiteral("no READY from the simulator: %1 %2")
                      .arg(QString::fromLocal8Bit(line), QString::fromLocal8Bit(m_process.readAllStandardError()));
        return false;
    }
    // Skips the six characters of "READY ", so "READY x" leaves "x".
    m_slavePath = QString::fromLocal8Bit(line.mid(6));
    return true;
}

void UnitSimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks politely first; if the process has not ended within 5 s it is killed.
    m_process.write("quit\n");
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QByteArray UnitSimProcess::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits until a whole line is buffered; gives an empty reply if the process ends or the
    // deadline passes first, and never waits less than 1 ms per round.
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QByteArray();
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return m_process.readLine().trimmed();
}

QByteArray UnitSimProcess::control(const QByteArray &line, int timeoutMs)
{
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(timeoutMs);
    // The timeout applies to the write and to the read in turn, so a call can take up to twice
    // timeoutMs.
    return readLine(timeoutMs);
}

bool UnitSimProcess::setSilent(bool on)
{
    return control(on ? "silent on" : "silent off").startsWith("OK");
}

bool UnitSimProcess::sendGarbage(int count)
{
    return control("garbage " + QByteArray::number(count)).startsWith("OK");
}

bool UnitSimProcess::hangup()
{
    return control("hangup").startsWith("OK");
}

bool UnitSimProcess::back()
{
    const QByteArray line = control("back");
    if (!line.startsWith("READY ")) {
        m_error = QString::fromLocal8Bit(line);
        return false;
    }
    // A successful "back" is answered like start, with a fresh READY line and a new slave path.
    m_slavePath = QString::fromLocal8Bit(line.mid(6));
    return true;
}

QByteArray UnitSimProcess::status()
{
    return control("status");
}

QByteArray UnitSimProcess::statusValue(const QByteArray &key)
{
    for (const QByteArray &item : status().split(' ')) {
        // Status is space-separated key=value items, so key "transfer" with "transfer=none" gives
        // "none"; an absent key gives an empty array.
        if (item.startsWith(key + '='))
            return item.mid(key.size() + 1);
    }
    return QByteArray();
}

QList<UnitSimProcess::Read> UnitSimProcess::reads() const
{
    // Log lines: "R <ms> <hex bytes>" for each read; other kinds are events
    // ("E") and bytes sent ("S").
    QList<Read> result;
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast(); // empty, or a line still being written
    for (const QByteArray &line : lines) {
        if (!line.startsWith("R "))
            continue;
        const qsizetype space = line.indexOf(' ', 2);
        if (space < 0)
            continue;
        // The time is the field between "R " and the next space; the rest is hex decoded into the
        // bytes.
        result.append({line.mid(2, space - 2).toLongLong(), QByteArray::fromHex(line.mid(space + 1))});
    }
    return result;
}

QByteArray UnitSimProcess::received() const
{
    QByteArray all;
    for (const Read &r : reads())
        all += r.bytes;
    return all;
}

bool UnitSimProcess::waitForReceived(qsizetype count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (received().size() >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        // Polls every 10 ms, rereading the whole log each time.
        QThread::msleep(10);
    }
}
