#pragma once
// One run of LogoTransfer (PicToTQ): what it sends, what of it went out, and
// what the unit is still owed should the run stop early. Shared by the
// files of LogoTransfer only.
#include "logotransfer.h"

#include "logo/bitmap.h"
#include "logo/hdencoder.h"
#include "link/sendreport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct LogoTransfer::Run {
    LogoTransfer::Purpose purpose = LogoTransfer::Purpose::Send;
    bool erase = false;
    // An HD picture send: CANCEL Download is shown for the whole run.
    bool cancellable = false;
    int slot = 0;
    std::shared_ptr<const logo::Picture> picture;
    logo::EncodedLogo encoded;
    QByteArray logoData;

    bool lost = false;  // the port failed or closed under the run
    QString lostReason;
    // The erase command went out: the unit's store for the slot is empty
    // until a picture is stored in it.
    bool eraseSent = false;
    // The run stopped early because the line failed: the picture was not
    // stored whole, and the operator is told so when the run ends.
    bool stoppedByLoss = false;

    // Bytes of this run written to the port.
    qint64 handed = 0;

    // HD: "    KZW" went out; the picture's rows, how long each is, and how
    // many went out whole; the whole stream's length and `handed` when it
    // started (for the bar).
    bool streamStarted = false;
    int rows = 0;
    int rowsSent = 0;
    qint64 rowBytes = 0;
    qint64 streamBytes = 0;
    qint64 streamHandedAt = 0;
    // HD: "    KZW" went out, the trailer has not.
    bool trailerOwed = false;
    // HD: CANCEL Download (or quitting) stopped the rows before the last.
    bool cancelled = false;
    // Yes to quitting, or a signal from the system, stopped the run.
    bool quitting = false;
    // SD: "ALD" went out and these rows have not (the unit counts them).
    QList<QByteArray> rowsOwed;
    // SD: the fade was set to 0 and TAKE may be off: these texts restore them.
    QList<QByteArray> restoreOwed;
    // SD, after the line stalled or failed in the rows: the rest of them
    // was queued ahead of the restore, or could not be, and the restore was
    // left out.
    bool rowsQueuedLate = false;
    bool restoreLeftOut = false;

    sendreport::Sent sent() const { return {slot, eraseSent, streamStarted, rowsSent, rows, cancelled, quitting}; }
};

// Runs its action on every way out of a scope.
class ScopeExit
{
public:
    explicit ScopeExit(std::function<void()> fn) : fn_(std::move(fn)) {}
    ~ScopeExit()
    {
        try {
            fn_();
        } catch (...) {
        }
    }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    std::function<void()> fn_;
};
