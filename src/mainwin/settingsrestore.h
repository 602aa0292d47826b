#pragma once
// The start-up restore: brings every saved setting back into the main window
// and the shared state, once, while HoldCommands is set. Values that fail
// their check are corrected and written back; the restore never stops on a
// bad value.
#include "settingsmisread.h"

#include "schedule/schedulestore.h"

#include <QString>
#include <QStringList>
#include <functional>

struct MainWidgets;
struct SharedState;
class SettingsStore;
class UnitLayout;
class SlotSelector;

class SettingsRestore
{
public:
    struct Hooks {
        // The video-standard option's click handler (saves and sends).
        std::function<void(int index)> NTSC_PAL_Click;
        // Rewrites the TAKE time labels; called when a restored time bar
        // moved. Leave unset when the bars' own change handlers do it.
        std::function<void()> Time_Change;
        // The bitmap reader: 0 when the file was accepted into the slot.
        std::function<int(int slot, const QString &path)> Read_File;
        // The schedule's list rule: parses list `which` (0 S_Start .. 5
        // S_Days) into its array; returns a failure description, or empty.
        std::function<QString(int which, const QString &text)> ParseScheduleList;
        // Starts or stops the local scheduler's timer.
        std::function<void(bool on)> SetScheduleTimer;
    };

    // The six schedule lists, in restore order, and their defaults.
    static const char *const kScheduleLists[6];
    static QString ScheduleListDefault(int which);
    // What start-up tells of settings it could not take as they are (the
    // texts are settingsmisread's, and the schedule store's for the lists).
    static QString ReplacedListsMessage(const QStringList &replaced, bool saved = true)
    {
        return schedule::ReplacedListsMessage(replaced, saved);
    }
    static QString ReplacedListsTitle() { return schedule::ReplacedListsTitle(); }
    static QString MisreadMessage(const QStringList &misread, const QString &place)
    {
        return settingsmisread::Message(misread, place);
    }
    static QString MisreadTitle() { return settingsmisread::Title(); }

    SettingsRestore(MainWidgets &w, SharedState &state, SettingsStore &settings, UnitLayout &layout,
                    SlotSelector &selector, Hooks hooks = {});

    void Form_SetUp();

    Hooks hooks;

private:
    // Runs one statement; a failure is reported while `reporting_` is set
    // and skipped silently after.
    void run(const std::function<void()> &statement);
    [[noreturn]] void fail(const QString &description);

    QString get(const QString &key, const QString &defaultValue);
    // The list's stored text, or its default when the stored one is too
    // short to be a list of 20 rows; a replaced list is noted in `replaced`
    // as "<key> was \"<stored text>\"", and `saved` cleared when its
    // default could not be written back.
    QString correctedList(int which, QStringList &replaced, bool &saved);
    QString correctedColourKey(const QString &key);
    QString correctedOneBit(const QString &key);
    long numberOf(const QString &key, const QString &text);
    // Notes a setting whose text was read as something else.
    void misread(const QString &key, const QString &text, const QString &reading);
    // Notes a number setting unless its text is a whole number from `low` to
    // `high` and `used` is that number; `beyond` is said after the reading
    // when `used` lies outside the range.
    void checkNumber(const QString &key, const QString &text, long used, long low, long high,
                     const QString &beyond = {});

    void restoreSchedule();
    void restorePreviewOptions();
    void restoreShowReply();
    void restoreDiagnostics();
    void applyServiceSwitches();
    void restoreSchedulerAndLocks();
    void restoreColourKeys();
    void restoreVideoStandard();
    void restoreSlotFiles();
    void restoreBars();
    void restoreOneBitColour();
    void restoreGpiAndTrims();

    MainWidgets &w_;
    SharedState &state_;
    SettingsStore &settings_;
    UnitLayout &layout_;
    SlotSelector &selector_;
    bool reporting_ = true;
    QStringList misread_;
    // Stored key colour parts replaced at start (settingsmisread::KeyPartReplaced).
    QStringList keyReplaced_;
};
