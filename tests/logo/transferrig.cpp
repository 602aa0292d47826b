#include "transferrig.h"

#include "logo/streams.h"

#include <QRadioButton>
#include <QtTest>

TransferRig::TransferRig(bool hd) : transfer(ctx)
{
    state.HDUnit = hd;
    state.UnitModel = hd ? 5 : 4;
    transfer.hooks.PictureOf = [this](int slot) -> std::shared_ptr<const logo::Picture> {
        auto it = pictures.find(slot);
        return it == pictures.end() ? nullptr : it->second;
    };
    transfer.hooks.LogoDataOf = [this](int slot) { return logoData[slot]; };
    heartbeat.setPump([this] {
        ++ticks;
        // The unit says it stored a picture once the stream's end is in.
        if (unitConfirms && state.StoreVerdict == 0 && port.sent().endsWith(logo::HdStreamTrailer()))
            state.StoreVerdict = 1;
        if (onTick)
            onTick();
        heartbeat.tmr_Delay_Timer();
    });
    transfer.setPump([this] {
        ++pumps;
        if (onPump)
            onPump();
    });
}

void TransferRig::makeReady()
{
    QVERIFY(bringUp(1));
    port.clearRecord();
}

void TransferRig::selectSlot(int slot)
{
    // What the slot selector leaves when it makes a slot current.
    state.CurrentLogo = slot;
}

void TransferRig::setPicture(int slot, const logo::Picture &p)
{
    pictures[slot] = std::make_shared<logo::Picture>(p);
}

QList<QByteArray> TransferRig::texts() const
{
    // Every write is logged with its size; the wire holds the bytes.
    const QByteArray all = port.sent();
    QList<QByteArray> out;
    qsizetype at = 0;
    for (const QString &entry : port.log) {
        if (!entry.startsWith(QLatin1String("write ")))
            continue;
        const qsizetype n = entry.section(QLatin1Char(' '), 2, 2).toLongLong();
        out << all.mid(at, n);
        at += n;
    }
    return out;
}

logo::Picture ParsedPicture(const QByteArray &bmp)
{
    const logo::BitmapResult r = logo::ParseBitmap(bmp);
    if (!r.ok())
        qWarning("test bitmap refused: %s", qPrintable(r.reason));
    return r.picture;
}
