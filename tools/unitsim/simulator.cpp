/*
 * Runs one simulated unit. Bytes from the pty go to the Unit; its answers pass through the
 * withhold filter and, unless silent, go back out over the pty. A single-shot idle timer runs
 * while the unit holds unfinished input, and on expiry it makes the unit drop that input. Control
 * lines from standard input and from the optional FIFO share one buffer and are split at newlines.
 * They change the link or the answers, their replies go to standard output, and each event adds a
 * timestamped line to the log. start must succeed before anything flows: it sets up signals, the
 * log, the FIFO and the pty, and only then watches standard input.
 */
#include "simulator.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A half-finished transfer or command is given up after this much silence.
constexpr int kIdleMs = 5000;

// The link to remove when the process is told to stop by a signal.
char g_linkPath[4096] = {};

// The path is copied into a fixed buffer ahead of time so the signal handler needs no allocation
// or Qt call. Paths over 4095 bytes are cut, and an empty path turns the unlink off.
void setSignalLink(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    const size_t n = qMin<size_t>(size_t(p.size()), sizeof g_linkPath - 1);
    std::memcpy(g_linkPath, p.constData(), n);
    g_linkPath[n] = '\0';
}

// Removes the link and exits at once with status 0, without destructors or Qt cleanup; the pty
// closes with the process.
void onStopSignal(int)
{
    if (g_linkPath[0])
        ::unlink(g_linkPath);
    ::_exit(0);
}

} // namespace

Simulator::Simulator(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_unit(options.sdStores)
{
    // Log timestamps are milliseconds since construction.
    m_clock.start();
    m_unit.setCutPicture(options.cutPicture);
    // The rate is stored even when pacing is off, where it has no effect.
    m_link.setPaced(options.pace, options.paceBytesPerSecond);
    connect(&m_link, &PtyLink::received, this, &Simulator::onReceived);
    connect(&m_link, &PtyLink::sent, this, &Simulator::onSent);
    // Restarted on each chunk while input is unfinished, so the 5 s count from the last byte
    // received.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kIdleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &Simulator::onIdle);
}

Simulator::~Simulator()
{
    m_link.close();
    if (m_fifoFd >= 0)
        ::close(m_fifoFd);
    // Cleared so that a signal arriving after destruction removes nothing.
    setSignalLink(QString());
}

bool Simulator::start(QString *error)
{
    // The handlers are installed before the link exists; until setSignalLink runs, the buffer is
    // empty and a signal only exits.
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGHUP, onStopSignal);
    // With SIGPIPE ignored, a write to a closed standard output fails with an error instead of
    // ending the process; say simply stops.
    std::signal(SIGPIPE, SIG_IGN);
    // Started in the background of an interactive shell, a read from or a
    // write to the terminal must not stop the process: it fails instead.
    std::signal(SIGTTIN, SIG_IGN);
    std::signal(SIGTTOU, SIG_IGN);

    if (!m_options.logPath.isEmpty()) {
        m_log.setFileName(m_options.logPath);
        // Truncated on each run. Unbuffered, so every line reaches the file at once, even when a
        // signal ends the process through _exit.
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            *error = QStringLiteral("cannot write the log %1: %2").arg(m_options.logPath, m_log.errorString());
            return false;
        }
    }
    if (!m_options.controlFifo.isEmpty() && !openControlFifo(error))
        return false;
    // The link is opened last, so READY is printed only after the log and FIFO opened.
    if (!openLink(error))
        return false;

    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, [this] { readControl(STDIN_FILENO); });
    return true;
}

bool Simulator::openControlFifo(QString *error)
{
    const QByteArray path = QFile::encodeName(m_options.controlFifo);
    struct stat st {};
    // A missing path is made as a FIFO for the owner only. An existing path that is not a FIFO is
    // refused, not replaced.
    if (::stat(path.constData(), &st) != 0) {
        if (::mkfifo(path.constData(), 0600) != 0) {
            *error = QStringLiteral("cannot make the control FIFO %1: %2")
                         .arg(m_options.controlFifo, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    } else if (!S_ISFIFO(st.st_mode)) {
        *error = QStringLiteral("%1 exists and is not a FIFO").arg(m_options.controlFifo);
        return false;
    }
    // Opened for reading and writing, the FIFO never reports an end of input
    // when a writer closes it, and the open does not wait for a writer.
    m_fifoFd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fifoFd < 0) {
        *error = QStringLiteral("cannot open the control FIFO %1: %2")
                     .arg(m_options.controlFifo, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_fifo = new QSocketNotifier(m_fifoFd, QSocketNotifier::Read, this);
    connect(m_fifo, &QSocketNotifier::activated, this, [this] { readControl(m_fifoFd); });
    return true;
}

bool Simulator::openLink(QString *error)
{
    // For example, ports folder /tmp/p and --com 3 give /tmp/p/com3.
    const QString link = QDir(m_options.portsDir).filePath(QStringLiteral("com%1").arg(m_options.com));
    if (!m_link.open(link, error))
        return false;
    setSignalLink(link);
    logLine('E', "open " + QFile::encodeName(m_link.slavePath()));
    // Callers read this line to learn that the link is up and which device backs it. "back" prints
    // it again.
    say("READY " + QFile::encodeName(m_link.slavePath()));
    return true;
}

void Simulator::onReceived(const QByteArray &bytes)
{
    // Counted before any filtering, so silence and withholding do not change the received total.
    m_receivedTotal += bytes.size();
    logLine('R', bytes.toHex(' '));
    // The unit sees every byte even when silent. Silence drops only the answer, and withheld lines
    // are kept in m_held either way.
    const QByteArray answer = withhold(m_unit.feed(bytes));
    if (m_unit.pendingInput())
        m_idleTimer.start();
    else
        m_idleTimer.stop();
    if (!m_silent)
        m_link.send(answer);
}

QByteArray Simulator::withhold(const QByteArray &answer)
{
    if (m_withheld.isEmpty())
        return answer;
    // Answer lines end with a carriage return; a line holding a withheld
    // word is kept back until "release".
    QByteArray out;
    qsizetype from = 0;
    while (from < answer.size()) {
        // A line runs through its '\r'. A trailing piece without one becomes a line of its own:
        // "A\rB" gives "A\r" and "B".
        qsizetype end = answer.indexOf('\r', from);
        end = end < 0 ? answer.size() : end + 1;
        const QByteArray line = answer.mid(from, end - from);
        from = end;
        bool held = false;
        for (const QByteArray &word : std::as_const(m_withheld))
            held = held || line.contains(word);
        if (held) {
            logLine('E', "withheld " + line.trimmed());
            m_held += line;
        } else {
            out += line;
        }
    }
    return out;
}

void Simulator::onSent(const QByteArray &bytes)
{
    m_sentTotal += bytes.size();
    logLine('S', bytes.toHex(' '));
}

// The unit answers only when it dropped a half-received HD picture; other unfinished input is
// dropped without a word.
void Simulator::onIdle()
{
    logLine('E', "idle: unfinished input dropped");
    const QByteArray answer = m_unit.idle();
    if (!m_silent)
        m_link.send(answer);
}

void Simulator::readControl(int fd)
{
    char buf[1024];
    // One read per notification; anything still unread triggers the next one.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        // No more control lines from here (closed, /dev/null, or a terminal
        // we run in the background of): the unit goes on without them,
        // unless our caller asked us to end with its input.
        QSocketNotifier *notifier = fd == STDIN_FILENO ? m_stdin : m_fifo;
        // The notifier is disabled rather than deleted, because one left on an ended descriptor
        // would keep firing.
        notifier->setEnabled(false);
        if (fd == STDIN_FILENO && m_options.quitOnEndOfInput)
            emit finished(0);
        return;
    }
    m_controlBuffer.append(buf, n);
    qsizetype eol;
    // A line split across reads waits in the buffer for its newline: "stat" then "us\n" make one
    // "status".
    while ((eol = m_controlBuffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_controlBuffer.left(eol).trimmed();
        m_controlBuffer.remove(0, eol + 1);
        if (!line.isEmpty())
            control(line);
    }
}

void Simulator::control(const QByteArray &line)
{
    // simplified collapses runs of blanks. words.value(1) is empty when no argument is given, so a
    // bare "silent" falls through to unknown.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray &cmd = words.first();
    const QByteArray arg = words.value(1);
    logLine('E', "control " + line);

    if (cmd == "silent" && (arg == "on" || arg == "off")) {
        m_silent = arg == "on";
        say("OK " + line);
    } else if (cmd == "garbage") {
        bool ok = false;
        const int count = arg.toInt(&ok);
        if (!ok || count < 0) {
            say("ERR garbage needs a byte count");
            return;
        }
        QByteArray bytes(count, '\0');
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        m_link.send(bytes);
        say("OK " + line);
    } else if (cmd == "hangup") {
        // Removes comN and closes both ends, so the program sees its port vanish. Queued output is
        // lost, and the unit drops any half-finished input without sending its answer.
        m_link.close();
        setSignalLink(QString());
        m_unit.idle();
        m_idleTimer.stop();
        logLine('E', "hangup");
        say("OK hangup");
    } else if (cmd == "back") {
        // No link is opened twice.
        if (m_link.isOpen()) {
            say("ERR the link is up");
            return;
        }
        QString error;
        // On success openLink prints READY, which stands in for an OK line.
        if (!openLink(&error))
            say("ERR " + error.toLocal8Bit());
    } else if (cmd == "withhold" && (arg == "KZTIM" || arg == "KZCLK" || arg == "off")) {
        // The unit's word on a stored schedule or a set clock, late or never.
        if (arg == "off")
            m_withheld.clear();
        else if (!m_withheld.contains(arg))
            m_withheld << arg;
        say("OK " + line);
    } else if (cmd == "release") {
        // What was withheld goes out now, as a late answer.
        const QByteArray held = m_held;
        m_held.clear();
        // When silent, the held bytes are dropped, but the reply still counts them.
        if (!m_silent)
            m_link.send(held);
        say("OK release " + QByteArray::number(held.size()));
    } else if (cmd == "status") {
        say(statusText());
    } else if (cmd == "quit") {
        say("BYE");
        // The queued connection lets BYE be printed first; the loop ends after this handler
        // returns.
        emit finished(0);
    } else {
        say("ERR unknown command: " + line);
    }
}

QByteArray Simulator::statusText() const
{
    // The unit's own fields sit in the middle of one space-separated line; "-" stands for the
    // slave path while the link is down.
    return "STATUS link=" + QByteArray(m_link.isOpen() ? "up" : "down")
        + " silent=" + QByteArray(m_silent ? "on" : "off") + " pace=" + QByteArray(m_options.pace ? "on" : "off")
        + " " + m_unit.describe() + " received=" + QByteArray::number(m_receivedTotal)
        + " sent=" + QByteArray::number(m_sentTotal) + " queued=" + QByteArray::number(m_link.pendingOutput())
        + " slave=" + (m_link.isOpen() ? QFile::encodeName(m_link.slavePath()) : QByteArray("-"));
}

void Simulator::say(const QByteArray &line)
{
    // Written straight to the descriptor, not through a buffered stream, so a caller reading the
    // pipe sees each reply at once. A failed write drops the rest of the line.
    const QByteArray text = line + '\n';
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.constData() + done, size_t(text.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void Simulator::logLine(char kind, const QByteArray &text)
{
    if (!m_log.isOpen())
        return;
    // Format: kind letter (R received, S sent, E event), milliseconds, then the text. Received and
    // sent bytes appear as blank-separated hex.
    m_log.write(QByteArray(1, kind) + ' ' + QByteArray::number(m_clock.elapsed()) + ' ' + text + '\n');
}
