#pragma once
// The logo transfer on an in-memory port with the link's parts and a main
// window's widgets; the heartbeat is driven tick by tick by the waits
// themselves, so nothing here depends on time.
#include "linkrig.h"

#include "logo/bitmap.h"
#include "logo/logotransfer.h"

#include <functional>
#include <map>
#include <memory>

struct TransferRig : LinkRig {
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

    // Port 1 present, opened and the link ready; the record emptied.
    void makeReady();
    void selectSlot(int slot);
    void setPicture(int slot, const logo::Picture &p);
    // The texts written, one per write, in order.
    QList<QByteArray> texts() const;
};

// Parses bitmap bytes (the test's own files) into a picture.
logo::Picture ParsedPicture(const QByteArray &bmp);
