/*
 * Sets a widget's text colour from a colour code and keeps that code on the widget as the property
 * "foreColourCode". foreColour can then return exactly the code that was set, or its fallback for
 * a widget never given one.
 */
#include "forecolour.h"

#include "core/colour.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace schedule {

namespace {

void applyForeColour(QWidget *w, quint32 code, bool boxText)
{
    if (!w)
        return;
    const QVariant old = w->property("foreColourCode");
    // Setting the same code twice leaves the palette untouched.
    if (old.isValid() && old.value<quint32>() == code)
        return;
    w->setProperty("foreColourCode", QVariant::fromValue<quint32>(code));
    QPalette pal = w->palette();
    const QColor c = colour::toQColor(code);
    // A disabled control keeps the style's greyed text, whatever colour it
    // was given, so a locked window looks locked.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::WindowText, c);
        pal.setColor(g, QPalette::ButtonText, c);
        // Only setForeColour changes the Text role as well; setCaptionColour leaves that role as
        // it was.
        if (boxText)
            pal.setColor(g, QPalette::Text, c);
    }
    w->setPalette(pal);
}

} // namespace

void setForeColour(QWidget *w, quint32 code)
{
    applyForeColour(w, code, true);
}

void setCaptionColour(QWidget *w, quint32 code)
{
    applyForeColour(w, code, false);
}

quint32 foreColour(const QWidget *w, quint32 fallback)
{
    if (!w)
        return fallback;
    const QVariant v = w->property("foreColourCode");
    return v.isValid() ? v.value<quint32>() : fallback;
}

} // namespace schedule
