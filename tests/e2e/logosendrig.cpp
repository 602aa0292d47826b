/*
 * Builds everything an end-to-end logo-send test compares against, and the program it drives. Test
 * pictures are produced by formula, written as BMP bytes, and loaded through the program's own
 * reader. The expected HD and SD line streams are computed here from those pixel values.
 * SendProgram starts the main window with a temporary settings directory pointed at the
 * simulator's ports. `load`, `Quiesce` and `StoreOnUnit` then move a picture onto the unit;
 * `StoreOnUnit` waits for the panel message and for a quiet line before it returns.
 */
#include "logosendrig.h"

#include <QFile>

#include "core/errorpanel.h"
#include "logo/readcheck.h"

#include <QAction>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QtTest>
#include <cmath>

namespace e2e {

namespace {

// Little-endian: the low byte goes first, so 0x1234 is appended as 0x34, 0x12.
void put16(QByteArray &b, int v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

// Little-endian, as BMP headers need: byte i holds bits 8*i to 8*i+7.
void put32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

int round(double x)
{
    // std::nearbyint follows the current rounding mode, which by default rounds halves to even, so
    // 165.5 gives 166 and 128.5 gives 128.
    return int(std::nearbyint(x));
}

int limit(int v)
{
    // Clamps to 16..240, the range the 24-bit path of ExpectedHdStream holds its luma and chroma
    // bytes to.
    return v < 16 ? 16 : v > 240 ? 240 : v;
}

// Pixel i: red i*r, green i*g plus its row, blue i*b + 1 (each a byte).
TestPicture SteppedPicture24(int width, int height, int r, int g, int b)
{
    // Each colour part is masked to a byte. For Picture24 (37, 11, 5) with width 4, pixel 1 is red
    // 37, green 11 + 0, blue 6, so the value is 0x250B06. The i / width term adds the row number
    // to green.
    TestPicture p{width, height, 24, {}, {}};
    for (int i = 0; i < width * height; ++i)
        p.values << uint32_t(((i * r) & 0xFF) << 16 | ((i * g + i / width) & 0xFF) << 8 | ((i * b + 1) & 0xFF));
    return p;
}

} // namespace

TestPicture StripedPicture24(int width, int height)
{
    return SteppedPicture24(width, height, 31, 5, 3);
}

TestPicture Picture24(int width, int height)
{
    return SteppedPicture24(width, height, 37, 11, 5);
}

QByteArray BmpBytes(const TestPicture &p)
{
    // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits is 120 bits, (120 + 31) / 32 =
    // 4 words, so 16 bytes.
    const int stride = ((p.width * p.bits + 31) / 32) * 4;
    const int paletteBytes = p.bits == 24 ? 0 : int(p.palette.size()) * 4;
    // 14-byte file header plus 40-byte info header, then the palette, which a 24-bit file does not
    // carry.
    const int offset = 14 + 40 + paletteBytes;
    QByteArray b("BM");
    put32(b, uint32_t(offset + stride * p.height));
    // Two reserved 16-bit fields, both zero.
    put32(b, 0);
    put32(b, uint32_t(offset));
    put32(b, 40);
    put32(b, uint32_t(p.width));
    // A positive height marks the rows as stored bottom-up, which the loop below follows.
    put32(b, uint32_t(p.height));
    put16(b, 1);
    put16(b, p.bits);
    // Compression 0: plain uncompressed rows.
    put32(b, 0);
    put32(b, uint32_t(stride * p.height));
    // 2835 pixels per metre on both axes, about 72 dpi.
    put32(b, 2835);
    put32(b, 2835);
    // Colours used is the palette length, and 0 for a 24-bit file; the important-colours count
    // after it is 0.
    put32(b, p.bits == 24 ? 0 : uint32_t(p.palette.size()));
    put32(b, 0);
    if (p.bits != 24)
        for (const Rgb &c : p.palette) {
            // Palette entries are stored blue, green, red, then a zero pad byte.
            b += char(c.b);
            b += char(c.g);
            b += char(c.r);
            b += char(0);
        }
    for (int y = p.height - 1; y >= 0; --y) { // bottom row first
        QByteArray row(stride, '\0');
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.values[y * p.width + x];
            switch (p.bits) {
            case 1:
                // The leftmost pixel of each byte is its high bit: x = 0 sets 0x80, x = 7 sets
                // 0x01.
                if (v & 1)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
                break;
            case 4:
                // The even x pixel takes the high nibble, the odd x pixel the low one.
                row[x / 2] = char(uchar(row[x / 2]) | ((v & 0xF) << ((x % 2) ? 0 : 4)));
                break;
            case 8:
                row[x] = char(v);
                break;
            default:
                // 24-bit pixels are written blue first, then green, then red.
                row[3 * x] = char(v & 0xFF);
                row[3 * x + 1] = char((v >> 8) & 0xFF);
                row[3 * x + 2] = char((v >> 16) & 0xFF);
                break;
            }
        }
        b += row;
    }
    return b;
}

QByteArray ExpectedHdStream(const TestPicture &p, const Keys &k)
{
    const int w = p.width;
    const int h = p.height;
    QList<int> words(w * h, 0);
    int cb = 0, cr = 0;
    for (int i = 0; i < w * h; ++i) {
        const int rowFromBottom = i / w;
        const int col = i % w;
        const uint32_t v = p.values[(h - 1 - rowFromBottom) * w + col];
        const bool even = i % 2 == 0;
        if (p.bits == 1) {
            int r = k.oneR, g = k.oneG, b = k.oneB;
            if (!r && !g && !b)
                r = g = b = 192;
            if (v & 1)
                continue; // a set bit is transparent
            const int y = round((66.0 * r + 129.0 * g + 25.0 * b + 128) / 256);
            const int cb1 = round((-38.0 * r - 74.0 * g + 112.0 * b + 128) / 256 + 128);
            const int cr1 = round((112.0 * r - 94.0 * g - 18.0 * b + 128) / 256 + 128);
            words[i] = y * 256 + (even ? cb1 : cr1);
            continue;
        }
        Rgb c;
        if (p.bits == 24)
            c = Rgb{int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF)};
        else
            c = p.palette[int(v)];
        // A pixel equal to the key colour is skipped. It also leaves cb and cr unchanged, so an
        // odd pixel that follows it uses the chroma last computed.
        if (c.r == k.keyR && c.g == k.keyG && c.b == k.keyB)
            continue;
        const double r = c.r, g = c.g, b = c.b;
        int y = round((66 * r + 129 * g + 25 * b + 128) / 256);
        // The 24-bit path leaves out the +128 rounding term in chroma and clamps both bytes to
        // 16..240. The palette path keeps the term and does not clamp.
        if (p.bits == 24) {
            // Chroma is worked out only on even pixels, so each pair shares the even pixel's Cb
            // and Cr.
            if (even) {
                cb = round((-38 * r - 74 * g + 112 * b) / 256 + 128);
                cr = round((112 * r - 94 * g - 18 * b) / 256 + 128);
            }
            words[i] = limit(y) * 256 + limit(even ? cb : cr);
        } else {
            if (even) {
                cb = round((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
                cr = round((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
            }
            words[i] = y * 256 + (even ? cb : cr);
        }
    }
    // The first two words of the top row are replaced by width - 1 and height - 1. For w = 4, h =
    // 3, words[8] = 3 and words[9] = 2.
    words[(h - 1) * w] = w - 1;
    words[(h - 1) * w + 1] = h - 1;

    QByteArray out("    KZW");
    // r runs from h - 1 down to 0 in bottom-up indices, so the top row goes out first, each word
    // low byte first.
    for (int r = h - 1; r >= 0; --r)
        for (int c = 0; c < w; ++c) {
            out += char(words[r * w + c] & 0xFF);
            out += char((words[r * w + c] >> 8) & 0xFF);
        }
    out += kHdTrailer;
    return out;
}

QByteArray ExpectedSdStream(const TestPicture &p, bool negative, bool takeOn, int fadeBar, int rows)
{
    // The fixed head: "ARS" with four blanks, "AFR" with a zero byte, "AT0", then "ALD", which is
    // 17 bytes.
    QByteArray out = QByteArray("ARS    ") + QByteArray("AFR\0", 4) + "AT0" + "ALD";
    // Picture rows counted from the top. 64 rows: first the odd rows 1, 3,
    // ..., 63, then the even rows 0, 2, ..., 62, each field top to bottom.
    // 32 rows: all of them top to bottom, twice.
    QList<int> topRows;
    if (rows == 64) {
        for (int y = 1; y < 64; y += 2)
            topRows << y;
        for (int y = 0; y < 64; y += 2)
            topRows << y;
    } else {
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < rows; ++y)
                topRows << y;
    }
    for (int y : topRows) {
        // 256 pixels per row give 32 bytes, built from bit 0 of each value with the leftmost pixel
        // in the high bit. `negative` inverts every byte.
        for (int byte = 0; byte < 32; ++byte) {
            int v = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (p.values[y * 256 + byte * 8 + bit] & 1)
                    v |= 0x80 >> bit;
            out += char(negative ? v ^ 0xFF : v);
        }
    }
    if (takeOn)
        out += "AT1";
    // The fade byte is 100 - fadeBar, so a fadeBar of 30 sends 70, and the "AFR" command is
    // repeated twice.
    const QByteArray fade = "AFR" + QByteArray(1, char(100 - fadeBar));
    return out + fade + fade;
}

bool WaitFor(const std::function<bool()> &cond, int ms)
{
    // The condition is checked before any wait, so one that already holds returns at once.
    // Otherwise it polls every 10 ms while events run and gives up once more than `ms` has passed.
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

int Ticks(SendProgram &p, int count, const std::function<bool()> &until, int msPerTick)
{
    for (int i = 1; i <= count; ++i) {
        // Each tick is a direct call of the timer handler. With msPerTick 0 only the events
        // already queued are handled.
        p.window->tmr_Delay_Timer();
        if (msPerTick > 0)
            QTest::qWait(msPerTick);
        else
            QCoreApplication::processEvents();
        if (until && until())
            return i;
    }
    return count;
}

SendProgram::SendProgram(UnitSimProcess &sim, const QString &model, const QDateTime &fixedTime)
    : clock(fixedTime.isValid() ? std::make_unique<FixedClock>(fixedTime) : std::make_unique<ClockSource>())
{
    // The port directory and the saved COM number and model must be in place before
    // StartMainWindow, which reads them. The COM number is stored with a leading space, as the
    // model is.
    qputenv("TAVRIX_COM_DIR", sim.portsDir().toLocal8Bit());
    settings.save("ComPort", " " + QString::number(sim.com()));
    settings.save("TQ_Model", model);
    window = StartMainWindow({state, settings, *clock, &dialogs, &port, {"tavrix"}, TestInstanceName()});
    transfer = &window->logoTransfer();
}

SendProgram::~SendProgram()
{
    // The window goes first, before the port, dialogs, clock, settings and state that were handed
    // to it.
    window.reset();
}

void SendProgram::restart()
{
    // The old window is destroyed before the state is replaced, so it never sees the fresh state.
    // The settings and the config directory are kept for the new window.
    window.reset();
    state = SharedState{};
    window = StartMainWindow({state, settings, *clock, &dialogs, &port, {"tavrix"}, TestInstanceName()});
    transfer = &window->logoTransfer();
}

bool SendProgram::load(int slot, const TestPicture &p)
{
    // Through the program's own reader, from a file, as the operator loads it.
    const QString path = config.filePath(QStringLiteral("slot%1.bmp").arg(slot));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(BmpBytes(p)) < 0)
        return false;
    f.close();
    // A non-zero result from Read_File means the picture was refused, and the panel text says why.
    if (window->Read_File(slot, path) != 0) {
        qWarning("picture refused: %s", qPrintable(panel()));
        return false;
    }
    return true;
}

bool Quiesce(SendProgram &p, UnitSimProcess &sim, int ms)
{
    // First, everything the port queued has been written. Second, the simulator's received count
    // has not changed for 300 ms. Both stages share one `ms` limit each.
    if (!WaitFor([&] { return p.port.outputPending() == 0; }, ms))
        return false;
    // Quiet means nothing new for a while: on a loaded machine the simulator
    // may take its time to read what is already on the line.
    constexpr int kQuietMs = 300;
    qsizetype last = sim.received().size();
    QElapsedTimer quiet;
    quiet.start();
    return WaitFor(
        [&] {
            const qsizetype now = sim.received().size();
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() >= kQuietMs;
        },
        ms);
}

bool StoreOnUnit(SendProgram &p, UnitSimProcess &sim, int slot, const TestPicture &picture, int ms)
{
    if (!p.load(slot, picture) || !Quiesce(p, sim))
        return false;
    // The panel is cleared before the send, so the wait below matches only the message this send
    // produces.
    p.window->w.frameError->cmdErrOK_Click();
    p.window->w.mnuDownloadLogotoRam->trigger();
    if (!WaitFor([&] { return p.panel().contains("has been downloaded and saved."); }, ms)) {
        qWarning("the picture was not stored: %s", qPrintable(p.panel()));
        return false;
    }
    if (!Quiesce(p, sim))
        return false;
    p.window->w.frameError->cmdErrOK_Click();
    return true;
}

QString SendProgram::panel() const
{
    // The text currently shown in the main window's error frame.
    return window->w.frameError->state().text();
}

} // namespace e2e
