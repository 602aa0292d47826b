// The main window's menu tree, item by item, as the operator sees it at
// design time: captions (with their accelerator marks), order, and which
// items start hidden or disabled.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "mainwin/frmtavrix4.h"

#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Appends one line per action in menu order, in the form "path/caption|state", with separators
// written as "-". A submenu is walked right after its own item, with the path extended by that
// item's caption, so the list reads depth-first exactly as the menus open.
void walk(QMenu *menu, const QString &path, QStringList &out)
{
    for (QAction *a : menu->actions()) {
        const QString caption = a->isSeparator() ? QStringLiteral("-") : a->text();
        // The state is "hidden " then "disabled", and is empty for a visible, enabled item. A
        // hidden but enabled action yields "hidden " with a trailing space, which matches no
        // expected entry.
        out << QStringLiteral("%1/%2|%3%4").arg(path, caption, a->isVisible() ? "" : "hidden ",
                                                 a->isEnabled() ? "" : "disabled");
        if (a->menu())
            walk(a->menu(), path + "/" + caption, out);
    }
}

// Builds the design-time tree in the same line format and order that walk and designTree produce.
// add joins path and state with "|", so the default empty state means visible and enabled.
QStringList expectedTree()
{
    QStringList t;
    auto add = [&](const QString &path, const QString &state = QString()) { t << path + "|" + state; };
    add("&File");
    add("&File/&Open Logo File");
    add("&File/Erase Selected Logo From QNDL", "hidden disabled");
    add("&File/Send Logo to QNDL");
    add("&File/Get Logo From QNDL");
    add("&File/-");
    add("&File/Recent Logo files");
    // Eight placeholders, RecentFile0 through RecentFile7.
    for (int i = 0; i < 8; ++i)
        add(QString("&File/Recent Logo files/RecentFile%1").arg(i));
    add("&File/-");
    add("&File/E&xit");
    add("&Com Select");
    // Twelve ports, COM A through COM L, each with its accelerator mark on the letter.
    for (char c = 'A'; c <= 'L'; ++c)
        add(QString("&Com Select/COM&%1").arg(c));
    add("Com Search");
    add("Com Search/Search for a Comm Port (takes 30 Sec)");
    add("&Zoom");
    add("&PaintBrush");
    add("&Logo");
    // Only Logo1..Logo9 carry an accelerator before their digit; Logo10..Logo15 have none.
    for (int i = 1; i <= 9; ++i)
        add(QString("&Logo/Logo&%1").arg(i));
    for (int i = 10; i <= 15; ++i)
        add(QString("&Logo/Logo%1").arg(i));
    add("&Logo/Show &Intensity");
    add("&Logo/Show &Mix");
    add("&Logo/Show &Fade");
    add("&Logo/Color Key R,G,B = (0,0,0)");
    add("&Schedule");
    add("&Schedule/Schedule &View");
    add("&Schedule/Schedule &Lock");
    add("&Schedule/Scheduler O&N/OFF");
    add("&Schedule/Control Panel &Lock");
    for (const char *m : {"AutoSelect TQ Type", "Set as VO-1", "Set as TQ-3", "Set as TQ-4 or QNDL", "Set as QNDL",
                          "Set as TQ-7", "Set as RO-15", "Set as ZA-31"})
        add(QString("&Schedule/") + m, "hidden disabled");
    add("QNDL setup");
    add("QNDL setup/Send Timing Schedule");
    add("QNDL setup/Send Time and Date");
    add("QNDL setup/Daylight Saving Time Setup");
    add("QNDL setup/Set 1 bit Color");
    add("QNDL setup/GPI Setup");
    add("QNDL setup/-", "hidden disabled"); // a hidden action also reads as disabled
    add("QNDL setup/SchedulerTiming trim", "hidden disabled");
    add("QNDL setup/QNDL Clock Trimmer", "hidden disabled");
    add("Diag");
    add("Diag/Create image Txt File");
    for (const char *m : {"Toggle TAKE", "TAKE OFF", "TAKE ON", "Fade Rate", "Mix Level", "IRE Level", "Horiz Posn",
                          "Vert Posn", "Send Logo", "Save Settings to EEPROM", "Save Logo to EEPROM", "Blink Test",
                          "Change ID Num", "Set Time ON", "Set Time OFF", "Wakeup TQ", "Sleep TQ", "Retreive Settings",
                          "Select Logo", "Retreive Logo", "Factory Reset", "Set Model #", "Retreive Copyright",
                          "Show Dialog"})
        add(QString("Diag/") + m);
    add("&Help");
    add("&Help/&User Guide (QNDL-Manual.pdf)");
    add("&Help/&About");
    add("&Help/Terminal");
    add("&Help/Qu&indle Copyright");
    add("&Help/&Diagnostic Tools");
    return t;
}

} // namespace

class TestMenuTree : public QObject
{
    Q_OBJECT
private slots:
    void designTree_data();
    void designTree();
    void noShortcutsNoChecks();
};

// Each expected line becomes one data row, tagged with the line itself and carrying its index. A
// mismatch therefore names the exact item.
void TestMenuTree::designTree_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    const QStringList t = expectedTree();
    for (int i = 0; i < t.size(); ++i)
        QTest::newRow(qPrintable(t[i])) << i << t[i];
}

// Each row builds a fresh window and reads the whole tree. The size check comes first, so an extra
// or missing item fails every row, not just the row where the shift begins.
void TestMenuTree::designTree()
{
    QFETCH(int, row);
    QFETCH(QString, expected);
    QMainWindow window;
    MainWidgets w;
    BuildMainWidgets(&window, w);
    QStringList actual;
    // Top-level menu titles are their own paths, with no leading slash, as in expectedTree.
    for (QAction *top : window.menuBar()->actions()) {
        actual << QStringLiteral("%1|%2%3").arg(top->text(), top->isVisible() ? "" : "hidden ",
                                                top->isEnabled() ? "" : "disabled");
        if (top->menu())
            walk(top->menu(), top->text(), actual);
    }
    QCOMPARE(actual.size(), expectedTree().size());
    QCOMPARE(actual.value(row), expected);
}

void TestMenuTree::noShortcutsNoChecks()
{
    QMainWindow window;
    MainWidgets w;
    BuildMainWidgets(&window, w);
    // Checks each QAction found among the window's children: none may have a shortcut or start
    // checked. The failure message names the action by its caption.
    for (QAction *a : window.findChildren<QAction *>()) {
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
        QVERIFY2(!a->isChecked(), qPrintable(a->text()));
    }
}

QTEST_MAIN(TestMenuTree)
#include "tst_menutree.moc"
