#include "forecolour.h"

#include "core/colour.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace schedule {

void setForeColour(QWidget *w, quint32 code)
{
    if (!w)
        return;
    const QVariant old = w->property("foreColourCode");
    if (old.isValid() && old.value<quint32>() == code)
        return;
    w->setProperty("foreColourCode", QVariant::fromValue<quint32>(code));
    QPalette pal = w->palette();
    const QColor c = colour::toQColor(code);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

quint32 foreColour(const QWidget *w, quint32 fallback)
{
    if (!w)
        return fallback;
    const QVariant v = w->property("foreColourCode");
    return v.isValid() ? v.value<quint32>() : fallback;
}

} // namespace schedule
