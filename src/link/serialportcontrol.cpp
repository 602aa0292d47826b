#include "serialportcontrol.h"

#include "linewait.h"
#include "portmessages.h"

#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#ifndef Q_OS_WIN
#include <grp.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>
#endif

#include <algorithm>
#include <cmath>

namespace {

// At 9600 baud a byte (10 bits with start and stop) takes 1.04 ms on the
// wire; a close waits for that, with some slack, and a grace.
constexpr int kCloseGraceMs = 1000;
constexpr double kMsPerByte = 1.1;
constexpr double kLineBytesPerMs = double(IPort::kLineBytesPerSecond) / 1000.0;

} // namespace

SerialPortControl::SerialPortControl(QObject *parent) : IPort(parent)
{
    clock_.start();
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPortControl::onError);
    connect(&port_, &QSerialPort::readyRead, this, &SerialPortControl::onReadyRead);
}

SerialPortControl::~SerialPortControl()
{
    close();
}

QString SerialPortControl::portsFolder()
{
    const QByteArray dir = qgetenv("TAVRIX_COM_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir);
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QString base = config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config")
                                          : QString::fromLocal8Bit(config);
    return base + QStringLiteral("/Velmo/ports");
}

QString SerialPortControl::portDevice(int n)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    const QString entry = portsFolder() + QStringLiteral("/com%1").arg(n);
    const QFileInfo fi(entry);
    if (fi.isSymLink() || fi.exists())
        return entry;
    if (n >= 1 && n <= 4)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (n >= 5 && n <= 12)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 5);
    if (n >= 13 && n <= 16)
        return QStringLiteral("/dev/ttyACM%1").arg(n - 13);
    return QString();
#endif
}

portmsg::DeviceAccess SerialPortControl::accessOf(const QString &device)
{
    portmsg::DeviceAccess access;
    access.device = device;
#ifndef Q_OS_WIN
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) == 0) {
        if (const struct group *g = ::getgrgid(st.st_gid))
            access.group = QString::fromLocal8Bit(g->gr_name);
        else
            access.group = QString::number(st.st_gid);
        access.groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    }
#endif
    return access;
}

QString SerialPortControl::systemSerialGroup()
{
#ifndef Q_OS_WIN
    return portmsg::SerialGroupOf(::getgrnam("dialout") != nullptr, ::getgrnam("uucp") != nullptr);
#else
    return portmsg::SerialGroupOf(true, false);
#endif
}

QString SerialPortControl::noAccessText(const QString &device)
{
    const portmsg::DeviceAccess access = accessOf(device);
    if (access.group.isEmpty())
        return portmsg::NoAccessUnknown(device);
    return portmsg::NoAccess(access, systemSerialGroup());
}

QString SerialPortControl::deviceName(int comNumber) const
{
    if (comNumber == number_ && !openedDevice_.isEmpty())
        return openedDevice_;
    const QString device = portDevice(comNumber);
#ifndef Q_OS_WIN
    // A ports-folder link names the device it stands for (which may be gone).
    const QFileInfo fi(device);
    if (fi.isSymLink())
        return fi.symLinkTarget();
#endif
    return device;
}

bool SerialPortControl::open(int comNumber)
{
    close();
    number_ = comNumber;
    openedDevice_.clear();
    openError_ = OpenError::None;
    errorText_.clear();
    access_ = {};
    pathKind_ = portmsg::PathKind::Other;
    failing_ = false;
    dtr_ = false;

    QString device = portDevice(comNumber);
#ifndef Q_OS_WIN
    // Open the device itself, so that two links to one device share its lock.
    if (!device.isEmpty()) {
        const QString target = QFileInfo(device).canonicalFilePath();
        struct stat st {};
        if (target.isEmpty() || ::stat(QFile::encodeName(target).constData(), &st) != 0) {
            openError_ = OpenError::NoDevice;
            errorText_ = QStringLiteral("%1: no such device").arg(device);
            return false;
        }
        if (!S_ISCHR(st.st_mode)) {
            // There, but a file or a folder (a ports-folder entry made wrong).
            openError_ = OpenError::NotDevice;
            pathKind_ = S_ISDIR(st.st_mode)   ? portmsg::PathKind::Folder
                        : S_ISREG(st.st_mode) ? portmsg::PathKind::File
                                              : portmsg::PathKind::Other;
            errorText_ = QStringLiteral("%1: not a serial device").arg(device);
            return false;
        }
        device = target;
    }
#endif
    if (device.isEmpty()) {
        openError_ = OpenError::NoDevice;
        errorText_ = QStringLiteral("COM%1: no such port").arg(comNumber);
        return false;
    }

    port_.setPortName(device);
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);

    opening_ = true;
    const bool ok = port_.open(QIODevice::ReadWrite);
    opening_ = false;
    if (ok) {
        openedDevice_ = device;
        setDtr(false);
        setRts(false);
        port_.clearError();
        return true;
    }

    errorText_ = port_.errorString();
    switch (port_.error()) {
    case QSerialPort::DeviceNotFoundError:
        openError_ = OpenError::NoDevice;
        break;
    case QSerialPort::PermissionError:
#ifndef Q_OS_WIN
        // Held by another process, unless we may not use the device at all.
        if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0) {
            openError_ = OpenError::InUse;
        } else {
            openError_ = OpenError::NoAccess;
            access_ = accessOf(device);
            errorText_ = noAccessText(device);
        }
#else
        openError_ = OpenError::InUse;
#endif
        break;
    default:
        openError_ = OpenError::Other;
        break;
    }
    port_.clearError();
    return false;
}

double SerialPortControl::nowMs() const
{
    return double(clock_.nsecsElapsed()) / 1e6;
}

qint64 SerialPortControl::driverQueue() const
{
#ifndef Q_OS_WIN
    if (!port_.isOpen())
        return 0;
    int queued = 0;
    if (::ioctl(int(port_.handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
        return queued;
#endif
    return 0;
}

qint64 SerialPortControl::lineBacklog() const
{
    const double left = lineFreeMs_ - nowMs();
    return left > 0 ? qint64(std::ceil(left * kLineBytesPerMs)) : 0;
}

qint64 SerialPortControl::outputPending() const
{
    if (!port_.isOpen())
        return 0;
    return qMax(port_.bytesToWrite() + driverQueue(), lineBacklog());
}

namespace {
// A sleep that a signal cuts short (a second stop while the close waits
// on the line ends the wait at once).
void sleepUnlessSignalled(qint64 ms)
{
#ifndef Q_OS_WIN
    struct timespec ts {};
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    ::nanosleep(&ts, nullptr); // EINTR: woken early, the caller looks again
#else
    QThread::msleep(ulong(ms));
#endif
}
} // namespace

qint64 SerialPortControl::drainOutput()
{
    const qint64 pending = outputPending();
    if (pending <= 0)
        return 0;
    // Inside a close, which may come from the destructor or the error path:
    // the rounds run no events. The port's own buffer is waited on (that
    // returns as soon as the driver has taken some of it); the driver and
    // the line carry the rest by the line's clock (the driver's queue is
    // counted at the line's rate too).
    LineWait wait(*this, {.pendingAtMost = 0,
                          .totalMs = kCloseGraceMs + qint64(double(pending) * kMsPerByte),
                          .shortestRoundMs = 1,
                          .longestRoundMs = 1000});
    wait.setRound([this](int ms) {
        if (port_.bytesToWrite() > 0) {
            if (!port_.waitForBytesWritten(qMin(ms, 100)) && port_.error() != QSerialPort::NoError
                && port_.error() != QSerialPort::TimeoutError)
                return false; // the device went away: nothing more can leave
        } else {
            sleepUnlessSignalled(ms);
        }
        return true;
    });
    wait.run();
    return port_.isOpen() ? outputPending() : 0;
}

void SerialPortControl::close()
{
    if (!port_.isOpen())
        return;
    const qint64 cutOff = drainOutput();
    if (LineWaitsAbandoned) {
        // Ending at once: what the port still holds goes to the driver as
        // far as it takes it, and nothing waits for the line.
        port_.flush();
        port_.close();
        port_.clearError();
        dtr_ = false;
        lineFreeMs_ = nowMs();
        return;
    }
    if (cutOff > 0) {
        // The line did not carry it in its time: what is still queued, in
        // Qt's buffer and in the driver, is discarded here rather than left
        // to trickle out after the close, so that what is reported as cut
        // off is what the unit never gets.
        port_.clear(QSerialPort::Output); // tcflush(TCOFLUSH) and Qt's write buffer
    }
    port_.close();
    port_.clearError();
    dtr_ = false;
    lineFreeMs_ = nowMs();
    if (cutOff > 0)
        emit outputCutOff(number_, cutOff);
}

void SerialPortControl::setDtr(bool on)
{
    dtr_ = on;
    if (port_.isOpen())
        port_.setDataTerminalReady(on); // fails on a pseudo-terminal: not an error
}

void SerialPortControl::setRts(bool on)
{
    if (port_.isOpen())
        port_.setRequestToSend(on);
}

qint64 SerialPortControl::write(const QByteArray &data)
{
    if (!port_.isOpen())
        return -1;
    const qint64 n = port_.write(data);
    if (n > 0) {
        // The line starts on these bytes when it has finished the ones before.
        const double now = nowMs();
        lineFreeMs_ = std::max(lineFreeMs_, now) + double(n) / kLineBytesPerMs;
    }
    return n;
}

bool SerialPortControl::waitForBytesWritten(int msecs)
{
    if (!port_.isOpen())
        return false;
    return port_.waitForBytesWritten(msecs);
}

QByteArray SerialPortControl::readAll()
{
    if (!port_.isOpen())
        return QByteArray();
    return port_.readAll();
}

void SerialPortControl::purgeInput()
{
    if (port_.isOpen())
        port_.clear(QSerialPort::Input); // tcflush(TCIFLUSH) and Qt's own read buffer
}

void SerialPortControl::purgeAll()
{
    if (port_.isOpen()) {
        port_.clear(QSerialPort::AllDirections); // tcflush(TCIOFLUSH) and both of Qt's buffers
        lineFreeMs_ = nowMs();
    }
}

void SerialPortControl::onReadyRead()
{
    if (threshold_ > 0 && port_.bytesAvailable() >= threshold_)
        emit receiveThreshold();
}

void SerialPortControl::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError: // DTR/RTS on a pseudo-terminal
    case QSerialPort::TimeoutError:
        return;
    default:
        break;
    }
    if (opening_ || failing_ || !port_.isOpen())
        return; // open() reports its own errors; a failure is handled once
    failing_ = true;
    ++failureEvents_;
    errorText_ = port_.errorString();
    // Qt repeats the error for as long as a vanished device stays open, so
    // the port is closed; the close runs after Qt's own handler returns.
    QTimer::singleShot(0, this, &SerialPortControl::fail);
}

void SerialPortControl::fail()
{
    if (!failing_)
        return;
    const QString text = errorText_;
    if (port_.isOpen()) {
        port_.clear(QSerialPort::AllDirections); // the device is gone: nothing can leave
        port_.close();
    }
    port_.clearError();
    dtr_ = false;
    lineFreeMs_ = nowMs();
    failing_ = false;
    emit portFailed(text);
}
