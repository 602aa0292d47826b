#include "hdsendend.h"

#include "logo/streams.h"

#include "core/sharedstate.h"
#include "link/heartbeat.h"
#include "link/linkcontext.h"
#include "link/sendreport.h"
#include "link/unitword.h"

void LogoTransfer::HdSendEnd::finish(bool withWaits)
{
    if (!run_.trailerOwed)
        return;
    if (withWaits)
        settleStop();
    run_.trailerOwed = false;
    t_.send(logo::HdStreamTrailer());
    if (!withWaits || !lineCarried())
        return;
    // After a cut, nothing is left to cancel: the unit's word is awaited.
    if (run_.cancelled)
        t_.hideCancelButton();
    if (run_.lost || t_.closing_ || !t_.ctx_.heartbeat)
        return;
    // The unit's word on the stream as it went out, whole or cut short, is
    // awaited alike: the unit's reply tolerance for the stream.
    const qint64 streamBytes = logo::HdStreamStart().size() + run_.rowBytes * run_.rowsSent
        + logo::HdStreamTrailer().size();
    const long ticks = unitword::ReplyTicks(streamBytes);
    sayWord(awaitWord(ticks), ticks);
}

void LogoTransfer::HdSendEnd::settleStop()
{
    if (t_.lineLost(run_)) {
        run_.cancelled = t_.DownloadAbort && run_.rowsSent < run_.rows;
        run_.stoppedByLoss = true; // said when the run ends
        return;
    }
    // A cancel after the last row went out stops nothing: the picture is
    // whole, and the unit's word on it is awaited as after any send.
    if (!t_.DownloadAbort || run_.rowsSent >= run_.rows)
        return;
    run_.cancelled = true;
    // Said now, ahead of the unit's word: the rows handed over (about a
    // second of line time) and the trailer go out next. Should the line not
    // carry them, this is taken back and the run says "at most" instead.
    const sendreport::Text said = sendreport::Cancelled(run_.sent());
    t_.showError(said.message, said.title);
}

bool LogoTransfer::HdSendEnd::lineCarried()
{
    // The rows handed over and the trailer must leave the machine first:
    // only then is the unit's word awaited.
    if (t_.wait(kHdEndWaitTicks) && !run_.lost)
        return true;
    if (run_.lost) {
        // The cancel's line claimed the rows reached the unit: it gives way
        // to "at most" those rows, said when the run ends.
        if (run_.cancelled)
            t_.ctx_.WithdrawError(sendreport::Cancelled(run_.sent()).message);
        run_.stoppedByLoss = true;
    }
    return false;
}

LogoTransfer::HdSendEnd::WordWait LogoTransfer::HdSendEnd::awaitWord(long ticks)
{
    SharedState &st = t_.st_;
    t_.status(QStringLiteral("Waiting for the unit's word on image %1").arg(run_.slot));
    // CANCEL (or Yes to quitting) while the unit's word on a whole picture
    // is awaited ends the wait; the word, should it come while the window
    // is open, is still shown by the reply interpreter. After a cancel that
    // cut the picture short, only quitting ends it.
    const auto cancelledWhole = [&] { return t_.DownloadAbort && !run_.cancelled; };
    t_.ctx_.heartbeat->WaitDelayTicks(ticks, [&] {
        return st.StoreVerdict != 0 || t_.closing_ || run_.quitting || cancelledWhole() || t_.lineLost(run_);
    });
    ticksLeft_ = st.DelayTicks;
    if (st.StoreVerdict != 0)
        return WordWait::Given;
    if (t_.closing_)
        return WordWait::Closing;
    if (run_.quitting && run_.cancelled)
        return WordWait::QuitAfterCut;
    if (cancelledWhole())
        return WordWait::CancelledWhole;
    if (run_.lost)
        return WordWait::LineLost;
    return WordWait::Silent;
}

void LogoTransfer::HdSendEnd::sayWord(WordWait how, long ticks)
{
    switch (how) {
    case WordWait::Given:        // the reply interpreter said it
    case WordWait::Closing:      // nobody is there to read it
    case WordWait::QuitAfterCut: // the cut was said; the program ends
        return;
    case WordWait::CancelledWhole: {
        // The word may still come: the note waits for it for the rest of
        // its time (the reply interpreter takes it back when it comes), then
        // says that it did not.
        const sendreport::Text said = sendreport::Cancelled(run_.sent());
        const sendreport::Text none = sendreport::NoWord(run_.slot, (ticks + 39) / 40);
        t_.ctx_.PostWaiting({said.message, said.title, MessageKind::Waiting}, cause::kStoreWord, ticksLeft_,
                            {none.message, none.title});
        return;
    }
    case WordWait::LineLost:
        run_.stoppedByLoss = true; // said when the run ends
        return;
    case WordWait::Silent: {
        // Should the word come after all, the reply interpreter takes this
        // back.
        const long seconds = (ticks + 39) / 40;
        const sendreport::Text said = run_.cancelled ? sendreport::NoWordOnCut(t_.st_.LastStream, seconds)
                                                     : sendreport::NoWord(run_.slot, seconds);
        t_.st_.LastStream.warning = said.message;
        t_.showError(said.message, said.title);
        return;
    }
    }
}
