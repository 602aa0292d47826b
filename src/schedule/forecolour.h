#pragma once
// Text colours by the program's colour codes, kept with the widget so that
// they can be read back exactly (the back colour has its own in core/colour.h).
#include <QtGlobal>

class QWidget;

namespace schedule {

// The text colour of an enabled control (a disabled one keeps the style's
// greyed text).
void setForeColour(QWidget *w, quint32 code);
// The same for a check box's or option's caption only: its check mark keeps
// the style's colour, readable on the box's own ground.
void setCaptionColour(QWidget *w, quint32 code);
// The code last set; `fallback` when none was.
quint32 foreColour(const QWidget *w, quint32 fallback = 0x80000012);

} // namespace schedule
