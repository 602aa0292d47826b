// The unit simulator on its own: the test opens the pty's slave side as the
// program would and talks to the simulated unit directly.
#include "unitsimprocess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Shared limit in milliseconds for every write, for the default read, for the hang-up wait and for
// each wait in the detached-script test: 10 s.
constexpr int kTimeoutMs = 10000;

// The PC's end of the line, opened the plain POSIX way.
class SlavePort
{
public:
    // Closes the descriptor, so the port each test makes is let go when the test function returns.
    ~SlavePort() { close(); }

    // Any descriptor already open is closed first, which also clears the hung-up flag;
    // hangupAndBack relies on this when it reopens the same port after back().
    bool open(const QString &path)
    {
        close();
        // O_NONBLOCK keeps read and write from blocking, and all waiting goes through poll().
        // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // On failure m_fd is left at -1 by the close() above.
        if (m_fd < 0)
            return false;
        // Raw mode turns off echo, line buffering and CR/LF translation, so the bytes compared in
        // the tests (0xFF, NUL, '\r') pass through unchanged.
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
        return true;
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_hungUp = false;
    }

    // Returns true only when every byte went out before kTimeoutMs ran out.
    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        QDeadlineTimer deadline(kTimeoutMs);
        // A non-blocking write can take only part of the buffer, so the loop carries on from
        // `done` until all bytes are written or the deadline passes.
        while (done < bytes.size() && !deadline.hasExpired()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            // On a short write, EAGAIN or EINTR, it waits up to 10 ms for room (POLLOUT) and tries
            // again. Any other error ends the write with false.
            if (n > 0)
                done += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            else
                wait(POLLOUT, 10);
        }
        // False when the deadline expired with bytes still unwritten.
        return done == bytes.size();
    }

    // Reads until done() says the bytes so far are enough, the line hangs up or
    // the time-out passes; returns what was read.
    QByteArray readUntil(const std::function<bool(const QByteArray &)> &done, int timeoutMs = kTimeoutMs)
    {
        // Bytes a single read() brings beyond what done() needed stay in this result. They are not
        // held back for the next call.
        QByteArray got;
        QDeadlineTimer deadline(timeoutMs);
        // done() is checked before anything is read, so a predicate that is true on an empty
        // buffer returns at once with nothing.
        while (!done(got) && !deadline.hasExpired() && !m_hungUp) {
            // Polls in slices of at most 100 ms, so the deadline and the hung-up flag are checked
            // often. A slice with no event just goes round the loop again.
            if (!wait(POLLIN, int(qMin<qint64>(100, deadline.remainingTime()))))
                continue;
            // Reads whatever is pending, up to 4096 bytes at a time.
            char buf[4096];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            // A read of 0 (end of file) or a hard error marks the line hung up and ends the loop.
            // EAGAIN or EINTR after a poll event just loops.
            if (n > 0)
                got.append(buf, n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                m_hungUp = true;
        }
        return got;
    }

    // Counts every carriage return in the whole buffer. For example, the HD banner needs count 3.
    QByteArray readLines(int count) // up to the count-th carriage return
    {
        return readUntil([count](const QByteArray &b) { return b.count('\r') >= count; });
    }

    // Stops once at least `count` bytes are in. It can return more if they came in the same read.
    QByteArray readBytes(qsizetype count)
    {
        return readUntil([count](const QByteArray &b) { return b.size() >= count; });
    }

    // Uses a predicate that never holds, so it reads and drops bytes until the line hangs up or
    // kTimeoutMs passes. The result is whether a hang-up was seen.
    bool waitForHangup()
    {
        readUntil([](const QByteArray &) { return false; }, kTimeoutMs);
        return m_hungUp;
    }

private:
    // Returns true for any event, hang-up included, so the caller's read() runs and sees the 0 or
    // the error itself.
    bool wait(short events, int ms)
    {
        pollfd p{m_fd, events, 0};
        const int r = ::poll(&p, 1, ms);
        // A hang-up is recorded here only when no input is waiting. Bytes still pending are read
        // first, and the hang-up then shows up as the read's 0 or error.
        if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN))
            m_hungUp = true;
        // Gives false both on a time-out (0) and on a poll error (-1).
        return r > 0;
    }

    // -1 while closed. open() sets it and close() resets it.
    int m_fd = -1;
    // Set by wait() or readUntil() once the far end has gone. Every read loop stops on it.
    bool m_hungUp = false;
};

// The eight fields of a status line, or an empty list when it is not one.
QList<int> statusFields(const QByteArray &line)
{
    // The line may carry other bytes in front of "Logo", which is how hangupAndBack passes the
    // banner-plus-status reply.
    const qsizetype at = line.indexOf("Logo");
    if (at < 0 || !line.endsWith('\r'))
        return {};
    // Drops "Logo" and the final '\r', then splits on commas. For example,
    // "Logo1,2,3,4,5,6,7,8,\r" gives nine parts, the ninth empty because of the trailing comma.
    QList<QByteArray> parts = line.mid(at + 4).chopped(1).split(',');
    // Exactly eight values followed by a trailing comma. Any other count means the line is not a
    // status line.
    if (parts.size() != 9 || !parts.last().isEmpty())
        return {};
    QList<int> fields;
    for (int i = 0; i < 8; ++i)
        fields.append(parts.at(i).toInt());
    return fields;
}

// Builds an HD picture stream: four blanks and "KZW", then width−1 and height−1 as two bytes each,
// low byte first, then the pixels, six 0xFF, "end of transfer" and the tail. For example, width
// 256 gives width−1 = 255, sent as 0xFF 0x00.
QByteArray hdStream(int width, int height, const QByteArray &pixels, const QByteArray &tail = "    \r\n")
{
    QByteArray s = "    KZW";
    s += char((width - 1) & 0xFF);
    s += char((width - 1) >> 8);
    s += char((height - 1) & 0xFF);
    s += char((height - 1) >> 8);
    s += pixels;
    // The tail defaults to four blanks and CR LF. Tests pass "    \n\r" to get an end line the
    // unit refuses.
    return s + QByteArray(6, char(0xFF)) + "end of transfer" + tail;
}

// Bytes run 16, 17 … 215 and repeat, so they never equal 0xFF. The only 0xFF among the pixels are
// ones a test puts there itself.
QByteArray pixelBytes(qsizetype count)
{
    QByteArray p;
    for (qsizetype i = 0; i < count; ++i)
        p += char(16 + i % 200);
    return p;
}

} // namespace

// Each slot starts its own simulator process and opens its own port, so no state carries over from
// one test to the next.
class TestUnitSim : public QObject
{
    Q_OBJECT

private:
    // Starts a simulator of the given model and opens its line.
    bool begin(UnitSimProcess &sim, SlavePort &port)
    {
        // When the process does not start, the reason is logged so the failure says more than a
        // false QVERIFY.
        if (!sim.start()) {
            qWarning("%s", qPrintable(sim.errorString()));
            return false;
        }
        // The line must be a symlink before it is opened. hangupAndBack compares that link's
        // target with slavePath().
        return QFileInfo(sim.linkPath()).isSymLink() && port.open(sim.linkPath());
    }

private slots:
    void banner_data();
    void banner();
    void statusFollowsCommands_data();
    void statusFollowsCommands();
    void sleepAndWake_data();
    void sleepAndWake();
    void silentUnitStillListens();
    void hangupAndBack();
    void hdPictureStream_data();
    void hdPictureStream();
    void hdStoreAndUpload();
    void taskWords_data();
    void taskWords();
    void sdFieldStreamAndUpload();
    void receivedBytesAreLoggedExactly();
    void garbage_data();
    void garbage();
    void pacedOutputTakesLineTime();
    void runsDetachedFromAScript();
};

// `lines` is how many CR-ended lines the unit sends back for "ARC" followed by "KZS": three for
// HD, one for the other models.
void TestUnitSim::banner_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<int>("lines");
    QTest::newRow("HD unit") << QByteArray("hd") << 3;
    QTest::newRow("TQ-4") << QByteArray("4") << 1;
    QTest::newRow("VO-1") << QByteArray("1") << 1;
    QTest::newRow("ZA-31") << QByteArray("31") << 1;
}

void TestUnitSim::banner()
{
    QFETCH(QByteArray, model);
    QFETCH(int, lines);
    UnitSimProcess sim({.model = model});
    SlavePort port;
    QVERIFY(begin(sim, port));

    // Both commands go out in one write, so the unit has to split them itself.
    QVERIFY(port.write("ARC    KZS    "));
    const QByteArray reply = port.readLines(lines);
    QVERIFY2(reply.endsWith('\r'), reply.constData());
    QVERIFY(reply.size() >= 11);
    // The final '\r' is dropped before splitting, so a reply of `lines` lines gives exactly
    // `lines` parts.
    const QList<QByteArray> parts = reply.chopped(1).split('\r');
    QCOMPARE(parts.size(), lines);
    QVERIFY(parts.at(0).startsWith("(C) Velmo"));
    const bool hd = model == "hd";
    // "QNDL" appears in the reply only for the HD model.
    QCOMPARE(reply.contains("QNDL"), hd);
    if (hd) {
        QVERIFY(parts.at(1).contains("QNDL"));
        QVERIFY(parts.at(2).startsWith("KZ001M "));
        QVERIFY(parts.at(2).size() > 7); // the firmware text
    }
    // Nothing else came: the next answer is the status line alone.
    QVERIFY(port.write("ARS    "));
    QVERIFY(!statusFields(port.readLines(1)).isEmpty());
}

void TestUnitSim::statusFollowsCommands_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<bool>("byteByByte");
    QTest::addColumn<QByteArray>("poll");
    // A worked example of the position scale: "AHP7F" under NTSC is 0x7F = 127, and
    // (127−34)/(154−34)×255 = 197.6, expected as 198.
    QTest::addColumn<int>("field"); // 0 = logo ... 7 = video mode
    QTest::addColumn<int>("expected");

    const QByteArray hd("hd");
    QTest::newRow("defaults") << hd << QByteArray() << false << QByteArray("ARS    ") << 7 << 18;
    QTest::newRow("TAKE toggle") << hd << QByteArray("ATT    ") << false << QByteArray("ART    ") << 6 << 1;
    QTest::newRow("TAKE toggle twice") << hd << QByteArray("ATT    ATT    ") << false << QByteArray("ARS    ") << 6 << 0;
    QTest::newRow("TAKE toggle byte by byte") << hd << QByteArray("ATT    ") << true << QByteArray("ARS    ") << 6 << 1;
    QTest::newRow("TAKE on") << hd << QByteArray("AT1    ") << false << QByteArray("ARS    ") << 6 << 1;
    QTest::newRow("TAKE on then off") << hd << QByteArray("AT1    AT0    ") << false << QByteArray("ARS    ") << 6 << 0;
    QTest::newRow("fade byte") << hd << QByteArray("AFR\x2a    ") << false << QByteArray("ARS    ") << 2 << 42;
    // Sent byte by byte, the blank right after AFR is taken as the fade value 32 rather than as
    // padding.
    QTest::newRow("fade byte is a blank") << hd << QByteArray("AFR     ") << true << QByteArray("ARS    ") << 2 << 32;
    // The explicit size 7 keeps the NUL. The const char* constructor alone would stop at it.
    QTest::newRow("fade byte 0, no blanks") << hd << QByteArray("AFR\0AT0", 7) << false << QByteArray("ARS    ") << 2 << 0;
    // The two mix rows expect 100 minus the byte: 10 gives 90, and 100 gives 0.
    QTest::newRow("mix byte 10") << hd << QByteArray("AFL\x0a    ") << false << QByteArray("ARS    ") << 3 << 90;
    QTest::newRow("mix byte 100") << hd << QByteArray("AFL\x64    ") << false << QByteArray("ARS    ") << 3 << 0;
    QTest::newRow("intensity") << hd << QByteArray("AIR\x14    ") << false << QByteArray("ARS    ") << 1 << 20;
    // Positions come back on the 0 to 255 scale of the standard's range:
    // NTSC H 34-154, V 4-55; PAL H 42-206, V 6-68.
    QTest::newRow("H position") << hd << QByteArray("AHP7F    ") << false << QByteArray("ARS    ") << 4 << 198;
    QTest::newRow("V position") << hd << QByteArray("AVPFF    ") << true << QByteArray("ARS    ") << 5 << 255;
    // 0x1E = 30 on the NTSC V range 4–55 gives (30−4)/51×255 = 130.
    QTest::newRow("V 50 % under NTSC") << hd << QByteArray("AVP1E    ") << false << QByteArray("ARS    ") << 5 << 130;
    QTest::newRow("H 0 % under NTSC") << hd << QByteArray("AHP22    ") << false << QByteArray("ARS    ") << 4 << 0;
    QTest::newRow("H below the range") << hd << QByteArray("AHP00    ") << false << QByteArray("ARS    ") << 4 << 0;
    // 0x25 = 37 on the PAL V range 6–68 gives (37−6)/62×255 = 127.5, expected as 128.
    QTest::newRow("V 50 % under PAL") << QByteArray("4") << QByteArray("ATP    AVP25    ") << false
                                      << QByteArray("ARS    ") << 5 << 128;
    QTest::newRow("H 100 % under PAL") << QByteArray("4") << QByteArray("ATP    AHPCE    ") << false
                                       << QByteArray("ARS    ") << 4 << 255;
    QTest::newRow("HD takes positions in PAL too") << hd << QByteArray("ATP    AHP2A    ") << false
                                                   << QByteArray("ARS    ") << 4 << 0;
    // After ATN the NTSC range applies again: 0x2A = 42 gives (42−34)/120×255 = 17.
    QTest::newRow("PAL then NTSC position") << QByteArray("4") << QByteArray("ATP    ATN    AHP2A    ") << false
                                            << QByteArray("ARS    ") << 4 << 17;
    QTest::newRow("logo 3") << hd << QByteArray("AJ03    ") << false << QByteArray("ARS    ") << 0 << 3;
    QTest::newRow("logo beyond the HD stores") << hd << QByteArray("AJ05    ") << false << QByteArray("ARS    ") << 0 << 1;
    QTest::newRow("logo 15 of 31") << QByteArray("31") << QByteArray("AJ15    ") << false << QByteArray("ARS    ") << 0 << 15;
    QTest::newRow("SD starts NTSC") << QByteArray("4") << QByteArray() << false << QByteArray("ARS    ") << 7 << 3;
    QTest::newRow("SD PAL") << QByteArray("4") << QByteArray("ATP    ") << false << QByteArray("ARS    ") << 7 << 9;
    QTest::newRow("SD PAL then NTSC") << QByteArray("4") << QByteArray("ATP    ATN    ") << false << QByteArray("ART    ") << 7 << 3;
    QTest::newRow("HD ignores PAL") << hd << QByteArray("ATP    ") << false << QByteArray("ARS    ") << 7 << 18;
    // Stray bytes, CR LF included, in front of a command must not stop the ATT after them from
    // being taken.
    QTest::newRow("line noise between words") << hd << QByteArray("\x01\xffZZ\r\nATT    ") << false << QByteArray("ARS    ") << 6 << 1;
    // ACM after AT1 is expected to leave TAKE at 0.
    QTest::newRow("factory reset") << hd << QByteArray("AT1    AJ02    ACM    ") << false << QByteArray("ARS    ") << 6 << 0;
    QTest::newRow("GPI and clock words pass") << hd << QByteArray("  0,  1, Z        AGP  0,  1, Z    ASC 20,83,68,0,82,11,48,0,82,Z    AT1    ") << false << QByteArray("ARS    ") << 6 << 1;
}

// Sends the commands, then the poll, and checks one field of the status line that answers it.
void TestUnitSim::statusFollowsCommands()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, commands);
    QFETCH(bool, byteByByte);
    QFETCH(QByteArray, poll);
    QFETCH(int, field);
    QFETCH(int, expected);
    UnitSimProcess sim({.model = model});
    SlavePort port;
    QVERIFY(begin(sim, port));

    // Waiting until the simulator has logged i+1 bytes before sending the next byte keeps the pty
    // from merging bytes into one read.
    if (byteByByte) {
        // Each byte in a read of its own.
        for (qsizetype i = 0; i < commands.size(); ++i) {
            QVERIFY(port.write(commands.mid(i, 1)));
            QVERIFY(sim.waitForReceived(i + 1));
        }
    } else {
        QVERIFY(port.write(commands));
    }
    QVERIFY(port.write(poll));
    const QByteArray line = port.readLines(1);
    QVERIFY(line.size() >= 11);
    const QList<int> fields = statusFields(line);
    // The whole line is printed when it does not parse, which helps when the field check would
    // only say −1 or a wrong value.
    QVERIFY2(fields.size() == 8, line.constData());
    QCOMPARE(fields.at(field), expected);
}

// `before` is an optional prefix written straight in front of the sleep command. "ANI,2A" gives
// the unit a new node ID, so the old ID 01 should no longer wake it.
void TestUnitSim::sleepAndWake_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("wake");
    QTest::addColumn<bool>("wakes");
    QTest::newRow("all units") << QByteArray() << QByteArray("WK,00    ") << true;
    QTest::newRow("own node") << QByteArray() << QByteArray("WK,01    ") << true;
    QTest::newRow("other node") << QByteArray() << QByteArray("WK,02    ") << false;
    QTest::newRow("new node ID") << QByteArray("ANI,2A") << QByteArray("WK,2A    ") << true;
    QTest::newRow("old node ID") << QByteArray("ANI,2A") << QByteArray("WK,01    ") << false;
}

void TestUnitSim::sleepAndWake()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, wake);
    QFETCH(bool, wakes);
    UnitSimProcess sim;
    SlavePort port;
    QVERIFY(begin(sim, port));

    // Sleep is recorded, but the unit goes on answering and taking commands:
    // choosing a port sends sleep, and the link must live on.
    QVERIFY(port.write(before + "SP    ARS    ATT    "));
    // ARS is answered before the ATT written behind it takes effect, so this poll still shows TAKE
    // 0. The ART poll after it shows 1. value(6, -1) gives −1 when the line is not a status line.
    QCOMPARE(statusFields(port.readLines(1)).value(6, -1), 0);
    QVERIFY(port.write("ART    "));
    QCOMPARE(statusFields(port.readLines(1)).value(6, -1), 1);
    // The sleep is recorded even though the unit went on answering and taking commands.
    QCOMPARE(sim.statusValue("asleep"), QByteArray("1"));

    QVERIFY(port.write(wake + "ARS    "));
    QVERIFY(!statusFields(port.readLines(1)).isEmpty());
    QCOMPARE(sim.statusValue("asleep"), QByteArray(wakes ? "0" : "1"));
}

void TestUnitSim::silentUnitStillListens()
{
    UnitSimProcess sim;
    SlavePort port;
    QVERIFY(begin(sim, port));

    QVERIFY(sim.setSilent(true));
    QCOMPARE(sim.statusValue("silent"), QByteArray("on"));
    const QByteArray sent = "ARS    ATT    ARC    KZS    ";
    QVERIFY(port.write(sent));
    // Waiting until every byte has been taken makes sure all of `sent` arrived while the unit was
    // still silent, before silence is turned off.
    QVERIFY(sim.waitForReceived(sent.size()));
    QVERIFY(sim.setSilent(false));
    QVERIFY(port.write("ART    "));
    const QByteArray reply = port.readLines(1);
    // Exactly one CR means no answer held back during the silence came out afterwards.
    QCOMPARE(reply.count('\r'), 1);
    QCOMPARE(statusFields(reply).value(6, -1), 1); // the toggle was taken
    // The log holds every byte in order, the ones taken while silent as well.
    QCOMPARE(sim.received(), sent + "ART    ");
}

void TestUnitSim::hangupAndBack()
{
    UnitSimProcess sim;
    SlavePort port;
    QVERIFY(begin(sim, port));
    // The slave path is kept to show that the link pointed at it before the hang-up.
    const QString firstSlave = sim.slavePath();
    QCOMPARE(QFileInfo(sim.linkPath()).symLinkTarget(), firstSlave);
    QVERIFY(port.write("ATT    "));
    QVERIFY(sim.waitForReceived(7));

    QVERIFY(sim.hangup());
    QVERIFY(!QFileInfo(sim.linkPath()).isSymLink());
    QVERIFY(port.waitForHangup());
    QCOMPARE(sim.statusValue("link"), QByteArray("down"));
    port.close();
    // Fails because hangup() removed the link.
    QVERIFY(!port.open(sim.linkPath()));

    // The link target is compared with a fresh slavePath(), so this does not assume back() reuses
    // the first slave.
    QVERIFY(sim.back());
    QCOMPARE(sim.statusValue("link"), QByteArray("up"));
    QCOMPARE(QFileInfo(sim.linkPath()).symLinkTarget(), sim.slavePath());
    QVERIFY(port.open(sim.linkPath()));
    // Expects four CR-ended lines: the banner's and the status line.
    QVERIFY(port.write("ARC    KZS    ARS    "));
    const QByteArray reply = port.readLines(4);
    QVERIFY(reply.startsWith("(C) Velmo"));
    // Starts from "Logo" so the banner lines are skipped. TAKE is still 1 from the ATT sent before
    // the hang-up.
    QCOMPARE(statusFields(reply.mid(reply.indexOf("Logo"))).value(6, -1), 1); // state kept
}

void TestUnitSim::hdPictureStream_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("cutPicture"); // --cut-picture
    const QByteArray ok("KZPGM");
    const QByteArray bad("KZERR");
    const QByteArray refuse("refuse"), keep("keep");
    // The size group takes the place of the first two pixels.
    QTest::newRow("4x2 picture") << hdStream(4, 2, pixelBytes(4 * 2 * 2 - 4)) << ok << refuse;
    QTest::newRow("256x3, size bytes 0xFF") << hdStream(256, 3, pixelBytes(256 * 3 * 2 - 4)) << ok << refuse;
    // Five 0xFF in a row, one fewer than the six hdStream puts before the end text, must count as
    // pixel bytes: 5 + 7 = 12.
    QTest::newRow("five 0xFF in the pixels")
        << hdStream(4, 2, QByteArray(5, char(0xFF)) + pixelBytes(7)) << ok << refuse;
    QTest::newRow("one byte short") << hdStream(4, 2, pixelBytes(11)) << bad << refuse;
    QTest::newRow("one byte over") << hdStream(4, 2, pixelBytes(13)) << bad << refuse;
    // 4×3 needs 24 − 4 = 20 pixel bytes, and only 4 are sent.
    QTest::newRow("cut off after the first row") << hdStream(4, 3, pixelBytes(4)) << bad << refuse;
    // remove(7, 4) drops the four size bytes that follow "    KZW".
    QTest::newRow("no size") << hdStream(1, 1, QByteArray()).remove(7, 4) << bad << refuse;
    QTest::newRow("end line without CR LF") << hdStream(4, 2, pixelBytes(12), "    \n\r") << bad << refuse;
    // Told to keep a picture cut short, the unit stores the part it got and
    // says so; a stream too long or with a bad end line is still refused.
    QTest::newRow("cut off after the first row, kept") << hdStream(4, 3, pixelBytes(4)) << ok << keep;
    QTest::newRow("no size, kept") << hdStream(1, 1, QByteArray()).remove(7, 4) << ok << keep;
    QTest::newRow("one byte over, kept") << hdStream(4, 2, pixelBytes(13)) << bad << keep;
    QTest::newRow("cut, bad end line, kept") << hdStream(4, 3, pixelBytes(4), "    \n\r") << bad << keep;
}

void TestUnitSim::hdPictureStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, cutPicture);
    UnitSimProcess::Options options;
    options.cutPicture = cutPicture;
    UnitSimProcess sim(options);
    SlavePort port;
    QVERIFY(begin(sim, port));

    // The status request right behind the stream is still understood.
    QVERIFY(port.write(stream + "ARS    "));
    // Two lines are expected, the unit's word and the status line. Splitting on '\r' leaves an
    // empty third part.
    const QByteArray reply = port.readLines(2);
    const QList<QByteArray> lines = reply.split('\r');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).contains(word), reply.constData());
    QVERIFY(lines.at(0).size() + 1 >= 11);
    QVERIFY(!statusFields(lines.at(1) + '\r').isEmpty());
}

void TestUnitSim::hdStoreAndUpload()
{
    UnitSimProcess sim;
    SlavePort port;
    QVERIFY(begin(sim, port));

    // 6×2 at two bytes each is 24 bytes, less the 4 size bytes: 20 pixel bytes.
    QByteArray pixels = pixelBytes(6 * 2 * 2 - 4);
    pixels[5] = char(0xFF);
    const QByteArray stream = hdStream(6, 2, pixels);
    // AJ02 selects store 2 and KZE erases it. The erase must be confirmed before the stream is
    // sent.
    QVERIFY(port.write("AJ02        KZE    "));
    QVERIFY(port.readLines(1).contains("KZERA"));
    QVERIFY(port.write(stream));
    QVERIFY(port.readLines(1).contains("KZPGM"));

    // The picture comes back behind its word and one separator, ended by
    // 0xFF; a 0xFF among the pixels comes back as 0xFE.
    QByteArray expected = stream.mid(7, 6 * 2 * 2);
    // Offset 4 + 5 is pixel byte 5, just past the four size bytes.
    expected[4 + 5] = char(0xFE);
    QVERIFY(port.write("    KZU"));
    // Reads until the 0xFF that ends the upload.
    const QByteArray upload = port.readUntil([](const QByteArray &b) { return b.endsWith(char(0xFF)); });
    QVERIFY(upload.startsWith("KZLOGO"));
    // mid(7) skips "KZLOGO" and the one separator byte after it.
    QCOMPARE(upload.mid(7), expected + char(0xFF));

    // Another store is empty: nothing but a 2x1 size group.
    QVERIFY(port.write("AJ01        KZU"));
    // Twelve bytes: "KZLOGO:", then 0x01 0x00 (width−1 = 1) and 0x00 0x00 (height−1 = 0), which is
    // 2×1, then the closing 0xFF.
    QCOMPARE(port.readBytes(12), QByteArray("KZLOGO:\x01\x00\x00\x00\xff", 12));

    // Erasing empties the store again.
    QVERIFY(port.write("AJ02        KZE    "));
    QVERIFY(port.readLines(1).contains("KZERA"));
    QVERIFY(port.write("    KZU"));
    QCOMPARE(port.readBytes(12), QByteArray("KZLOGO:\x01\x00\x00\x00\xff", 12));
}

void TestUnitSim::taskWords_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("word"); // empty: no answer
    QByteArray table;
    // Six blocks of 20 rows. The first four blocks keep all 4 bytes of a row and the last two only
    // 2, giving 320 + 80 = 400 bytes.
    for (int block = 0; block < 6; ++block) {
        for (int row = 0; row < 20; ++row) {
            const char bytes[4] = {char(block), '\0', char(block), char(row)};
            table += QByteArray(bytes, block < 4 ? 4 : 2);
        }
    }
    const QByteArray schedule = "     KZT" + table + QByteArray(4, char(0xFF)) + "    ";
    const QByteArray clock = "    KZC00000001010006 " + QByteArray(4, char(0xFF)) + "    ";
    QTest::newRow("HD erase") << QByteArray("hd") << QByteArray("    KZE    ") << QByteArray("KZERA");
    QTest::newRow("HD schedule") << QByteArray("hd") << schedule << QByteArray("KZTIM");
    QTest::newRow("HD clock") << QByteArray("hd") << clock << QByteArray("KZCLK");
    // An empty word means only the status line may come back.
    QTest::newRow("HD nudge") << QByteArray("hd") << "    ASO+ " + QByteArray(6, char(0xFF)) << QByteArray();
    // The SD model gives no answer to the erase or the schedule.
    QTest::newRow("SD erase") << QByteArray("4") << QByteArray("    KZE    ") << QByteArray();
    QTest::newRow("SD schedule") << QByteArray("4") << schedule << QByteArray();
}

void TestUnitSim::taskWords()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, word);
    UnitSimProcess sim({.model = model});
    SlavePort port;
    QVERIFY(begin(sim, port));

    QVERIFY(port.write(command + "ARS    "));
    // Reads until a "Logo" line is in and the buffer ends on '\r', so a word line in front of it
    // is caught in the same reply.
    const QByteArray reply = port.readUntil([](const QByteArray &b) { return b.contains("Logo") && b.endsWith('\r'); });
    const QList<QByteArray> lines = reply.chopped(1).split('\r');
    if (word.isEmpty()) {
        QCOMPARE(lines.size(), 1);
    } else {
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains(word));
        QVERIFY(lines.at(0).size() + 1 >= 11);
    }
    QVERIFY(lines.last().startsWith("Logo"));
}

void TestUnitSim::sdFieldStreamAndUpload()
{
    UnitSimProcess sim({.model = "4"});
    SlavePort port;
    QVERIFY(begin(sim, port));

    // After AT1, fade 0x1E and AJ03, fields 0–2 are expected to read store 3, intensity 0, fade
    // 30.
    QVERIFY(port.write("AT1    AFR\x1e    AJ03    ARS    "));
    QCOMPARE(statusFields(port.readLines(1)).mid(0, 3), (QList<int>{3, 0, 30}));

    // The transfer as the program frames it, TAKE on before it.
    QByteArray picture;
    // 2048 bytes in a pattern that covers many byte values, so the complement check at the end is
    // meaningful.
    for (int i = 0; i < 2048; ++i)
        picture += char((i * 7 + i / 32) & 0xFF);
    QVERIFY(port.write("ARS    "));
    QCOMPARE(statusFields(port.readLines(1)).value(6, -1), 1);
    // The explicit length 4 keeps the NUL fade byte in the sent bytes.
    QVERIFY(port.write(QByteArray("AFR\0", 4) + "AT0" + "ALD"));
    QVERIFY(port.write(picture));
    // The literal is split after "\x46" because a hex escape would otherwise swallow the following
    // 'A' and 'F'. The length is 3 + 4 + 4 = 11.
    QVERIFY(port.write(QByteArray("AT1AFR\x46" "AFR\x46", 11)));
    QVERIFY(port.write("ARS    "));
    const QList<int> fields = statusFields(port.readLines(1));
    QCOMPARE(fields.value(2, -1), 0x46);
    QCOMPARE(fields.value(6, -1), 1);

    // The block: two lead-in characters, "SD", the stored bytes complemented.
    QVERIFY(port.write("ARM    "));
    // 2052 = two lead-in characters + "SD" + 2048 stored bytes.
    const QByteArray block = port.readBytes(2052);
    QCOMPARE(block.size(), 2052);
    QCOMPARE(block.indexOf("SD"), 2);
    QByteArray inverted = picture;
    for (char &c : inverted)
        c = char(~uchar(c));
    QCOMPARE(block.mid(4), inverted);

    // Other stores are untouched.
    QVERIFY(port.write("AJ01    ARM    "));
    // The untouched store 1 reads back as 2048 bytes of 0xFF once the 4-byte head is skipped.
    QCOMPARE(port.readBytes(2052).mid(4), QByteArray(2048, char(0xFF)));
}

void TestUnitSim::receivedBytesAreLoggedExactly()
{
    UnitSimProcess sim;
    SlavePort port;
    QVERIFY(begin(sim, port));

    QByteArray all;
    // Four chunks of 64 bytes send every byte value 0–255 once. Waiting after each chunk makes the
    // simulator see at least four separate reads.
    for (int chunk = 0; chunk < 4; ++chunk) {
        QByteArray bytes;
        for (int i = 0; i < 64; ++i)
            bytes += char(chunk * 64 + i);
        QVERIFY(port.write(bytes));
        all += bytes;
        QVERIFY(sim.waitForReceived(all.size()));
    }
    QCOMPARE(sim.received(), all);
    const QList<UnitSimProcess::Read> reads = sim.reads();
    QVERIFY(reads.size() >= 4);
    // Read times must never go backwards.
    for (qsizetype i = 1; i < reads.size(); ++i)
        QVERIFY(reads.at(i).ms >= reads.at(i - 1).ms);

    QFile log(sim.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Each read line is "R", a number, then one or more lowercase two-digit hex bytes.
    const QRegularExpression readLine(QStringLiteral("^R \\d+( [0-9a-f]{2})+$"));
    int readLines = 0;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.startsWith("R ")) {
            ++readLines;
            QVERIFY2(readLine.match(QString::fromLatin1(line)).hasMatch(), line.constData());
        }
    }
    // One log line per read the simulator reports.
    QCOMPARE(readLines, reads.size());
}

void TestUnitSim::garbage_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1") << 1;
    QTest::newRow("100") << 100;
    QTest::newRow("5000") << 5000;
}

void TestUnitSim::garbage()
{
    QFETCH(int, count);
    UnitSimProcess sim;
    SlavePort port;
    QVERIFY(begin(sim, port));

    QVERIFY(sim.sendGarbage(count));
    // Checks the size is exactly `count`. Any extra bytes arriving in the same read would make it
    // larger.
    QCOMPARE(port.readBytes(count).size(), count);
    QCOMPARE(sim.statusValue("sent").toInt(), count);
    // A following poll must be answered with a line that starts with "Logo", which leaves no room
    // for leftover garbage in front of it.
    QVERIFY(port.write("ARS    ")); // no more than that came
    QVERIFY(port.readLines(1).startsWith("Logo"));
}

void TestUnitSim::pacedOutputTakesLineTime()
{
    UnitSimProcess sim({.pace = true});
    SlavePort port;
    QVERIFY(begin(sim, port));

    // 480 bytes at 960 a second take half a second; only a lower bound is
    // checked, a loaded machine can only make it slower.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(sim.sendGarbage(480));
    QCOMPARE(port.readBytes(480).size(), 480);
    // 400 ms rather than 500 leaves room for timer granularity while still showing the output was
    // paced.
    QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
}

// The GUI-less main makes no GUI application. The slot defined below is already declared in the
// class, so defining it after the macro is fine.
QTEST_GUILESS_MAIN(TestUnitSim)
// The README's example, as a script runs it: in the background, standard
// input at its end. The unit stays up, answers, and takes control lines from
// its FIFO until told to quit.
void TestUnitSim::runsDetachedFromAScript()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ports = dir.filePath("ports"), fifo = dir.filePath("ctl"), out = dir.filePath("sim.out");
    QVERIFY(QDir().mkpath(ports));
    QProcess shell;
    // The paths go in as $0–$3 rather than being spliced into the command text, so blanks in them
    // do not split. The trailing & puts the simulator in the background and lets bash exit at
    // once.
    shell.start("bash", {"-c", QStringLiteral("\"$0\" --ports-dir \"$1\" --com 3 --control \"$2\" > \"$3\" 2>&1 &"),
                         QStringLiteral(UNITSIM_PATH), ports, fifo, out});
    // Waits only for bash. The simulator goes on running after it and says it is up with the READY
    // line.
    QVERIFY(shell.waitForFinished(kTimeoutMs));
    const QString link = QDir(ports).filePath("com3");
    // Polls every 20 ms up to kTimeoutMs. The final done() counts a condition met right at the
    // deadline.
    const auto waitFor = [](const std::function<bool()> &done) {
        QDeadlineTimer deadline(kTimeoutMs);
        while (!done() && !deadline.hasExpired())
            QThread::msleep(20);
        return done();
    };
    // Rereads the whole output file on each call. It gives an empty array until the file can be
    // opened.
    const auto output = [&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QVERIFY(waitFor([&] { return output().startsWith("READY "); }));
    QThread::msleep(300); // long after its standard input has ended
    QVERIFY(QFileInfo(link).isSymLink());

    SlavePort port;
    QVERIFY(port.open(link));
    QVERIFY(port.write("ARS    "));
    QVERIFY(!statusFields(port.readLines(1)).isEmpty());

    // Opening a FIFO for writing blocks until a reader has it open, so this call relies on the
    // simulator holding its control FIFO open.
    const auto tell = [&](const QByteArray &line) {
        QFile f(fifo);
        // Succeeds only when the whole line and its newline were written.
        return f.open(QIODevice::WriteOnly) && f.write(line + '\n') == line.size() + 1;
    };
    QVERIFY(tell("status"));
    QVERIFY(waitFor([&] { return output().contains("STATUS link=up"); }));
    QVERIFY(tell("quit"));
    // After "quit" the simulator must print BYE and remove its link.
    QVERIFY(waitFor([&] { return output().contains("BYE") && !QFileInfo::exists(link); }));
}

#include "tst_unitsim.moc"
