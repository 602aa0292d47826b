/*
 * Builds small BMP files byte by byte for the bitmap tests, and makes PPM input and runs
 * ImageMagick's convert for the tests that use real converter output. WriteBmp first packs each
 * row of values into a stride padded to 4 bytes, storing rows bottom first unless the layout asks
 * for top-down. It then writes the 14-byte file header, the core or info header, the palette and
 * the pixels. PutU16 and PutU32 do the little-endian writes, and tests reuse them to patch a
 * finished file. DistinctColours draws from an Lcg with a fixed seed, so every call returns the
 * same list.
 */
#include "bmpfixture.h"

#include <QProcess>
#include <QStandardPaths>

namespace fixture {

void PutU16(QByteArray &b, int at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void PutU32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray WriteBmp(const BmpLayout &s, const QList<uint32_t> &values)
{
    // Core (12-byte) headers hold palette entries as 3 bytes. The others use 4, and the fourth
    // byte stays 0 from the zero-filled buffer.
    const int entrySize = s.headerSize == 12 ? 3 : 4;
    const int paletteBytes = int(s.palette.size()) * entrySize;
    const int offset = 14 + s.headerSize + paletteBytes + s.gapBeforePixels;
    // Rows are padded to whole 32-bit words. Width 13 at 4 bits is 52 bits, so (52 + 31) / 32 * 4
    // = 8 bytes.
    const int stride = (s.width * s.bits + 31) / 32 * 4;

    QByteArray pixels;
    for (int fileRow = 0; fileRow < s.height; ++fileRow) {
        // Values come top row first, but bottom-up files store the bottom row first, so file row 0
        // takes y = height - 1.
        const int y = s.topDown ? fileRow : s.height - 1 - fileRow; // from the top
        QByteArray row(stride, '\0');
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = values[y * s.width + x];
            switch (s.bits) {
            case 1:
                if (v & 1)
                    row[x / 8] = char(uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
                break;
            case 4:
                // An even x fills the high nibble and an odd x the low one.
                row[x / 2] = char(uint8_t(row[x / 2]) | ((v & 15) << ((x % 2) ? 0 : 4)));
                break;
            case 8:
                row[x] = char(v & 0xFF);
                break;
            case 24:
                row[3 * x] = char(v & 0xFF);            // blue
                row[3 * x + 1] = char((v >> 8) & 0xFF); // green
                row[3 * x + 2] = char((v >> 16) & 0xFF);// red
                break;
            default:
                break;
            }
        }
        if (s.dropLastPadding && fileRow == s.height - 1)
            row.truncate((s.width * s.bits + 7) / 8);
        pixels.append(row);
    }

    // The buffer is zero-filled, so the gap, reserved fields and any header field not set below
    // read as 0.
    QByteArray b(offset, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, uint32_t(offset + pixels.size()));
    PutU32(b, 10, uint32_t(offset));
    PutU32(b, 14, uint32_t(s.headerSize));
    if (s.headerSize == 12) {
        PutU16(b, 18, uint16_t(s.width));
        PutU16(b, 20, uint16_t(s.height));
        PutU16(b, 22, 1);
        PutU16(b, 24, uint16_t(s.bits));
    } else {
        PutU32(b, 18, uint32_t(s.width));
        // Info headers mark top-down storage with a negative height.
        PutU32(b, 22, uint32_t(s.topDown ? -s.height : s.height));
        PutU16(b, 26, 1);
        PutU16(b, 28, uint16_t(s.bits));
        PutU32(b, 30, s.compression);
        PutU32(b, 34, uint32_t(pixels.size()));
        PutU32(b, 46, s.coloursUsed);
        if (s.headerSize >= 108)
            PutU32(b, 14 + 56, 0x73524742); // colour space "sRGB"
    }
    int at = 14 + s.headerSize;
    for (const Colour &c : s.palette) {
        b[at] = char(c.b);
        b[at + 1] = char(c.g);
        b[at + 2] = char(c.r);
        at += entrySize;
    }
    b.append(pixels);
    return b;
}

QList<Colour> DistinctColours(int count)
{
    QList<Colour> list;
    Lcg lcg(12345);
    while (list.size() < count) {
        const uint32_t v = lcg.next();
        const Colour c{int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
        bool seen = false;
        for (const Colour &o : list)
            seen = seen || (o.r == c.r && o.g == c.g && o.b == c.b);
        if (!seen)
            list.append(c);
    }
    return list;
}

QString ConvertTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

bool RunConvert(const QStringList &args, QString *errorText)
{
    QProcess p;
    p.start(ConvertTool(), args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (errorText)
        *errorText = QString::fromLocal8Bit(p.readAllStandardError());
    return ok;
}

QByteArray Ppm(int width, int height, const QList<Colour> &pixels)
{
    QByteArray b = "P6\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    for (int i = 0; i < width * height; ++i) {
        b.append(char(pixels[i].r));
        b.append(char(pixels[i].g));
        b.append(char(pixels[i].b));
    }
    return b;
}

} // namespace fixture
