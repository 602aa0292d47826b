#pragma once
// Small bitmap files for the logo tests, written here byte by byte, and the
// ImageMagick helper. Pixel values are given top row first: palette indices
// for 1, 4 and 8 bits, 0xRRGGBB for 24 bits.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace fixture {

struct Colour {
    int r = 0, g = 0, b = 0;
};

struct BmpLayout {
    int width = 0;
    int height = 0;
    int bits = 24;
    int headerSize = 40;         // 12, 40, 108 or 124
    bool topDown = false;        // write a negative height, rows top first
    QList<Colour> palette;       // entries written
    uint32_t coloursUsed = 0;    // the header's count (0 = the full count)
    uint32_t compression = 0;
    int gapBeforePixels = 0;     // bytes between palette and pixel data
    bool dropLastPadding = false;
};

// values: width * height values, top row first.
QByteArray WriteBmp(const BmpLayout &layout, const QList<uint32_t> &values);

// Little-endian patching of a written file.
void PutU16(QByteArray &b, int at, uint16_t v);
void PutU32(QByteArray &b, int at, uint32_t v);

// A simple repeatable pseudo-random sequence (no global state).
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed) {}
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
};

// The first `count` colours of a fixed list of distinct colours.
QList<Colour> DistinctColours(int count);

// ImageMagick: the path of `convert` or empty when it is missing.
QString ConvertTool();
// Runs convert with the arguments; true on success.
bool RunConvert(const QStringList &args, QString *errorText = nullptr);
// A binary PPM of the given colours (width * height, top row first).
QByteArray Ppm(int width, int height, const QList<Colour> &pixels);

} // namespace fixture
