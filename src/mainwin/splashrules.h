#pragma once
// What the splash and About windows show and how their one-second timers
// count: the texts, the close countdown and the blink of the indicator lamp.
#include <QString>

namespace splash {

// Close countdown in one-second ticks: the start-up splash closes at the
// 8th tick, an About box after about ten minutes.
constexpr long StartupTicks = 7;
constexpr long AboutTicks = 600;
constexpr long CloseTicks(bool asAbout) { return asAbout ? AboutTicks : StartupTicks; }

// "Version 1.2.3 " (trailing blank included).
QString VersionText(int major, int minor, int revision);
// The version text of this build.
QString ProgramVersionText();

// The maker and the product as the windows show them.
QString MakerName();
QString ProductName();
QString CompanyProductText();  // product line, two lines
QString CompanyText();         // maker, city and postal code, two lines
QString PhoneText();           // telephone numbers, two lines
QString RightsNotice();
QString SupportMail();
QString WebAddress();

// The lamp of the schedule editor's About box: shown for 13 ticks from
// load, then hidden for 8 and shown for 5, in turn.
struct Blink {
    long onWait = 7;
    long offWait = 5;
    long onRestart = 7;
    long offRestart = 5;

    // One tick; `visible` is the lamp now, the result the lamp after it.
    bool tick(bool visible);
};

} // namespace splash
