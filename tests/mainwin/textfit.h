#pragma once
// Checks that a window shows every text whole: each visible label, button,
// check box, option, text box and frame caption has room for its text, lies
// inside its parent, and no two of them overlap. Returns one line for each
// fault found (empty: the window passes).
#include <QStringList>

class QWidget;
class QMenuBar;

QStringList TextFitProblems(QWidget *window);
// Every visible title of the menu bar shows on its one row (no overflow).
QStringList MenuBarProblems(QMenuBar *bar);
