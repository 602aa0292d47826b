#pragma once
// The logo transfer on an in-memory port with the link's parts and a main
// window's widgets; the heartbeat is driven tick by tick by the waits
// themselves, so nothing here depends on time.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "link/transport.h"
#include "logo/bitmap.h"
#include "logo/logotransfer.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

struct TransferRig {
    QTemporaryDir dir;
    QMainWindow window;
    MainWidgets w = built(window);
    SharedState state;
    SettingsStore settings;
    ScriptedDialogs dialogs;
    FakePort port;
    FixedClock clock;
    LinkContext ctx;
    Transport transport;
    PortManager ports;
    Heartbeat heartbeat;
    LogoTransfer transfer;

    std::map<int, std::shared_ptr<logo::Picture>> pictures; // by slot
    std::map<int, QByteArray> logoData;                     // by slot

    // The unit answers a whole HD stream with "KZPGM" (StoreVerdict 1).
    bool unitConfirms = true;
    long ticks = 0;       // heartbeat ticks driven by the waits
    long pumps = 0;       // rounds of the transfer's own pump
    // Called at every tick and every pump of the transfer.
    std::function<void()> onTick;
    std::function<void()> onPump;

    explicit TransferRig(bool hd = true);
    static MainWidgets built(QMainWindow &window);

    // Port 1 present, opened and the link ready; the record emptied.
    void makeReady();
    void selectSlot(int slot);
    void setPicture(int slot, const logo::Picture &p);
    // The texts written, one per write, in order.
    QList<QByteArray> texts() const;
    QString panelText() const { return w.frameError->state().text(); }
    QString panelTitle() const { return w.frameError->state().title(); }
};

// Parses bitmap bytes (the test's own files) into a picture.
logo::Picture ParsedPicture(const QByteArray &bmp);
