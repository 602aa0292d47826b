// The user guide as the build makes it: a PDF beside the program that opens
// and reads, and that Help > "User Guide" finds and hands to the desktop.
#include "mainwindowrig.h"

#include "core/mainwidgets.h"
#include "mainwin/helpmenu.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The program's folder: where the program looks for its guide.
QString programFolder()
{
    return QFileInfo(QStringLiteral(TAVRIX_PATH)).absolutePath();
}

QString builtGuide()
{
    return QDir(programFolder()).filePath(QStringLiteral("QNDL-Manual.pdf"));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a poppler tool when it is installed; an empty result when it is not.
std::optional<QByteArray> runTool(const QString &name, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(name);
    if (exe.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

} // namespace

class TestUserGuide : public QObject
{
    Q_OBJECT
private slots:
    void builtGuideIsPdf();
    void builtGuideReads();
    void builtGuideRenders();
    void helpItemOpensBuiltGuide();
};

void TestUserGuide::builtGuideIsPdf()
{
    const QByteArray pdf = readAll(builtGuide());
    QVERIFY2(!pdf.isEmpty(), qPrintable(builtGuide() + " was not made by the build"));
    QVERIFY(pdf.startsWith("%PDF-1."));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QVERIFY(pdf.contains("/Title"));
    // One page object per page; the guide runs to several pages.
    const qsizetype pages = pdf.count("/Type /Page\n");
    QVERIFY2(pages >= 6, qPrintable(QString::number(pages)));
}

void TestUserGuide::builtGuideReads()
{
    const auto text = runTool(QStringLiteral("pdftotext"), {builtGuide(), QStringLiteral("-")});
    if (!text)
        QSKIP("pdftotext (poppler-utils, installed by test.sh) is not installed");
    QVERIFY2(!text->isEmpty(), "pdftotext could not read the guide");
    // The text an operator looks for is in it, as it stands in the windows.
    for (const char *words : {"Tavrix User Guide", "Com Select", "TQ_Model", "DiagTools", "Send Logo",
                              "Diagnostic Tools", "Quindle.ini", "unitsim", "dialout",
                              "What the program does not do"})
        QVERIFY2(text->contains(words), words);
}

void TestUserGuide::builtGuideRenders()
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const auto out = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"),
                                                          QStringLiteral("-f"), QStringLiteral("1"),
                                                          QStringLiteral("-l"), QStringLiteral("1"),
                                                          QStringLiteral("-png"), builtGuide(), prefix});
    if (!out)
        QSKIP("pdftoppm (poppler-utils, installed by test.sh) is not installed");
    const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pngs.size(), 1);
    const QImage page(dir.filePath(pngs.first()));
    QVERIFY(!page.isNull());
    QVERIFY(page.height() > page.width()); // portrait A4
    // Ink on the page: the text was drawn, not an empty sheet.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ++dark;
    QVERIFY2(dark > 1000, qPrintable(QString::number(dark)));
}

void TestUserGuide::helpItemOpensBuiltGuide()
{
    MainWindowRig rig(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    frmTavrix4 &win = rig.start();
    HelpMenu &help = win.helpMenu();
    // Where the program itself looks: its own folder.
    help.programFolder = programFolder();
    QList<QUrl> opened;
    help.openUrl = [&opened](const QUrl &u) {
        opened << u;
        return true;
    };
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    // Help, then "User Guide (QNDL-Manual.pdf)", with the mouse.
    QMenuBar *bar = win.menuBar();
    QMenu *menu = win.w.mnuHelp;
    const QPoint atHelp = bar->mapTo(&win, bar->actionGeometry(menu->menuAction()).center());
    QTest::mouseClick(win.windowHandle(), Qt::LeftButton, {}, atHelp);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(win.w.mnuManual).center());

    QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(builtGuide())});
    QVERIFY2(rig.dialogs.asked.isEmpty(), qPrintable(rig.dialogs.asked.join('\n')));
}

QTEST_MAIN(TestUserGuide)
#include "tst_userguide.moc"
