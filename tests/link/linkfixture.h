#pragma once
// The link's parts on an in-memory port and a main window's widgets, with
// the hooks into the other subsystems recording what they are handed.
#include "linkrig.h"

#include "link/commandbuilder.h"

#include <QList>

struct LinkFixture : LinkRig {
    CommandBuilder commands;

    QList<QByteArray> lines;   // ProcessData
    QList<QByteArray> chunks;  // QNDL_Upload_do
    QList<QByteArray> blocks;  // Save_Picture
    QList<QByteArray> echoes;  // terminal
    int previews = 0;

    LinkFixture();

    void ticks(int n);
    // Port n present and chosen, opened, and the link made ready.
    void makeReady(int n = 1) { bringUp(n); }
    quint32 box() const;
};
