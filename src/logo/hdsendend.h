#pragma once
// The end of an HD picture send, read in one place. Shared by the files of
// LogoTransfer only.
//
// Once the rows have stopped (every row sent, CANCEL Download, Yes to
// quitting or a signal, a closing window, a failed line), the end runs in
// this order:
//   1. What stopped the rows is settled. A cancel (or quitting) before the
//      last row is said at once: the rows that went out whole, the erase.
//   2. The trailer goes out: the unit is never left inside a picture.
//   3. The line carries the rows handed over and the trailer (the drain,
//      then a short wait). Should the port fail meanwhile, the cancel's line
//      gives way to what is known now: "at most" those rows, said when the
//      run ends (reportNotStored).
//   4. The unit's word on the stream, whole or cut short, is awaited (the
//      reply tolerance, unitword::ReplyTicks), and what came of it is said:
//      the word itself is the reply interpreter's to show; its silence,
//      CANCEL during the wait, or quitting are said here.
// A closing window gets step 2 only: the trailer is queued, nothing waits.
#include "logotransferrun.h"

class LogoTransfer::HdSendEnd
{
public:
    HdSendEnd(LogoTransfer &transfer, Run &run) : t_(transfer), run_(run) {}

    // Steps 1 to 4; without waits (a closing window) the trailer only.
    // Nothing when the trailer is not owed.
    void finish(bool withWaits);

private:
    // How the wait for the unit's word ended.
    enum class WordWait {
        Given,          // the unit said "KZPGM" or "KZERR"
        Silent,         // the wait ran out
        CancelledWhole, // CANCEL (or quitting) after the whole picture went out
        QuitAfterCut,   // quitting after a cut: the word is not awaited
        Closing,        // the window is closing
        LineLost,       // the port failed during the wait
    };

    void settleStop();
    bool lineCarried();
    WordWait awaitWord(long ticks);
    void sayWord(WordWait how, long ticks);

    LogoTransfer &t_;
    Run &run_;
    // What was left of the wait for the unit's word when it ended.
    long ticksLeft_ = 0;
};
