/*
 * Stands in for IPort in tests, keeping bytes in three places. rx_ is filled by feed and emptied
 * by readAll. pending_ is filled by write. wire holds what has left, grouped by port. With
 * pacedOutput off, writes reach the wire at once; with it on, each waitForBytesWritten moves
 * drainPerWait bytes and close flushes the rest. Each operation adds an entry to log, and open
 * picks its outcome from openErrors, then present.
 */
#include "fakeport.h"

#include <stdexcept>

QByteArray FakePort::sent(int comNumber) const
{
    QByteArray all;
    // A comNumber of 0 means every port.
    for (const auto &w : wire)
        if (comNumber == 0 || w.first == comNumber)
            all += w.second;
    return all;
}

void FakePort::feed(const QByteArray &bytes)
{
    rx_ += bytes;
    // The signal fires only while the port is open and the threshold is positive, and it repeats
    // on each feed while enough bytes are unread.
    if (open_ && threshold_ > 0 && rx_.size() >= threshold_)
        emit receiveThreshold();
}

void FakePort::fail(const QString &description)
{
    // Failing a closed port does nothing. Unlike close, a failure discards queued output instead
    // of flushing it.
    if (!open_)
        return;
    open_ = false;
    dtr_ = false;
    pending_.clear();
    rx_.clear();
    log << QStringLiteral("failed %1").arg(number_);
    errorText_ = description;
    emit portFailed(description);
}

QString FakePort::deviceName(int comNumber) const
{
    return devices.value(comNumber, QStringLiteral("/dev/fake%1").arg(comNumber));
}

bool FakePort::open(int comNumber)
{
    // The throw comes before close, so a port that was open stays open and opens is not counted.
    if (throwOnOpen)
        throw std::runtime_error("port layer failure");
    // close runs before number_ changes, so the bytes it flushes are recorded under the old port.
    close();
    number_ = comNumber;
    ++opens;
    dtr_ = false;
    errorText_.clear();
    access_ = {};
    // openErrors wins over present, so a port listed in both gets its listed error.
    if (openErrors.contains(comNumber))
        openError_ = openErrors.value(comNumber);
    else if (!present.contains(comNumber))
        openError_ = OpenError::NoDevice;
    else
        openError_ = OpenError::None;
    if (openError_ == OpenError::NoAccess) {
        access_ = access.value(comNumber, {deviceName(comNumber), QStringLiteral("dialout"), true});
        errorText_ = portmsg::NoAccess(access_, serialGroup());
        log << QStringLiteral("open %1 failed").arg(comNumber);
        return false;
    }
    if (openError_ != OpenError::None) {
        errorText_ = QStringLiteral("COM%1 cannot be opened").arg(comNumber);
        log << QStringLiteral("open %1 failed").arg(comNumber);
        return false;
    }
    open_ = true;
    // Bytes fed while the port was closed are dropped on a successful open.
    rx_.clear();
    log << QStringLiteral("open %1").arg(comNumber);
    return true;
}

void FakePort::close()
{
    if (!open_)
        return;
    toWire(pending_.size()); // output still queued leaves first
    open_ = false;
    dtr_ = false;
    log << QStringLiteral("close %1").arg(number_);
}

void FakePort::setDtr(bool on)
{
    dtr_ = on;
    log << QStringLiteral("dtr %1").arg(on ? 1 : 0);
}

void FakePort::setRts(bool on)
{
    log << QStringLiteral("rts %1").arg(on ? 1 : 0);
}

qint64 FakePort::write(const QByteArray &data)
{
    if (!open_)
        return -1;
    log << QStringLiteral("write %1 %2").arg(number_).arg(data.size());
    pending_ += data;
    if (!pacedOutput)
        toWire(pending_.size());
    return data.size();
}

bool FakePort::waitForBytesWritten(int)
{
    // It returns false when nothing is queued, which ends a drain loop.
    if (!open_ || pending_.isEmpty())
        return false;
    // With drainPerWait 960 and 2000 bytes queued, three calls move 960, 960 and 80.
    toWire(qMin<qint64>(drainPerWait, pending_.size()));
    return true;
}

QByteArray FakePort::readAll()
{
    if (!open_)
        return QByteArray();
    QByteArray out;
    out.swap(rx_);
    return out;
}

void FakePort::setReceiveThreshold(int bytes)
{
    threshold_ = bytes;
    log << QStringLiteral("threshold %1").arg(bytes);
}

void FakePort::purgeInput()
{
    rx_.clear();
    log << QStringLiteral("purgeInput");
}

void FakePort::purgeAll()
{
    rx_.clear();
    pending_.clear();
    log << QStringLiteral("purgeAll");
}

void FakePort::toWire(qint64 n)
{
    if (n <= 0)
        return;
    const QByteArray out = pending_.left(n);
    pending_.remove(0, n);
    // Consecutive output on the same port joins one entry. Writes on ports 3, 3, 4, 3 give three
    // entries.
    if (!wire.isEmpty() && wire.last().first == number_)
        wire.last().second += out;
    else
        wire.append({number_, out});
}
