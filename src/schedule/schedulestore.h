#pragma once
// The schedule's stored form: the six lists and the scheduler's trim, written
// whole by the schedule window's SAVE, and what start-up says of stored lists
// it could not read.
#include <QString>
#include <QStringList>

struct SharedState;
class SettingsStore;

namespace schedule {

// Writes S_Start, S_End, S_ON, S_OFF, S_Logo and S_Days for rows 0 to
// lastRow, then gsync_adjust, each whatever became of the one before. Sends
// nothing and shows nothing: returns what to tell the operator when a value
// was not written (the file, the reason and the values), else an empty text.
QString Save_Settings(const SharedState &state, SettingsStore &settings, int lastRow);

// The message for stored schedule lists replaced by their defaults;
// `replaced` holds one "<key> was \"<text>\"" per list, and `saved` says
// whether the defaults were written back. Empty when none was replaced.
QString ReplacedListsMessage(const QStringList &replaced, bool saved = true);
inline QString ReplacedListsTitle() { return QStringLiteral("Schedule Not Read!"); }

} // namespace schedule
