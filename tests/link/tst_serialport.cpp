// The serial port on pseudo-terminals linked as comN in a ports folder.
#include "link/portmessages.h"
#include "link/serialportcontrol.h"
#include "mainwin/quitsignals.h"
#include "envscope.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <csignal>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The unit's end of a line: a pseudo-terminal master whose slave is linked
// as comN in the ports folder.
struct Peer {
    int master = -1;
    QString slave;

    bool create(const QString &folder, int n)
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        slave = QString::fromLocal8Bit(::ptsname(master));
        const QString link = folder + QStringLiteral("/com%1").arg(n);
        QFile::remove(link);
        return QFile::link(slave, link);
    }
    void hangUp()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    ~Peer() { hangUp(); }

    void write(const QByteArray &b) const
    {
        qsizetype done = 0;
        while (done < b.size()) {
            const auto n = ::write(master, b.constData() + done, size_t(b.size() - done));
            if (n <= 0)
                return;
            done += n;
        }
    }
    // Reads until n bytes came or the line stays quiet for quietMs.
    QByteArray read(qsizetype n, int quietMs = 2000) const
    {
        QByteArray out;
        char buf[4096];
        while (out.size() < n) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0)
                break;
            const auto got = ::read(master, buf, sizeof buf);
            if (got <= 0)
                break;
            out.append(buf, got);
        }
        return out;
    }
};

// Pseudo-terminal numbers are shared by every process on the machine: a
// number just freed by another test may still have that test's lock file for
// a moment. A fresh pty that reports "in use" is tried again briefly.
bool openFresh(SerialPortControl &port, int n)
{
    for (int i = 0; i < 40; ++i) {
        if (port.open(n))
            return true;
        if (port.lastOpenError() != IPort::OpenError::InUse)
            return false;
        QTest::qWait(25);
    }
    return false;
}

QByteArray all256()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// 24 KB of every byte value in a pattern: more than the port's and the
// pseudo-terminal's buffers hold, about 25 s of line time.
QByteArray Pattern24k()
{
    QByteArray big;
    for (int i = 0; i < 24 * 1024; ++i)
        big.append(char(i * 7));
    return big;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void portNames_data();
    void portNames();
    void portsFolderFallsBackToConfig();
    void missingDevicesAreNoDevice_data();
    void missingDevicesAreNoDevice();
    void bytesBothWays();
    void receiveThreshold();
    void secondOpenIsInUse();
    void noAccessNamesDeviceAndGroup();
    void noAccessTexts_data();
    void noAccessTexts();
    void deviceNameOfAPort();
    void dtrRtsOnPtyAreNotErrors();
    void closeDrainsQueuedOutput();
    void secondStopEndsAStuckCloseAtOnce();
    void peerHangUpClosesOnce();
    void purgeInputKeepsOutput();

private:
    QTemporaryDir dir_;
};

void TestSerialPort::init()
{
    qputenv("TAVRIX_COM_DIR", dir_.path().toLocal8Bit());
}

void TestSerialPort::portNames_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM4") << 4 << "/dev/ttyS3";
    QTest::newRow("COM5") << 5 << "/dev/ttyUSB0";
    QTest::newRow("COM12") << 12 << "/dev/ttyUSB7";
    QTest::newRow("COM13") << 13 << "/dev/ttyACM0";
    QTest::newRow("COM16") << 16 << "/dev/ttyACM3";
    QTest::newRow("COM17") << 17 << "";
}

void TestSerialPort::portNames()
{
    QFETCH(int, n);
    QFETCH(QString, device);
    QCOMPARE(SerialPortControl::portDevice(n), device);
    // A comN entry in the ports folder wins, in lower case.
    Peer p;
    QVERIFY(p.create(dir_.path(), 7));
    QCOMPARE(SerialPortControl::portDevice(7), dir_.path() + "/com7");
}

void TestSerialPort::portsFolderFallsBackToConfig()
{
    qunsetenv("TAVRIX_COM_DIR");
    QTemporaryDir config;
    const EnvScope configHome("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCOMPARE(SerialPortControl::portsFolder(), config.path() + "/Velmo/ports");
    QVERIFY(QDir().mkpath(config.path() + "/Velmo/ports"));
    Peer p;
    QVERIFY(p.create(config.path() + "/Velmo/ports", 2));
    SerialPortControl port;
    QVERIFY(port.open(2));
    port.close();
}

void TestSerialPort::missingDevicesAreNoDevice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");    // IPort::OpenError
    QTest::addColumn<int>("pathKind"); // portmsg::PathKind, for NotDevice
    const int none = int(IPort::OpenError::NoDevice);
    const int notDevice = int(IPort::OpenError::NotDevice);
    const int file = int(portmsg::PathKind::File);
    const int folder = int(portmsg::PathKind::Folder);
    QTest::newRow("dangling link") << "dangling" << none << 0;
    QTest::newRow("vanished pty") << "vanished" << none << 0;
    QTest::newRow("regular file") << "file" << notDevice << file;
    QTest::newRow("link to a file") << "link to file" << notDevice << file;
    QTest::newRow("folder") << "folder" << notDevice << folder;
    QTest::newRow("link to a folder") << "link to folder" << notDevice << folder;
}

// A missing device is NoDevice; a path that is there but is a file or a
// folder is NotDevice, with what it is.
void TestSerialPort::missingDevicesAreNoDevice()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(int, pathKind);
    const QString entry = dir_.path() + "/com9";
    // A link is removed as a link (never what it points at).
    const auto clear = [&] {
        if (QFileInfo(entry).isDir() && !QFileInfo(entry).isSymLink())
            QVERIFY(QDir().rmdir(entry));
        else
            QFile::remove(entry);
    };
    clear();
    const QString file = dir_.path() + "/notes.txt";
    if (kind.contains("file")) {
        QFile f(kind == "file" ? entry : file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a terminal");
    }
    if (kind == "dangling") {
        QVERIFY(QFile::link(dir_.path() + "/nothing-here", entry));
    } else if (kind == "link to file") {
        QVERIFY(QFile::link(file, entry));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(entry));
    } else if (kind == "link to folder") {
        QVERIFY(QFile::link(dir_.path(), entry));
    } else if (kind == "vanished") {
        Peer p;
        QVERIFY(p.create(dir_.path(), 9));
        p.hangUp();
    }
    // Another process may have been given the vanished pty's number since.
    if (kind == "vanished" && QFileInfo::exists(entry))
        QSKIP("the pty's number was given out again");
    SerialPortControl port;
    QVERIFY(!port.open(9));
    QCOMPARE(int(port.lastOpenError()), error);
    if (error == int(IPort::OpenError::NotDevice))
        QCOMPARE(int(port.lastPathKind()), pathKind);
    QVERIFY(!port.isOpen());
    clear();
}

void TestSerialPort::bytesBothWays()
{
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl port;
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    QCOMPARE(port.portNumber(), 3);

    const QByteArray bytes = all256();
    port.write(bytes);
    QVERIFY(port.waitForBytesWritten(2000) || port.bytesToWrite() == 0);
    QCOMPARE(p.read(256), bytes);

    p.write(bytes);
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got += port.readAll()).size() >= 256, 5000);
    QCOMPARE(got, bytes);
}

void TestSerialPort::receiveThreshold()
{
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl port;
    QSignalSpy spy(&port, &IPort::receiveThreshold);
    port.setReceiveThreshold(11);
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    p.write("0123456789");
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), 10, 5000);
    QCOMPARE(spy.count(), 0);
    p.write("A");
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 5000);
    QCOMPARE(port.readAll(), QByteArray("0123456789A"));
}

void TestSerialPort::secondOpenIsInUse()
{
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl first;
    SerialPortControl second;
    QVERIFY2(openFresh(first, 3), qPrintable(first.lastErrorText()));
    QVERIFY(!second.open(3));
    QCOMPARE(second.lastOpenError(), IPort::OpenError::InUse);
    first.close();
    QVERIFY(second.open(3));
}

// A device closed to us: the message names the device, the group that owns
// it and what the operator does (join the group, log in again).
void TestSerialPort::noAccessNamesDeviceAndGroup()
{
    QTemporaryFile device;
    QVERIFY(device.open());
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(device.fileName()).constData(), &st) == 0);
    const group *g = ::getgrgid(st.st_gid);
    QVERIFY(g);
    const QString text = SerialPortControl::noAccessText(device.fileName());
    QVERIFY2(text.contains(device.fileName()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("group \"%1\"").arg(QString::fromLocal8Bit(g->gr_name))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("log out and in again")), qPrintable(text));
    QVERIFY(SerialPortControl::noAccessText(dir_.filePath("gone")).contains("Ask the administrator"));
}

// What a device closed to us is told as: join the serial group only where
// that is the group that owns the device and may use it; any other owner
// (root, wheel, sudo, adm, shadow, disk, ...) is named, never recommended,
// and a udev rule that gives the device to the serial group is advised.
void TestSerialPort::noAccessTexts_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("groupMayUse");
    QTest::addColumn<QString>("serialGroup");
    QTest::addColumn<QString>("text");

    // The rule holds against later rules (a 99- file, ":="); an adapter gets
    // it when plugged in again, a built-in port by udevadm trigger.
    const QString udev = QStringLiteral(
        " Have the device given to the group \"%1\" by a udev rule: as administrator, put the line "
        "SUBSYSTEM==\"tty\", KERNEL==\"%2\", GROUP:=\"%1\", MODE:=\"0660\" into "
        "/etc/udev/rules.d/99-serial-unit.rules and %3. Then add your user to \"%1\" if it is not in it (sudo "
        "adduser $USER %1, or without sudo: su - -c \"adduser $USER %1\", log out and in again) and choose the port "
        "again.");
    const auto apply = [](const QString &device) {
        return QFileInfo(device).fileName().startsWith("ttyS")
            ? QStringLiteral("apply it (sudo udevadm trigger, or without sudo: su - -c \"udevadm trigger\"), or "
                             "restart the computer")
            : QStringLiteral("plug the unit in again");
    };
    const auto notToJoin = [&](const QString &device, const QString &group, const QString &serial) {
        return QStringLiteral("Com-3 could not be opened: you may not use %1, which belongs to the group \"%2\"; "
                              "do not add your user to that group, it gives far more than this port.")
                   .arg(device, group)
               + udev.arg(serial, QFileInfo(device).fileName(), apply(device));
    };

    QTest::newRow("dialout: join it") << "/dev/ttyUSB0" << "dialout" << true << "dialout"
                                      << "Com-3 could not be opened: you may not use /dev/ttyUSB0, which belongs to "
                                         "the group \"dialout\". Add your user to that group (sudo adduser $USER "
                                         "dialout, or without sudo: su - -c \"adduser $USER dialout\"), log out and "
                                         "in again, then choose the port again.";
    QTest::newRow("uucp: join it") << "/dev/ttyACM0" << "uucp" << true << "uucp"
                                   << "Com-3 could not be opened: you may not use /dev/ttyACM0, which belongs to "
                                      "the group \"uucp\". Add your user to that group (sudo adduser $USER uucp, "
                                      "or without sudo: su - -c \"adduser $USER uucp\"), log out and in again, then "
                                      "choose the port again.";
    for (const char *g : {"root", "wheel", "sudo", "adm", "shadow", "disk", "tty", "plugdev", "1234"})
        QTest::newRow(g) << "/dev/ttyUSB0" << g << true << "dialout" << notToJoin("/dev/ttyUSB0", g, "dialout");
    QTest::newRow("a built-in port of root") << "/dev/ttyS1" << "root" << true << "dialout"
                                             << notToJoin("/dev/ttyS1", "root", "dialout");
    QTest::newRow("root, on a system whose serial group is uucp")
        << "/dev/ttyUSB1" << "root" << true << "uucp" << notToJoin("/dev/ttyUSB1", "root", "uucp");
    QTest::newRow("dialout, but closed to the group")
        << "/dev/ttyS0" << "dialout" << false << "dialout"
        << QStringLiteral("Com-3 could not be opened: you may not use /dev/ttyS0, which belongs to the group "
                          "\"dialout\" but is closed to that group.")
               + udev.arg("dialout", "ttyS0", apply("/dev/ttyS0"));
}

void TestSerialPort::noAccessTexts()
{
    QFETCH(QString, device);
    QFETCH(QString, group);
    QFETCH(bool, groupMayUse);
    QFETCH(QString, serialGroup);
    QFETCH(QString, text);
    const QString got = portmsg::OpenFailed(3, portmsg::NoAccess({device, group, groupMayUse}, serialGroup));
    QCOMPARE(got, text);
    // Never the advice to join a group that is not for serial lines.
    if (!portmsg::GroupForSerialLines(group))
        QVERIFY(!got.contains(QStringLiteral("adduser $USER %1").arg(group)));
}

// The device a port stands for, as its messages name it: the one it opened,
// else what its ports-folder link points at, else the fixed table's.
void TestSerialPort::deviceNameOfAPort()
{
    SerialPortControl port;
    QCOMPARE(port.deviceName(5), QStringLiteral("/dev/ttyUSB0"));
    const QString entry = dir_.path() + "/com6";
    QFile::remove(entry);
    QVERIFY(QFile::link("/dev/serial/by-id/usb-unit-if00-port0", entry));
    QCOMPARE(port.deviceName(6), QStringLiteral("/dev/serial/by-id/usb-unit-if00-port0"));
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    QCOMPARE(port.deviceName(3), p.slave);
    p.hangUp();
    // Gone, and its link with it: still named as the device it was.
    QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 5000);
    QFile::remove(dir_.path() + "/com3");
    QCOMPARE(port.deviceName(3), p.slave);
}

void TestSerialPort::dtrRtsOnPtyAreNotErrors()
{
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl port;
    QSignalSpy failed(&port, &IPort::portFailed);
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    port.setDtr(true);
    port.setRts(true);
    QVERIFY(port.dtr());
    QTest::qWait(50);
    QVERIFY(port.isOpen());
    QCOMPARE(failed.count(), 0);
    port.setDtr(false);
    QVERIFY(!port.dtr());
}

// The far end takes nothing (a stuck line) and the close waits for the line;
// a stop signal while the program is already stopping ends that wait at
// once: what the driver took stays queued for the unit, nothing is thrown
// away, and the close does not wait out the line time (about 25 s here).
void TestSerialPort::secondStopEndsAStuckCloseAtOnce()
{
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl port;
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    const QByteArray big = Pattern24k();
    QCOMPARE(port.write(big), qint64(big.size()));
    QuitSignals quitSignals;
    QVERIFY(quitSignals.installed());
    QuitSignals::setStopping(true);
    const pthread_t mainThread = ::pthread_self();
    std::thread stopper([mainThread] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::pthread_kill(mainThread, SIGTERM);
    });
    QSignalSpy cutOff(&port, &IPort::outputCutOff);
    QElapsedTimer t;
    t.start();
    port.close();
    const qint64 closeMs = t.elapsed();
    stopper.join();
    const bool abandoned = LineWaitsAbandoned;
    QuitSignals::setStopping(false);
    LineWaitsAbandoned = 0;
    QVERIFY(abandoned);
    QVERIFY(!port.isOpen());
    QVERIFY2(closeMs < 5000, qPrintable(QString::number(closeMs)));
    QCOMPARE(cutOff.count(), 0);
    // What reached the driver before the close is there for the unit, in order.
    const QByteArray got = p.read(big.size(), 500);
    QVERIFY(!got.isEmpty());
    QVERIFY(big.startsWith(got));
}

void TestSerialPort::closeDrainsQueuedOutput()
{
    // The far end takes bytes at the line's 960 a second, as a unit does; the
    // write is larger than the port's and the pseudo-terminal's buffers hold,
    // and the close comes at once. Every byte arrives, and the close returns
    // only once the line can have carried them.
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl port;
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    const QByteArray big = Pattern24k();
    QByteArray received;
    std::thread reader([&] {
        QElapsedTimer t;
        t.start();
        char buf[96];
        while (received.size() < big.size()) {
            const qint64 due = t.elapsed() * 96 / 100 - received.size(); // 960 a second
            if (due <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            pollfd pf{p.master, POLLIN, 0};
            if (::poll(&pf, 1, 2000) <= 0)
                break;
            const auto got = ::read(p.master, buf, size_t(qMin<qint64>(due, sizeof buf)));
            if (got <= 0)
                break;
            received.append(buf, got);
        }
    });
    QSignalSpy cutOff(&port, &IPort::outputCutOff);
    QElapsedTimer t;
    t.start();
    port.write(big);
    QVERIFY(port.outputPending() >= big.size() - 100);
    port.close(); // must not drop what is still queued
    const qint64 closeMs = t.elapsed();
    reader.join();
    QCOMPARE(received.size(), big.size());
    QCOMPARE(received, big);
    QVERIFY2(closeMs >= big.size() * 1000 / 960 - 500, qPrintable(QString::number(closeMs)));
    QCOMPARE(cutOff.size(), 0);
}

void TestSerialPort::peerHangUpClosesOnce()
{
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl port;
    QSignalSpy failed(&port, &IPort::portFailed);
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    p.write("half a rep");
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), 10, 5000);
    p.hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QVERIFY(!port.isOpen());
    // Let the event loop run on: a closed port raises nothing more.
    QTest::qWait(200);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(port.failureEvents(), 1);
    // The device is gone now; reopening says so instead of spinning (unless
    // another process was given its number meanwhile).
    QVERIFY(!port.open(3));
    if (!QFileInfo::exists(dir_.path() + "/com3"))
        QCOMPARE(port.lastOpenError(), IPort::OpenError::NoDevice);
    // The unit comes back on a new terminal.
    Peer back;
    QVERIFY(back.create(dir_.path(), 3));
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    back.write("Logo 1,2,3\r");
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), 11, 5000);
}

void TestSerialPort::purgeInputKeepsOutput()
{
    Peer p;
    QVERIFY(p.create(dir_.path(), 3));
    SerialPortControl port;
    QVERIFY2(openFresh(port, 3), qPrintable(port.lastErrorText()));
    p.write("stale reply bytes");
    QTRY_VERIFY_WITH_TIMEOUT(port.bytesAvailable() > 0, 5000);
    port.write("ATT    ");
    port.purgeInput();
    QCOMPARE(port.bytesAvailable(), 0);
    port.waitForBytesWritten(1000);
    QCOMPARE(p.read(7), QByteArray("ATT    "));
}

QTEST_MAIN(TestSerialPort)
#include "tst_serialport.moc"
