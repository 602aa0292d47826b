/*
 * Stores string settings, in one INI file per application name, or in the registry on Windows.
 * GetRegSetting reads a value and, when it is absent, writes the default back; SaveRegSetting,
 * saveChecked and put write one value. On the file path the whole file is reread, one line is
 * edited, and the file is rewritten through QSaveFile with its line endings and byte-order mark
 * kept. Failures go through failed(), which records the last cause and reports only the first of a
 * run until a write succeeds; reports made before a callback is set wait in a queue.
 */
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

// A settings file larger than this is not one we wrote: leave it alone.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// The file as a list of lines without their line ends; a missing file is usable and empty, so the
// first write creates it.
struct IniText {
    bool exists = false;
    bool usable = false; // read and understood: may be rewritten
    QList<QByteArray> lines;
    bool crlf = false;
    bool bom = false; // the file began with a UTF-8 byte-order mark
    QString problem;  // why an existing file could not be read
};

// What became of a read or a write.
struct Outcome {
    // Done is also the default kind, so fileGet and filePut return {} for success.
    enum Kind { Done, Unchanged, Missing, Unreadable, NotWritten } kind = Done;
    QString reason;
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
    if (f.size() > kMaxFileSize) {
        ini.problem = QStringLiteral("it is larger than 16 MB, so it is no settings file of Tavrix");
        return ini;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        ini.problem = f.errorString();
        return ini;
    }
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        ini.problem = f.errorString();
        return ini;
    }
    // A file holding a NUL byte is refused as unreadable, and filePut then leaves it untouched.
    if (data.contains('\0')) {
        ini.problem = QStringLiteral("it holds a NUL byte");
        return ini;
    }
    // An editor that marks UTF-8 puts the mark before the first section.
    if (data.startsWith(kUtf8Bom)) {
        ini.bom = true;
        data.remove(0, kUtf8Bom.size());
    }
    // One CRLF anywhere makes every line be written back with CRLF. Splitting on LF and chopping a
    // trailing CR handles both endings, and the empty piece after a final newline is dropped so
    // that a rewrite adds no blank line.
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

// Once trimmed, the line must start with '[' and end with ']'; the name is the trimmed text
// between, so "[ Main ]" names Main.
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
    // Section names match case-insensitively. Only the first header is reported, but keys are
    // searched in every block with that name and the first match wins; sectionEnd moves to each
    // non-blank line inside any such block, so a new key goes after the last of them.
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
        // The key is the trimmed text before the first '='. fileGet and filePut also split there,
        // so a value may itself contain '='.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        if (found < 0 && sameName(line.left(eq).trimmed(), key))
            found = i;
    }
    return found;
}

// The file that stands where the folder, or one of the folders above it,
// should be; empty when there is none.
QString fileInTheWay(const QString &folder)
{
    // Walks up to the first path that exists or is a dangling link: a folder there means nothing
    // blocks, anything else is the blocking file, and reaching the root finds nothing.
    QString p = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (;;) {
        const QFileInfo at(p);
        if (at.exists() || at.isSymLink())
            return at.isDir() ? QString() : p;
        const QString parent = at.absolutePath();
        if (parent == p)
            return {};
        p = parent;
    }
}

// Empty when written, else the reason.
QString writeIni(const QString &path, const IniText &ini)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists. On failure, a file standing where a
    // folder should be is named, so the message can say what to move.
    if (!QDir().mkpath(folder)) {
        const QString blocker = fileInTheWay(folder);
        if (!blocker.isEmpty())
            return QStringLiteral("the folder %1 could not be made: a file is in the way, %2 is a file, not a folder")
                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(blocker));
        return QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    const QByteArray eol = ini.crlf ? "\r\n" : "\n";
    if (ini.bom)
        f.write(kUtf8Bom);
    for (const QByteArray &l : ini.lines) {
        f.write(l);
        f.write(eol);
    }
    if (!f.commit())
        return f.errorString();
    return {};
}

Outcome fileGet(const QString &path, const QString &section, const QString &key, QString *value)
{
    const IniText ini = loadIni(path);
    if (!ini.usable)
        return {Outcome::Unreadable, ini.problem};
    qsizetype header, end;
    const qsizetype i = findKey(ini, section, key, &header, &end);
    if (i < 0)
        return {Outcome::Missing, {}};
    const QByteArray &line = ini.lines[i];
    *value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    return {};
}

Outcome filePut(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // A line break in the value, or a key with '=' or only blanks, would not read back as one
    // setting, so such input is refused before the file is read.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return {Outcome::NotWritten, QStringLiteral("the value of %1 holds a line break").arg(key)};
    if (key.contains(QLatin1Char('=')) || key.trimmed().isEmpty())
        return {Outcome::NotWritten, QStringLiteral("\"%1\" is no name a setting can have").arg(key)};
    IniText ini = loadIni(path);
    if (!ini.usable)
        return {Outcome::Unreadable, ini.problem}; // never overwrite a file we could not read: it would lose every other value
    qsizetype header, end;
    const qsizetype i = findKey(ini, section, key, &header, &end);
    if (i >= 0) {
        const QByteArray &line = ini.lines[i];
        // Only the text after '=' is replaced, so the key's spelling, spacing and case as stored
        // are kept.
        const QByteArray updated = line.left(line.indexOf('=') + 1) + value.toUtf8();
        if (updated == line)
            return {Outcome::Unchanged, {}}; // already stored: no rewrite (a safe rewrite waits for the disk)
        ini.lines[i] = updated;
    } else {
        const QByteArray newLine = key.toUtf8() + '=' + value.toUtf8();
        // A missing section is appended at the end, after one blank line unless the file already
        // ends in one; otherwise the new key goes right after the section's last non-blank line.
        if (header < 0) {
            if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty())
                ini.lines.append(QByteArray());
            ini.lines.append('[' + section.toUtf8() + ']');
            ini.lines.append(newLine);
        } else {
            ini.lines.insert(end + 1, newLine);
        }
    }
    const QString problem = writeIni(path, ini);
    if (!problem.isEmpty())
        return {Outcome::NotWritten, problem};
    return {};
}

QString unreadableCause(const QString &path, const QString &reason)
{
    return QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString unreadableMessage(const QString &cause)
{
    return QStringLiteral("The settings file %1. Tavrix runs on its defaults, leaves the file as it is and "
                          "saves no setting. Repair or remove the file, then start Tavrix again.")
        .arg(cause);
}

QString notWrittenCause(const QString &where, const QString &reason)
{
    return QStringLiteral("%1 could not be written: %2").arg(where, reason);
}

QString notWrittenMessage(const QString &cause, const QString &blocker)
{
    if (!blocker.isEmpty())
        return QStringLiteral("Settings could not be saved: %1. Changes are lost when Tavrix ends. Move or rename "
                              "the file %2; later changes are then saved.")
            .arg(cause, QDir::toNativeSeparators(blocker));
    return QStringLiteral("Settings could not be saved: %1. Changes are lost when Tavrix ends. Make the file "
                          "and its folder writable; later changes are then saved.")
        .arg(cause);
}

} // namespace

SettingsStore::SettingsStore() : folder_(defaultFolder()) {}

SettingsStore::SettingsStore(const QString &folder) : folder_(folder) {}

QString SettingsStore::defaultFolder()
{
    // XDG_CONFIG_HOME is the base when it is set, else .config in the home folder.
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

QString registryReason(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("access to it was refused")
                                            : QStringLiteral("the registry refused the value");
}
} // namespace
#endif

void SettingsStore::setFailureReport(Report report)
{
    report_ = std::move(report);
    if (!report_)
        return;
    // Queued reports are taken out with std::exchange and then delivered in order, each once.
    const QList<QStringList> waiting = std::exchange(waiting_, {});
    for (const QStringList &m : waiting)
        report_(m.value(0), m.value(1));
}

void SettingsStore::tell(const QString &message, const QString &title)
{
    // While quiet_ is above zero, reports are neither delivered nor queued.
    if (quiet_ > 0)
        return;
    if (report_)
        report_(message, title);
    else
        waiting_.append({message, title});
}

void SettingsStore::failed(const QString &cause, const QString &message, const QString &title)
{
    lastFailure_ = cause;
    // Later failures of the same run only update lastFailure_, until written() ends the run.
    if (failing_)
        return;
    failing_ = true;
    tell(message, title);
}

void SettingsStore::readFailed(const QString &cause)
{
    failed(cause, unreadableMessage(cause), ReadFailedTitle());
}

void SettingsStore::writeFailed(const QString &cause, const QString &blocker)
{
    failed(cause, notWrittenMessage(cause, blocker), WriteFailedTitle());
}

void SettingsStore::written()
{
    lastFailure_.clear();
    failing_ = false;
}

QString SettingsStore::placeText() const
{
#ifdef Q_OS_WIN
    return QStringLiteral("the registry key ") + registryPath(QStringLiteral("Quindle"), QStringLiteral("FormInit"));
#else
    return filePath(QStringLiteral("Quindle"));
#endif
}

QString SettingsStore::GetRegSetting(const QString &app, const QString &section, const QString &key,
                                     const QString &defaultValue)
{
#ifdef Q_OS_WIN
    // A value absent from the registry is written there with the default, so later reads find it.
    QSettings reg(registryPath(app, section), QSettings::NativeFormat);
    const QVariant v = reg.value(key);
    if (v.isValid())
        return v.toString();
    put(app, section, key, defaultValue);
    return defaultValue;
#else
    QString value;
    const QString path = filePath(app);
    const Outcome got = fileGet(path, section, key, &value);
    if (got.kind == Outcome::Done)
        return value;
    // An unreadable file is reported and the default returned with no write, so the file is never
    // overwritten; a missing file or key instead stores the default.
    if (got.kind == Outcome::Unreadable) {
        readFailed(unreadableCause(path, got.reason));
        return defaultValue;
    }
    put(app, section, key, defaultValue);
    return defaultValue;
#endif
}

void SettingsStore::SaveRegSetting(const QString &app, const QString &section, const QString &key,
                                   const QString &value)
{
    put(app, section, key, value);
}

bool SettingsStore::put(const QString &app, const QString &section, const QString &key, const QString &value)
{
#ifdef Q_OS_WIN
    const QString where = registryPath(app, section);
    QSettings reg(where, QSettings::NativeFormat);
    reg.setValue(key, value);
    reg.sync();
    if (reg.status() != QSettings::NoError) {
        writeFailed(notWrittenCause(QStringLiteral("the registry key ") + where, registryReason(reg.status())));
        return false;
    }
    written();
    return true;
#else
    const QString path = filePath(app);
    const Outcome out = filePut(path, section, key, value);
    switch (out.kind) {
    case Outcome::Done:
    case Outcome::Missing:
        written();
        return true;
    // Unchanged leaves failing_ and lastFailure_ as they were, since nothing was written.
    case Outcome::Unchanged:
        return true; // nothing was written: neither a success nor a failure
    case Outcome::Unreadable:
        readFailed(unreadableCause(path, out.reason));
        return false;
    case Outcome::NotWritten:
        // The blocker is looked up from the file's folder so that the message can name the file to
        // move.
        writeFailed(notWrittenCause(QDir::toNativeSeparators(path), out.reason),
                    fileInTheWay(QFileInfo(path).absolutePath()));
        return false;
    }
    return false;
#endif
}

// True when the value was stored or was already there; failures are also reported through
// failed().
bool SettingsStore::saveChecked(const QString &key, const QString &value)
{
    return put(QStringLiteral("Quindle"), QStringLiteral("FormInit"), key, value);
}
