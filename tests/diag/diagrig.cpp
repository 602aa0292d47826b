#include "diagrig.h"

#include <QRadioButton>
#include <QtTest>

DiagRig::DiagRig()
    : settings(dir.path()),
      clock(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))),
      ctx{.state = state, .w = w, .settings = settings, .dialogs = dialogs, .port = port, .clock = clock},
      transport(ctx),
      ports(ctx),
      commands(ctx),
      heartbeat(ctx),
      replies(ctx),
      transfer(ctx),
      menu(ctx),
      terminal(ctx, &window)
{
    ports.setTimerDriven(false);
    ctx.ProcessData = [this](const QByteArray &line) { replies.ProcessData(line); };
    state.UnitModel = 4;
    transfer.hooks.PictureOf = [this](int slot) -> std::shared_ptr<const logo::Picture> {
        auto it = pictures.find(slot);
        return it == pictures.end() ? nullptr : it->second;
    };
    transfer.hooks.LogoDataOf = [this](int slot) { return logoData[slot]; };
    transfer.setPump([] {});
    heartbeat.setPump([this] {
        if (onTick)
            onTick();
        heartbeat.tmr_Delay_Timer();
    });
    menu.hooks.SendLogo = [this] { transfer.PicToTQ(); };
    menu.connectControls();
    terminal.connectControls();
    SetWindowHeightTwips(w, 5750);
    w.mnuDiagSub[23]->setCheckable(true);
}

DiagRig::~DiagRig()
{
    terminal.unload();
}

MainWidgets DiagRig::built(QMainWindow &window)
{
    MainWidgets m;
    BuildMainWidgets(&window, m);
    return m;
}

void DiagRig::makeReady()
{
    if (!port.present.contains(1))
        port.present << 1;
    state.CommPortNo = 1;
    ports.StartCom();
    for (int i = 0; i < 30 && !state.LinkReady; ++i)
        ports.tmrComInit_Timer();
    QVERIFY(state.LinkReady);
    port.clearRecord();
}

void DiagRig::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        heartbeat.tmr_Delay_Timer();
}

void DiagRig::sdPicture(int rows)
{
    logo::Picture p;
    p.width = 256;
    p.height = rows;
    p.bitsPerPixel = 1;
    p.rowBytes = 32;
    p.palette = {{0, 0, 0}, {255, 255, 255}};
    p.rows = QByteArray(rows * 32, '\0');
    QByteArray data(2048, '\0');
    for (int i = 0; i < rows * 32; ++i)
        data[i] = char((i * 7 + i / 32) & 0xFF); // stored row i / 32, bottom row first
    pictures[1] = std::make_shared<logo::Picture>(p);
    logoData[1] = data;
    state.LogoLines = rows;
    w.optLOGO[1]->setChecked(true);
}
