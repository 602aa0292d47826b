#pragma once
// The GPI choice: its command to the unit, the option captions and the
// caption of the "QNDL setup" menu item. Plain rules, no widgets.
#include <QByteArray>
#include <QString>

namespace gpi {

constexpr int kTypeCount = 4; // GPI control types 0..3
constexpr int kModeCount = 5; // GPI and scheduler modes 0..4

// P "    AGP" P, with P = " " N(mode) ", " N(type) ", Z" and four blanks, N
// the blank-signed number: 35 bytes for the values the dialog gives.
QByteArray GpiCommand(long mode, long type);

// "GPI Setup: Mode= 5: Ctrl= 3" for mode 4 and type 2.
QString MenuCaption(long mode, long type);

// The control type's option caption ("Active when closed", ...).
QString TypeCaption(int type);
// The mode's caption as the unit's documentation gives it: the scheduler
// text, a run of blanks and the GPI text.
QString ModeCaption(int mode);
// The same in two lines: the scheduler text, a line break, the GPI text (the
// blanks only ever served to push the GPI text onto the second line).
QString ModeCaptionTwoLines(int mode);

} // namespace gpi
