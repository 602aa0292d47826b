#pragma once
// The flags and values that several windows share. One instance is owned by
// the application and handed by reference to every part that needs it.
#include <QString>
#include <array>

struct SharedState {
    // Traffic flags
    bool HoldCommands = false;        // nothing is sent (start-up, restore)
    bool SuspendTraffic = false;      // a transfer runs or the terminal is paused
    bool ResetPortBeforeSend = false; // close and reopen the port before the next send
    bool TerminalOpen = false;
    bool KeepSendLogoMenu = false;
    bool PanelLocked = false;

    // Link
    bool LinkReady = false;
    bool CmdBusy = false;
    bool UpdatingFromUnit = false;
    bool ComRescanRequest = false;
    bool SDUploadMode = false;
    bool HDUploadMode = false;
    bool EraseDone = false;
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

    // Schedule table (20 rows, tblsiz = last index)
    static constexpr int tblsiz = 19;
    std::array<long, 20> SchedStart{};
    std::array<long, 20> SchedEnd{};
    std::array<long, 20> SchedOnTime{};
    std::array<long, 20> SchedRepeat{};
    std::array<long, 20> SchedLogo{};
    std::array<long, 20> SchedDays{};
    std::array<long, 20> SchedDaysMask{};
};

// Store count: slots that can be chosen for a model.
inline int StoreCount(int unitModel)
{
    if (unitModel == 5)
        return 4;
    return unitModel > 0 ? unitModel : 0;
}
