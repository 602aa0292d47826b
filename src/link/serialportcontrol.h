#pragma once
// The serial port on QSerialPort. Port numbers are the COMn numbers the rest
// of the program speaks of; portDevice() turns one into a device name.
#include "iport.h"

#include <QElapsedTimer>
#include <QSerialPort>

class SerialPortControl : public IPort
{
    Q_OBJECT
public:
    explicit SerialPortControl(QObject *parent = nullptr);
    ~SerialPortControl() override;

    // The device for COMn: "COMn" on Windows; elsewhere the entry "comN" of
    // the ports folder when it exists (a link to a device), else the fixed
    // table (COM1-4 ttyS0-3, COM5-12 ttyUSB0-7, COM13-16 ttyACM0-3).
    static QString portDevice(int comNumber);
    // $TAVRIX_COM_DIR, else $XDG_CONFIG_HOME/Velmo/ports (~/.config/Velmo/ports).
    static QString portsFolder();
    // Why a device we may not open is closed to us, and what to do about it:
    // the device, the group that owns it, and joining the serial group or a
    // udev rule that gives the device to it.
    static QString noAccessText(const QString &device);
    // The device's owning group and whether that group may use it; the group
    // is empty when the device could not be looked at.
    static portmsg::DeviceAccess accessOf(const QString &device);
    // "dialout", or "uucp" on a system that has only that.
    static QString systemSerialGroup();

    bool open(int comNumber) override;
    OpenError lastOpenError() const override { return openError_; }
    QString lastErrorText() const override { return errorText_; }
    portmsg::DeviceAccess lastAccess() const override { return access_; }
    portmsg::PathKind lastPathKind() const override { return pathKind_; }
    QString serialGroup() const override { return systemSerialGroup(); }
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    int portNumber() const override { return number_; }
    QString deviceName(int comNumber) const override;

    void setDtr(bool on) override;
    void setRts(bool on) override;
    bool dtr() const override { return dtr_; }

    qint64 write(const QByteArray &data) override;
    qint64 bytesToWrite() const override { return port_.isOpen() ? port_.bytesToWrite() : 0; }
    qint64 outputPending() const override;
    bool waitForBytesWritten(int msecs) override;
    qint64 bytesAvailable() const override { return port_.isOpen() ? port_.bytesAvailable() : 0; }
    QByteArray readAll() override;

    void setReceiveThreshold(int bytes) override { threshold_ = bytes; }
    void purgeInput() override;
    void purgeAll() override;

    // How many port errors reached the failure path since construction
    // (a vanished device must give one, not a flood).
    int failureEvents() const { return failureEvents_; }

private:
    void onError(QSerialPort::SerialPortError error);
    void onReadyRead();
    void fail();
    // Waits (without running events) for output to leave, at most the line
    // time of what is pending and a grace; returns what is still pending.
    qint64 drainOutput();
    // Bytes in the driver's transmit queue (0 where the platform cannot say).
    qint64 driverQueue() const;
    // Bytes the line cannot have carried yet, by the time of the writes.
    qint64 lineBacklog() const;
    double nowMs() const;

    QSerialPort port_;
    int number_ = 0;
    QString openedDevice_; // the device behind number_ after a good open
    int threshold_ = 0;
    bool dtr_ = false;
    bool opening_ = false;
    bool failing_ = false;
    int failureEvents_ = 0;
    OpenError openError_ = OpenError::None;
    QString errorText_;
    portmsg::DeviceAccess access_;
    portmsg::PathKind pathKind_ = portmsg::PathKind::Other;
    // The line's clock: when the last byte written can have left, at 960
    // bytes a second. A pseudo-terminal or a driver with a deep queue takes
    // bytes far faster than the line carries them, and says nothing of them.
    QElapsedTimer clock_;
    double lineFreeMs_ = 0;
};
