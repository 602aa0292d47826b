#include "logowriter.h"

#include <QSaveFile>
#include <cstring>

namespace logo {

namespace {

void put16(char *p, uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void put32(char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// File header and the 40-byte information header, field after field.
void putHeaders(char *p, uint32_t fileSize, uint32_t offBits, int32_t width, int32_t height, int bits,
                uint32_t imageSize)
{
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, fileSize);
    put16(p + 6, 0);
    put16(p + 8, 0);
    put32(p + 10, offBits);
    put32(p + 14, 40);
    put32(p + 18, uint32_t(width));
    put32(p + 22, uint32_t(height));
    put16(p + 26, 1);
    put16(p + 28, uint32_t(bits));
    put32(p + 30, 0);
    put32(p + 34, imageSize);
    put32(p + 38, 0);
    put32(p + 42, 0);
    put32(p + 46, 0);
    put32(p + 50, 0);
}

} // namespace

QByteArray MonoLogoBitmap(const QByteArray &logoData, bool negate)
{
    QByteArray out(kMonoBitmapBytes, '\0');
    char *p = out.data();
    putHeaders(p, uint32_t(kMonoBitmapBytes), 62, 256, 64, 1, 0);
    // Palette: entry 0 black, entry 1 white (blue, green, red, reserved).
    put32(p + 54, 0x00000000);
    put32(p + 58, 0x00FFFFFF);
    const uint8_t flip = negate ? 0 : 0xFF;
    const qsizetype have = qMin<qsizetype>(logoData.size(), 2048);
    for (qsizetype i = 0; i < 2048; ++i) {
        const uint8_t b = i < have ? uint8_t(logoData.at(i)) : 0;
        p[62 + i] = char(b ^ flip);
    }
    return out;
}

int64_t ColourRowBytes(int64_t width)
{
    return (width * 3 + 3) / 4 * 4;
}

int64_t ColourBitmapBytes(int64_t width, int64_t height)
{
    return 54 + height * ColourRowBytes(width);
}

QByteArray ColourLogoBitmap(int32_t width, int32_t height, const QList<int16_t> &rgb)
{
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxColourPixels)
        return {};
    const int64_t stride = ColourRowBytes(width);
    const int64_t total = ColourBitmapBytes(width, height);
    QByteArray out(qsizetype(total), '\0');
    char *p = out.data();
    putHeaders(p, uint32_t(total), 54, width, height, 24, uint32_t(height * stride));
    const int64_t rowElements = int64_t(width) * 3;
    const int64_t have = rgb.size();
    const int16_t *src = rgb.constData();
    for (int64_t r = 0; r < height; ++r) {
        // File row r is picture row h - 1 - r counted from the top.
        const int64_t first = (height - 1 - r) * rowElements;
        char *dst = p + 54 + r * stride;
        const int64_t n = qBound<int64_t>(0, have - first, rowElements);
        for (int64_t i = 0; i < n; ++i)
            dst[i] = char(src[first + i] & 0xFF);
        // The rest of the row (pixels not received, then padding) stays 0.
    }
    return out;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    auto fail = [&](const QString &what) {
        if (error)
            *error = what + QStringLiteral(" ") + path + QStringLiteral(": ")
                + (f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("the disk may be full"));
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("Could not create"));
    // A short write (a full disk, a size limit) is not always reported as an
    // error: the file's own size on disk is the test.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.size() != bytes.size())
        return fail(QStringLiteral("Could not write the whole of"));
    if (!f.commit())
        return fail(QStringLiteral("Could not complete"));
    return true;
}

} // namespace logo
