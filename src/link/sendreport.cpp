/*
 * Composes the title and message that tell the operator how a picture send ended: stopped by a
 * cancel or a quit, cut off by a lost line, stored or refused by the unit, or never confirmed.
 * Each function works only from a Sent record or the stored PictureStream, so its wording turns on
 * whether the stream had started, how many rows went out and whether the slot was erased first.
 * Nothing here sends or changes state.
 */
#include "sendreport.h"

namespace sendreport {

namespace {

const QString kAborted = QStringLiteral("Download aborted by user.");
const QString kQuitStop = QStringLiteral("The send was stopped because the program was asked to quit.");
const QString kIncomplete = QStringLiteral("Task incomplete");

// With 0 of 64 rows sent this gives "none of the picture's 64 rows"; with 20 it gives "the first
// 20 of 64 rows", or "at most the first 20 of 64 rows" when atMost is set.
QString rowsHeld(int rowsSent, int rows, bool atMost = false)
{
    if (rowsSent <= 0)
        return QStringLiteral("none of the picture's %1 rows").arg(rows);
    return (atMost ? QStringLiteral("at most the first %1 of %2 rows") : QStringLiteral("the first %1 of %2 rows"))
        .arg(rowsSent)
        .arg(rows);
}

// A stream with no slot (0 or below) never counts as cut, whatever its rows.
bool cut(const SharedState::PictureStream &stream)
{
    return stream.slot > 0 && !stream.whole();
}

// What stopped the run, said first.
QString stoppedBy(const Sent &s)
{
    // Quitting takes precedence over the operator's cancel in the opening words.
    return s.quitting ? kQuitStop : kAborted;
}

} // namespace

// Three cases: before the stream started only the stop reason, with a resend warning if the slot
// was already erased; once every row went out, a "Note!" that the stop came while confirmation was
// awaited; otherwise how many rows went out and whether the store was erased.
Text Cancelled(const Sent &s)
{
    const QString title = QStringLiteral("PicToTQ");
    const QString aborted = stoppedBy(s);
    if (!s.streamStarted) {
        if (!s.eraseSent)
            return {aborted, title};
        // The operator must know that the unit no longer holds the old logo.
        return {aborted + QStringLiteral(" Image %1 was erased and nothing was stored: send the logo again.").arg(s.slot),
                title};
    }
    // rowsSent at or above rows means the whole picture had gone out, so this is a note rather
    // than an abort.
    if (s.rowsSent >= s.rows)
        return {(s.quitting ? QStringLiteral("The program was asked to quit after")
                            : QStringLiteral("CANCEL Download came after"))
                    + QStringLiteral(" image %1 had gone out whole; the unit had not yet confirmed that it stored it.")
                          .arg(s.slot),
                QStringLiteral("Note!")};
    QString text = s.rowsSent <= 0
        ? QStringLiteral(" None of the %1 rows of image %2 went out before the end of the picture.")
              .arg(s.rows)
              .arg(s.slot)
        : QStringLiteral(" The first %1 of the %2 rows of image %3 went out, whole, before the end of the picture.")
              .arg(s.rowsSent)
              .arg(s.rows)
              .arg(s.slot);
    if (s.eraseSent)
        text += QStringLiteral(" The unit's store for image %1 was erased before the send.").arg(s.slot);
    return {aborted + text, title};
}

Text LineLost(const Sent &s, const QString &reason)
{
    const QString n = QString::number(s.slot);
    // The stop wording leads only when the send had also been cancelled; every outcome here
    // carries the "Task incomplete" title.
    const QString aborted = s.cancelled ? stoppedBy(s) + QLatin1Char(' ') : QString();
    QString text;
    if (!s.streamStarted) {
        text = aborted + QStringLiteral("Image ") + n + QStringLiteral(" was not stored: the line to the unit failed (")
            + reason + QStringLiteral(").");
        if (s.eraseSent)
            return {text + QStringLiteral(" The unit's store for image ") + n
                        + QStringLiteral(" was erased: send the logo again once the unit is connected."),
                    kIncomplete};
        return {text + QStringLiteral(" Send the logo again once the unit is connected."), kIncomplete};
    }
    // Once the stream had started the row count is given as an upper bound, "at most" rowsSent of
    // rows.
    text = aborted
        + QStringLiteral("Image %1 was not stored whole: the line to the unit failed (%2) after at most %3 of its %4 "
                         "rows had gone out.")
              .arg(n, reason)
              .arg(s.rowsSent)
              .arg(s.rows);
    if (s.eraseSent)
        return {text + QStringLiteral(" The unit's store for image ") + n
                    + QStringLiteral(" was erased and holds at most those rows: send the logo again once the unit is "
                                     "connected."),
                kIncomplete};
    return {text + QStringLiteral(" Send the logo again once the unit is connected."), kIncomplete};
}

// queued picks between saying the remaining rows wait ahead of the TAKE and fade-rate restore, and
// telling the operator to cycle the unit's power because those were not restored.
QString SdRowsAfterLoss(bool queued)
{
    if (queued)
        return QStringLiteral(" The rest of the picture is queued for the unit ahead of the restore of TAKE and the "
                              "fade rate.");
    return QStringLiteral(" TAKE and the fade rate were not restored, so that the unit does not take them as picture "
                          "bytes: cycle the power on the unit.");
}

Text Stored(const SharedState::PictureStream &stream, int currentLogo)
{
    // A stream with no slot of its own takes the current logo's number for the message.
    const int slot = stream.slot > 0 ? stream.slot : currentLogo;
    if (!cut(stream))
        return {QStringLiteral("Image %1 has been downloaded and saved.").arg(slot), QStringLiteral("Task Done")};
    return {QStringLiteral("Image %1 was cut short: the unit stored the part it got, %2. Send the logo again.")
                .arg(slot)
                .arg(rowsHeld(stream.rowsSent, stream.rows, stream.rowsAtMost)),
            kIncomplete};
}

Text Refused(const SharedState::PictureStream &stream)
{
    // A stream that is not cut gets only the general transfer error; a cut one names its slot.
    if (!cut(stream))
        return {QStringLiteral("A file transfer error has occured."), kIncomplete};
    QString text = QStringLiteral("Image %1 was cut short and the unit refused it (\"KZERR\")").arg(stream.slot);
    // Erased before the stream and refused: the store is empty. Without the
    // erase the unit did not say what the store holds.
    if (stream.erased)
        text += QStringLiteral(": store %1 holds no logo").arg(stream.slot);
    return {text + QStringLiteral(". Send the logo again."), kIncomplete};
}

// For a picture that went out whole with no "KZPGM" within seconds; a cut stream uses NoWordOnCut
// instead.
Text NoWord(int slot, long seconds)
{
    return {QStringLiteral("Image %1 went out whole, but the unit did not confirm that it stored it (no \"KZPGM\" "
                           "within %2 s). Check the unit, then send the logo again.")
                .arg(slot)
                .arg(seconds),
            kIncomplete};
}

// seconds is the wait that passed with neither "KZPGM" nor "KZERR" for a cut stream.
Text NoWordOnCut(const SharedState::PictureStream &stream, long seconds)
{
    return {QStringLiteral("Image %1 was cut short, and the unit did not say what it kept (no \"KZPGM\" or \"KZERR\" "
                           "within %2 s). Send the logo again.")
                .arg(stream.slot)
                .arg(seconds),
            kIncomplete};
}

} // namespace sendreport
