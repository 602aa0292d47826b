#pragma once
// What a logo got back from the unit means: the SD unit's block rebuilt into
// a slot's picture, and the HD unit's YCbCr 4:2:2 bytes converted to blue,
// green and red. Plain rules, no windows.
#include <QByteArray>
#include <QList>
#include <cstdint>

namespace logo {

// ---- SD block ----

// The SD block: a lead-in, "SD", 2048 picture bytes in field order, each the
// complement of the slot byte. Rebuilds the slot's 2048 bytes (32 a row,
// bottom row first) into *logoData. False, leaving *logoData alone, when the
// block has no "SD" or fewer than 2048 bytes after it.
bool SdBlockToLogoData(const QByteArray &block, QByteArray *logoData);

// ---- HD stream ----

// The stream's first chunk: the picture bytes begin one character after the
// word "KZLOGO". -1 when the chunk holds no such word.
constexpr char kHdUploadWord[] = "KZLOGO";
qsizetype HdPictureStart(const QByteArray &firstChunk);

// What the upload buffer holds at most: 524,301 bytes (the largest picture,
// 524,288 bytes, with room for its end byte).
constexpr qsizetype kUploadCapacity = 524301;
// The picture bytes the conversion takes at most and at least.
constexpr qsizetype kUploadMaxPictureBytes = 524288;
constexpr qsizetype kUploadMinPictureBytes = 2048;

// The progress shown while the stream comes in, before its size is known:
// stored bytes / 5242 rounded (halves to even), at most 100.
int HdUploadProgress(qsizetype storedBytes);

// The stream's bytes from its first picture byte to its end byte, as its
// size group gives them: W x 2 x H (at most 524,288) and the end byte. 0
// while fewer than the four size bytes are stored.
qsizetype HdStreamBytes(const QByteArray &stored);
// The progress once the size is known: the stored share of streamBytes in
// whole percent, rounded down, so that 100 comes only with the last byte.
int HdUploadProgress(qsizetype storedBytes, qsizetype streamBytes);

struct UploadSize {
    int32_t width = 0;  // W: element 1 x 256 + element 0 + 1
    int32_t height = 0; // H: element 3 x 256 + element 2 + 1
    // N: the bytes the conversion takes, W x 2 x H limited to 2048..524288.
    qsizetype pictureBytes = 0;
};
// Read from the first four stored bytes; all zero when fewer are stored.
UploadSize UploadSizeOf(const QByteArray &stored);

struct KeyColour {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};

// Converts the stored bytes, four at a time (U, Y0, V, Y1), to three channels
// a pixel (blue, green, red), pixels in stream order. Only groups whose four
// bytes were received (within the first `received` stored bytes) and that
// begin below N are converted; the caller writes the pixels after them as 0.
// A zero U or Y0 keys the group's first pixel (the key colour), a zero V or Y1
// its second. Each channel is limited to 0..255.
QList<int16_t> ConvertUpload(const QByteArray &stored, qsizetype received, const UploadSize &size,
                             const KeyColour &key);

} // namespace logo
