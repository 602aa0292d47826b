#include "logotransfer.h"

#include "logo/bitmap.h"
#include "logo/hdencoder.h"
#include "logo/streams.h"

#include "core/colour.h"
#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/heartbeat.h"
#include "link/iport.h"
#include "link/linkcontext.h"
#include "link/transport.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "core/failure.h"

#include <exception>

namespace {

const QString kRunTitle = QStringLiteral("PicToTQ");
const QString kAborted = QStringLiteral("Download aborted by user.");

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

} // namespace

// One run of PicToTQ: what it sends and what the unit is still owed should
// the run stop early.
struct LogoTransfer::Run {
    LogoTransfer::Purpose purpose = LogoTransfer::Purpose::Send;
    bool erase = false;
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
    // stored, and the operator is told so when the run ends.
    bool stoppedByLoss = false;

    // HD: "    KZW" went out, the trailer has not.
    bool trailerOwed = false;
    // HD: CANCEL Download stopped the rows.
    bool cancelled = false;
    // SD: "ALD" went out and these rows have not (the unit counts them).
    QList<QByteArray> rowsOwed;
    // SD: the fade was set to 0 and TAKE may be off: these texts restore them.
    QList<QByteArray> restoreOwed;
};

LogoTransfer::LogoTransfer(LinkContext &ctx, Hooks h)
    : hooks(std::move(h)), ctx_(ctx), st_(ctx.state), w_(ctx.w)
{
    QObject::connect(&ctx_.port, &IPort::portFailed, [this](const QString &description) {
        if (run_ && !run_->lost) {
            run_->lost = true;
            run_->lostReason = description;
        }
    });
}

LogoTransfer::~LogoTransfer() = default;

void LogoTransfer::connectControls()
{
    if (w_.mnuDownloadLogotoRam)
        QObject::connect(w_.mnuDownloadLogotoRam, &QAction::triggered, [this] { mnuDownloadLogotoRam_Click(); });
    if (w_.btn_download)
        QObject::connect(w_.btn_download, &QPushButton::clicked, [this] { btn_download_Click(); });
}

bool LogoTransfer::transferRunning() const
{
    return st_.LogoTransferRunning;
}

int LogoTransfer::runSlot() const
{
    return run_ ? run_->slot : 0;
}

qint64 LogoTransfer::secondsToGo() const
{
    const qint64 pending = ctx_.port.outputPending();
    return pending > 0 ? (pending + 959) / 960 : 0;
}

// --- entry points ---

void LogoTransfer::mnuDownloadLogotoRam_Click()
{
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Send Logo")))
        return;
    if (!st_.HDUnit) {
        status(QString());
        picToTQ(Purpose::Send, false);
        return;
    }
    const QString text = QStringLiteral("Caution, This action will erase the currently selected image and \r\n"
                                        " will download and store the new image.\r\n"
                                        "If download fails, cycle the power on the QNDL and repeat.");
    const auto answer = ctx_.dialogs.message(QStringLiteral("Are You Sure?"), text,
                                             QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    picToTQ(Purpose::Send, true);
}

void LogoTransfer::btn_download_Click()
{
    DownloadAbort = true;
}

void LogoTransfer::PicToTQ(Purpose purpose)
{
    picToTQ(purpose, false);
}

void LogoTransfer::windowClosing()
{
    if (!run_ || closing_)
        return;
    closing_ = true;
    DownloadAbort = true;
    try {
        finishOwed(*run_, false);
    } catch (...) {
    }
}

// --- the run ---

void LogoTransfer::picToTQ(Purpose purpose, bool eraseFirst)
{
    if (st_.HoldCommands)
        return;
    // Never inside a running transfer: the run below would splice its bytes
    // into the other one and clear its flags on the way out.
    if (RefusedDuringTransfer(ctx_, purpose == Purpose::TextExport ? QStringLiteral("Text export")
                                                                   : QStringLiteral("Send Logo")))
        return;

    Run run;
    run.purpose = purpose;
    run.erase = eraseFirst && purpose == Purpose::Send && st_.HDUnit;
    st_.SuspendTraffic = true;
    st_.LogoTransferRunning = true;
    run_ = &run;
    closing_ = false;
    ScopeExit end([this, &run] {
        run_ = nullptr;
        if (w_.ProgressBar1)
            w_.ProgressBar1->hide();
        status(QString());
        if (w_.window)
            w_.window->unsetCursor();
        if (run.erase && w_.btn_download)
            w_.btn_download->hide();
        DownloadAbort = false;
        // Traffic stays suspended while the terminal is paused.
        st_.SuspendTraffic = st_.TerminalPaused;
        st_.LogoTransferRunning = false;
        if (runEnded_)
            runEnded_();
    });

    if (run.erase) {
        // CANCEL Download is live for the whole run: encoding, erase wait, rows.
        DownloadAbort = false;
        if (w_.btn_download)
            w_.btn_download->show();
    }
    status(QString());
    if (!guards(run))
        return;

    // Preparation: everything that can fail is done before a byte goes out.
    if (w_.window)
        w_.window->setCursor(Qt::WaitCursor);
    setBar(0);
    if (w_.ProgressBar1)
        w_.ProgressBar1->show();
    setBar(1);
    status(QStringLiteral("Preparing For Download"));

    const bool encode = st_.HDUnit || purpose == Purpose::TextExport;
    if (encode) {
        logo::KeySettings keys;
        keys.colorKeyR = int32_t(st_.ColorKeyR);
        keys.colorKeyG = int32_t(st_.ColorKeyG);
        keys.colorKeyB = int32_t(st_.ColorKeyB);
        keys.oneBitR = int32_t(st_.OneBitR);
        keys.oneBitG = int32_t(st_.OneBitG);
        keys.oneBitB = int32_t(st_.OneBitB);
        try {
            run.encoded = logo::FetchLogo(*run.picture, keys, [this](double percent) {
                setBar(percent);
                pump();
                return !DownloadAbort && !closing_;
            });
        } catch (...) {
            showError(DescribeException(std::current_exception()), QStringLiteral("FetchLogo"));
            run.encoded = {};
        }
    }
    if (DownloadAbort || run.encoded.cancelled) {
        showError(kAborted, kRunTitle);
        if (w_.btn_download)
            w_.btn_download->hide();
        DownloadAbort = false;
        ctx_.dialogs.beep();
        return;
    }
    if (encode && !run.encoded.complete) {
        // A picture the encoder cannot take is not sent as zeros.
        ctx_.dialogs.beep();
        showError(QStringLiteral("You Need to Open a Logo File First!"), QStringLiteral("ERROR!"));
        return;
    }
    banner(QStringLiteral("Preparing For Download"));

    if (purpose == Purpose::TextExport) {
        try {
            if (hooks.WriteTextFile)
                hooks.WriteTextFile(run.encoded);
        } catch (...) {
            showError(DescribeException(std::current_exception()), kRunTitle);
        }
        return;
    }

    if (lineLost(run)) {
        // The port failed while the picture was encoded: nothing went out.
        run.stoppedByLoss = true;
        reportNotStored(run);
        return;
    }
    if (run.erase && !erase(run)) {
        if (run.stoppedByLoss)
            reportNotStored(run);
        return;
    }

    try {
        if (st_.HDUnit)
            hdTransfer(run);
        else
            sdTransfer(run);
    } catch (...) {
        showError(DescribeException(std::current_exception()), kRunTitle);
    }
    try {
        finishOwed(run, !closing_);
    } catch (...) {
        showError(DescribeException(std::current_exception()), kRunTitle);
    }
    // Last, so that the port's own messages on the way do not bury it.
    if (run.stoppedByLoss)
        reportNotStored(run);
}

bool LogoTransfer::guards(Run &run)
{
    if (!st_.LinkReady)
        return false;
    if (!ctx_.port.isOpen()) {
        ctx_.dialogs.beep();
        showError(QStringLiteral("No Valid COM Port Selected"), QStringLiteral("Communication Error!"));
        return false;
    }
    for (int i = 1; i <= 4 && run.slot == 0; ++i)
        if (w_.optLOGO[i] && w_.optLOGO[i]->isChecked())
            run.slot = i;
    if (run.slot == 0) {
        showError(QStringLiteral("No logo was selected for download"), QStringLiteral("No Logo"));
        return false;
    }
    st_.CurrentLogo = run.slot;

    run.picture = hooks.PictureOf ? hooks.PictureOf(run.slot) : nullptr;
    bool ready = run.picture && !run.picture->isNull();
    if (ready && !st_.HDUnit && run.purpose == Purpose::Send) {
        // The SD unit takes the slot's 1-bit picture of 32 or 64 rows.
        run.logoData = hooks.LogoDataOf ? hooks.LogoDataOf(run.slot) : QByteArray();
        const int needed = (st_.LogoLines == 32 ? 32 : 64) * 32;
        ready = run.picture->bitsPerPixel == 1 && run.logoData.size() >= needed;
    }
    if (!ready) {
        ctx_.dialogs.beep();
        showError(QStringLiteral("You Need to Open a Logo File First!"), QStringLiteral("ERROR!"));
        return false;
    }
    return true;
}

bool LogoTransfer::erase(Run &run)
{
    st_.EraseDone = false;
    send(logo::HdEraseCommand());
    run.eraseSent = true;
    bool aborted = false;
    if (ctx_.heartbeat) {
        ctx_.heartbeat->WaitDelayTicks(kEraseWaitTicks, [&] {
            setBar(double(kEraseWaitTicks - st_.DelayTicks) / kEraseWaitTicks * 100.0);
            if (st_.EraseDone) {
                st_.EraseDone = false;
                st_.DelayTicks = 0;
                return false;
            }
            if (DownloadAbort || closing_) {
                aborted = true;
                return true;
            }
            return lineLost(run); // no reply can come: stop waiting
        });
    }
    if (aborted || DownloadAbort) {
        // The store is erased; no picture stream was started, so none is owed.
        showError(abortedText(run), kRunTitle);
        ctx_.dialogs.beep();
        return false;
    }
    if (lineLost(run)) {
        run.stoppedByLoss = true;
        return false;
    }
    setBar(0);
    return true;
}

void LogoTransfer::hdTransfer(Run &run)
{
    banner(QStringLiteral("Starting Download"));
    banner(QStringLiteral("Sending Image"));
    const logo::EncodedLogo &e = run.encoded;
    const int32_t width = e.width;
    const int32_t height = e.height;

    st_.StoreVerdict = 0;
    send(logo::HdStreamStart());
    run.trailerOwed = true;
    // A cancel or a failure seen while a row is built lets that row finish;
    // one seen between rows stops before the next.
    const auto stopped = [&] {
        if (DownloadAbort) {
            run.cancelled = true;
            showError(abortedText(run), kRunTitle);
            return true;
        }
        if (lineLost(run)) {
            run.stoppedByLoss = true;
            return true;
        }
        return false;
    };
    for (int32_t r = height - 1; r >= 0; --r) {
        QByteArray row;
        row.reserve(qsizetype(width) * 2);
        const qsizetype base = qsizetype(r) * width;
        for (int32_t c = 0; c < width; ++c) {
            if (c % 64 == 0)
                pump();
            const logo::PixelWord word = e.pixels.at(base + c);
            row += char(word & 0xFF);
            row += char((word >> 8) & 0xFF);
        }
        if (closing_)
            return;
        send(row);
        setBar(height > 1 ? double(height - 1 - r) / double(height - 1) * 100.0 : 100.0);
        if (stopped())
            return;
        pump();
        if (closing_ || stopped())
            return;
    }
}

void LogoTransfer::sdTransfer(Run &run)
{
    send(logo::SdStatusRequest());
    waitOnLine(run, kSdStatusWaitTicks);
    if (closing_)
        return;
    if (lineLost(run)) {
        run.stoppedByLoss = true; // nothing of the unit's settings changed yet
        return;
    }

    // The status line that came during the wait has set the TAKE button and
    // the fade bar.
    logo::SdSendState sd;
    sd.takeWasOn = w_.optTAKE && colour::backColour(w_.optTAKE) == colour::Green;
    sd.fadeBar = w_.hscrFade ? w_.hscrFade->value() : 100;
    if (sd.takeWasOn)
        run.restoreOwed << logo::SdTakeOn();
    run.restoreOwed << logo::SdFadeCommand(sd.fadeBar) << logo::SdFadeCommand(sd.fadeBar);

    send(logo::SdFadeCommand(100));
    waitOnLine(run, kSdFadeOffWaitTicks);
    status(QStringLiteral("Turning TAKE OFF"));
    send(logo::SdTakeOff());
    setBar(20);
    waitOnLine(run, kSdTakeOffWaitTicks);
    if (closing_)
        return;
    if (lineLost(run)) {
        run.stoppedByLoss = true;
        return;
    }

    status(QStringLiteral("Starting Download"), true);
    sd.negative = w_.NEGATE && w_.NEGATE->isChecked();
    run.rowsOwed = logo::SdFieldRows(run.logoData, st_.LogoLines, sd.negative);
    send(logo::SdLoadCommand());
    setBar(30);
    wait(kSdLoadWaitTicks);

    status(QStringLiteral("Sending Odd Field"), true);
    // Each field (or, for 32 rows, each pass) moves the bar over 20 points.
    const int total = int(run.rowsOwed.size());
    for (int i = 0; i < total && !closing_; ++i) {
        if (i == total / 2)
            status(QStringLiteral("Sending Even Field"), true);
        send(run.rowsOwed.takeFirst());
        const int inField = i % 32;
        setBar(double(inField) / 31.0 * 20.0 + (i < 32 ? 30.0 : 50.0));
        if (lineLost(run)) {
            run.stoppedByLoss = true;
            run.rowsOwed.clear();
            return;
        }
    }
    if (closing_)
        return;
    wait(kSdAfterRowsWaitTicks, [this] {
        setBar(double(kSdAfterRowsWaitTicks - st_.DelayTicks) / kSdAfterRowsWaitTicks * 10.0 + 70.0);
    });
    setBar(80);
}

// Sends what the unit is still owed: the HD trailer, or the SD restore. With
// waits it is the normal end of a run; without, the window is closing.
void LogoTransfer::finishOwed(Run &run, bool withWaits)
{
    if (run.trailerOwed) {
        run.trailerOwed = false;
        send(logo::HdStreamTrailer());
        if (withWaits) {
            wait(kHdEndWaitTicks);
            awaitStoreVerdict(run);
        }
    }
    if (!withWaits) {
        // The unit counts the field bytes: finish them so that the restore
        // is read as commands.
        while (!run.rowsOwed.isEmpty())
            send(run.rowsOwed.takeFirst());
    }
    run.rowsOwed.clear();
    if (run.restoreOwed.isEmpty())
        return;
    const QList<QByteArray> restore = run.restoreOwed;
    run.restoreOwed.clear();
    if (!withWaits) {
        for (const QByteArray &t : restore)
            send(t);
        return;
    }
    qsizetype i = 0;
    if (restore.first() == logo::SdTakeOn()) {
        status(QStringLiteral("Restoring Settings"), true);
        send(restore.at(i++));
        wait(kSdTakeOnWaitTicks, [this] {
            setBar(double(kSdTakeOnWaitTicks - st_.DelayTicks) / kSdTakeOnWaitTicks * 20.0 + 80.0);
        });
    }
    send(restore.at(i++));
    wait(kSdFadeWaitTicks);
    send(restore.at(i++));
    setBar(100);
    wait(kSdLastWaitTicks);
}

// --- helpers ---

QString LogoTransfer::abortedText(const Run &run) const
{
    if (!run.eraseSent)
        return kAborted;
    // The operator must know that the unit no longer holds the old logo.
    return kAborted
        + QStringLiteral(" Image %1 was erased and nothing was stored: send the logo again.").arg(run.slot);
}

void LogoTransfer::send(const QByteArray &text)
{
    if (ctx_.transport)
        ctx_.transport->SendCom(text);
}

bool LogoTransfer::drainLine(Run &run)
{
    if (closing_ || !ctx_.transport)
        return false;
    // Bytes handed to the port may need many seconds more on the line: the
    // status says so while they go, then shows what it showed before.
    const QString before = w_.lblUpLoadStatus ? w_.lblUpLoadStatus->text() : QString();
    bool said = false;
    const bool drained = ctx_.transport->DrainOutput([&] {
        const qint64 seconds = ctx_.port.outputPending() / 960;
        if (seconds >= 1) {
            const QString text = QStringLiteral("Sending: about %1 s to go").arg(seconds);
            if (!w_.lblUpLoadStatus || w_.lblUpLoadStatus->text() != text)
                status(text);
            said = true;
        }
        return closing_;
    });
    if (said)
        status(before);
    if (drained)
        return true;
    if (closing_)
        return false;
    if (!lineLost(run)) {
        // The port is open but its output did not move in twice its time.
        run.lost = true;
        run.lostReason = QStringLiteral("the line did not carry the last bytes in time");
    }
    run.stoppedByLoss = true;
    return false;
}

void LogoTransfer::awaitStoreVerdict(Run &run)
{
    if (run.cancelled || run.lost || closing_ || !ctx_.heartbeat)
        return;
    ctx_.heartbeat->WaitDelayTicks(kStoreReplyTicks,
                                   [&] { return st_.StoreVerdict != 0 || closing_ || lineLost(run); });
    if (st_.StoreVerdict != 0 || closing_)
        return;
    if (run.lost) {
        run.stoppedByLoss = true;
        return;
    }
    const QString n = QString::number(run.slot);
    showError(QStringLiteral("Image ") + n
                  + QStringLiteral(" went out whole, but the unit did not confirm that it stored it (no \"KZPGM\" "
                                   "within 10 s). Check the unit, then send the logo again."),
              QStringLiteral("Task incomplete"));
}

bool LogoTransfer::wait(long ticks, const std::function<void()> &eachRound)
{
    if (closing_ || !ctx_.heartbeat)
        return false;
    if (run_ && !drainLine(*run_))
        return false;
    return ctx_.heartbeat->WaitDelayTicks(ticks, [&] {
        if (eachRound)
            eachRound();
        return closing_;
    });
}

bool LogoTransfer::waitOnLine(Run &run, long ticks)
{
    if (closing_ || !ctx_.heartbeat)
        return false;
    if (!drainLine(run))
        return false;
    return ctx_.heartbeat->WaitDelayTicks(ticks, [&] { return closing_ || lineLost(run); });
}

void LogoTransfer::reportNotStored(const Run &run)
{
    const QString n = QString::number(run.slot);
    QString text = QStringLiteral("Image ") + n + QStringLiteral(" was not stored: the line to the unit failed (")
        + run.lostReason + QStringLiteral(").");
    if (run.eraseSent)
        text += QStringLiteral(" The unit's store for image ") + n
            + QStringLiteral(" was erased: send the logo again once the unit is connected.");
    else
        text += QStringLiteral(" Send the logo again once the unit is connected.");
    banner(QStringLiteral("Image ") + n + QStringLiteral(" not stored"));
    showError(text, QStringLiteral("Task incomplete"));
}

bool LogoTransfer::lineLost(Run &run)
{
    if (!run.lost && !ctx_.port.isOpen()) {
        run.lost = true;
        run.lostReason = QStringLiteral("the port closed");
    }
    return run.lost;
}

void LogoTransfer::setBar(double value)
{
    if (w_.ProgressBar1)
        w_.ProgressBar1->setValue(int(value));
}

void LogoTransfer::status(const QString &text, bool repaint)
{
    if (!w_.lblUpLoadStatus)
        return;
    w_.lblUpLoadStatus->setText(text);
    if (repaint)
        w_.lblUpLoadStatus->repaint();
}

void LogoTransfer::banner(const QString &text)
{
    if (!w_.lblCopyRight)
        return;
    w_.lblCopyRight->setText(text);
    w_.lblCopyRight->repaint();
}

void LogoTransfer::pump()
{
    if (pump_)
        pump_();
    else
        QCoreApplication::processEvents();
}

void LogoTransfer::showError(const QString &msg, const QString &title)
{
    ctx_.ShowError(msg, 0, title);
}
