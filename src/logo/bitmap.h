#pragma once
// The one reader of logo bitmap files. It parses the bytes of a Windows BMP
// file once into a Picture value, which every later step uses: the model
// checks of a loaded file, the SD slot store, the HD pixel encoder and the
// previews. Nothing here touches a window or a file.
//
// The reader follows the file's own description of itself: the information
// header's size (12-byte core headers and 40, 52, 56, 64, 108 and 124-byte
// info headers), the palette as long as the file gives it, the pixel data at
// the file header's offset, and the sign of the height (bottom-up or top-down).
// It reads uncompressed pictures of 1, 4, 8 and 24 bits per pixel and refuses
// everything else with a reason, rather than guessing.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>

namespace logo {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// A parsed picture. Rows are kept top row first, each row packed at the
// file's own depth (rowBytes bytes, no padding): 1 bit per pixel most
// significant bit first, 4 bits high half first, 8 bits one palette index,
// 24 bits blue, green, red. The bytes of a row are the file's bytes; the
// palette is not applied.
struct Picture {
    int32_t width = 0;          // pixels, > 0
    int32_t height = 0;         // rows, > 0 (also for a top-down file)
    int bitsPerPixel = 0;       // 1, 4, 8 or 24
    int32_t rowBytes = 0;       // packed bytes of one row: ceil(width * bits / 8)
    QList<Rgb> palette;         // the entries the file gives (may be fewer than 2^bits)
    QByteArray rows;            // height * rowBytes bytes, top row first

    // How the file was laid out, for the curious and for tests.
    int headerSize = 0;         // size of the information header (12, 40, ..., 124)
    int64_t dataOffset = 0;     // where the pixel data began
    bool storedTopDown = false; // the file gave a negative height

    bool isNull() const { return width <= 0 || height <= 0; }
    int64_t pixelCount() const { return int64_t(width) * height; }

    // Row y counted from the top (0 = top row).
    const uint8_t *rowFromTop(int y) const
    {
        return reinterpret_cast<const uint8_t *>(rows.constData()) + qsizetype(y) * rowBytes;
    }
    // Row r counted from the bottom (0 = bottom row), the order of a bottom-up file.
    const uint8_t *rowFromBottom(int r) const { return rowFromTop(height - 1 - r); }

    // Palette index of pixel x of a row (1, 4 and 8 bits only).
    int indexAt(const uint8_t *row, int x) const;
    // Colour of palette entry i; an index beyond the file's palette is black.
    Rgb paletteColour(int i) const;
    // Colour of pixel (x, y), y from the top; palette applied.
    Rgb colourAt(int x, int y) const;
};

enum class BitmapError {
    None,
    NotBitmap,        // no "BM" signature
    Truncated,        // the file ends inside its headers, palette or pixel data
    BadHeader,        // an information header size the reader does not know
    BadSize,          // negative width, a height that cannot be negated, sizes too large
    Empty,            // width or height 0
    Compressed,       // any compression other than none
    UnsupportedDepth, // bits per pixel other than 1, 4, 8, 24
    BadOffset,        // the pixel data offset points into the headers
    NoPalette,        // 4 or 8 bits per pixel without a single colour table entry
};

// The outcome of a parse. When the headers could be read, width, height and
// bitsPerPixel describe the file even if its pixel data is refused, so that the
// model checks can report on the picture's size first.
struct BitmapResult {
    BitmapError error = BitmapError::None;
    QString reason;              // a sentence for the operator, empty when ok
    bool headerRead = false;     // width, height, bitsPerPixel are valid
    int32_t width = 0;
    int32_t height = 0;          // always the absolute value
    int bitsPerPixel = 0;
    Picture picture;             // valid when ok()

    bool ok() const { return error == BitmapError::None; }
};

BitmapResult ParseBitmap(QByteArrayView bytes);

} // namespace logo
