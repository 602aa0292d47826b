/*
 * Tests for SettingsStore, which keeps text values in a [FormInit] section of the ini-style file
 * that filePath("Quindle") names, inside a folder given to the constructor or found through
 * XDG_CONFIG_HOME. The tests check that values come back verbatim, that a missing key is created
 * with its default, and that foreign lines, sections, line endings and a byte order mark are kept.
 * They also check failures: an unwritable folder gives defaults, an unreadable file is never
 * rewritten, and setFailureReport hears of each spell of failures once. Block and Unblock put a
 * regular file in place of the folder so that writes fail on demand.
 */
#include "core/settingsstore.h"
#include "envscope.h"

#include <QtTest>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

class TestSettingsStore : public QObject
{
    Q_OBJECT
private:
    // If the file cannot be opened, the result is an empty array, which the comparisons that use
    // it then catch.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Parent folders are made first, so a test can plant a file before the store touches it. A
    // QVERIFY failure here returns only from this helper, not from the test.
    static void writeAll(const QString &path, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    void verbatimRoundTrip_data();
    void verbatimRoundTrip();
    void missingValueCreatedWithDefault();
    void handEditedLineReadsVerbatim();
    void namesMatchWithoutCase();
    void byteOrderMarkReadPastAndKept_data();
    void byteOrderMarkReadPastAndKept();
    void keepsOtherLinesAndSections();
    void unwritableFolderGivesDefaults();
    void unreadableFileIsNeverRewritten();
    void garbageAndLongValuesLoad();
    void defaultLocationFollowsXdg();
    void sameValueLeavesFileAlone();
    void failedWriteToldOnceAndAgainAfterASuccess();
    void fileInTheWayIsNamed_data();
    void fileInTheWayIsNamed();
    void unreadableFileToldOnceAndLeftAlone_data();
    void unreadableFileToldOnceAndLeftAlone();
    void failureBeforeTheReportWaitsForIt();
    void quietStoreLeavesTheTellingToTheCaller();
};

namespace {

// One failure report, with the message and title as the store passed them to the callback.
struct Told {
    QString message;
    QString title;
};

// The store's reports, as the window's error panel would get them.
void Listen(SettingsStore &store, QList<Told> &told)
{
    // The list is captured by reference, and each report is appended in the order the store sends
    // it.
    store.setFailureReport([&told](const QString &m, const QString &t) { told.append({m, t}); });
}

// Puts a regular file where the settings folder is (moving the folder
// aside), so that nothing can be written there, even by root.
void Block(const QString &folder)
{
    // Renaming rather than deleting keeps the folder's contents, so Unblock can restore them.
    QVERIFY(QDir().rename(folder, folder + ".aside"));
    QFile f(folder);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a folder");
}

void Unblock(const QString &folder)
{
    // The blocking file must be removed before the folder can be renamed back to its name.
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(folder + ".aside", folder));
}

} // namespace

// Leading and trailing blanks, an '=' inside the value, an empty value and non-ASCII text must all
// come back exactly as saved.
void TestSettingsStore::verbatimRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("blank-signed") << " 3";
    QTest::newRow("list") << "-1,-1,";
    QTest::newRow("bool") << "True";
    QTest::newRow("empty") << "";
    QTest::newRow("equals inside") << "a=b";
    QTest::newRow("trailing blanks") << "x  ";
    QTest::newRow("non-ascii path") << QString::fromUtf8("/home/\xc3\xa9t\xc3\xa9/logo.bmp");
}

void TestSettingsStore::verbatimRoundTrip()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    store.save("Key", value);
    QCOMPARE(store.get("Key", "default"), value);
    // A second store on the same folder proves that the value reached the file, not just memory.
    SettingsStore again(dir.path());
    QCOMPARE(again.get("Key", "default"), value);
}

void TestSettingsStore::missingValueCreatedWithDefault()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    // Each get of a missing key writes it with its default. Keys land in the order they were first
    // read, with LF line endings in a new file.
    QCOMPARE(store.get("LogoSelect", "1"), QString("1"));
    QCOMPARE(store.get("S_Start", "-1,-1,"), QString("-1,-1,"));
    // The first reader's default stays: a second reader with another default sees it.
    QCOMPARE(store.get("LogoSelect", "7"), QString("1"));
    const QByteArray text = readAll(store.filePath("Quindle"));
    QCOMPARE(text, QByteArray("[FormInit]\nLogoSelect=1\nS_Start=-1,-1,\n"));
}

void TestSettingsStore::handEditedLineReadsVerbatim()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    // A CRLF file keeps its CRLF endings on rewrite, and only the text after '=' changes. Values
    // are not trimmed, so " 3" keeps its blank.
    writeAll(store.filePath("Quindle"), "[FormInit]\r\nEnables_A=DIAG,7,NODE,\r\nComPort= 3\r\n");
    QCOMPARE(store.get("Enables_A", "0,"), QString("DIAG,7,NODE,"));
    QCOMPARE(store.get("ComPort", ""), QString(" 3"));
    store.save("ComPort", " 4");
    QCOMPARE(readAll(store.filePath("Quindle")), QByteArray("[FormInit]\r\nEnables_A=DIAG,7,NODE,\r\nComPort= 4\r\n"));
}

void TestSettingsStore::namesMatchWithoutCase()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    writeAll(store.filePath("Quindle"), "[forminit]\ncomport= 5\n");
    QCOMPARE(store.get("ComPort", ""), QString(" 5"));
    // A key spelled with other case updates the existing line, and the line keeps its own
    // spelling, as does the section header.
    store.save("COMPORT", " 6");
    QCOMPARE(readAll(store.filePath("Quindle")), QByteArray("[forminit]\ncomport= 6\n"));
}

void TestSettingsStore::byteOrderMarkReadPastAndKept_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
}

// A file saved by an editor that marks UTF-8: its first section is still
// ours, and the mark stays on rewrite.
void TestSettingsStore::byteOrderMarkReadPastAndKept()
{
    QFETCH(QByteArray, eol);
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const QByteArray bom("\xEF\xBB\xBF");
    // The byte order mark comes right before the first header, so the header must still be found
    // behind it.
    writeAll(store.filePath("Quindle"), bom + "[FormInit]" + eol + "ComPort= 3" + eol + "PanelLock=True" + eol);
    QCOMPARE(store.get("ComPort", ""), QString(" 3"));
    QCOMPARE(store.get("PanelLock", "False"), QString("True"));
    store.save("ComPort", " 4");
    // A new key is added after the last line of the section, with the file's own line ending.
    QCOMPARE(store.get("LogoSelect", "1"), QString("1")); // created in the same section
    QCOMPARE(readAll(store.filePath("Quindle")),
             bom + "[FormInit]" + eol + "ComPort= 4" + eol + "PanelLock=True" + eol + "LogoSelect=1" + eol);
}

void TestSettingsStore::keepsOtherLinesAndSections()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    // The new key goes after the last key of [FormInit] and before the blank line that comes ahead
    // of [Third]. The comment and the other sections stay byte for byte.
    writeAll(store.filePath("Quindle"), "; note\n[Other]\nA=1\n\n[FormInit]\nB=2\n\n[Third]\nC=3\n");
    store.save("New", "x");
    QCOMPARE(readAll(store.filePath("Quindle")),
             QByteArray("; note\n[Other]\nA=1\n\n[FormInit]\nB=2\nNew=x\n\n[Third]\nC=3\n"));
    QCOMPARE(store.get("A", "none"), QString("none")); // other section is not ours
}

void TestSettingsStore::unwritableFolderGivesDefaults()
{
    QTemporaryDir dir;
    // A folder cannot be made beneath a regular file, so reads give the default and the save has
    // no visible effect.
    const QString blocked = dir.path() + "/file-not-folder";
    writeAll(blocked, "x");
    SettingsStore store(blocked + "/Velmo");
    QCOMPARE(store.get("TQ_Model", "5"), QString("5"));
    store.save("TQ_Model", "1");
    QCOMPARE(store.get("TQ_Model", "5"), QString("5"));
}

void TestSettingsStore::unreadableFileIsNeverRewritten()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    // Subtracting 1 from sizeof drops only the terminating NUL and keeps the embedded one, which a
    // plain const char* constructor would cut off.
    static const char raw[] = "[FormInit]\nComPort= 3\n\0\x01\x02 binary junk\n";
    const QByteArray binary(raw, sizeof raw - 1);
    writeAll(store.filePath("Quindle"), binary);
    QCOMPARE(store.get("LogoSelect", "1"), QString("1"));
    store.save("ComPort", " 9");
    QCOMPARE(readAll(store.filePath("Quindle")), binary);
}

void TestSettingsStore::garbageAndLongValuesLoad()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    // The text holds lines with no '=', a broken header, an empty name, and names and values that
    // are not UTF-8, followed by a value of 1 MiB.
    QByteArray text("garbage without equals\n[[[\n=novalue\n[FormInit]\n\xff\xfe\x80=\x81\x82\nLong=");
    text += QByteArray(1 << 20, 'x');
    text += "\nKeep=\xe9t\xe9\n";
    writeAll(store.filePath("Quindle"), text);
    QCOMPARE(store.get("Long", "").size(), 1 << 20);
    QVERIFY(!store.get("Keep", "").isEmpty());
    store.save("Added", "1");
    const QByteArray after = readAll(store.filePath("Quindle"));
    QVERIFY(after.contains("\nKeep=\xe9t\xe9\n")); // bytes that are not UTF-8 survive a rewrite
    QVERIFY(after.contains("garbage without equals\n"));
    QVERIFY(after.endsWith("Added=1\n"));
}

void TestSettingsStore::defaultLocationFollowsXdg()
{
    QTemporaryDir dir;
    // With XDG_CONFIG_HOME pointing at the temporary folder, the first get on a
    // default-constructed store creates Velmo/Quindle.ini there.
    const EnvScope configHome("XDG_CONFIG_HOME", dir.path().toUtf8());
    SettingsStore store;
    store.get("ComPort", "");
    QVERIFY(QFile::exists(dir.path() + "/Velmo/Quindle.ini"));
}

void TestSettingsStore::sameValueLeavesFileAlone()
{
#ifdef Q_OS_WIN
    QSKIP("the registry has no file");
#else
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const QByteArray path = QFile::encodeName(store.filePath("Quindle"));
    // A write replaces the file, so a new inode shows that a write happened and the same inode
    // shows that none did. 0 stands for a failed stat.
    auto inode = [&] {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    store.save("BMPpath1", "/logos/a.bmp");
    const ino_t first = inode();
    QVERIFY(first != 0);
    // A value saved again as it stands is not written again (every write
    // replaces the file and waits for the disk).
    store.save("BMPpath1", "/logos/a.bmp");
    QCOMPARE(inode(), first);
    store.save("BMPpath1", "/logos/b.bmp");
    QVERIFY(inode() != first);
    QCOMPARE(store.get("BMPpath1", ""), QString("/logos/b.bmp"));
#endif
}

void TestSettingsStore::failedWriteToldOnceAndAgainAfterASuccess()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Velmo";
    SettingsStore store(folder);
    QList<Told> told;
    Listen(store, told);
    const QString file = store.filePath("Quindle");

    // saveChecked returns true on success, and no report is sent.
    QVERIFY(store.saveChecked("A", "1"));
    QVERIFY(told.isEmpty());

    Block(folder);
    // Callers see what they always saw: the write is dropped, a read gives
    // the default.
    QVERIFY(!store.saveChecked("B", "2"));
    // The plain save gives no result, and this second failure in the same spell adds no report.
    // The read gives the default because the file cannot be reached.
    store.save("C", "3");
    QCOMPARE(store.get("A", "dflt"), QString("dflt"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].title, QString("Settings Not Saved!"));
    QVERIFY2(told[0].message.startsWith("Settings could not be saved: " + file + " could not be written: "),
             qPrintable(told[0].message));
    QVERIFY2(told[0].message.contains("Changes are lost when Tavrix ends."),
             qPrintable(told[0].message));
    // lastFailure holds the reason alone, while the told message wraps it with "Settings could not
    // be saved: " and a closing note.
    QVERIFY(store.lastFailure().startsWith(file + " could not be written: "));

    Unblock(folder);
    // A success clears lastFailure and re-arms the report without sending one.
    QVERIFY(store.saveChecked("E", "5"));
    QVERIFY(store.lastFailure().isEmpty());
    QCOMPARE(told.size(), 1);
    QCOMPARE(readAll(file), QByteArray("[FormInit]\nA=1\nE=5\n"));

    // The first failure after a success is told again, once.
    Block(folder);
    store.save("F", "6");
    store.save("G", "7");
    QCOMPARE(told.size(), 2);
    QCOMPARE(told[1].title, QString("Settings Not Saved!"));
    Unblock(folder);
    // F and G never reached the file.
    QCOMPARE(readAll(file), QByteArray("[FormInit]\nA=1\nE=5\n"));
}

void TestSettingsStore::fileInTheWayIsNamed_data()
{
    QTest::addColumn<QString>("blocker"); // the folder a file stands in for
    QTest::newRow("the settings folder") << "Velmo";
    QTest::newRow("a folder above it") << "config";
}

// A file where the settings folder (or one above it) should be: the message
// names the file in the way and says what to do.
void TestSettingsStore::fileInTheWayIsNamed()
{
    QFETCH(QString, blocker);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/config/Velmo";
    QVERIFY(QDir().mkpath(dir.path() + "/config"));
    // The blocker picks which part of the path becomes a file. For "config", the folder made just
    // above is removed first so that a file can take its name.
    const QString file = blocker == "Velmo" ? folder : dir.path() + "/config";
    if (blocker == "config")
        QVERIFY(QDir(file).removeRecursively());
    writeAll(file, "not a folder");
    SettingsStore store(folder);
    QList<Told> told;
    Listen(store, told);
    QVERIFY(!store.saveChecked("TQ_Model", "1"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].title, QString("Settings Not Saved!"));
    // The path in the message is compared in its native form, so on Windows it uses backslashes.
    const QString path = QDir::toNativeSeparators(file);
    QVERIFY2(told[0].message.contains("could not be made: a file is in the way, " + path
                                      + " is a file, not a folder"),
             qPrintable(told[0].message));
    QVERIFY2(told[0].message.endsWith("Move or rename the file " + path + "; later changes are then saved."),
             qPrintable(told[0].message));
    // The file in the way is left as it was.
    QCOMPARE(readAll(file), QByteArray("not a folder"));
}

void TestSettingsStore::unreadableFileToldOnceAndLeftAlone_data()
{
    QTest::addColumn<bool>("folderInPlace");
    QTest::addColumn<QString>("reason");
    // These are two kinds of unreadable file. The NUL-byte row has a stated reason. The folder
    // row's reason is empty, so only the message's opening is checked.
    QTest::newRow("NUL byte") << false << "it holds a NUL byte";
    QTest::newRow("a folder in place of the file") << true << "";
}

void TestSettingsStore::unreadableFileToldOnceAndLeftAlone()
{
    QFETCH(bool, folderInPlace);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const QString file = store.filePath("Quindle");
    static const char raw[] = "[FormInit]\nComPort= 3\nTQ_Model=1\n\0junk\n";
    const QByteArray binary(raw, sizeof raw - 1);
    if (folderInPlace)
        QVERIFY(QDir().mkpath(file));
    else
        writeAll(file, binary);
    QList<Told> told;
    Listen(store, told);
    // Even though ComPort is in the file, reads give the defaults and both saves fail. Across all
    // four calls there is only one "Settings Not Read!" report.
    QCOMPARE(store.get("ComPort", ""), QString(""));
    QCOMPARE(store.get("TQ_Model", "5"), QString("5"));
    store.save("ComPort", " 9");
    QVERIFY(!store.saveChecked("TQ_Model", "4"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].title, QString("Settings Not Read!"));
    QVERIFY2(told[0].message.startsWith("The settings file " + file + " could not be read: " + reason),
             qPrintable(told[0].message));
    QVERIFY2(told[0].message.contains("Tavrix runs on its defaults, leaves the file as it is"),
             qPrintable(told[0].message));
    // The store neither removes the folder standing in for the file nor puts anything in it.
    if (folderInPlace) {
        QVERIFY(QFileInfo(file).isDir());
        QVERIFY(QDir(file).isEmpty());
    } else {
        QCOMPARE(readAll(file), binary);
    }
}

void TestSettingsStore::failureBeforeTheReportWaitsForIt()
{
    QTemporaryDir dir;
    const QString blocked = dir.path() + "/file-not-folder";
    writeAll(blocked, "x");
    SettingsStore store(blocked + "/Velmo");
    // These failures happen before any listener is set. setFailureReport then delivers the pending
    // report at once, and a later failure in the same spell adds nothing.
    store.get("TQ_Model", "5");
    store.save("TQ_Model", "1");
    QList<Told> told;
    Listen(store, told);
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].message.contains(store.filePath("Quindle")));
    store.save("TQ_Model", "3");
    QCOMPARE(told.size(), 1);
}

void TestSettingsStore::quietStoreLeavesTheTellingToTheCaller()
{
    QTemporaryDir dir;
    const QString blocked = dir.path() + "/file-not-folder";
    writeAll(blocked, "x");
    SettingsStore store(blocked + "/Velmo");
    QList<Told> told;
    Listen(store, told);
    {
        // While Quiet lives, failures are still recorded in lastFailure but no report is sent.
        SettingsStore::Quiet quiet(store);
        QVERIFY(!store.saveChecked("S_Start", "1,"));
        QVERIFY(store.lastFailure().startsWith(store.filePath("Quindle") + " could not be written: "));
    }
    // Counted as told: the next failure belongs to the same spell.
    store.save("S_End", "1,");
    QVERIFY(told.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
