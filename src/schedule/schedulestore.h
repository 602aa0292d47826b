#pragma once
// The schedule's stored form: the six lists and the scheduler's trim, written
// whole by the schedule window's SAVE.
#include <QString>

struct SharedState;
class SettingsStore;

namespace schedule {

// Writes S_Start, S_End, S_ON, S_OFF, S_Logo and S_Days for rows 0 to
// lastRow, then gsync_adjust, each whatever became of the one before. Sends
// nothing and shows nothing: returns what to tell the operator when a value
// was not written (the file, the reason and the values), else an empty text.
QString Save_Settings(const SharedState &state, SettingsStore &settings, int lastRow);

} // namespace schedule
