/*
 * Wires the fixture's link hooks into recording lists and adds heartbeat and COM-box helpers.
 */
#include "linkfixture.h"

#include "core/colour.h"

#include <QLineEdit>

// Each hook only records, so tests see exactly what the link hands on.
LinkFixture::LinkFixture() : commands(ctx)
{
    ctx.ProcessData = [this](const QByteArray &l) { lines << l; };
    ctx.QNDL_Upload_do = [this](const QByteArray &c) { chunks << c; };
    ctx.Save_Picture = [this](const QByteArray &b) { blocks << b; };
    ctx.TerminalEcho = [this](const QByteArray &t) { echoes << t; };
    ctx.ShowLogoPreview = [this] { ++previews; };
}

void LinkFixture::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        heartbeat.tmr_Delay_Timer();
}

quint32 LinkFixture::box() const
{
    return colour::backColour(w.txtCom);
}
