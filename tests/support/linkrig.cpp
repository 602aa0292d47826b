/*
 * Builds the main widgets and the link's parts over one shared context on an in-memory port, with
 * a fixed clock. bringUp then opens a port and settles the link by hand.
 */
#include "linkrig.h"

MainWidgets BuiltWidgets(QMainWindow &window)
{
    MainWidgets m;
    BuildMainWidgets(&window, m);
    return m;
}

LinkRig::LinkRig()
    : settings(dir.path()),
      clock(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))),
      ctx{.state = state, .w = w, .settings = settings, .dialogs = dialogs, .port = port, .clock = clock},
      transport(ctx),
      ports(ctx),
      heartbeat(ctx)
{
    ports.setTimerDriven(false);
}

bool LinkRig::bringUp(int n)
{
    if (!port.present.contains(n))
        port.present << n;
    state.CommPortNo = n;
    ports.StartCom();
    // With the timer off, up to 30 settling ticks are given by hand, stopping as soon as LinkReady
    // is set.
    for (int i = 0; i < 30 && !state.LinkReady; ++i)
        ports.tmrComInit_Timer();
    return state.LinkReady;
}
