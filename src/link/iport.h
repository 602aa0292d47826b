#pragma once
// What the link needs of a serial port. Everything above this speaks bytes;
// nothing above it sees the platform's serial types.
#include <QByteArray>
#include <QObject>
#include <QString>

#include "portmessages.h"

#include <csignal>

// Set when the program must end at once (told to stop a second time while
// it is stopping): every wait on the line gives up, and a close hands what
// is queued to the driver without waiting for the line to carry it. Set
// from a signal handler, so a plain flag.
inline volatile std::sig_atomic_t LineWaitsAbandoned = 0;

class IPort : public QObject
{
    Q_OBJECT
public:
    // NoAccess: the device is there but closed to this user. NotDevice: the
    // port's path is there but is no device (a file, a folder).
    enum class OpenError { None, NoDevice, NotDevice, InUse, NoAccess, Other };

    // What the 9600-baud line carries: 10 bits a byte (start, 8 data,
    // stop), so 960 bytes a second.
    static constexpr qint64 kLineBytesPerSecond = 960;

    using QObject::QObject;
    ~IPort() override = default;

    // Opens COMn at 9600 baud, 8 data bits, no parity, 1 stop bit, no
    // handshaking. DTR and RTS are left low; the caller raises them.
    virtual bool open(int comNumber) = 0;
    virtual OpenError lastOpenError() const = 0;
    virtual QString lastErrorText() const = 0;
    // After an open failed with NoAccess: the device and who may use it
    // (an empty group when the device could not be looked at).
    virtual portmsg::DeviceAccess lastAccess() const { return {}; }
    // After an open failed with NotDevice: what is at the port's path.
    virtual portmsg::PathKind lastPathKind() const { return portmsg::PathKind::Other; }
    // The system's group for serial lines ("dialout", or "uucp").
    virtual QString serialGroup() const { return QStringLiteral("dialout"); }
    // Closes the port; output still queued is sent first, waiting at most the
    // time the queued bytes need on the line and a grace. What could not go
    // out in that time is discarded and reported by outputCutOff.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int portNumber() const = 0;
    // The device COMn stands for, as the operator knows it (the one last
    // opened for it, else the one it would open); empty when unknown.
    virtual QString deviceName(int comNumber) const
    {
        Q_UNUSED(comNumber);
        return QString();
    }

    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    virtual bool dtr() const = 0;

    virtual qint64 write(const QByteArray &data) = 0;
    // Bytes queued in the port's own buffer, not yet handed to the driver.
    virtual qint64 bytesToWrite() const = 0;
    // Bytes written that have not left the machine yet: the port's buffer,
    // the driver's queue, and what the line cannot have carried yet at its
    // 960 bytes a second. A send is over only when this is 0.
    virtual qint64 outputPending() const { return bytesToWrite(); }
    virtual bool waitForBytesWritten(int msecs) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;

    // receiveThreshold() is emitted once this many bytes (or more) wait.
    virtual void setReceiveThreshold(int bytes) = 0;
    // Discards bytes received and not yet read.
    virtual void purgeInput() = 0;
    // Discards both directions (the error path).
    virtual void purgeAll() = 0;

signals:
    void receiveThreshold();
    // The port failed and was closed (a vanished device, an I/O error).
    void portFailed(const QString &description);
    // A close had to discard output that had not gone out in its time.
    void outputCutOff(int comNumber, qint64 bytes);
};
