#pragma once
// What the splash and About windows share: their pictures, a widget that
// shows a picture scaled to its own size, and the look of a link label.
#include <QImage>
#include <QWidget>

class QLabel;

// A picture of the program's own (":/splash.png", ":/splash2.png"); null
// when it is missing from the build.
QImage SplashPicture(const QString &name);

class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(const QImage &picture, QWidget *parent = nullptr);
    const QImage &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
};

// Draws `picture` over the whole of `rect` on `painter`'s device.
class QPainter;
void DrawPictureScaled(QPainter &painter, const QRect &rect, const QImage &picture);

// A plain-text label that looks like a link (colour, underline, hand).
void MakeLinkLabel(QLabel *label, const QColor &colour);
