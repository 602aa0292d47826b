#pragma once
// The flags and values that several windows share. One instance is owned by
// the application and handed by reference to every part that needs it.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace logo {
struct Picture;
}

struct SharedState {
    // Traffic flags
    bool HoldCommands = false;        // nothing is sent (start-up, restore)
    bool SuspendTraffic = false;      // a transfer runs or the terminal is paused
    bool TerminalPaused = false;      // the terminal's Pause (part of SuspendTraffic)
    bool ResetPortBeforeSend = false; // close and reopen the port before the next send
    bool TerminalOpen = false;
    bool KeepSendLogoMenu = false;
    bool PanelLocked = false;
    // A logo transfer (erase, picture rows, trailer or restore) holds the
    // line: every other sender refuses rather than splice bytes into it.
    // Unlike SuspendTraffic (also the terminal's Pause) it means only this.
    bool LogoTransferRunning = false;

    // Link
    bool LinkReady = false;
    bool CmdBusy = false;
    bool UpdatingFromUnit = false;
    bool ComRescanRequest = false;
    bool SDUploadMode = false;
    bool HDUploadMode = false;
    bool EraseDone = false;
    // The unit's word on the last HD picture stream: 0 none yet, 1 stored
    // ("KZPGM"), 2 refused ("KZERR"). Cleared when a stream starts.
    int StoreVerdict = 0;
    // The last HD picture stream as it went to the line, so that the unit's
    // word on it is read for what the unit got: which image, how many rows
    // the picture has and how many went out whole (in send order; a cancel
    // or a lost line cuts the stream short). `Warning` is what the panel was
    // told when the unit's word did not come in time: the word, when it
    // comes after all, replaces it. `erased`: the store was erased before
    // the stream; `rowsAtMost`: the line stalled or failed under the stream,
    // so no more than `rowsSent` rows reached the unit, perhaps fewer. Once
    // the unit's word on it has been taken, the stream is forgotten (slot 0).
    struct PictureStream {
        int slot = 0; // 0: no stream sent yet
        int rows = 0;
        int rowsSent = 0;
        bool whole() const { return rowsSent >= rows; }
        QString warning;
        bool erased = false;
        bool rowsAtMost = false;
    };
    PictureStream LastStream;
    // A word the unit owes on a command that went out ("KZTIM" on the timing
    // schedule, "KZCLK" on the clock set; see link/unitword.h): `ticks` left
    // to wait (0: none awaited) of `waited` in all, and `warning`, what the
    // panel was told when the wait ran out, taken back should the word come.
    struct AwaitedWord {
        long ticks = 0;
        long waited = 0;
        QString warning;
    };
    AwaitedWord AwaitedSchedule;
    AwaitedWord AwaitedClock;
    int CommPortNo = 0;
    int SkipComPort = -1;

    // Tick counters the heartbeat counts down
    long DelayTicks = 0;
    long ReplyQuietTicks = 0;
    long DragThrottleTicks = 0;
    long LinkIdleTicks = 0;
    long CopyrightTicks = 0;
    long UploadRxCount = 0;

    // Unit and logo
    int UnitModel = 0;
    bool HDUnit = false;
    int CurrentLogo = 1;
    int LogoLines = 64;
    long PlatformId = 2;

    // Prompt dialog hand-over
    QString DialogQuestion;
    QString DialogAnswer;
    // What the prompt's box starts with (null: its own "Hello") and the
    // prompt's width in twips (0: its own); both are used once.
    QString DialogInput;
    int DialogWidthTwips = 0;

    // Schedule table (20 rows, tblsiz = last index)
    static constexpr int tblsiz = 19;
    std::array<long, 20> SchedStart{};
    std::array<long, 20> SchedEnd{};
    std::array<long, 20> SchedOnTime{};
    std::array<long, 20> SchedRepeat{};
    std::array<long, 20> SchedLogo{};
    std::array<long, 20> SchedDays{}; // per row: bit d set = runs on day d (0 Sunday .. 6 Saturday)
    std::array<long, 20> SchedDaysMask{};
    std::array<bool, 20> SchedTakeOn{};
    // The six schedule lists as restored at start-up (S_Start, S_End, S_ON,
    // S_OFF, S_Logo, S_Days), kept for the schedule's own list rule.
    std::array<QString, 6> ScheduleListText{};
    QString DstSpringRule;
    QString DstFallRule;

    // Per-slot logo files (slots 0..31): the file last read into the slot and
    // the path remembered for it.
    std::array<QString, 32> LogoFile{};
    std::array<QString, 32> BmpPath{};
    // The picture last accepted into each slot, parsed once; null while the
    // slot is empty. The HD send encodes from here, not from the file.
    std::array<std::shared_ptr<const logo::Picture>, 32> LogoPicture{};
    // Each slot's SD picture: 2048 bytes, 32 per row, bottom row first, the
    // file's bits (palette not applied). A 32-row picture fills the first 1024
    // and leaves the rest as they were.
    std::array<QByteArray, 33> LogoData = [] {
        std::array<QByteArray, 33> a;
        a.fill(QByteArray(2048, '\0'));
        return a;
    }();

    // The last picture accepted (into any slot): what the send sizes by.
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    int32_t ImageDataBytes = 0;
    // Image parameters shown on lblImageSettings; only 5 and 6 change.
    std::array<int32_t, 21> ImageParams{};

    // Window-wide values restored at start-up and kept by their owners
    bool PreviewIntensity = false;
    bool PreviewMix = false;
    bool PreviewFade = false;
    bool SchedulerRunning = false;
    bool ScheduleLocked = false;
    long TransparentKey = 0;
    long ColorKeyR = 0;
    long ColorKeyG = 0;
    long ColorKeyB = 0;
    long OneBitR = 0;
    long OneBitG = 0;
    long OneBitB = 0;
    long GpiType = 0;
    long GpiMode = 0;
    long SyncAdjust = 0;
    long ClockAdjust = 0;
    bool ClockSliderVisible = false;
    bool SyncSliderVisible = false;
};

// Store count: slots that can be chosen for a model.
inline int StoreCount(int unitModel)
{
    if (unitModel == 5)
        return 4;
    return unitModel > 0 ? unitModel : 0;
}
