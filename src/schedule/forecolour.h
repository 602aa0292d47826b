#pragma once
// Text colours by the program's colour codes, kept with the widget so that
// they can be read back exactly (the back colour has its own in core/colour.h).
#include <QtGlobal>

class QWidget;

namespace schedule {

void setForeColour(QWidget *w, quint32 code);
// The code last set; `fallback` when none was.
quint32 foreColour(const QWidget *w, quint32 fallback = 0x80000012);

} // namespace schedule
