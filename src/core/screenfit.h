#pragma once
// A window larger than the screen it opens on still shows whole: its
// content sits in a scroll view, the window takes no more room than the
// screen offers, and it is placed on that screen. A window that fits looks
// exactly as designed (no scroll bars).
#include <QMargins>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace screenfit {

// The area a window of `window` may take: the available geometry of the
// screen it is on (or will open on).
QRect Available(const QWidget *window);

// The room the window system adds around the window: measured once the
// window is shown, a usual title bar and border before.
QMargins FrameMargins(const QWidget *window);

// Sizes `window` (fixed) for content of size `content` shown in `view`,
// with `above` pixels of the window's own over the view (its menu bar).
// Scroll bars are switched on for the directions that need them. Returns
// the size of the view.
QSize Fit(QWidget *window, QScrollArea *view, QSize content, int above);

// Moves a shown window so that its frame lies on its screen's available
// area (its top left corner first, when it cannot lie there whole).
void Place(QWidget *window);

} // namespace screenfit
