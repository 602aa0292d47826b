#pragma once
// What the operator is told after a logo send, from what went out on the
// line: the cancel, the lost line, the unit's word on the picture and its
// silence. Each text says what the unit's store holds, as far as the
// program can know it, and what to do.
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
};

// CANCEL Download stopped the run.
Text Cancelled(const Sent &s);
// The line failed under the run (reason as the port gave it).
Text LineLost(const Sent &s, const QString &reason);
// The unit's "KZPGM" on the last picture stream.
Text Stored(const SharedState::PictureStream &stream, int currentLogo);
// No word from the unit within `seconds` of the estimated end of the stream.
Text NoWord(int slot, long seconds);

} // namespace sendreport
