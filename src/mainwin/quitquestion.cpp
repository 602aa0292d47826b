/*
 * Builds the text of each Quit question from a run's phase, image slot and seconds to go, one
 * wording per phase. It also builds the texts shown once that run has ended while its question is
 * still open. The quitter asks with these texts and refreshes an open question from them.
 */
#include "quitquestion.h"

#include <QtGlobal>

QString QuitQuestion(LogoTransfer::Phase phase, int slot, qint64 seconds)
{
    using Phase = LogoTransfer::Phase;
    switch (phase) {
    case Phase::None:
        return QString();
    case Phase::HdRows:
        // Rows are still to go: never "about 0 s".
        return QStringLiteral("A logo is being sent to the unit: image %1, about %2 s to go. Stop the send and quit?")
            .arg(slot)
            .arg(qMax<qint64>(1, seconds));
    case Phase::HdStopping:
        return QStringLiteral("The send of image %1 has been stopped and is ending. Quit when it has ended?").arg(slot);
    case Phase::AwaitingWord:
        return QStringLiteral("All of image %1 has been sent; the unit has not yet said that it stored it. "
                              "Quit without waiting for its word?")
            .arg(slot);
    case Phase::SdRun:
        return QStringLiteral("A logo is being sent to the unit: image %1. The send cannot be stopped part-way and "
                              "ends in a few seconds. Quit when it has ended?")
            .arg(slot);
    case Phase::TextExport:
        return QStringLiteral("The text file of image %1 is being written; nothing is sent to the unit. "
                              "Quit when it is written?")
            .arg(slot);
    }
    // Reached only by a phase value outside the listed ones; the empty text then means no
    // question, as for None.
    return QString();
}

QString UploadQuitQuestion(qint64 seconds)
{
    // The same 1 s floor as the HD rows case, so no time left still reads as about 1 s.
    return QStringLiteral("The unit is sending a logo back (Get Logo). It goes on sending for about %1 s whatever "
                          "Tavrix does, and Tavrix started again finds the unit only once it has ended. Quit "
                          "anyway?")
        .arg(qMax<qint64>(1, seconds));
}

// Every phase but the text export, an HD stop or a wait for the unit's word among them, is told as
// a send that has ended.
QString EndedQuitQuestion(LogoTransfer::Phase phase, int slot)
{
    // What the run came to is in the message panel.
    if (phase == LogoTransfer::Phase::TextExport)
        return QStringLiteral("The text export of image %1 has ended. Quit?").arg(slot);
    return QStringLiteral("The send of image %1 has ended. Quit?").arg(slot);
}

QString UploadEndedQuitQuestion()
{
    return QStringLiteral("The logo upload (Get Logo) has ended. Quit?");
}
