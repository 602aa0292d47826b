#pragma once
// How the main window comes to close: File > Exit and the close box while a
// logo run holds the line ask first (without holding the send up while the
// question is open); a stop asked by the system (see QuitSignals) closes
// the window's own questions and boxes as their close box does, ends a run
// as CANCEL does and closes the window once nothing holds it. The window
// keeps its unload; this class decides when the close may go ahead.
#include <QtGlobal>

#include <functional>

class QWidget;
struct SharedState;
class LogoTransfer;
class Dialogs;

class Quitter
{
public:
    // `window` is closed with close(); `unloaded` tells whether the window
    // has already let go of everything.
    Quitter(QWidget &window, SharedState &state, LogoTransfer &transfer, Dialogs &dialogs,
            std::function<bool()> unloaded);
    ~Quitter();
    Quitter(const Quitter &) = delete;
    Quitter &operator=(const Quitter &) = delete;

    // From the window's closeEvent: true when the window may close now;
    // false when it stays (the question is asked, or the run is ending).
    bool mayClose();

    // Told to stop by the system: a close whose quit question is answered
    // Yes; nothing more is sent but what a logo run owes the unit. A call
    // before loaded() is carried out then; a second call while the first is
    // carried out (or while a close waits on the line) ends at once: no
    // wait on the line goes on, what is queued is handed to the driver.
    void stopAndQuit();

    // While the unit sends a logo back: the seconds it still needs (see
    // LogoUpload::secondsToGo), else -1. A close then asks first.
    std::function<qint64()> uploadSecondsToGo;

    // The window's start-up has ended.
    void loaded();
    // A logo run has ended: the window closes if a quit waited for it.
    void runEnded();

private:
    // A close while a logo run holds the line: asks whether to stop the send
    // and quit.
    void askStopSendAndQuit();
    // A close while the unit sends a logo back: asks whether to quit anyway.
    void askQuitDuringUpload(qint64 seconds);
    // A quit question was answered (or closed).
    void answered();
    // The second stop: see stopAndQuit.
    void endNow();
    // Closes the modal windows open over the window, as their close box
    // does; true when it closed one.
    bool closeModalWindows();
    // stopAndQuit when nothing runs: the window closes once the modal
    // windows' own loops have unwound.
    void closeWhenFree(int round);

    QWidget &window_;
    SharedState &state_;
    LogoTransfer &transfer_;
    Dialogs &dialogs_;
    std::function<bool()> unloaded_;
    // A close that waits on the operator or on a run.
    enum class Quit {
        None,
        Asking,       // a quit question is open
        AfterRun,     // stop the send and quit (chosen, or by a stop): the
                      // window closes when the run has ended
        DuringUpload, // the operator chose to quit while the unit sends a
                      // logo back
    };
    Quit quit_ = Quit::None;
    // A stop asked by the system (stopAndQuit).
    enum class Stop {
        None,
        BeforeLoad, // asked before the start-up ended: carried out then
        Stopping,   // being carried out
    };
    Stop stop_ = Stop::None;
    // The window's start-up has ended.
    bool loaded_ = false;
};
