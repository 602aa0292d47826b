#include "sendreport.h"

namespace sendreport {

namespace {

const QString kAborted = QStringLiteral("Download aborted by user.");

QString rowsHeld(int rowsSent, int rows)
{
    if (rowsSent <= 0)
        return QStringLiteral("none of the picture's %1 rows").arg(rows);
    return QStringLiteral("the first %1 of %2 rows").arg(rowsSent).arg(rows);
}

} // namespace

Text Cancelled(const Sent &s)
{
    const QString title = QStringLiteral("PicToTQ");
    if (!s.streamStarted) {
        if (!s.eraseSent)
            return {kAborted, title};
        // The operator must know that the unit no longer holds the old logo.
        return {kAborted + QStringLiteral(" Image %1 was erased and nothing was stored: send the logo again.").arg(s.slot),
                title};
    }
    if (s.rowsSent >= s.rows)
        return {QStringLiteral("CANCEL Download came after the last row of image %1 had gone out: the picture went "
                               "to the unit whole.")
                    .arg(s.slot),
                QStringLiteral("Note!")};
    return {kAborted + QStringLiteral(" The unit's store for image %1 now holds %2: send the logo again.")
                           .arg(s.slot)
                           .arg(rowsHeld(s.rowsSent, s.rows)),
            title};
}

Text LineLost(const Sent &s, const QString &reason)
{
    const QString title = QStringLiteral("Task incomplete");
    const QString n = QString::number(s.slot);
    QString text;
    if (!s.streamStarted) {
        text = QStringLiteral("Image ") + n + QStringLiteral(" was not stored: the line to the unit failed (") + reason
            + QStringLiteral(").");
        if (s.eraseSent)
            return {text + QStringLiteral(" The unit's store for image ") + n
                        + QStringLiteral(" was erased: send the logo again once the unit is connected."),
                    title};
        return {text + QStringLiteral(" Send the logo again once the unit is connected."), title};
    }
    text = QStringLiteral("Image %1 was not stored whole: the line to the unit failed (%2) after at most %3 of its %4 "
                          "rows had gone out.")
               .arg(n, reason)
               .arg(s.rowsSent)
               .arg(s.rows);
    if (s.eraseSent)
        return {text + QStringLiteral(" The unit's store for image ") + n
                    + QStringLiteral(" was erased and holds at most those rows: send the logo again once the unit is "
                                     "connected."),
                title};
    return {text + QStringLiteral(" Send the logo again once the unit is connected."), title};
}

Text Stored(const SharedState::PictureStream &stream, int currentLogo)
{
    const int slot = stream.slot > 0 ? stream.slot : currentLogo;
    if (stream.slot <= 0 || stream.whole())
        return {QStringLiteral("Image %1 has been downloaded and saved.").arg(slot), QStringLiteral("Task Done")};
    return {QStringLiteral("Image %1 was cut short: the unit stored the part it got, %2. Send the logo again.")
                .arg(slot)
                .arg(rowsHeld(stream.rowsSent, stream.rows)),
            QStringLiteral("Task incomplete")};
}

Text NoWord(int slot, long seconds)
{
    return {QStringLiteral("Image %1 went out whole, but the unit did not confirm that it stored it (no \"KZPGM\" "
                           "within %2 s). Check the unit, then send the logo again.")
                .arg(slot)
                .arg(seconds),
            QStringLiteral("Task incomplete")};
}

} // namespace sendreport
