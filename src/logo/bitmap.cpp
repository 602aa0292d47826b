#include "bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace logo {

namespace {

constexpr int64_t FileHeaderSize = 14;

uint16_t u16(QByteArrayView b, int64_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

uint32_t u32(QByteArrayView b, int64_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}

int32_t i32(QByteArrayView b, int64_t at)
{
    return int32_t(u32(b, at));
}

bool knownHeaderSize(uint32_t size)
{
    switch (size) {
    case 12:  // core header (16-bit sizes, 3-byte palette entries)
    case 40:  // info header
    case 52:  // info header with colour masks
    case 56:  // ... and alpha mask
    case 64:  // second OS/2 form
    case 108: // version 4 header
    case 124: // version 5 header
        return true;
    default:
        return false;
    }
}

// The compression field in the words the operator's picture editor uses.
// Two values mean one thing in Windows files and another in the OS/2 ones,
// told apart by the depth: bit fields never come with 1 bit per pixel, nor
// JPEG with 24 (a JPEG bitmap gives no depth).
QString compressionName(uint32_t compression, int bits)
{
    switch (compression) {
    case 1:
        return QStringLiteral("RLE8");
    case 2:
        return QStringLiteral("RLE4");
    case 3:
        return bits == 1 ? QStringLiteral("Huffman 1D") : QStringLiteral("bit fields");
    case 6:
        return QStringLiteral("bit fields");
    case 4:
        return bits == 24 ? QStringLiteral("RLE24") : QStringLiteral("JPEG");
    case 5:
        return QStringLiteral("PNG");
    default:
        return QStringLiteral("compression %1").arg(compression);
    }
}

const QString kDepthsTaken = QStringLiteral("save it with 1, 4, 8 or 24 bits per pixel.");

BitmapResult fail(BitmapResult r, BitmapError error, const QString &reason)
{
    r.error = error;
    r.reason = reason;
    r.picture = Picture();
    return r;
}

} // namespace

int Picture::indexAt(const uint8_t *row, int x) const
{
    switch (bitsPerPixel) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    default:
        return 0;
    }
}

Rgb Picture::paletteColour(int i) const
{
    return (i >= 0 && i < palette.size()) ? palette[i] : Rgb{};
}

Rgb Picture::colourAt(int x, int y) const
{
    const uint8_t *row = rowFromTop(y);
    if (bitsPerPixel == 24)
        return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    return paletteColour(indexAt(row, x));
}

BitmapResult ParseBitmap(QByteArrayView bytes)
{
    BitmapResult r;
    const int64_t size = bytes.size();

    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return fail(r, BitmapError::NotBitmap, QStringLiteral("Not a Windows bitmap file."));
    if (size < FileHeaderSize + 4)
        return fail(r, BitmapError::Truncated, QStringLiteral("The file ends inside its bitmap header."));

    const int64_t dataOffset = u32(bytes, 10);
    const uint32_t headerSize = u32(bytes, 14);
    if (!knownHeaderSize(headerSize))
        return fail(r, BitmapError::BadHeader,
                    QStringLiteral("Unknown kind of bitmap header (%1 bytes).").arg(headerSize));
    if (size < FileHeaderSize + headerSize)
        return fail(r, BitmapError::Truncated, QStringLiteral("The file ends inside its bitmap header."));

    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    int entrySize = 4;
    if (headerSize == 12) {
        width = u16(bytes, 18);
        height = u16(bytes, 20);
        bits = u16(bytes, 24);
        entrySize = 3;
    } else {
        width = i32(bytes, 18);
        height = i32(bytes, 22);
        bits = u16(bytes, 28);
        compression = u32(bytes, 30);
        coloursUsed = u32(bytes, 46);
    }

    if (width < 0)
        return fail(r, BitmapError::BadSize, QStringLiteral("Invalid picture width %1.").arg(width));
    const bool topDown = height < 0;
    if (height == std::numeric_limits<int32_t>::min())
        return fail(r, BitmapError::BadSize, QStringLiteral("Invalid picture height %1.").arg(height));
    if (topDown)
        height = -height;

    r.headerRead = true;
    r.width = int32_t(width);
    r.height = int32_t(height);
    r.bitsPerPixel = bits;

    if (width == 0 || height == 0)
        return fail(r, BitmapError::Empty, QStringLiteral("The picture is empty."));
    const bool depthTaken = bits == 1 || bits == 4 || bits == 8 || bits == 24;
    // 16- and 32-bit files carry their colour masks as "bit fields": saving
    // them uncompressed does not help, another depth does.
    if (!depthTaken && (compression == 3 || compression == 6))
        return fail(r, BitmapError::UnsupportedDepth,
                    QStringLiteral("Bitmaps of %1 bits per pixel with bit fields cannot be read; ").arg(bits)
                        + kDepthsTaken);
    if (compression != 0)
        return fail(r, BitmapError::Compressed,
                    QStringLiteral("Compressed bitmaps cannot be read (%1); save it uncompressed.")
                        .arg(compressionName(compression, bits)));
    if (!depthTaken)
        return fail(r, BitmapError::UnsupportedDepth,
                    QStringLiteral("Bitmaps of %1 bits per pixel cannot be read; ").arg(bits) + kDepthsTaken);

    const int64_t paletteStart = FileHeaderSize + headerSize;
    if (dataOffset < paletteStart)
        return fail(r, BitmapError::BadOffset, QStringLiteral("The pixel data offset points into the header."));
    if (dataOffset > size)
        return fail(r, BitmapError::Truncated, QStringLiteral("The file ends before its pixel data."));

    // Row sizes in 64 bits: width < 2^31 and bits <= 24 cannot overflow here.
    const int64_t rowBits = width * bits;
    const int64_t rowBytes = (rowBits + 7) / 8;
    const int64_t stride = (rowBits + 31) / 32 * 4;
    // Every row must be present; the padding after the last row may be missing.
    // Checked by division so that no product can overflow.
    if (rowBytes > std::numeric_limits<int32_t>::max())
        return fail(r, BitmapError::BadSize, QStringLiteral("The picture is too large."));
    const int64_t available = size - dataOffset;
    if (rowBytes > available || (height - 1) > (available - rowBytes) / stride)
        return fail(r, BitmapError::Truncated, QStringLiteral("The file ends before its pixel data does."));

    Picture p;
    p.width = int32_t(width);
    p.height = int32_t(height);
    p.bitsPerPixel = bits;
    p.rowBytes = int32_t(rowBytes); // at most the file size
    p.headerSize = int(headerSize);
    p.dataOffset = dataOffset;
    p.storedTopDown = topDown;

    if (bits <= 8) {
        int64_t count = int64_t(1) << bits;
        if (coloursUsed != 0 && coloursUsed < count)
            count = coloursUsed;
        // A palette ends where the pixel data begins; a file may give fewer entries.
        count = std::min(count, (dataOffset - paletteStart) / entrySize);
        p.palette.reserve(count);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t at = paletteStart + i * entrySize;
            p.palette.append(Rgb{uint8_t(bytes[at + 2]), uint8_t(bytes[at + 1]), uint8_t(bytes[at])});
        }
        // Without a single entry every pixel of a 4- or 8-bit picture would
        // be black, which the default key makes fully transparent: the logo
        // would vanish. A 1-bit picture is drawn and sent in the colours set
        // for it, never its table's, so it needs none.
        if (p.palette.isEmpty() && bits > 1)
            return fail(r, BitmapError::NoPalette,
                        QStringLiteral("The %1-bit picture has no colour table, so its colours are unknown; save it "
                                       "with its colour table or with 24 bits per pixel.")
                            .arg(bits));
    }

    p.rows.resize(qsizetype(height * rowBytes));
    char *dst = p.rows.data();
    for (int64_t y = 0; y < height; ++y) {
        const int64_t fileRow = topDown ? y : height - 1 - y;
        std::memcpy(dst + y * rowBytes, bytes.data() + dataOffset + fileRow * stride, size_t(rowBytes));
    }

    r.picture = std::move(p);
    return r;
}

} // namespace logo
