#pragma once
// Where the terminal window goes: never over the main window's transfer
// area (the message panel's room, the progress bar, CANCEL Download and the
// status line), so that a send can be watched in the terminal and stopped
// in the main window at the same time.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace diag {

// The terminal's frame on `screen` (the available area), for a frame of
// `size` that may shrink to `least`: beside the main window's frame `main`
// (right, then left), else below `keepClear` (the transfer area, in screen
// coordinates), else above the main window; in each place level with the
// main window as far as the screen lets it. A place that takes the whole
// size wins over one that takes the terminal only made smaller. With no
// room anywhere the frame goes to `fallback`, moved onto the screen.
QRect TerminalPlace(const QRect &screen, const QRect &main, const QRect &keepClear, QSize size, QSize least,
                    QPoint fallback);

} // namespace diag
