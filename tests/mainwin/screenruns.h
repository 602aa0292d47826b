#pragma once
// A window test that must hold on several screens runs itself again once per
// screen: Qt's offscreen platform with a screen of that size, at that
// QT_SCALE_FACTOR. The child sees TAVRIX_SCREEN ("<width>x<height>") set.
#include <QList>
#include <QStringList>

struct ScreenRun {
    int width, height;
    const char *scale;
};

// True in the child runs.
bool InScreenRun();
// Runs this program with `args` once per screen, its screen files in `dir`;
// the number of runs that failed (1 when a screen file cannot be written).
int RunOnScreens(const QList<ScreenRun> &screens, const QStringList &args, const QString &dir);
