#pragma once
// Mouse and keys as a person gives them: every event goes to the top-level
// window at window coordinates, so Qt finds the widget under the pointer
// and the widget with the keyboard focus itself, as it does for the real
// pointer and keyboard. Keys are pressed and released as separate events.
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace input {

inline QWindow *WindowOf(QWidget *w)
{
    return w->window()->windowHandle();
}

// A point of `w` (its own coordinates) in its top-level window.
inline QPoint At(QWidget *w, QPoint local)
{
    return w->mapTo(w->window(), local);
}

inline void Press(QWidget *w, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(WindowOf(w), button, {}, At(w, local));
}

inline void Release(QWidget *w, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(WindowOf(w), button, {}, At(w, local));
}

inline void Move(QWidget *w, QPoint local)
{
    QTest::mouseMove(WindowOf(w), At(w, local));
}

// A click at the middle of `w`, found by position in its window.
inline void Click(QWidget *w)
{
    const QPoint mid(w->width() / 2, w->height() / 2);
    Press(w, mid);
    Release(w, mid);
}

// One key down and up in `window`, delivered to whatever has the focus.
inline void Key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = {})
{
    QTest::keyPress(WindowOf(window), key, mods);
    QTest::keyRelease(WindowOf(window), key, mods);
}

inline void Type(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        Key(window, Qt::Key(c.toUpper().unicode()));
}

} // namespace input
