#pragma once
// The question asked when the window is closed while a logo run holds the
// line: what quitting would do in the run's present phase.
#include "logo/logotransfer.h"

#include <QString>

// The text of the "Quit" question; empty when no run holds the line (the
// window then closes without asking). `seconds` is the run's line time to
// go (LogoTransfer::secondsToGo).
QString QuitQuestion(LogoTransfer::Phase phase, int slot, qint64 seconds);

// The "Quit" question while the unit sends a logo back (Get Logo): it goes
// on sending for about `seconds` whatever the program does.
QString UploadQuitQuestion(qint64 seconds);

// The same questions once the run they were about has ended while they were
// open: `phase` is the last phase the question spoke of.
QString EndedQuitQuestion(LogoTransfer::Phase phase, int slot);
QString UploadEndedQuitQuestion();
