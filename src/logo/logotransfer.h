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
// Bytes go out through Transport::SendCom, which keeps at most 2,500 bytes
// queued by waiting while the port drains: rows are fed as the wire takes
// them, so the progress bar and CANCEL follow the line, and a row longer than
// that goes out whole. Every fixed wait is Heartbeat::WaitDelayTicks, and
// starts only once what was sent has left the machine (Transport::
// DrainOutput), so that the run ends when the unit has had every byte. An HD
// run then waits for the unit's "KZPGM" and says so when it never comes.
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
    // How long the unit has to say it stored an HD picture ("KZPGM") once
    // the stream's last byte has left.
    static constexpr long kStoreReplyTicks = 400;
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
    // CANCEL Download: the run stops after the row being sent.
    void btn_download_Click();
    // The send of the selected slot without erase (diagnostics "Send Logo"),
    // or the text export.
    void PicToTQ(Purpose purpose = Purpose::Send);

    bool transferRunning() const;
    // The image the running send is storing; 0 when no run holds the line.
    int runSlot() const;
    // Line time still needed for what the run has put out, in seconds.
    qint64 secondsToGo() const;
    // Called at the end of every run, once LogoTransferRunning and
    // SuspendTraffic are released.
    void setRunEnded(std::function<void()> fn) { runEnded_ = std::move(fn); }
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
    void picToTQ(Purpose purpose, bool erase);
    bool guards(Run &run);
    bool erase(Run &run);
    void hdTransfer(Run &run);
    void sdTransfer(Run &run);
    void finishOwed(Run &run, bool withWaits);
    void send(const QByteArray &text);
    // Fixed waits count from when everything sent has left the machine.
    bool wait(long ticks, const std::function<void()> &eachRound = {});
    // Waits until the line has carried everything sent; false when it failed
    // or did not carry it in time (the run is then stopped by the loss).
    bool drainLine(Run &run);
    // After a whole HD stream: the unit's word that it stored the picture.
    void awaitStoreVerdict(Run &run);
    bool lineLost(Run &run);
    // A fixed wait that also ends when the line fails.
    bool waitOnLine(Run &run, long ticks);
    // The run stopped on a failed line: which image, that it was not stored,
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
    std::function<void()> runEnded_;
    Run *run_ = nullptr;
    bool closing_ = false;
};
