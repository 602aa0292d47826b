#pragma once
// The local TAKE scheduler: twice a second (tmrSchedule) it reads the PC
// clock once, works out which schedule rows are active and drives the
// unit's keyer with the ordinary live commands. Look-ahead passes (8 s
// early) select the due logo; normal passes switch TAKE on and off, once per
// transition of a row, and colour the schedule window's rows while it is
// open. A switch counts as done only when its command went out: one that
// could not (a logo transfer or an upload running, the terminal paused) is
// tried again at every pass until it goes out or the row changes back. A
// TAKE on that goes out late goes out whole: when the look-ahead could not
// select the row's logo in time, that logo goes first. While the port is
// closed or the link not ready nothing is tried: the switch waits for the
// link, and the port is looked up only by the heartbeat's reopen.
// "Scheduler O&N/OFF" switches it; the setting survives restarts.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

class QTimer;
struct LinkContext;

// What the scheduler colours in the schedule window while it is open.
class ScheduleRowView
{
public:
    virtual ~ScheduleRowView() = default;
    // The back colours of a row's T-ON and Repeat cells.
    virtual void ColourRow(int row, quint32 onTimeBack, quint32 repeatBack) = 0;
};

class LocalScheduler
{
public:
    struct Hooks {
        // The command builder: true when the command went out.
        std::function<bool(int selector, QByteArray &parameter)> CmdTree;
        // The slot selector: makes `slot` the current slot.
        std::function<void(int slot)> optLOGO_Click;
    };

    static constexpr int kTakeOff = 1;
    static constexpr int kTakeOn = 2;
    static constexpr int kLogoSelect = 18;

    LocalScheduler(LinkContext &ctx, QTimer *tmrSchedule, Hooks hooks = {});

    // Connects the timer and the menu item "Scheduler O&N/OFF".
    void connectControls();

    // The 500 ms tick; public so that tests drive it.
    void tmrSchedule_Timer();
    // One pass over the table: 0 when it completes, -1 when it ended on a failure.
    int Scan_Schedule();
    void mnuScheduleOnOff_Click();
    // Starts or stops the timer (the start-up restore's hook).
    void SetTimer(bool on);

    // The schedule window registers while it is open.
    void setEditor(ScheduleRowView *view) { editor_ = view; }
    bool ScheduleEditorOpen() const { return editor_ != nullptr; }

    bool LookAheadPhase = false;
    int SchedUnitLogo = 0;
    Hooks hooks;

private:
    // Each true when the command went out; otherwise nothing is marked done.
    bool selectLogo(int logo, QString &mark);
    bool switchTake(int row, bool on, QString &mark);
    bool send(int selector, QByteArray parameter);
    // A logo send or an upload from the unit holds the line.
    bool transferRunning() const;
    // The port is open and the link ready: only then is a command tried.
    bool lineUp() const;
    // A normal pass first sends the logo the last look-ahead pass could not.
    void retryDueLogo(QString &mark);
    // A due row whose logo is not run is skipped; this tells so once for the
    // row's logo and the model it was checked against.
    void tellSkipped(int row);

    struct Told {
        long logo = 0;
        int model = -1;
    };
    std::array<Told, 20> toldSkipped_{};
    // The logo the last look-ahead pass found due but could not select (0: none).
    long dueLogo_ = 0;
    // A row's logo was due in a look-ahead pass but could not be selected:
    // it goes out before the row's TAKE on, unless selected meanwhile.
    std::array<bool, 20> logoOwed_{};
    // A row's due switch had to wait for a transfer and its note is shown.
    // The note goes when the switch goes out; when the row no longer needs
    // it, it turns into the failure that it never went out.
    std::array<bool, 20> waiting_{};
    // The row's waiting switch is over: it went out, or it never will.
    void settleWait(int row, bool wentOut);
    // Withdraws every note of a waiting switch.
    void withdrawWaitNotes();

    LinkContext &ctx_;
    QTimer *timer_;
    ScheduleRowView *editor_ = nullptr;
};
