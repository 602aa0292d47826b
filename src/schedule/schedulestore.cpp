/*
 * Writes the schedule's stored form and builds the start-up message for stored lists replaced by
 * their defaults. Save_Settings turns each row's days into a mask, builds the text of the six
 * lists and the trim, then writes every key in turn inside a Quiet scope. It gathers the keys that
 * were not written, with one failure reason, into a single text for the caller to show;
 * ReplacedListsMessage only builds wording.
 */
#include "schedulestore.h"

#include "schedulerules.h"

#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QStringList>

namespace schedule {

QString Save_Settings(const SharedState &state, SettingsStore &settings, int lastRow)
{
    // A lastRow of -1 writes empty lists; anything above 19 becomes 19, which keeps the masks
    // index in range.
    lastRow = qBound(-1, lastRow, kLastRow);
    // Rows above lastRow stay 0, and ListText reads no further than lastRow.
    std::array<long, 20> masks{};
    for (int row = 0; row <= lastRow; ++row)
        masks[row] = DaysMask(state, row);
    const std::pair<QString, QString> values[] = {
        {ListName(ListStart), ListText(state.SchedStart, lastRow)},
        {ListName(ListEnd), ListText(state.SchedEnd, lastRow)},
        {ListName(ListOnTime), ListText(state.SchedOnTime, lastRow)},
        {ListName(ListRepeat), ListText(state.SchedRepeat, lastRow)},
        {ListName(ListLogo), ListText(state.SchedLogo, lastRow)},
        {ListName(ListDays), ListText(masks, lastRow)},
        {QStringLiteral("gsync_adjust"), numtext::Plain(state.SyncAdjust)},
    };
    // The caller tells the operator, in one box.
    SettingsStore::Quiet quiet(settings);
    QStringList notWritten;
    QString cause;
    // A failed key does not stop the walk. When two keys fail, both are named, but cause holds
    // only the later one's reason.
    for (const auto &[key, text] : values) {
        if (!settings.saveChecked(key, text)) {
            notWritten << key;
            cause = settings.lastFailure();
        }
    }
    if (notWritten.isEmpty())
        return {};
    return QStringLiteral("The schedule was not saved: %1. Not written: %2. The edits stay in force until "
                          "Tavrix ends; make the file and its folder writable, then press SAVE again.")
        .arg(cause, notWritten.join(QStringLiteral(", ")));
}

QString ReplacedListsMessage(const QStringList &replaced, bool saved)
{
    if (replaced.isEmpty())
        return {};
    // The count picks singular or plural wording throughout, and `saved` says whether the defaults
    // reached the store.
    const bool one = replaced.size() == 1;
    return (one ? QStringLiteral("This stored schedule list is") : QStringLiteral("These stored schedule lists are"))
        + QStringLiteral(" too short to hold the 20 schedule rows: ") + replaced.join(QStringLiteral(", "))
        + (one ? QStringLiteral(". Tavrix replaced it with its default") : QStringLiteral(". Tavrix replaced each with its default"))
        + (saved ? QStringLiteral(" and saved that") : QStringLiteral(" for this run, but could not save that"))
        + (one ? QStringLiteral("; with the default") : QStringLiteral("; with the defaults"))
        + QStringLiteral(" no schedule row runs. Set the rows again in Schedule View and press SAVE.");
}

} // namespace schedule
