#include "quitsignals.h"

#include "link/iport.h"

#include <QSocketNotifier>

#include <utility>

#ifdef Q_OS_UNIX

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);

// The handler can reach nothing but globals: the socket end it writes to
// (-1 while no object holds the handlers) and, for the destructor, the
// dispositions the handlers replaced.
volatile sig_atomic_t g_writeFd = -1;
// The program is stopping: a signal now also ends every wait on the line at
// once (a close may be waiting on it without running the event loop).
volatile sig_atomic_t g_stopping = 0;
struct sigaction g_previous[kSignalCount];
bool g_replaced[kSignalCount] = {};

extern "C" void onQuitSignal(int signalNumber)
{
    // Only async-signal-safe calls here: one write(), errno kept.
    const int savedErrno = errno;
    if (g_stopping)
        LineWaitsAbandoned = 1;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const char byte = char(signalNumber);
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool MakeNonBlockingCloseOnExec(int fd)
{
    const int fl = ::fcntl(fd, F_GETFL);
    const int fd_fl = ::fcntl(fd, F_GETFD);
    return fl >= 0 && fd_fl >= 0 && ::fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0
        && ::fcntl(fd, F_SETFD, fd_fl | FD_CLOEXEC) == 0;
}

} // namespace

QuitSignals::QuitSignals()
{
    if (g_writeFd >= 0)
        return; // another object holds the handlers
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return;
    if (!MakeNonBlockingCloseOnExec(fds[0]) || !MakeNonBlockingCloseOnExec(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    g_writeFd = fds[0];
    readFd_ = fds[1];
    notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readSignals(); });

    for (int i = 0; i < kSignalCount; ++i) {
        g_replaced[i] = false;
        struct sigaction now {};
        if (::sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue; // ignored on purpose by whoever started us
        struct sigaction sa {};
        sa.sa_handler = onQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        g_replaced[i] = ::sigaction(kSignals[i], &sa, &g_previous[i]) == 0;
    }
    installed_ = true;
}

QuitSignals::~QuitSignals()
{
    if (!installed_)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        if (g_replaced[i])
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    notifier_.reset();
    ::close(writeFd);
    ::close(readFd_);
}

void QuitSignals::readSignals()
{
    char bytes[16];
    for (;;) {
        const ssize_t n = ::read(readFd_, bytes, sizeof bytes);
        if (n <= 0)
            break; // drained (EAGAIN), or nothing more can come
        for (ssize_t i = 0; i < n; ++i) {
            const int signalNumber = int(uchar(bytes[i]));
            if (received_)
                received_(signalNumber);
            else
                early_ << signalNumber;
        }
    }
}

void QuitSignals::setStopping(bool on)
{
    g_stopping = on ? 1 : 0;
}

#else

void QuitSignals::setStopping(bool) {}
QuitSignals::QuitSignals() = default;
QuitSignals::~QuitSignals() = default;
void QuitSignals::readSignals() {}

#endif

void QuitSignals::setReceived(std::function<void(int)> received)
{
    received_ = std::move(received);
    const QList<int> early = std::exchange(early_, {});
    if (received_)
        for (int signalNumber : early)
            received_(signalNumber);
}
