#pragma once
// "Send Timing Schedule" (QNDL setup menu): after the operator confirms,
// the whole 20-row table goes to the HD unit in one schedule command.
struct LinkContext;

class ScheduleSend
{
public:
    explicit ScheduleSend(LinkContext &ctx);

    // Connects mnu_send_timing_schedule.
    void connectControls();

    void mnu_send_timing_schedule_Click();

private:
    LinkContext &ctx_;
};
