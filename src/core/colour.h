#pragma once
// Colours are kept as the program's own colour codes (red in the lowest
// byte, then green, then blue; &H800000nn is system colour nn). Logic works
// on the codes; they are turned into QColor only to draw.
#include <QColor>
#include <QtGlobal>

class QWidget;

namespace colour {

constexpr quint32 Red = 0xFF;
constexpr quint32 Green = 0xFF00;
constexpr quint32 Blue = 0xFF0000;
constexpr quint32 Yellow = 0xFFFF;
constexpr quint32 Cyan = 0xFFFF00;
constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Black = 0;
constexpr quint32 ButtonFace = 0x8000000F;
constexpr quint32 WindowBack = 0x80000005;

QColor toQColor(quint32 code);

// Sets a widget's back colour by code; the code is kept with the widget so
// that it can be read back exactly.
void setBackColour(QWidget *w, quint32 code);
quint32 backColour(const QWidget *w);

} // namespace colour
