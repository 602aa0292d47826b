/*
 * Plays the unit's end of a pseudo-terminal. open makes the pty, puts its slave in raw 9600-baud
 * mode, links the given path to the slave device and watches the non-blocking master with socket
 * notifiers. Outgoing bytes queue in m_out, and writeOut drains them either at once or, when
 * paced, in shares that m_paceTimer hands out each tick from a credit clock, m_lineFreeMs.
 * Incoming bytes arrive through readMaster; when paced, it passes them to readPaced, which keeps
 * its own clock, m_inFreeMs, and polls with m_readTimer while input is waiting. Both directions
 * emit only the bytes that actually crossed the pty, through received and sent.
 */
#include "ptylink.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// One tick is both the pacing period and the most credit an idle line may keep. At 960 bytes a
// second that is 9.6 bytes.
constexpr int kPaceTickMs = 10;
} // namespace

PtyLink::PtyLink(QObject *parent)
    : QObject(parent)
{
    // All pacing times are milliseconds on this clock, counted from construction.
    m_clock.start();
    m_paceTimer.setInterval(kPaceTickMs);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &PtyLink::writeOut);
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(kPaceTickMs);
    m_readTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_readTimer, &QTimer::timeout, this, &PtyLink::readPaced);
}

PtyLink::~PtyLink()
{
    close();
}

bool PtyLink::open(const QString &linkPath, QString *error)
{
    // Reopening drops any earlier pty and its link first.
    close();
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw mode stops the line discipline from translating or echoing the binary transfers. The
    // slave end is the one the program opens.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);

    const QByteArray link = QFile::encodeName(linkPath);
    ::unlink(link.constData()); // a link left behind by an earlier run
    // The link's target is the slave's device name, so a program that opens comN gets this pty.
    if (::symlink(name, link.constData()) != 0) {
        *error = QStringLiteral("symlink %1: %2").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(master);
        ::close(slave);
        return false;
    }
    // Members are set only after every step has succeeded, so a failed open leaves the object
    // closed.
    m_master = master;
    m_slave = slave;
    m_slavePath = QString::fromLocal8Bit(name);
    m_linkPath = linkPath;
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLink::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // A writable pty would wake this notifier on every pass, so it stays off until writeOut has
    // bytes it could not place.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyLink::writeOut);
    return true;
}

// Every step checks or resets its own member, so calling close on an already closed link does
// nothing. The queue is cleared before the descriptors go, so no later tick writes anything.
void PtyLink::close()
{
    m_paceTimer.stop();
    m_readTimer.stop();
    m_out.clear();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (!m_linkPath.isEmpty())
        ::unlink(QFile::encodeName(m_linkPath).constData());
    m_linkPath.clear();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_slavePath.clear();
}

void PtyLink::send(const QByteArray &bytes)
{
    // Nothing is queued while the link is closed, so answers made during a hangup are lost.
    if (m_master < 0 || bytes.isEmpty())
        return;
    m_out.append(bytes);
    scheduleWrite();
}

void PtyLink::scheduleWrite()
{
    // Paced bytes wait for the next tick; unpaced bytes are tried at once.
    if (m_paced)
        m_paceTimer.start();
    else
        writeOut();
}

void PtyLink::writeOut()
{
    if (m_master < 0)
        return;
    qsizetype allowed = m_out.size();
    const double now = double(m_clock.nsecsElapsed()) / 1e6;
    if (m_paced) {
        // A line left idle earns no credit beyond one tick.
        m_lineFreeMs = std::max(m_lineFreeMs, now - kPaceTickMs);
        allowed = qMin<qsizetype>(allowed, qsizetype(std::floor((now - m_lineFreeMs) * m_bytesPerMs)));
    }
    qsizetype written = 0;
    while (written < allowed) {
        // The master is non-blocking, so a full pty gives EAGAIN and ends the loop; the rest stays
        // queued.
        const ssize_t n = ::write(m_master, m_out.constData() + written, size_t(allowed - written));
        if (n <= 0)
            break;
        written += n;
    }
    if (written > 0) {
        emit sent(m_out.left(written));
        m_out.remove(0, written);
        // Credit is spent: 9 bytes at 0.96 per ms move the line's free time on by 9.375 ms.
        if (m_paced)
            m_lineFreeMs += double(written) / m_bytesPerMs;
    }
    const bool stuck = written < allowed; // the pty is full until the program reads
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_out.isEmpty() && (stuck || !m_paced));
    // The pace timer runs only while bytes are waiting.
    if (m_out.isEmpty())
        m_paceTimer.stop();
}

// Reads no more than the credit earned since m_inFreeMs, capped at 4096 bytes. The rest stays in
// the pty, so the program's writes back up as they would on a real line.
void PtyLink::readPaced()
{
    if (m_master < 0)
        return;
    const double now = double(m_clock.nsecsElapsed()) / 1e6;
    // A line that was idle earns no credit beyond one tick; one kept busy
    // runs on from where its last byte ended, however late the timer fired.
    if (!m_readTimer.isActive() && !m_inBusy)
        m_inFreeMs = std::max(m_inFreeMs, now - kPaceTickMs);
    // Ten ms of credit at 0.96 bytes per ms allows 9 bytes. Less than one byte of credit gives 0,
    // and nothing is read.
    qsizetype allowed = qMin<qsizetype>(4096, qsizetype(std::floor((now - m_inFreeMs) * m_bytesPerMs)));
    qsizetype got = 0;
    if (allowed > 0) {
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, size_t(allowed));
        if (n > 0) {
            got = n;
            m_inFreeMs += double(n) / m_bytesPerMs;
            emit received(QByteArray(buf, n));
        } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            // End of file or a hard error ends input for good: the notifier is switched off and no
            // tick is scheduled.
            if (m_readNotifier)
                m_readNotifier->setEnabled(false);
            return;
        }
    }
    if (!m_readNotifier)
        return;
    // Bytes may be waiting beyond this tick's share: look again next tick,
    // otherwise wait for the pty to say more has come.
    const bool more = allowed <= 0 || got == allowed;
    // Read on the next call, so a line kept busy keeps its debt instead of being reset to one
    // tick.
    m_inBusy = more;
    m_readNotifier->setEnabled(!more);
    if (more)
        m_readTimer.start();
}

// When unpaced, drains the master in 4096-byte reads until EAGAIN, emitting each chunk as it
// comes.
void PtyLink::readMaster()
{
    if (m_paced) {
        readPaced();
        return;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            emit received(QByteArray(buf, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // End of file or an error: nothing more will come from this pty.
        if (m_readNotifier)
            m_readNotifier->setEnabled(false);
        return;
    }
}
