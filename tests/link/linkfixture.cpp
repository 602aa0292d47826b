#include "linkfixture.h"

#include "core/colour.h"

#include <QLineEdit>

LinkFixture::LinkFixture()
    : settings(dir.path()),
      clock(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))),
      ctx{.state = state, .w = w, .settings = settings, .dialogs = dialogs, .port = port, .clock = clock},
      transport(ctx),
      ports(ctx),
      commands(ctx),
      heartbeat(ctx)
{
    ports.setTimerDriven(false);
    ctx.ProcessData = [this](const QByteArray &l) { lines << l; };
    ctx.QNDL_Upload_do = [this](const QByteArray &c) { chunks << c; };
    ctx.Save_Picture = [this](const QByteArray &b) { blocks << b; };
    ctx.TerminalEcho = [this](const QByteArray &t) { echoes << t; };
    ctx.ShowLogoPreview = [this] { ++previews; };
}

MainWidgets LinkFixture::built(QMainWindow &window)
{
    MainWidgets m;
    BuildMainWidgets(&window, m);
    return m;
}

void LinkFixture::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        heartbeat.tmr_Delay_Timer();
}

void LinkFixture::makeReady(int n)
{
    if (!port.present.contains(n))
        port.present << n;
    state.CommPortNo = n;
    ports.StartCom();
    for (int i = 0; i < 30 && !state.LinkReady; ++i)
        ports.tmrComInit_Timer();
}

quint32 LinkFixture::box() const
{
    return colour::backColour(w.txtCom);
}
