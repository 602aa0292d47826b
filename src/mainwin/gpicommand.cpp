/*
 * Turns a GPI mode and control type into the command bytes for the unit and into menu and option
 * captions. Captions come from two fixed tables indexed by mode and type; an index outside a table
 * gives an empty string.
 */
#include "gpicommand.h"

#include "core/numtext.h"

namespace gpi {

namespace {

struct ModeText {
    const char *scheduler;
    int blanks;
    const char *gpi;
};

constexpr ModeText kModes[kModeCount] = {
    {"Scheduler: Front panel controlled", 24, "GPI: Disabled (Default: see manual)"},
    {"Scheduler: Front panel disabled", 26, "GPI: Controls Scheduler"},
    {"Scheduler: Front panel controlled", 24, "GPI: Overrides Scheduler with Logo ON"},
    {"Scheduler: Disabled", 42, "GPI: Sequences through Logos 1-2-3-4-1"},
    {"Scheduler: Front panel controlled", 24, "GPI: Forces Logo 4 ON"},
};

constexpr const char *kTypes[kTypeCount] = {
    "Active when closed",
    "Active when open",
    "Pushbutton (Pos edge)",
    "Pushbutton (Neg edge)",
};

} // namespace

QByteArray GpiCommand(long mode, long type)
{
    // The part P is built once and placed on both sides of "    AGP", so the unit receives the
    // same mode and type twice.
    const QByteArray p = " " + numtext::BlankSigned(mode).toLatin1() + ", " + numtext::BlankSigned(type).toLatin1()
        + ", Z    ";
    return p + "    AGP" + p;
}

QString MenuCaption(long mode, long type)
{
    // Shown numbers are one-based: mode 4, type 2 give "Mode= 5: Ctrl= 3".
    return QStringLiteral("GPI Setup: Mode= %1: Ctrl= %2")
        .arg(numtext::Plain(qint64(mode) + 1), numtext::Plain(qint64(type) + 1));
}

QString TypeCaption(int type)
{
    if (type < 0 || type >= kTypeCount)
        return {};
    return QLatin1String(kTypes[type]);
}

QString ModeCaption(int mode)
{
    if (mode < 0 || mode >= kModeCount)
        return {};
    const ModeText &m = kModes[mode];
    // The blank count is per mode: mode 3 gives "Scheduler: Disabled", 42 blanks, then its GPI
    // text.
    return QLatin1String(m.scheduler) + QString(m.blanks, QLatin1Char(' ')) + QLatin1String(m.gpi);
}

QString ModeCaptionTwoLines(int mode)
{
    if (mode < 0 || mode >= kModeCount)
        return {};
    const ModeText &m = kModes[mode];
    return QLatin1String(m.scheduler) + QLatin1Char('\n') + QLatin1String(m.gpi);
}

} // namespace gpi
