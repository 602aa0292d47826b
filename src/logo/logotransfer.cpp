#include "hdsendend.h"

#include "logo/bitmap.h"
#include "logo/hdencoder.h"
#include "logo/streams.h"

#include "core/colour.h"
#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/heartbeat.h"
#include "link/iport.h"
#include "link/linepacer.h"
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
#include <QScrollBar>

#include "core/failure.h"

#include <exception>

namespace {

const QString kRunTitle = QStringLiteral("PicToTQ");

} // namespace

LogoTransfer::LogoTransfer(LinkContext &ctx, Hooks h)
    : hooks(std::move(h)), ctx_(ctx), st_(ctx.state), w_(ctx.w)
{
    QObject::connect(&ctx_.port, &IPort::portFailed, [this](const QString &description) {
        if (run_)
            markLost(*run_, description);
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

LogoTransfer::Phase LogoTransfer::phase() const
{
    if (!run_)
        return Phase::None;
    if (run_->purpose == Purpose::TextExport)
        return Phase::TextExport;
    if (!st_.HDUnit)
        return Phase::SdRun;
    if (DownloadAbort || closing_ || run_->cancelled || run_->lost || run_->stoppedByLoss)
        return Phase::HdStopping;
    if (run_->streamStarted && run_->rowsSent >= run_->rows)
        return Phase::AwaitingWord;
    return Phase::HdRows;
}

// --- entry points ---

void LogoTransfer::mnuDownloadLogotoRam_Click()
{
    if (RefusedTransferStart(ctx_, QStringLiteral("Send Logo")))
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
    LinePacer::wake(); // a run waiting for the line stops now
}

void LogoTransfer::stopForQuit()
{
    DownloadAbort = true;
    if (run_)
        run_->quitting = true;
    LinePacer::wake();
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
    LinePacer::wake();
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
    // into the other one and clear its flags on the way out. Nor while the
    // unit sends a logo back: the two would share the bar and the status,
    // and the upload's save window would be refused.
    if (RefusedTransferStart(ctx_, purpose == Purpose::TextExport ? QStringLiteral("Text export")
                                                                  : QStringLiteral("Send Logo")))
        return;
    int exportSlot = 0;
    if (purpose == Purpose::TextExport) {
        // The export's questions come before its run, so that the polls,
        // the scheduler and every window go on while they are open.
        Run check;
        check.purpose = purpose;
        if (!guards(check) || (hooks.AskTextFile && !hooks.AskTextFile()))
            return;
        exportSlot = check.slot;
        // The questions let the window run: look again.
        if (st_.HoldCommands || RefusedTransferStart(ctx_, QStringLiteral("Text export")))
            return;
    }

    Run run;
    run.purpose = purpose;
    run.erase = eraseFirst && purpose == Purpose::Send && st_.HDUnit;
    // Every HD picture stream can be cancelled, with or without the erase.
    run.cancellable = purpose == Purpose::Send && st_.HDUnit;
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
        if (run.cancellable)
            hideCancelButton();
        DownloadAbort = false;
        // Traffic stays suspended while the terminal is paused.
        st_.SuspendTraffic = st_.TerminalPaused;
        st_.LogoTransferRunning = false;
        // Last: the hook may close the window.
        if (const std::function<void()> ended = runEnded_)
            ended();
    });

    if (run.cancellable) {
        // CANCEL Download is live for the whole run: encoding, erase wait,
        // rows, and the wait for the unit's word.
        DownloadAbort = false;
        if (w_.btn_download)
            w_.btn_download->show();
    }
    status(QString());
    // The export writes the picture the operator was asked about, even when
    // a scheduled row or the unit moved the selection while the questions
    // were open.
    if (!guards(run, purpose == Purpose::TextExport ? exportSlot : 0))
        return;

    if (purpose == Purpose::Send && runStarted_)
        runStarted_();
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
        showError(abortedText(run), kRunTitle);
        hideCancelButton();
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

bool LogoTransfer::guards(Run &run, int slot)
{
    // The text file holds only what the program has (the slot's picture and
    // the key colours): it is written with no unit on the line.
    const bool toUnit = run.purpose == Purpose::Send;
    if (toUnit && RefusedPortClosed(ctx_, QStringLiteral("The logo")))
        return false;
    if (toUnit && RefusedLinkNotReady(ctx_, QStringLiteral("The logo")))
        return false;
    // The slot the window shows; logos go into stores 1 to 4 only.
    if (slot == 0)
        slot = st_.CurrentLogo;
    if (slot < 1 || slot > 4) {
        showError(QStringLiteral("No logo was selected for download"), QStringLiteral("No Logo"));
        return false;
    }
    run.slot = slot;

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

// Sends what the unit is still owed: the HD trailer, or the SD restore. With
// waits it is the normal end of a run; without, the window is closing.
void LogoTransfer::finishOwed(Run &run, bool withWaits)
{
    HdSendEnd(*this, run).finish(withWaits);
    if (!run.rowsOwed.isEmpty()) {
        // The unit counts the field bytes after "ALD": the rest of them goes
        // first, so that the restore is read as commands, queued back to back
        // behind what the line has not carried yet (a closing window, or a
        // line that stalled or failed). A row the port does not take stops
        // everything after it: the restore is left out rather than sent into
        // picture data.
        withWaits = false;
        while (!run.rowsOwed.isEmpty()) {
            if (!send(run.rowsOwed.takeFirst())) {
                run.rowsOwed.clear();
                run.restoreLeftOut = !run.restoreOwed.isEmpty();
                run.restoreOwed.clear();
                break;
            }
            run.rowsQueuedLate = true;
        }
    }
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
    return sendreport::Cancelled(run.sent()).message;
}

bool LogoTransfer::send(const QByteArray &text)
{
    // The run paces itself before each row (paceLine).
    if (!ctx_.transport || !ctx_.transport->SendCom(text, Transport::Pace::ByCaller))
        return false;
    if (run_)
        run_->handed += text.size();
    return true;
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
