/*
 * Fits a window to the available area of its screen. Fit reads that area and the frame margins,
 * decides which scroll bars the content view needs, sets their policies and fixes the window's
 * size. Place, once the window is shown, moves its frame back onto that area.
 */
#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace screenfit {

QRect Available(const QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, a very large area is assumed, so nothing scrolls.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
}

QMargins FrameMargins(const QWidget *window)
{
    if (window->isVisible() && window->windowHandle())
        return window->windowHandle()->frameMargins();
    // Not shown yet: room for a usual title bar and border, so that the
    // first showing is not too large; the size is set again when shown.
    const int title = qMax(24, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
    return QMargins(4, title, 4, 4);
}

QSize Fit(QWidget *window, QScrollArea *view, QSize content, int above)
{
    const QRect area = Available(window);
    const QMargins frame = FrameMargins(window);
    const int maxWidth = qMax(100, area.width() - frame.left() - frame.right());
    const int maxHeight = qMax(100, area.height() - frame.top() - frame.bottom() - above);
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);

    // Example: with 800 pixels of room, content 790 wide and too tall, the 16-pixel vertical bar
    // makes 806, more than 800, so a horizontal bar is switched on as well.
    bool across = content.width() > maxWidth;
    bool down = content.height() > maxHeight;
    // A bar in one direction takes room from the other.
    if (across && !down)
        down = content.height() + bar > maxHeight;
    if (down && !across)
        across = content.width() + bar > maxWidth;
    const int width = across ? maxWidth : content.width() + (down ? bar : 0);
    const int height = down ? maxHeight : content.height() + (across ? bar : 0);
    view->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    window->setFixedSize(width, height + above);
    return QSize(width, height);
}

void Place(QWidget *window)
{
    if (!window->isVisible())
        return;
    const QRect area = Available(window);
    const QRect frame = window->frameGeometry();
    int x = frame.x();
    int y = frame.y();
    // The right and bottom edges are pulled in first, then the left and top edges take precedence,
    // so a frame larger than the area keeps its top-left corner on screen.
    if (frame.right() > area.right())
        x = area.right() + 1 - frame.width();
    if (frame.bottom() > area.bottom())
        y = area.bottom() + 1 - frame.height();
    x = qMax(x, area.left());
    y = qMax(y, area.top());
    if (x != frame.x() || y != frame.y())
        window->move(x, y);
}

} // namespace screenfit
