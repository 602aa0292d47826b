/*
 * Builds the fixed texts of the splash and About windows and counts the lamp's blink; the maker
 * name feeds both the company text and the rights notice.
 */
#include "splashrules.h"

#ifndef TAVRIX_VERSION_MAJOR
// Without version numbers from the build, the text reads "Version 0.0.0 ".
#define TAVRIX_VERSION_MAJOR 0
#endif
#ifndef TAVRIX_VERSION_MINOR
#define TAVRIX_VERSION_MINOR 0
#endif
#ifndef TAVRIX_VERSION_PATCH
#define TAVRIX_VERSION_PATCH 0
#endif

namespace splash {

QString VersionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3 ").arg(major).arg(minor).arg(revision);
}

QString ProgramVersionText()
{
    return VersionText(TAVRIX_VERSION_MAJOR, TAVRIX_VERSION_MINOR, TAVRIX_VERSION_PATCH);
}

QString MakerName()
{
    return QStringLiteral("Velmo");
}

QString ProductName()
{
    return QStringLiteral("Tavrix");
}

QString CompanyProductText()
{
    return QStringLiteral("Rivid Ezaz Avurizudo\nLogo, TAKE, & Timing Programmer");
}

QString CompanyText()
{
    return MakerName() + QStringLiteral("\nMarlow Quay 40217");
}

QString PhoneText()
{
    return QStringLiteral("Phone +1 555 0142\nService +1 555 0199");
}

QString RightsNotice()
{
    return QStringLiteral("Copyright (C) 2025-2026 ") + MakerName() + QStringLiteral(". All rights reserved.");
}

QString SupportMail()
{
    return QStringLiteral("support@velmo.example");
}

QString WebAddress()
{
    return QStringLiteral("https://www.velmo.example/");
}

// The lamp keeps its state while onWait counts down and is shown while offWait does; the tick on
// which both are zero hides it and reloads them, so hidden lasts 1 + 7 ticks, shown 5.
bool Blink::tick(bool visible)
{
    if (onWait > 0) {
        --onWait;
        return visible;
    }
    visible = true;
    if (offWait > 0) {
        --offWait;
        return visible;
    }
    onWait = onRestart;
    offWait = offRestart;
    return false;
}

} // namespace splash
