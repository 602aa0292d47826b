#pragma once
// An in-memory port for tests: records what goes out, feeds what comes in,
// and can be told which ports exist, which are held, and when to fail.
#include "iport.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

class FakePort : public IPort
{
    Q_OBJECT
public:
    using IPort::IPort;

    // --- set-up ---
    // Ports that can be opened; any other number gives NoDevice.
    QList<int> present;
    // Ports that exist but are held elsewhere (InUse), are closed to this
    // user (NoAccess) or fail otherwise.
    QMap<int, OpenError> openErrors;
    // Who owns the device of a NoAccess port; by default the group
    // "dialout", which may use it.
    QMap<int, portmsg::DeviceAccess> access;
    // When true, written bytes stay queued until waitForBytesWritten or
    // close moves them to the wire (drainPerWait bytes per wait).
    bool pacedOutput = false;
    qint64 drainPerWait = 960;
    // Bytes that have left the port but not yet the line (a driver's queue,
    // the line time of the last bytes): counted by outputPending().
    qint64 linePending = 0;
    // What is at the path of a NotDevice port (a file when not given).
    QMap<int, portmsg::PathKind> pathKinds;
    // The device each port stands for; "/dev/fakeN" when not given.
    QMap<int, QString> devices;
    // When set, open() throws (a port layer that fails in an unforeseen way).
    bool throwOnOpen = false;

    // --- what happened ---
    // Bytes that reached the wire, with the port they went out on.
    QList<QPair<int, QByteArray>> wire;
    // Every operation in order: "open 3", "open 3 failed", "close 3",
    // "write 3 <n>", "purgeInput", "purgeAll", "threshold 11", "dtr 1", "rts 0".
    QStringList log;
    int opens = 0;

    // All bytes that went out on one port (or on any, with 0).
    QByteArray sent(int comNumber = 0) const;
    void clearRecord() { wire.clear(); log.clear(); opens = 0; }

    // --- driving ---
    // Bytes arriving from the unit; the receive notification fires when the
    // threshold is reached (as the real port does).
    void feed(const QByteArray &bytes);
    // The device fails: the port closes and portFailed is emitted.
    void fail(const QString &description);

    // --- IPort ---
    bool open(int comNumber) override;
    OpenError lastOpenError() const override { return openError_; }
    QString lastErrorText() const override { return errorText_; }
    portmsg::DeviceAccess lastAccess() const override { return access_; }
    portmsg::PathKind lastPathKind() const override
    {
        return pathKinds.value(number_, portmsg::PathKind::File);
    }
    void close() override;
    bool isOpen() const override { return open_; }
    int portNumber() const override { return number_; }
    QString deviceName(int comNumber) const override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    bool dtr() const override { return dtr_; }
    qint64 write(const QByteArray &data) override;
    qint64 bytesToWrite() const override { return pending_.size(); }
    qint64 outputPending() const override { return open_ ? pending_.size() + linePending : 0; }
    bool waitForBytesWritten(int msecs) override;
    qint64 bytesAvailable() const override { return rx_.size(); }
    QByteArray readAll() override;
    void setReceiveThreshold(int bytes) override;
    void purgeInput() override;
    void purgeAll() override;
    int receiveThresholdValue() const { return threshold_; }
    QByteArray pendingOutput() const { return pending_; }

private:
    void toWire(qint64 n);

    bool open_ = false;
    bool dtr_ = false;
    int number_ = 0;
    int threshold_ = 0;
    OpenError openError_ = OpenError::None;
    QString errorText_;
    portmsg::DeviceAccess access_;
    QByteArray rx_;
    QByteArray pending_;
};
