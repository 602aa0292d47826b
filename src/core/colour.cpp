/*
 * Turns the program's colour codes into QColor for drawing, and keeps each widget's back colour
 * code as a dynamic property, so setBackColour writes it and backColour reads back exactly that
 * code, or ButtonFace for a widget never set.
 */
#include "colour.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace colour {

QColor toQColor(quint32 code)
{
    // With the high bit set, the low byte picks a palette role: 0x8000000F gives Button, and any
    // number not listed falls back to Window.
    if (code & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (code & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 15: return pal.color(QPalette::Button);
        case 18: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::Window);
        }
    }
    // Otherwise the bytes from low to high are red, green and blue, so 0x00FF00 gives (0, 255, 0).
    return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
}

void setBackColour(QWidget *w, quint32 code)
{
    if (!w)
        return;
    // An unset property never matches, so the first call always sets the palette.
    const QVariant old = w->property("backColourCode");
    if (old.isValid() && old.value<quint32>() == code)
        return; // unchanged: no repaint
    w->setProperty("backColourCode", QVariant::fromValue<quint32>(code));
    QPalette pal = w->palette();
    const QColor c = toQColor(code);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

quint32 backColour(const QWidget *w)
{
    if (!w)
        return 0;
    const QVariant v = w->property("backColourCode");
    return v.isValid() ? v.value<quint32>() : ButtonFace;
}

} // namespace colour
