#pragma once
// The TAKE schedule's rules that need no window: the six stored lists (read
// and written), the time text of a step count, the schedule command for the
// HD unit, the activity rule of the local scheduler and the conflict rule.
//
// Times are counts of 15-second steps from midnight (0 = 00:00:00, 5759 =
// 23:59:45, 5760 = 24:00:00; -1 = Off). A row's days are a mask in
// SharedState::SchedDays: bit d set = the row runs on day d (0 Sunday ... 6
// Saturday).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

struct SharedState;

namespace schedule {

constexpr int kLastRow = 19;          // tblsiz
constexpr int kRows = kLastRow + 1;
constexpr long kEndOfDay = 5760;       // 24:00:00 in steps
constexpr int kCommandSize = 416;

// The lists in restore order: S_Start, S_End, S_ON, S_OFF, S_Logo, S_Days.
enum List { ListStart = 0, ListEnd, ListOnTime, ListRepeat, ListLogo, ListDays };
QString ListName(int which);

// The list rule: walks `text` entry by entry (each ended by a comma) and
// stores rows 0 to 19 of list `which`. S_Start, S_End, S_ON and S_OFF entries
// are read leniently (leading number, none reads 0); S_Logo and S_Days entries
// must be wholly a number. S_Days also sets each row's days from its mask.
// A failed entry leaves its row as it was and the walk goes on; a list that
// runs out of commas leaves the remaining rows as they were. Returns one
// description per failure (empty: all rows read).
QStringList ParseScheduleList(SharedState &state, int which, const QString &text);

// Rows 0 to lastRow as the stored list form: "v," for each, no blanks.
QString ListText(const std::array<long, 20> &values, int lastRow = kLastRow);
// The day mask of a row (bit 0 Sunday ... bit 6 Saturday, nothing above).
long DaysMask(const SharedState &state, int row);
bool RunsOn(const SharedState &state, int row, int day); // day 0 Sunday ... 6 Saturday

// The display form of a step count: "Off     " below 0, else "H:MM:SS ".
QString FormatSteps(long steps);

// The 416 bytes that send rows 0 to 19 to the HD unit.
QByteArray ScheduleCommand(const SharedState &state);

// Second t (0..86399) of day d (1 Sunday ... 7 Saturday).
struct DayTime {
    long t = 0;
    int d = 1;
    bool operator==(const DayTime &) const = default;
};

// The activity rule: row `row` keeps TAKE on at (t, d). A row with no logo
// (below 1), no start, no end, a T-ON or Repeat of 0, or not running on day d
// is never active.
bool RowActive(const SharedState &state, int row, DayTime at);
// The conflict rule: the activity rule with the on-time one step longer.
bool RowOnForConflict(const SharedState &state, int row, DayTime at);

// Logos 1 to 15 have a slot of their own in the main window (a Logo menu
// item, a slot button and a lamp); higher ones have none.
constexpr long kSlotsWithControls = 15;

// A logo the local scheduler runs: while the model is known, one the unit
// has a store for (1 to 4 on the HD unit, 1 to 31 on the 31-store model);
// while no model is known, any logo with a slot of its own (1 to 15), so
// that an SD unit, which never names its model, is still switched.
bool ScheduledLogoRuns(long logo, int unitModel);
// What the local scheduler tells when it skips a due row whose logo it does
// not run. `settingsPlace` names where TQ_Model is stored (the settings
// file, or the registry key on Windows).
QString SkippedRowMessage(int row, long start, long logo, int unitModel, const QString &settingsPlace);

// The moment a scheduler pass evaluates: the PC time (one reading) plus the
// trim in seconds, rounded to the whole second (halves to even), plus 8 s in
// the look-ahead pass, wrapped into the day before or after.
DayTime EvaluationTime(const QDateTime &now, long syncAdjust, bool lookAhead);

// What a conflict scan marks: per row, the days (0 Sunday ... 6 Saturday)
// on which it is on together with another row, and whether its logo is.
struct ConflictMarks {
    std::array<std::array<bool, 7>, kRows> day{};
    std::array<bool, kRows> logo{};
    bool operator==(const ConflictMarks &) const = default;
    bool any() const;
};
// Samples every 15-second step of the week 7 s into it.
ConflictMarks ScanConflicts(const SharedState &state, int lastRow = kLastRow);

} // namespace schedule
