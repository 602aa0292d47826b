#pragma once
// Sending the selected slot's logo into the unit: "Send Logo to QNDL" (with
// the erase on the HD unit), the CANCEL Download button, and PicToTQ, which
// the diagnostics "Send Logo" item and the text export run too.
//
// A run checks everything and encodes the picture before the first byte goes
// out, so a run that cannot finish never erases the unit's store. While it
// runs it holds SuspendTraffic (no polls, no keyer commands) and
// LogoTransferRunning (every other sender refuses), and releases both on
// every way out (SuspendTraffic stays while the terminal is paused). The
// line is never left in the middle of a stream: after a cancel or a failure
// the HD trailer still goes out, and an SD transfer still restores TAKE and
// the fade rate.
//
// Every row (HD picture rows, SD field rows) waits before it goes out until
// no more than about a second of line time is queued beyond what the line
// can have carried (LinePacer, on the port's outputPending()): the port and
// a pseudo-terminal take bytes far faster than the 9600-baud line carries
// them. So the progress bar shows what the line has carried, and a cancel,
// a closing window or a lost line stops the rows with about a second of
// line time still to go out; rows always go out whole. Every fixed wait is
// Heartbeat::WaitDelayTicks, and starts only once what was sent has left the
// machine (Transport::DrainOutput), so that the run ends when the unit has
// had every byte. An HD run then waits for the unit's word on the stream,
// whole or cut short by a cancel (the unit's reply tolerance,
// unitword::ReplyTicks), and says so when it never comes: the end of an HD
// run, in order, is HdSendEnd (hdsendend.h).
// What is said after a run is what the program knows (the
// rows that went out whole, in send order, and the erase; "at most" those
// rows when the line stalled or failed), then what the unit says
// (sendreport); SharedState::LastStream tells the reply interpreter which
// stream the unit's word is on. An SD run that stops in its field rows
// queues the rest of them ahead of the restore: the unit counts them.
#include "link/linkcontext.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

struct LinkContext;
struct SharedState;
struct MainWidgets;

namespace logo {
struct Picture;
struct EncodedLogo;
} // namespace logo

class LogoTransfer
{
public:
    // Fixed waits, in heartbeat ticks.
    static constexpr long kEraseWaitTicks = 400;
    static constexpr long kHdEndWaitTicks = 2;
    static constexpr long kSdStatusWaitTicks = 12;
    static constexpr long kSdFadeOffWaitTicks = 10;
    static constexpr long kSdTakeOffWaitTicks = 10;
    static constexpr long kSdLoadWaitTicks = 2;
    static constexpr long kSdAfterRowsWaitTicks = 5;
    static constexpr long kSdTakeOnWaitTicks = 12;
    static constexpr long kSdFadeWaitTicks = 12;
    static constexpr long kSdLastWaitTicks = 6;

    struct Hooks {
        // The picture accepted into a slot (the logo store); null when the
        // slot holds none. The HD send encodes it; the SD send only checks
        // that the slot was loaded. The run keeps its own reference: a file
        // loaded into the slot while the picture is encoded cannot free it.
        std::function<std::shared_ptr<const logo::Picture>(int slot)> PictureOf;
        // The slot's SD picture: 32 bytes a row, bottom row first (LogoData).
        std::function<QByteArray(int slot)> LogoDataOf;
        // Asked before a text-export run, once the slot's picture is there:
        // where the file goes. False gives the export up. Nothing is held
        // while it asks: the run starts only after it.
        std::function<bool()> AskTextFile;
        // The text-export branch: writes the encoded picture to its file.
        std::function<void(const logo::EncodedLogo &encoded)> WriteTextFile;
    };

    enum class Purpose { Send, TextExport };

    explicit LogoTransfer(LinkContext &ctx, Hooks hooks = {});
    ~LogoTransfer();
    LogoTransfer(const LogoTransfer &) = delete;
    LogoTransfer &operator=(const LogoTransfer &) = delete;

    // Connects "Send Logo to QNDL" and CANCEL Download.
    void connectControls();

    // "Send Logo to QNDL": on the HD unit the caution box, then a run that
    // erases the store once the picture is ready; on an SD unit a run.
    void mnuDownloadLogotoRam_Click();
    // CANCEL Download (shown for every HD picture send): the run stops after
    // the row being sent; the rows already queued (about a second of line
    // time) and the trailer follow.
    void btn_download_Click();
    // Yes to quitting during a run: as CANCEL Download, and the unit's word
    // on the picture is not awaited, so that the run lets the line go once
    // the line has carried the trailer.
    void stopForQuit();
    // The send of the selected slot without erase (diagnostics "Send Logo"),
    // or the text export.
    void PicToTQ(Purpose purpose = Purpose::Send);

    bool transferRunning() const;
    // The image being sent; 0 when no run holds the line.
    int runSlot() const;
    // What the running run is doing, for whoever must say what stopping it
    // would do (the quit question).
    enum class Phase {
        None,         // no run holds the line
        HdRows,       // an HD send before or during its rows: CANCEL stops the rows
        HdStopping,   // the rows were stopped (CANCEL, a lost line): the run is ending
        AwaitingWord, // every row went out: the trailer leaves, then the unit's word is awaited
        SdRun,        // an SD send: it runs to its end (the unit counts the field bytes)
        TextExport,   // the text export: nothing goes to the unit
    };
    Phase phase() const;
    // Line time left for the run, in seconds, rounded up: the bytes it has
    // still to write and those queued on the line, at 960 a second. 0 when
    // no run holds the line.
    qint64 secondsToGo() const;
    // Called at the end of every run, once LogoTransferRunning and
    // SuspendTraffic are cleared. It is the run's last act: it may close the
    // window, but must not destroy this object there and then.
    void setRunEnded(std::function<void()> fn) { runEnded_ = std::move(fn); }
    // Called when a send (not the text export) has passed its checks and
    // is about to show its bar: the windows that would lie over the bar,
    // CANCEL Download or the message panel make way.
    void setRunStarted(std::function<void()> fn) { runStarted_ = std::move(fn); }
    // The main window is closing during a run: what the unit is owed (the HD
    // trailer; the rest of an SD transfer and its restore) is queued now, and
    // the run sends nothing more.
    void windowClosing();

    // What one round of "let the window run" does inside the row loops
    // (default: process pending events). Tests count or drive it.
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }

    bool DownloadAbort = false; // CANCEL Download was pressed
    Hooks hooks;

private:
    struct Run;
    class HdSendEnd;
    void picToTQ(Purpose purpose, bool erase);
    // `slot` 0 is the slot the window shows; the text export names the one
    // that was shown when its questions were asked.
    bool guards(Run &run, int slot = 0);
    bool erase(Run &run);
    void hdTransfer(Run &run);
    void sdTransfer(Run &run);
    void finishOwed(Run &run, bool withWaits);
    // True when text was written to the open port.
    bool send(const QByteArray &text);
    // Waits until the line has room for the next row (LinePacer); false
    // when stop() said so or the line failed (the run is then marked lost).
    bool paceLine(Run &run, const std::function<bool()> &stop, qint64 nextBytes);
    // The bar (what the line has carried of the HD stream) and the status.
    void showProgress(const Run &run);
    qint64 bytesToGo(const Run &run) const;
    // Fixed waits count from when everything sent has left the machine.
    bool wait(long ticks, const std::function<void()> &eachRound = {});
    // Waits until the line has carried everything sent; false when it failed
    // or did not carry it in time (the run is then stopped by the loss).
    bool drainLine(Run &run);
    bool lineLost(Run &run);
    // The port failed or the line stalled under the run.
    void markLost(Run &run, const QString &reason);
    // Hides CANCEL Download; the keyboard focus it held goes to the window,
    // where a key sends nothing to the unit.
    void hideCancelButton();
    // A fixed wait that also ends when the line fails.
    bool waitOnLine(Run &run, long ticks);
    // The run stopped on a failed line: which image, what of it went out,
    // whether its store was erased, and what the port said.
    void reportNotStored(const Run &run);
    void setBar(double value);
    void status(const QString &text, bool repaint = false);
    void banner(const QString &text);
    void pump();
    void showError(const QString &msg, const QString &title);
    QString abortedText(const Run &run) const;

    LinkContext &ctx_;
    SharedState &st_;
    MainWidgets &w_;
    std::function<void()> pump_;
    Run *run_ = nullptr;
    bool closing_ = false;
    std::function<void()> runEnded_;
    std::function<void()> runStarted_;
};
