/*
 * Loads pictures from the built-in resources, registering them once on first request, and draws
 * them stretched over a widget's area; it also styles labels as links.
 */
#include "splashwidgets.h"

#include <QLabel>
#include <QPainter>

// The resource registration must be at global scope (not in a namespace).
static void initPictures()
{
    Q_INIT_RESOURCE(tavrix);
}

QImage SplashPicture(const QString &name)
{
    // A function-local static is initialised once, so the resource is registered on the first call
    // only.
    static const bool ready = (initPictures(), true);
    (void)ready;
    return QImage(QStringLiteral(":/") + name);
}

PictureBox::PictureBox(const QImage &picture, QWidget *parent) : QWidget(parent), picture_(picture) {}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawPictureScaled(p, rect(), picture_);
}

void DrawPictureScaled(QPainter &painter, const QRect &rect, const QImage &picture)
{
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image fills rect exactly; its aspect ratio is not kept.
    painter.drawImage(rect, picture);
}

void MakeLinkLabel(QLabel *label, const QColor &colour)
{
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setCursor(Qt::PointingHandCursor);
}
