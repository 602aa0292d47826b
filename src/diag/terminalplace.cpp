#include "terminalplace.h"

#include <QList>
#include <algorithm>

namespace diag {

namespace {

// The frame of `size` put in `band`, as near to `near` as the band lets it.
QRect PutIn(const QRect &band, QSize size, QPoint near)
{
    const int x = std::clamp(near.x(), band.left(), band.right() + 1 - size.width());
    const int y = std::clamp(near.y(), band.top(), band.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

} // namespace

QRect TerminalPlace(const QRect &screen, const QRect &main, const QRect &keepClear, QSize size, QSize least,
                    QPoint fallback)
{
    least = least.boundedTo(size);
    struct Band {
        QRect area;
        QPoint near;
    };
    // Each free band of the screen, and the point the frame's top left is
    // drawn to in it: beside or under the main window, level with it.
    const int right = screen.right() - main.right();
    const int left = main.left() - screen.left();
    const int below = screen.bottom() - keepClear.bottom();
    const int above = std::min(main.top(), keepClear.top()) - screen.top();
    QList<Band> bands;
    bands.append({QRect(main.right() + 1, screen.top(), right, screen.height()), QPoint(main.right() + 1, main.top())});
    bands.append({QRect(screen.left(), screen.top(), left, screen.height()), main.topLeft()});
    bands.append({QRect(screen.left(), keepClear.bottom() + 1, screen.width(), below),
                  QPoint(main.left(), keepClear.bottom() + 1)});
    bands.append({QRect(screen.left(), screen.top(), screen.width(), above),
                  QPoint(main.left(), screen.bottom())});

    for (const bool whole : {true, false}) {
        const QSize need = whole ? size : least;
        for (const Band &b : bands) {
            if (b.area.width() < need.width() || b.area.height() < need.height())
                continue;
            return PutIn(b.area, size.boundedTo(b.area.size()), b.near);
        }
    }
    return PutIn(screen, size.boundedTo(screen.size()), fallback);
}

} // namespace diag
