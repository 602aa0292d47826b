// LogoTransfer on an SD unit: TAKE and the fade set aside, the two fields
// of rows at the line's pace, and (in finishOwed) the settings restored.
#include "logotransferrun.h"

#include "logo/streams.h"

#include "core/colour.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>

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
    // The unit counts the rows: a cancel does not stop them. A closing
    // window, or a line that stalls or fails, leaves the rest owed, and
    // finishOwed queues them ahead of the restore.
    const auto stopped = [&] { return closing_ || lineLost(run); };
    const int total = int(run.rowsOwed.size());
    for (int i = 0; i < total && !closing_; ++i) {
        if (i == total / 2)
            status(QStringLiteral("Sending Even Field"), true);
        if (!paceLine(run, stopped, run.rowsOwed.first().size()) && closing_)
            return;
        // A row the port did not take stays owed.
        if (!lineLost(run) && send(run.rowsOwed.first()))
            run.rowsOwed.removeFirst();
        const int inField = i % 32;
        setBar(double(inField) / 31.0 * 20.0 + (i < 32 ? 30.0 : 50.0));
        if (lineLost(run)) {
            run.stoppedByLoss = true;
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
