/*
 * Decides whether a logo file may be taken for the unit model in use and, when it may, fills a
 * ReadVerdict with what the slot keeps. ReadLogoFile checks the name and reads the bytes, and
 * JudgeLogoBytes parses them. JudgeParsedLogo then applies the size limits of the model's rule
 * before it requires readable pixel data. Every refusal goes through refuse, which sets result to
 * -1 with a message and a title.
 */
#include "readcheck.h"

#include "core/numtext.h"

#include <QFile>
#include <cmath>

namespace logo {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// No logo the unit takes comes near this; reading stops here so that a huge
// file picked by mistake is not loaded whole (its headers still tell its size).
constexpr qint64 MaxLogoFileBytes = 64 * 1024 * 1024;

ReadVerdict refuse(ReadVerdict v, const QString &message, const QString &title)
{
    v.result = -1;
    v.message = message;
    v.title = title;
    return v;
}

QString actualSize(int64_t n, int64_t w, int64_t h)
{
    using numtext::Plain;
    return QStringLiteral("Actual size: ") + Plain(n) + QStringLiteral(" pixels ") + Plain(w) + QStringLiteral("W by ")
        + Plain(h) + QStringLiteral(" h");
}

bool nameAcceptable(const QString &trimmed)
{
    // Only the last three characters count, compared without case: "logo.bmp" and "LOGO.BMP" pass,
    // and so does "xbmp" with no dot.
    return !trimmed.isEmpty() && trimmed.right(3).toUpper() == QLatin1String("BMP");
}

} // namespace

ModelRule RuleForModel(int unitModel, bool hdUnit)
{
    return (unitModel == 5 || hdUnit) ? ModelRule::Hd : ModelRule::Monochrome;
}

int64_t ImageDataBytesFor(int64_t width, int64_t height, int bitsPerPixel)
{
    const int64_t n = width * height;
    switch (bitsPerPixel) {
    case 24:
        return n * 3;
    case 8:
        return n;
    case 4:
        // Packed depths round to the nearest byte; under the default rounding mode halves go to
        // the even neighbour, so 3 pixels at 4 bits give 2 bytes and 20 pixels at 1 bit give 2
        // (2.5 rounds down).
        return int64_t(std::nearbyint(double(n) / 2.0));
    case 1:
        return int64_t(std::nearbyint(double(n) / 8.0));
    default:
        // Any other depth counts one byte a pixel.
        return n;
    }
}

ReadVerdict JudgeParsedLogo(const QString &fileName, const BitmapResult &parsed, int unitModel, bool hdUnit)
{
    using numtext::Plain;
    ReadVerdict v;
    v.fileName = fileName;
    const QString title = QString::fromLatin1(ReadRefusalTitle);

    // The header must have been read before any other check, since the size rules use the parsed
    // width, height and depth.
    if (!parsed.headerRead)
        return refuse(v, fileName + CrLf + QLatin1Char(' ') + parsed.reason, title);
    if (parsed.error == BitmapError::Empty)
        return refuse(v, fileName + CrLf + QStringLiteral(" Is an empty Image file. "), title);

    const int64_t w = parsed.width;
    const int64_t h = parsed.height;
    const int64_t n = w * h; // both below 2^31: no overflow in 64 bits
    const ModelRule rule = RuleForModel(unitModel, hdUnit);

    if (rule == ModelRule::Monochrome) {
        // e.g. 256 × 48 at 1 bit, or 256 × 64 at 4 bits, is refused here.
        if (w != 256 || parsed.bitsPerPixel != 1 || (h != 32 && h != 64))
            return refuse(v, QStringLiteral("Logo must be a 256x32 or 256x64 Monochrome bitmap!"), title);
    } else {
        // The pixel count and even width are checked before the side limits: 512 × 512 (exactly
        // 262144) passes, while 513 × 512 fails on both count and odd width.
        if (n > HdMaxPixels || w % 2 != 0)
            return refuse(v,
                          QStringLiteral("Image must be smaller than 262144 pixels. ")
                              + QStringLiteral(" Width must be divisible by 2. ") + actualSize(n, w, h),
                          title);
        if (h > HdMaxHeight || w > HdMaxWidth)
            return refuse(v,
                          QStringLiteral("Image height must be less than 2048 pixels, and width must less than "
                                         "4096 pixels. ")
                              + actualSize(n, w, h),
                          title);
    }

    // The size is one the model takes; now the pixel data must be readable.
    if (!parsed.ok())
        return refuse(v, fileName + CrLf + QLatin1Char(' ') + parsed.reason, title);

    const Picture &p = parsed.picture;
    v.result = 0;
    v.picture = p;
    v.imageWidth = p.width;
    v.imageHeight = p.height;
    // At most 262144 pixels × 3 bytes reach here, so the value fits in 32 bits.
    v.imageDataBytes = int32_t(ImageDataBytesFor(w, h, p.bitsPerPixel)); // n <= 262144 here
    v.oneBitColourItemVisible = p.bitsPerPixel == 1;
    v.imageSizeText = QStringLiteral("Image:") + CrLf + Plain(w) + QStringLiteral(" Wide X ") + Plain(h)
        + QStringLiteral(" High") + CrLf + Plain(n) + QStringLiteral(" Pixels");

    if (rule == ModelRule::Monochrome) {
        v.logoLines = p.height;
        // A 256-pixel 1-bit row is 32 bytes, so only the first 32 bytes of each row are taken,
        // bottom row first, leaving any padding: 2048 bytes for 64 rows.
        v.logoData.reserve(p.height * 32);
        for (int r = 0; r < p.height; ++r)
            v.logoData.append(reinterpret_cast<const char *>(p.rowFromBottom(r)), 32);
    } else if (h >= 384 || w >= 384) {
        v.imageParam5 = int32_t(h / 2);
        v.imageParam6 = int32_t(w / 4);
    }
    return v;
}

ReadVerdict JudgeLogoBytes(const QString &fileName, QByteArrayView bytes, int unitModel, bool hdUnit)
{
    const QString name = fileName.trimmed();
    if (!nameAcceptable(name)) {
        ReadVerdict v;
        v.fileName = name;
        if (!name.isEmpty())
            return refuse(v, QStringLiteral("Invalid File Name or Missing File!"), QStringLiteral("Read_File-B"));
        return v; // an empty name: refused without a message
    }
    return JudgeParsedLogo(name, ParseBitmap(bytes), unitModel, hdUnit);
}

ReadVerdict ReadLogoFile(const QString &fileName, int unitModel, bool hdUnit)
{
    const QString name = fileName.trimmed();
    if (!nameAcceptable(name))
        return JudgeLogoBytes(name, QByteArrayView(), unitModel, hdUnit);

    QFile f(name);
    QByteArray bytes;
    bool ok = f.open(QIODevice::ReadOnly);
    if (ok) {
        // At most MaxLogoFileBytes are read; a larger file gives a cut copy that the parser still
        // sees the headers of.
        bytes = f.read(qMin<qint64>(f.size() + 1, MaxLogoFileBytes));
        ok = f.error() == QFileDevice::NoError;
    }
    if (!ok) {
        ReadVerdict v;
        v.fileName = name;
        v.reportOnlyWhenHeld = true;
        // An open or read failure carries Qt's error text under the title "Read_File", not the
        // reader's refusal title.
        return refuse(v, name + CrLf + QStringLiteral(" Cannot be read: ") + f.errorString(),
                      QStringLiteral("Read_File"));
    }
    return JudgeLogoBytes(name, bytes, unitModel, hdUnit);
}

} // namespace logo
