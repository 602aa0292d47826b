#pragma once
// The settings store. On Windows the values live in the registry key
// HKEY_LOCAL_MACHINE\SOFTWARE\Velmo\<app>\<section>; elsewhere in the text file
// <config>/Velmo/<app>.ini, one "name=value" line per value under [<section>],
// each value kept exactly as written (leading blanks and commas included).
//
// Reading a missing value creates it with the reader's default. A store that
// cannot be read or written gives every reader its default and drops writes;
// callers go on as before, but the operator is told once (see
// setFailureReport), and a file that could not be read is never rewritten.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SettingsStore
{
public:
    // Uses the platform's location ($XDG_CONFIG_HOME/Velmo or ~/.config/Velmo).
    SettingsStore();
    // Uses the given folder in place of <config>/Velmo (tests, portable use).
    explicit SettingsStore(const QString &folder);

    QString GetRegSetting(const QString &app, const QString &section, const QString &key,
                          const QString &defaultValue);
    void SaveRegSetting(const QString &app, const QString &section, const QString &key,
                        const QString &value);

    // Shorthands for the program's own application and section.
    QString get(const QString &key, const QString &defaultValue)
    {
        return GetRegSetting(QStringLiteral("Quindle"), QStringLiteral("FormInit"), key, defaultValue);
    }
    void save(const QString &key, const QString &value)
    {
        SaveRegSetting(QStringLiteral("Quindle"), QStringLiteral("FormInit"), key, value);
    }
    // As save(); true when the value is now stored.
    bool saveChecked(const QString &key, const QString &value);

    // Tells the operator when the store starts failing: the first write that
    // fails in a run, or the first after one that succeeded, and a settings
    // file that exists but cannot be read. Further failures of the same
    // spell are not told again. What failed before a report is set waits
    // for it.
    using Report = std::function<void(const QString &message, const QString &title)>;
    void setFailureReport(Report report);

    // The last failure of the store, naming the file and the reason ("<file>
    // could not be written: <reason>"); empty while the last write succeeded.
    QString lastFailure() const { return lastFailure_; }

    // While one is alive nothing is told: the caller reports the failure
    // itself (lastFailure()). The store still counts it as told.
    class Quiet
    {
    public:
        explicit Quiet(SettingsStore &s) : s_(s) { ++s_.quiet_; }
        ~Quiet() { --s_.quiet_; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        SettingsStore &s_;
    };

    static QString WriteFailedTitle() { return QStringLiteral("Settings Not Saved!"); }
    static QString ReadFailedTitle() { return QStringLiteral("Settings Not Read!"); }

    QString filePath(const QString &app) const;
    // Where the program's settings are kept, as the operator is told it: the
    // settings file's path, or on Windows "the registry key ...\FormInit".
    QString placeText() const;
    static QString defaultFolder();

private:
    // Writes one value; true when it is stored.
    bool put(const QString &app, const QString &section, const QString &key, const QString &value);
    void failed(const QString &cause, const QString &message, const QString &title);
    void readFailed(const QString &cause);
    // `blocker`: a file that stands where the settings folder should be.
    void writeFailed(const QString &cause, const QString &blocker = {});
    void written();
    void tell(const QString &message, const QString &title);

    QString folder_;
    Report report_;
    QList<QStringList> waiting_; // {message, title} told before a report was set
    QString lastFailure_;
    bool failing_ = false;
    int quiet_ = 0;
};
