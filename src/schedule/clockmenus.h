#pragma once
// The "QNDL setup" items that set the unit's clock and send the daylight-
// saving rules: "Send Time and Date" (the clock dialog, then the clock set,
// the cleared clock or nothing) and "Daylight Saving Time Setup" (two
// prompts, their checks, the stored rules and the rules command). The rules
// themselves are in clockcommand.h and dstrules.h.
#include <QByteArray>
#include <functional>

struct LinkContext;
class frmTimeSet;

class ClockMenus
{
public:
    explicit ClockMenus(LinkContext &ctx);

    // Connects mnu_send_time_date and mnu_dst_setup.
    void connectControls();

    void mnu_send_time_date_Click();
    void mnu_dst_setup_Click();

    // One nudge of the unit's clock: its text and the six 0xFF after it go
    // out back to back, with no poll or other command between them.
    void SendNudge(bool sooner);

    // Runs the clock dialog modally; tests put their own in place of exec().
    std::function<void(frmTimeSet &)> runTimeSet;

private:
    void send(const QByteArray &text);

    LinkContext &ctx_;
};
