/*
 * Reads, converts and serialises the schedule table held in SharedState, and decides when each row
 * is on. Stored comma lists are parsed entry by entry into the per-field arrays; the day list also
 * sets bits in SchedDays, which RunsOn, DaysMask and the unit command then read. Times count in
 * 15-second steps: a row is on from 15×Start up to 15×End, for OnTime steps out of every Repeat
 * steps. EvaluationTime turns one clock reading into the day and second the rules test, and
 * ScanConflicts samples a whole week to mark rows that are on together.
 */
#include "schedulerules.h"

#include "core/numtext.h"
#include "core/sharedstate.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace schedule {

namespace {

constexpr long kSecondsPerDay = 86400;

// Any list number not matched above reaches the days mask array; ParseScheduleList rejects numbers
// outside 0 to ListDays before calling this.
std::array<long, 20> &ArrayOf(SharedState &s, int which)
{
    switch (which) {
    case ListStart: return s.SchedStart;
    case ListEnd: return s.SchedEnd;
    case ListOnTime: return s.SchedOnTime;
    case ListRepeat: return s.SchedRepeat;
    case ListLogo: return s.SchedLogo;
    default: return s.SchedDaysMask;
    }
}

// NaN, infinities and values outside the 32-bit signed range give no value, so a huge entry such
// as 3e9 is reported as unusable rather than wrapped.
std::optional<long> Fit32(double rounded)
{
    if (!std::isfinite(rounded) || rounded > double(std::numeric_limits<int32_t>::max())
        || rounded < double(std::numeric_limits<int32_t>::min()))
        return std::nullopt;
    return long(rounded);
}

// The entry's leading number; no number reads 0.
std::optional<long> LenientEntry(const QString &entry)
{
    return Fit32(numtext::RoundHalfEven(numtext::ReadNumber(entry)));
}

// The entry must be wholly a number; blanks around it are allowed.
std::optional<long> StrictEntry(const QString &entry)
{
    const std::optional<double> v = numtext::WholeNumber(entry);
    if (!v)
        return std::nullopt;
    return Fit32(numtext::RoundHalfEven(*v));
}

// A row's fields widened so that no product of a stored value can overflow.
struct Row {
    int64_t start, end, onTime, repeat, logo;
};

Row RowOf(const SharedState &s, int row)
{
    return {s.SchedStart[row], s.SchedEnd[row], s.SchedOnTime[row], s.SchedRepeat[row], s.SchedLogo[row]};
}

// extraSteps widens each on window by that many steps; RowActive passes 0 and the conflict check
// passes 1.
bool OnAt(const SharedState &s, int row, DayTime at, int64_t extraSteps)
{
    if (row < 0 || row > kLastRow || at.d < 1 || at.d > 7)
        return false;
    const Row r = RowOf(s, row);
    // A logo below 1, Start -1, or a zero Repeat or OnTime means the row never runs; the zero
    // Repeat check also keeps the remainder below from dividing by zero.
    if (r.logo < 1 || r.start == -1 || r.repeat == 0 || r.onTime == 0)
        return false;
    // at.d counts Sunday as 1, while the day bits count Sunday as 0.
    if (!RunsOn(s, row, at.d - 1))
        return false;
    const int64_t t = at.t;
    // End is exclusive: at t equal to 15×End the row is already off.
    if (!(15 * r.start <= t && t < 15 * r.end))
        return false;
    // t - 15 x Start is not negative here, so the remainder is not either.
    return (t - 15 * r.start) % (15 * r.repeat) < 15 * (r.onTime + extraSteps);
}

} // namespace

QString ListName(int which)
{
    static const char *const names[6] = {"S_Start", "S_End", "S_ON", "S_OFF", "S_Logo", "S_Days"};
    // A list number outside 0 to 5 gives an empty name.
    return (which >= 0 && which < 6) ? QLatin1String(names[which]) : QString();
}

QStringList ParseScheduleList(SharedState &state, int which, const QString &text)
{
    QStringList failures;
    if (which < 0 || which > ListDays)
        return {QStringLiteral("No schedule list number %1").arg(which)};
    const QString name = ListName(which);
    std::array<long, 20> &target = ArrayOf(state, which);
    // Logo and day entries must be wholly numeric; the time lists accept an entry's leading
    // number.
    const bool strict = which == ListLogo || which == ListDays;

    qsizetype p = 0;
    int reached = 0; // rows the list holds an entry for
    for (int row = 0; row <= kLastRow; ++row) {
        // Every entry, the last one included, must end with a comma. Example: "1,2,3" fills rows 1
        // and 2, and row 3 finds no comma, so rows 3 to 20 are reported unset.
        const qsizetype comma = text.indexOf(QLatin1Char(','), p);
        if (comma < 0) {
            failures << QStringLiteral("The stored list %1 ends after %2 of its 20 entries; rows %3 to 20 are left "
                                       "unset. Set them in the schedule window and press SAVE.")
                            .arg(name)
                            .arg(row)
                            .arg(row + 1);
            break;
        }
        const QString entry = text.mid(p, comma - p);
        p = comma + 1;
        reached = row + 1;
        const std::optional<long> v = strict ? StrictEntry(entry) : LenientEntry(entry);
        if (!v) {
            // A day mask that cannot be read stays "every day" (see below).
            const QString kept = which == ListDays ? QStringLiteral("the row runs on every day of the week")
                                                   : QStringLiteral("the row is left unset");
            failures << QStringLiteral("The stored list %1 holds \"%2\" for row %3, which is not a usable number; "
                                       "%4. Set it in the schedule window and press SAVE.")
                            .arg(name, entry)
                            .arg(row + 1)
                            .arg(kept);
            // The row's stored value is not touched here, so it keeps whatever the array held
            // before the call.
            continue;
        }
        target[row] = *v;
    }

    // Bits are only added to SchedDays here, never cleared, so bits already set stay set; a mask
    // of -1 sets all seven days.
    if (which == ListDays) {
        // A failed entry keeps the reset mask -1 and so runs every day; a row
        // the list holds no entry for runs on none.
        for (int row = 0; row < reached; ++row) {
            const long mask = state.SchedDaysMask[row];
            for (int d = 0; d <= 6; ++d)
                if ((mask & (1L << d)) != 0)
                    state.SchedDays[row] |= (1L << d);
        }
    }
    return failures;
}

QString ListText(const std::array<long, 20> &values, int lastRow)
{
    QString text;
    for (int row = 0; row <= lastRow && row < int(values.size()); ++row)
        text += numtext::Plain(values[row]) + QLatin1Char(',');
    return text;
}

bool RunsOn(const SharedState &state, int row, int day)
{
    if (row < 0 || row > kLastRow || day < 0 || day > 6)
        return false;
    return (state.SchedDays[row] & (1L << day)) != 0;
}

long DaysMask(const SharedState &state, int row)
{
    long mask = 0;
    for (int d = 0; d <= 6; ++d)
        if (RunsOn(state, row, d))
            mask += 1L << d;
    return mask;
}

QString FormatSteps(long steps)
{
    // A negative step count, such as the unset Start -1, shows as "Off" padded with spaces.
    if (steps < 0)
        return QStringLiteral("Off     ");
    // Example: 245 steps are 3675 seconds, which is 1 hour, 1 minute and 15 seconds.
    const int64_t s = int64_t(steps) * 15;
    return numtext::HmsText(long(s / 3600), long((s % 3600) / 60), long(s % 60)) + QLatin1Char(' ');
}

QByteArray ScheduleCommand(const SharedState &state)
{
    // The command starts with five spaces and "KZT". Each time value follows as two tagged bytes,
    // high then low byte of its lower 16 bits; for example, Start 300 (0x012C) gives 0, 0x01, 0,
    // 0x2C.
    QByteArray out("     KZT");
    out.reserve(kCommandSize);
    const auto timeBlock = [&](char tag, const std::array<long, 20> &values) {
        for (int row = 0; row <= kLastRow; ++row) {
            const uint32_t v = uint32_t(values[row]);
            out += tag;
            out += char((v >> 8) & 0xFF);
            out += tag;
            out += char(v & 0xFF);
        }
    };
    timeBlock(0, state.SchedStart);
    timeBlock(1, state.SchedEnd);
    timeBlock(2, state.SchedOnTime);
    timeBlock(3, state.SchedRepeat);
    for (int row = 0; row <= kLastRow; ++row) {
        out += char(4);
        // A logo goes out as its low byte only, and each day mask as its seven day bits.
        out += char(uint32_t(state.SchedLogo[row]) & 0xFF);
    }
    for (int row = 0; row <= kLastRow; ++row) {
        out += char(5);
        out += char(DaysMask(state, row));
    }
    // The command ends with four 0xFF bytes and four spaces.
    out += QByteArray(4, char(0xFF));
    out += QByteArray(4, ' ');
    return out;
}

bool RowActive(const SharedState &state, int row, DayTime at)
{
    return OnAt(state, row, at, 0);
}

bool RowOnForConflict(const SharedState &state, int row, DayTime at)
{
    return OnAt(state, row, at, 1);
}

bool ScheduledLogoRuns(long logo, int unitModel)
{
    const int stores = StoreCount(unitModel);
    // An unknown model (a store count below 1) allows only logos 1 to kSlotsWithControls.
    return logo >= 1 && logo <= (stores > 0 ? long(stores) : kSlotsWithControls);
}

QString SkippedRowMessage(int row, long start, long logo, int unitModel, const QString &settingsPlace)
{
    const QString which = QStringLiteral("Schedule row %1 (START %2, LOGO %3)")
                              .arg(numtext::Plain(row + 1), FormatSteps(start).trimmed(), numtext::Plain(logo));
    // An SD unit never reports its model: only the stored TQ_Model tells it.
    const QString setModel =
        QStringLiteral("An SD unit does not report its model: close Tavrix, set TQ_Model in %1 to the unit's "
                       "number of logo stores (1, 3, 4, 7, 15 or 31; 5 is the HD unit QNDL, which names itself "
                       "once the link is up), then start Tavrix again.")
            .arg(settingsPlace);
    const int stores = StoreCount(unitModel);
    if (stores < 1)
        return which
            + QStringLiteral(" was skipped: the unit's model is not known, and without it only logos 1 to %1 are "
                             "run. Nothing was sent for this row. ")
                  .arg(numtext::Plain(kSlotsWithControls))
            + setModel;
    const QString range = stores == 1 ? QStringLiteral("1") : QStringLiteral("1 to ") + numtext::Plain(stores);
    QString text = which
        + QStringLiteral(" was skipped: the unit has no logo store %1 (its stores are %2). Nothing was sent for "
                         "this row; choose a logo from %2 for it in Schedule View.")
              .arg(numtext::Plain(logo), range);
    // The stores of an SD model are only what TQ_Model says.
    if (unitModel != 5)
        text += QStringLiteral(" If the unit has more stores than that, the stored model is wrong. ") + setModel;
    return text;
}

DayTime EvaluationTime(const QDateTime &now, long syncAdjust, bool lookAhead)
{
    const QDate date = now.date();
    // Qt counts Monday as 1 and Sunday as 7; the %7+1 turns this into Sunday 1, Monday 2 and so on
    // to Saturday 7. An invalid date counts as Sunday.
    int d = date.isValid() ? date.dayOfWeek() % 7 + 1 : 1; // Sunday 1 ... Saturday 7
    // Milliseconds, then whole seconds with a half going to the even second.
    const int64_t ms = int64_t(now.time().msecsSinceStartOfDay()) + int64_t(syncAdjust) * 1000;
    // This is floor division, so negative milliseconds round down too. A remainder of exactly 500
    // rounds to the even second: 2500 ms gives 2, 3500 ms gives 4, and -1500 ms gives -2.
    int64_t q = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const int64_t r = ms - q * 1000;
    if (r > 500 || (r == 500 && (q & 1) != 0))
        ++q;
    if (lookAhead)
        q += 8;
    // Into the day: past its end is the next day, before its start the day before.
    int64_t days = q >= 0 ? q / kSecondsPerDay : -((-q + kSecondsPerDay - 1) / kSecondsPerDay);
    q -= days * kSecondsPerDay;
    d = int(((d - 1 + days) % 7 + 7) % 7) + 1;
    return {long(q), d};
}

bool ConflictMarks::any() const
{
    for (bool b : logo)
        if (b)
            return true;
    return false;
}

ConflictMarks ScanConflicts(const SharedState &state, int lastRow)
{
    ConflictMarks marks;
    // lastRow is clamped into range; -1 checks no rows at all.
    lastRow = qBound(-1, lastRow, kLastRow);
    std::array<int, kRows> on{};
    for (int d = 1; d <= 7; ++d) {
        // Each 15-second step is sampled once, at its 7th second, on all seven days. Every row
        // that is on together with at least one other row at a sample is marked for that day and
        // in logo.
        for (long t = 7; t < kSecondsPerDay; t += 15) {
            int count = 0;
            for (int row = 0; row <= lastRow; ++row)
                if (RowOnForConflict(state, row, {t, d}))
                    on[count++] = row;
            if (count < 2)
                continue;
            for (int k = 0; k < count; ++k) {
                marks.day[on[k]][d - 1] = true;
                marks.logo[on[k]] = true;
            }
        }
    }
    return marks;
}

} // namespace schedule
