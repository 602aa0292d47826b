#include "quitter.h"

#include "quitquestion.h"
#include "quitsignals.h"

#include "core/dialogs.h"
#include "core/sharedstate.h"
#include "link/iport.h"
#include "link/linepacer.h"
#include "logo/logotransfer.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <utility>

Quitter::Quitter(QWidget &window, SharedState &state, LogoTransfer &transfer, Dialogs &dialogs,
                 std::function<bool()> unloaded)
    : window_(window), state_(state), transfer_(transfer), dialogs_(dialogs), unloaded_(std::move(unloaded))
{
}

bool Quitter::mayClose()
{
    // A close during a send may arrive inside the send's own event pump: the
    // window stays until the operator has answered and the run has ended.
    if (unloaded_())
        return true;
    if (state_.LogoTransferRunning) {
        askStopSendAndQuit();
        return false;
    }
    // The unit sending a logo back cannot be stopped: the operator is told
    // how long it goes on before the window goes. A stop asked by the system
    // goes ahead as Yes.
    if (stop_ != Stop::Stopping && quit_ != Quit::DuringUpload && uploadSecondsToGo) {
        const qint64 seconds = uploadSecondsToGo();
        if (seconds >= 0) {
            askQuitDuringUpload(seconds);
            return false;
        }
    }
    return true;
}

void Quitter::askQuitDuringUpload(qint64 seconds)
{
    if (quit_ == Quit::Asking)
        return;
    quit_ = Quit::Asking;
    dialogs_.ask(QStringLiteral("Quit"), UploadQuitQuestion(seconds), QMessageBox::Yes | QMessageBox::No,
                 [this](QMessageBox::StandardButton answer) {
                     answered();
                     if (answer != QMessageBox::Yes)
                         return; // the upload goes on
                     quit_ = Quit::DuringUpload;
                     window_.close();
                 },
                  [this]() -> QString {
                     // The time to go falls while the question is open.
                     const qint64 left = uploadSecondsToGo ? uploadSecondsToGo() : -1;
                     return left >= 0 ? UploadQuitQuestion(left) : UploadEndedQuitQuestion();
                 });
}

void Quitter::answered()
{
    // A stop that came while the question was open has moved on from it.
    if (quit_ == Quit::Asking)
        quit_ = Quit::None;
}

void Quitter::loaded()
{
    loaded_ = true;
    // Told to stop while loading: carried out once the load is done.
    if (stop_ == Stop::BeforeLoad)
        QTimer::singleShot(0, &window_, [this] { stopAndQuit(); });
}

void Quitter::runEnded()
{
    // The run is still unwinding: the window closes once it has.
    if (quit_ == Quit::AfterRun)
        QTimer::singleShot(0, &window_, [this] { window_.close(); });
}

void Quitter::askStopSendAndQuit()
{
    if (quit_ == Quit::Asking || quit_ == Quit::AfterRun)
        return; // asked already, or already stopping
    const QString text = QuitQuestion(transfer_.phase(), transfer_.runSlot(), transfer_.secondsToGo());
    if (text.isEmpty()) {
        window_.close();
        return;
    }
    quit_ = Quit::Asking;
    dialogs_.ask(QStringLiteral("Quit"), text, QMessageBox::Yes | QMessageBox::No,
                 [this](QMessageBox::StandardButton answer) {
                     answered();
                     if (answer != QMessageBox::Yes)
                         return; // the run goes on
                     if (!state_.LogoTransferRunning) {
                         window_.close(); // it ended while the question was open
                         return;
                     }
                     quit_ = Quit::AfterRun;
                     // The text export is written whole first: it sends
                     // nothing and ends by itself.
                     if (transfer_.phase() == LogoTransfer::Phase::TextExport)
                         return;
                     // As CANCEL Download: no further HD row, the trailer
                     // still goes out, and the run ends once the line has
                     // carried it, without waiting for the unit's word. An
                     // SD run (a few seconds) runs to its end.
                     transfer_.stopForQuit();
                 },
                 [this, spokeOf = transfer_.phase(), slot = transfer_.runSlot()]() mutable {
                     // The time to go, and the run's phase, as they are
                     // now; once the run has ended, that it has.
                     const LogoTransfer::Phase now = transfer_.phase();
                     if (now == LogoTransfer::Phase::None)
                         return EndedQuitQuestion(spokeOf, slot);
                     spokeOf = now;
                     slot = transfer_.runSlot();
                     return QuitQuestion(now, slot, transfer_.secondsToGo());
                 });
}

Quitter::~Quitter()
{
    QuitSignals::setStopping(false);
    LineWaitsAbandoned = 0;
}

void Quitter::stopAndQuit()
{
    if (stop_ == Stop::Stopping || unloaded_()) {
        endNow();
        return;
    }
    if (!loaded_) {
        stop_ = Stop::BeforeLoad;
        return;
    }
    stop_ = Stop::Stopping;
    QuitSignals::setStopping(true);
    // The questions and boxes over the window go as by their close box: the
    // quit question answers No (the run is stopped here instead), a box
    // asked before a send answers Cancel, a file dialog is cancelled.
    const bool closedAny = closeModalWindows();
    if (state_.LogoTransferRunning) {
        // As Yes to the quit question; the text export too is stopped (it
        // writes nothing then). The window closes when the run has ended
        // (runEnded).
        quit_ = Quit::AfterRun;
        transfer_.stopForQuit();
        return;
    }
    // Nothing more goes to the unit: a prompt or box closed here goes on as
    // by Cancel, and whatever its handler would have sent after it (the
    // daylight-saving rules, the GPI mode, the clock) stays unsent.
    state_.HoldCommands = true;
    QTimer::singleShot(closedAny ? 100 : 0, &window_, [this] { closeWhenFree(0); });
}

void Quitter::endNow()
{
    // Told again while stopping, or while the close waits on the line: no
    // wait on the line goes on. What is queued is handed to the driver as
    // the port closes, and the window closes as soon as the run (if any)
    // has unwound.
    LineWaitsAbandoned = 1;
    LinePacer::wake();
    if (unloaded_() || state_.LogoTransferRunning)
        return; // the close, or the run's end (runEnded), follows by itself
    stop_ = Stop::Stopping;
    state_.HoldCommands = true;
    QTimer::singleShot(0, &window_, [this] {
        if (!unloaded_())
            window_.close();
    });
}

bool Quitter::closeModalWindows()
{
    bool closed = false;
    for (int i = 0; i < 8; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == &window_)
            break;
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break; // it would not close
        closed = true;
    }
    return closed;
}

void Quitter::closeWhenFree(int round)
{
    if (unloaded_())
        return;
    if (state_.LogoTransferRunning) {
        // A run began from a box that was open: stopped as above.
        quit_ = Quit::AfterRun;
        transfer_.stopForQuit();
        return;
    }
    // A modal window's loop ends only once control has returned to it: the
    // window closes after that, so that no handler goes on over an unloaded
    // window. A window that will not close holds the quit up for at most
    // about two seconds.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != &window_ && round < 20) {
        closeModalWindows();
        QTimer::singleShot(100, &window_, [this, round] { closeWhenFree(round + 1); });
        return;
    }
    window_.close();
}
