#pragma once
// The checks that a loaded logo file must pass for the unit model in use, as
// one function from a file name and its bytes (or their parse) to a verdict.
// The verdict carries everything the slot keeps when the file is accepted;
// the caller applies it only when accepted() and otherwise just shows the
// message: a refused file changes nothing.
#include "logo/bitmap.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace logo {

// Limits of a picture for the HD unit.
constexpr int64_t HdMaxPixels = 262144;
constexpr int32_t HdMaxHeight = 2048;
constexpr int32_t HdMaxWidth = 4096;

enum class ModelRule {
    Monochrome, // SD models: 256 x 32 or 256 x 64, 1 bit per pixel
    Hd,         // the HD unit: 1, 4, 8 or 24 bits, even width, at most 262144 pixels
};

// Model 5, or any model while the HD unit is in use, takes the HD rule; every
// SD model (0, 1, 3, 4, 7, 15, 31) takes the monochrome rule.
ModelRule RuleForModel(int unitModel, bool hdUnit);

struct ReadVerdict {
    int result = -1;       // what Read_File returns: 0 accepted, -1 refused
    QString fileName;      // the name, trimmed
    QString message;       // for the error panel; empty: show nothing
    QString title;
    // The file could not be opened or read: show the message only while
    // HoldCommands is set (the menu that asked reports its own failure).
    bool reportOnlyWhenHeld = false;

    // The rest is meaningful only when accepted().
    Picture picture;
    int32_t imageWidth = 0;     // ImageWidth
    int32_t imageHeight = 0;    // ImageHeight
    int32_t imageDataBytes = 0; // ImageDataBytes
    int logoLines = 0;          // SD: 32 or 64, the new LogoLines; 0 (HD): LogoLines keeps its value
    // SD: the picture in the slot's LogoData form (32 bytes per row, bottom
    // row first, the file's bits, palette not applied): 1024 bytes for 32 rows,
    // 2048 for 64. They go to the start of the slot's LogoData; the bytes after
    // them keep what they held. Empty under the HD rule: the slot's LogoData is
    // left alone.
    QByteArray logoData;
    bool oneBitColourItemVisible = false; // "Set 1 bit Color" shown (1-bit picture)
    int32_t imageParam5 = 0;              // ImageParams entries 5 and 6 (HD rule only)
    int32_t imageParam6 = 0;
    QString imageSizeText;                // text of lblImgSize

    bool accepted() const { return result == 0; }
};

// The title of the reader's refusals.
inline const char *const ReadRefusalTitle = "Read_File-A";

// Name check, read and checks in one: what Read_File does before it touches
// any window. Reads the file (the only I/O here).
ReadVerdict ReadLogoFile(const QString &fileName, int unitModel, bool hdUnit);

// Name check, parse and checks of bytes already read.
ReadVerdict JudgeLogoBytes(const QString &fileName, QByteArrayView bytes, int unitModel, bool hdUnit);

// The checks alone, for a parse already made (fileName is only used in
// messages; it is not checked).
ReadVerdict JudgeParsedLogo(const QString &fileName, const BitmapResult &parsed, int unitModel, bool hdUnit);

// ImageDataBytes of a picture: the pixel data without row padding.
int64_t ImageDataBytesFor(int64_t width, int64_t height, int bitsPerPixel);

} // namespace logo
