/*
 * Builds the diagnostics test rig on top of LinkRig. Incoming lines go to the reply interpreter,
 * and the logo transfer reads its pictures and data from the rig's per-slot maps. The heartbeat's
 * pump runs onTick and then one timer tick, so any wait advances the rig one tick at a time.
 */
#include "diagrig.h"

#include <QRadioButton>
#include <QtTest>

DiagRig::DiagRig()
    : commands(ctx),
      replies(ctx),
      transfer(ctx),
      menu(ctx),
      terminal(ctx, &window)
{
    ctx.ProcessData = [this](const QByteArray &line) { replies.ProcessData(line); };
    state.UnitModel = 4;
    // A slot with no picture yields nullptr, and the map is left unchanged.
    transfer.hooks.PictureOf = [this](int slot) -> std::shared_ptr<const logo::Picture> {
        auto it = pictures.find(slot);
        return it == pictures.end() ? nullptr : it->second;
    };
    // operator[] inserts an empty QByteArray for a slot that has no data.
    transfer.hooks.LogoDataOf = [this](int slot) { return logoData[slot]; };
    transfer.setPump([] {});
    heartbeat.setPump([this] {
        if (onTick)
            onTick();
        // The tick runs after onTick, so a test hook sees the state from before this tick.
        heartbeat.tmr_Delay_Timer();
    });
    menu.hooks.SendLogo = [this] { transfer.PicToTQ(); };
    menu.connectControls();
    terminal.connectControls();
    // The window starts at 5750 twips; replyStripToggle expects it to grow to 6250 and shrink
    // back.
    SetWindowHeightTwips(w, 5750);
    w.mnuDiagSub[23]->setCheckable(true);
}

DiagRig::~DiagRig()
{
    terminal.unload();
}

void DiagRig::makeReady()
{
    // QVERIFY returns from this void function on failure, which skips clearRecord.
    QVERIFY(bringUp(1));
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
    state.CurrentLogo = 1;
}
