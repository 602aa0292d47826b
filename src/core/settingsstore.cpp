#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

// A settings file larger than this is not one we wrote: leave it alone.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

struct IniText {
    bool exists = false;
    bool usable = false; // read and understood: may be rewritten
    QList<QByteArray> lines;
    bool crlf = false;
    bool bom = false; // the file began with a UTF-8 byte-order mark
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

IniText loadIni(const QString &path)
{
    IniText ini;
    QFile f(path);
    if (!f.exists()) {
        ini.usable = true;
        return ini;
    }
    ini.exists = true;
    if (f.size() > kMaxFileSize || !f.open(QIODevice::ReadOnly))
        return ini;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError || data.contains('\0'))
        return ini;
    // An editor that marks UTF-8 puts the mark before the first section.
    if (data.startsWith(kUtf8Bom)) {
        ini.bom = true;
        data.remove(0, kUtf8Bom.size());
    }
    ini.crlf = data.contains("\r\n");
    ini.lines = data.split('\n');
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    for (QByteArray &l : ini.lines)
        if (l.endsWith('\r'))
            l.chop(1);
    ini.usable = true;
    return ini;
}

bool isSectionLine(const QByteArray &line, QByteArray *name)
{
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool sameName(const QByteArray &a, const QString &b)
{
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Finds the value line of key in section; returns its index or -1. Also
// reports the section's header index and its last non-blank line.
qsizetype findKey(const IniText &ini, const QString &section, const QString &key, qsizetype *sectionHeader,
                  qsizetype *sectionEnd)
{
    bool inSection = false;
    *sectionHeader = -1;
    *sectionEnd = -1;
    qsizetype found = -1;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const QByteArray &line = ini.lines[i];
        QByteArray name;
        if (isSectionLine(line, &name)) {
            inSection = sameName(name, section);
            if (inSection && *sectionHeader < 0) {
                *sectionHeader = i;
                *sectionEnd = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!line.trimmed().isEmpty())
            *sectionEnd = i;
        const QByteArray t = line.trimmed();
        if (t.startsWith(';') || t.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        if (found < 0 && sameName(line.left(eq).trimmed(), key))
            found = i;
    }
    return found;
}

bool writeIni(const QString &path, const IniText &ini)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray eol = ini.crlf ? "\r\n" : "\n";
    if (ini.bom)
        f.write(kUtf8Bom);
    for (const QByteArray &l : ini.lines) {
        f.write(l);
        f.write(eol);
    }
    return f.commit();
}

bool fileGet(const QString &path, const QString &section, const QString &key, QString *value)
{
    const IniText ini = loadIni(path);
    qsizetype header, end;
    const qsizetype i = findKey(ini, section, key, &header, &end);
    if (i < 0)
        return false;
    const QByteArray &line = ini.lines[i];
    *value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    return true;
}

void filePut(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || key.contains(QLatin1Char('='))
        || key.trimmed().isEmpty())
        return; // cannot be written as one line
    IniText ini = loadIni(path);
    if (!ini.usable)
        return; // never overwrite a file we could not read: it would lose every other value
    qsizetype header, end;
    const qsizetype i = findKey(ini, section, key, &header, &end);
    if (i >= 0) {
        const QByteArray &line = ini.lines[i];
        const QByteArray updated = line.left(line.indexOf('=') + 1) + value.toUtf8();
        if (updated == line)
            return; // already stored: no rewrite (a safe rewrite waits for the disk)
        ini.lines[i] = updated;
    } else {
        const QByteArray newLine = key.toUtf8() + '=' + value.toUtf8();
        if (header < 0) {
            if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty())
                ini.lines.append(QByteArray());
            ini.lines.append('[' + section.toUtf8() + ']');
            ini.lines.append(newLine);
        } else {
            ini.lines.insert(end + 1, newLine);
        }
    }
    writeIni(path, ini);
}

} // namespace

SettingsStore::SettingsStore() : folder_(defaultFolder()) {}

SettingsStore::SettingsStore(const QString &folder) : folder_(folder) {}

QString SettingsStore::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Velmo");
}

QString SettingsStore::filePath(const QString &app) const
{
    return folder_ + QLatin1Char('/') + (app.isEmpty() ? QStringLiteral("Velmo") : app) + QStringLiteral(".ini");
}

#ifdef Q_OS_WIN
namespace {
QString registryPath(const QString &app, const QString &section)
{
    QString p = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmo\\");
    if (!app.isEmpty())
        p += app + QLatin1Char('\\');
    if (!section.isEmpty())
        p += section;
    return p;
}
} // namespace
#endif

QString SettingsStore::GetRegSetting(const QString &app, const QString &section, const QString &key,
                                     const QString &defaultValue)
{
#ifdef Q_OS_WIN
    QSettings reg(registryPath(app, section), QSettings::NativeFormat);
    const QVariant v = reg.value(key);
    if (v.isValid())
        return v.toString();
    reg.setValue(key, defaultValue);
    return defaultValue;
#else
    QString value;
    if (fileGet(filePath(app), section, key, &value))
        return value;
    filePut(filePath(app), section, key, defaultValue);
    return defaultValue;
#endif
}

void SettingsStore::SaveRegSetting(const QString &app, const QString &section, const QString &key,
                                   const QString &value)
{
#ifdef Q_OS_WIN
    QSettings reg(registryPath(app, section), QSettings::NativeFormat);
    reg.setValue(key, value);
#else
    filePut(filePath(app), section, key, value);
#endif
}
