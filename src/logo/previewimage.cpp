/*
 * Keeps a picture box's colour codes on its widget and turns a parsed Picture into a QImage for
 * the previews. RenderPicture first checks that the row data covers every row. It then has
 * nativeImage build an image at the picture's own size, in a format that matches its bit depth.
 * Finally it stretches that image to the asked size by nearest pixel.
 */
#include "previewimage.h"

#include "logo/bitmap.h"

#include "core/colour.h"

#include <QVariant>
#include <QWidget>
#include <cstring>

namespace logo {

void SetBoxColours(QWidget *box, quint32 fore, quint32 back)
{
    if (!box)
        return;
    box->setProperty("foreColourCode", QVariant::fromValue<quint32>(fore));
    colour::setBackColour(box, back);
}

quint32 BoxForeColour(const QWidget *box)
{
    const QVariant v = box ? box->property("foreColourCode") : QVariant();
    // A property never set reads as an invalid QVariant, so a box never coloured, or a null box,
    // reports DefaultBoxFore.
    return v.isValid() ? v.value<quint32>() : DefaultBoxFore;
}

quint32 BoxBackColour(const QWidget *box)
{
    const QVariant v = box ? box->property("backColourCode") : QVariant();
    return v.isValid() ? v.value<quint32>() : DefaultBoxBack;
}

namespace {

// The picture at its own size, one image pixel per picture pixel.
QImage nativeImage(const Picture &p, quint32 fore, quint32 back)
{
    const int w = p.width;
    const int h = p.height;
    switch (p.bitsPerPixel) {
    case 1: {
        QImage img(w, h, QImage::Format_Mono);
        if (img.isNull())
            return img;
        // Format_Mono draws index 0 from the first table entry and index 1 from the second, so a 0
        // bit takes fore and a 1 bit back whatever the file's palette says.
        img.setColorTable({colour::toQColor(fore).rgb(), colour::toQColor(back).rgb()});
        // Only the bytes both rows hold are copied, so source padding wider than the image row
        // stays out.
        const int n = qMin<int>(p.rowBytes, int(img.bytesPerLine()));
        for (int y = 0; y < h; ++y)
            std::memcpy(img.scanLine(y), p.rowFromTop(y), size_t(n));
        return img;
    }
    case 4:
    case 8: {
        QImage img(w, h, QImage::Format_Indexed8);
        if (img.isNull())
            return img;
        // All 256 entries are filled so that any index indexAt returns has a colour, for 4-bit
        // pictures too.
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i) {
            const Rgb c = p.paletteColour(i);
            table[i] = qRgb(c.r, c.g, c.b);
        }
        img.setColorTable(table);
        for (int y = 0; y < h; ++y) {
            const uint8_t *row = p.rowFromTop(y);
            uchar *out = img.scanLine(y);
            for (int x = 0; x < w; ++x)
                out[x] = uchar(p.indexAt(row, x));
        }
        return img;
    }
    case 24: {
        // A bitmap row is blue, green, red: the byte order of BGR888.
        QImage img(w, h, QImage::Format_BGR888);
        if (img.isNull())
            return img;
        const size_t n = size_t(w) * 3;
        for (int y = 0; y < h; ++y)
            std::memcpy(img.scanLine(y), p.rowFromTop(y), n);
        return img;
    }
    default:
        return QImage();
    }
}

} // namespace

QImage RenderPicture(const Picture &picture, QSize size, quint32 fore, quint32 back)
{
    // Refusing rows shorter than height × rowBytes keeps every rowFromTop read inside the data;
    // e.g. 64 rows of 32 bytes need at least 2048.
    if (picture.isNull() || qsizetype(picture.rows.size()) < qsizetype(picture.height) * picture.rowBytes)
        return QImage();
    const QImage img = nativeImage(picture, fore, back);
    if (img.isNull())
        return img;
    // A zero or negative side becomes 1, e.g. QSize(0, 50) becomes 1 × 50, so scaled never gets an
    // empty size.
    const QSize target = size.expandedTo(QSize(1, 1));
    if (target == img.size())
        return img;
    return img.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace logo
