#pragma once
// Drawing a parsed logo picture for the previews. A picture box keeps a fore
// and a back colour (colour codes, as the rest of the program keeps them); a
// 1-bit picture is drawn in those two colours with its own palette ignored, a
// deeper picture in its true colours. The picture is stretched to the size
// asked for, pixel for pixel, without smoothing.
#include <QImage>
#include <QSize>
#include <QtGlobal>

class QWidget;

namespace logo {

struct Picture;

// Colours a picture box starts with until someone sets them: the system
// button text on the button face.
constexpr quint32 DefaultBoxFore = 0x80000012;
constexpr quint32 DefaultBoxBack = 0x8000000F;

// The box's colours by code; they are kept with the widget so that they can
// be read back exactly. Setting the back colour also paints the box's
// background.
void SetBoxColours(QWidget *box, quint32 fore, quint32 back);
quint32 BoxForeColour(const QWidget *box);
quint32 BoxBackColour(const QWidget *box);

// The picture drawn at `size` (each side at least 1). In a 1-bit picture a 0
// bit takes the fore colour and a 1 bit the back colour. A null picture gives
// a null image.
QImage RenderPicture(const Picture &picture, QSize size, quint32 fore, quint32 back);

} // namespace logo
