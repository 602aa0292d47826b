#pragma once
// The settings store. On Windows the values live in the registry key
// HKEY_LOCAL_MACHINE\SOFTWARE\Velmo\<app>\<section>; elsewhere in the text file
// <config>/Velmo/<app>.ini, one "name=value" line per value under [<section>],
// each value kept exactly as written (leading blanks and commas included).
//
// Reading a missing value creates it with the reader's default. Nothing is
// ever reported: a store that cannot be read or written gives every reader
// its default and drops writes.
#include <QByteArray>
#include <QList>
#include <QString>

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

    QString filePath(const QString &app) const;
    static QString defaultFolder();

private:
    QString folder_;
};
