#pragma once
// What the operator is told after a logo send, from what went out on the
// line: the cancel, the lost line, the unit's word on the picture and its
// silence. Each text says what the program knows (the rows that went out,
// the erase), then what the unit says; it never claims what the unit's
// store holds unless the unit said so.
#include <QString>

#include "core/sharedstate.h"

namespace sendreport {

struct Text {
    QString message;
    QString title;
};

// What went out of one run: the erase, the stream's start ("    KZW"), and
// the picture rows written whole to the line in send order.
struct Sent {
    int slot = 0;
    bool eraseSent = false;
    bool streamStarted = false;
    int rowsSent = 0;
    int rows = 0;
    // CANCEL Download stopped the run.
    bool cancelled = false;
    // The program was asked to quit (Yes to quitting, or a signal from the
    // system): that, not CANCEL Download, stopped the run.
    bool quitting = false;
};

// CANCEL Download (or quitting) stopped the run: how many whole rows went out
// before the end of the picture, and whether the store was erased. After the
// last row it says that the picture went out whole, unconfirmed as yet.
Text Cancelled(const Sent &s);
// The line failed or stalled under the run (reason as the port gave it):
// at most the rows handed over went out.
Text LineLost(const Sent &s, const QString &reason);
// Added to LineLost for an SD run stopped in its field rows, which the unit
// still counts: the rest of them was queued ahead of the restore of TAKE
// and the fade rate, or could not be, and the restore was left out.
QString SdRowsAfterLoss(bool queued);
// The unit's "KZPGM" on the last picture stream.
Text Stored(const SharedState::PictureStream &stream, int currentLogo);
// The unit's "KZERR" on the last picture stream.
Text Refused(const SharedState::PictureStream &stream);
// No word from the unit within `seconds` of the estimated end of a whole
// stream.
Text NoWord(int slot, long seconds);
// The same after a stream cut short.
Text NoWordOnCut(const SharedState::PictureStream &stream, long seconds);

} // namespace sendreport
