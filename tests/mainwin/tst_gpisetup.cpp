// "GPI Setup": the dialog's options and buttons, what is stored, what is
// sent and the menu caption.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "link/transport.h"
#include "mainwin/frmgpisetup.h"
#include "mainwin/gpicommand.h"
#include "mainwin/gpimenu.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one main window's widgets over an in-memory port, with settings kept in a folder that is
// removed along with the rig. ctx is built from state, w, settings, dialogs, port and clock, and
// transport, ports and menu are built from ctx. Members are initialised in declaration order, so
// these lines must stay in this order.
struct GpiRig {
    QTemporaryDir dir;
    QMainWindow window;
    // Built from window, which is declared just above it, so the widgets exist before ctx is made
    // from w.
    MainWidgets w = built(window);
    SharedState state;
    SettingsStore settings{dir.path()};
    ScriptedDialogs dialogs;
    FakePort port;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    LinkContext ctx{.state = state, .w = w, .settings = settings, .dialogs = dialogs, .port = port, .clock = clock};
    Transport transport{ctx};
    PortManager ports{ctx};
    GpiMenu menu{ctx};

    // COM1 has to be listed as present and chosen in state before StartCom can open it. The record
    // is cleared afterwards, so port.sent() holds only the bytes a test causes.
    GpiRig()
    {
        ports.setTimerDriven(false);
        port.present << 1;
        state.CommPortNo = 1;
        ports.StartCom();
        port.clearRecord();
        // Hooks the menu's handlers to the widgets. The tests that call trigger() on the menu
        // action depend on this.
        menu.connectControls();
    }
    // Static, so it can run in a member initialiser before the constructor body. It fills a fresh
    // MainWidgets from the window and returns it by value.
    static MainWidgets built(QMainWindow &window)
    {
        MainWidgets m;
        BuildMainWidgets(&window, m);
        return m;
    }
    // Gives the raw bytes of the settings file named Quindle, or an empty array when the file
    // can't be opened. Tests take it before and after a dialog to show that nothing was written.
    QByteArray storedFile() const
    {
        QFile f(settings.filePath(QStringLiteral("Quindle")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A missing key reads as "?", so a key that was never written can't pass for a stored value.
    QString stored(const char *key) { return settings.get(QLatin1String(key), QStringLiteral("?")); }
};

// Gives the index of the first checked button in any indexable list of option buttons, or -1 when
// none is checked. The same helper serves both of the dialog's option groups.
int checkedIndex(const auto &options)
{
    for (int i = 0; i < int(options.size()); ++i)
        if (options[i]->isChecked())
            return i;
    return -1;
}

} // namespace

class TestGpiSetup : public QObject
{
    Q_OBJECT
private slots:
    void okUntouchedSendsStored();
    void clickedChoiceIsStoredAndSent();
    void cancelSendsNothing_data();
    void cancelSendsNothing();
    void backToTheFirstChoiceStillCounts();
    void firstStart();
    void storedValueOutOfRange_data();
    void storedValueOutOfRange();
    void refusedDuringTransfer();
    void closedPortKeepsTheChoiceBefore_data();
    void closedPortKeepsTheChoiceBefore();
    void hourglassWhileOpen();
    void captions();
};

// The stored " 1" and " 3" must select type option 1 and mode option 3 when the dialog opens. OK
// with no click then sends mode 3 and type 1, leaves the settings file as it was, and gives the
// caption Mode= 4: Ctrl= 2.
void TestGpiSetup::okUntouchedSendsStored()
{
    GpiRig r;
    r.settings.save(QStringLiteral("GPI_Type"), QStringLiteral(" 1"));
    r.settings.save(QStringLiteral("GPI_Mode"), QStringLiteral(" 3"));
    // A snapshot of the settings file before the dialog, to show that OK without a change writes
    // nothing.
    const QByteArray before = r.storedFile();
    int type = -1, mode = -1;
    // The menu handler passes the dialog it built to runDialog. Here the lambda records which
    // options start checked and then presses OK.
    r.menu.runDialog = [&](frm_GPI_Setup &d) {
        type = checkedIndex(d.opt_GPI);
        mode = checkedIndex(d.optSelectLogo);
        d.Cmd_OK->click();
    };
    // The test triggers the action instead of calling the handler, so it also checks the hook made
    // by connectControls.
    r.w.mnu_GPI_Setup->trigger();
    QCOMPARE(type, 1);
    QCOMPARE(mode, 3);
    QCOMPARE(r.port.sent(), QByteArray("  3,  1, Z        AGP  3,  1, Z    "));
    QCOMPARE(r.storedFile(), before);
    QCOMPARE(r.w.mnu_GPI_Setup->text(), QStringLiteral("GPI Setup: Mode= 4: Ctrl= 2"));
}

// Clicking type 2 and mode 4 stores them with a leading blank as " 2" and " 4". The command
// carries mode 4 and type 2, and the caption becomes Mode= 5: Ctrl= 3.
void TestGpiSetup::clickedChoiceIsStoredAndSent()
{
    GpiRig r;
    r.menu.runDialog = [](frm_GPI_Setup &d) {
        // The dialog is shown first so the mouse clicks reach visible buttons.
        d.show();
        QTest::mouseClick(d.opt_GPI[2], Qt::LeftButton);
        QTest::mouseClick(d.optSelectLogo[4], Qt::LeftButton);
        d.Cmd_OK->click();
    };
    r.menu.mnu_GPI_Setup_Click();
    QCOMPARE(r.stored("GPI_Type"), QStringLiteral(" 2"));
    QCOMPARE(r.stored("GPI_Mode"), QStringLiteral(" 4"));
    QCOMPARE(r.port.sent(), QByteArray("  4,  2, Z    " "    AGP" "  4,  2, Z    "));
    QCOMPARE(r.w.mnu_GPI_Setup->text(), QStringLiteral("GPI Setup: Mode= 5: Ctrl= 3"));
}

void TestGpiSetup::cancelSendsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("savedFirst"); // a Save & Update sent mode 5, control 3 before
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("close box") << "close" << false;
    QTest::newRow("Cancel after a Save & Update") << "cancel" << true;
    QTest::newRow("close box after a Save & Update") << "close" << true;
}

// Each way of leaving without OK (Cancel, Esc, the close box) must send nothing and write nothing.
// The savedFirst rows check that the caption and state go back to the last Save & Update, not to
// the values read at start-up.
void TestGpiSetup::cancelSendsNothing()
{
    QFETCH(QString, how);
    QFETCH(bool, savedFirst);
    GpiRig r;
    r.settings.save(QStringLiteral("GPI_Type"), QStringLiteral(" 0"));
    r.settings.save(QStringLiteral("GPI_Mode"), QStringLiteral(" 1"));
    // As the start-up restore leaves them.
    r.state.GpiType = 0;
    r.state.GpiMode = 1;
    // The caption is set by hand to what mode 1 and type 0 give: Mode= 2: Ctrl= 1.
    r.w.mnu_GPI_Setup->setText(gpi::MenuCaption(r.state.GpiMode, r.state.GpiType));
    QString caption = QStringLiteral("GPI Setup: Mode= 2: Ctrl= 1");
    // These values are what state and the dialog must show after the cancel. The Save & Update
    // branch below replaces them with type 2 and mode 4.
    int storedType = 0, storedMode = 1;
    if (savedFirst) {
        r.menu.runDialog = [](frm_GPI_Setup &d) {
            d.show();
            QTest::mouseClick(d.opt_GPI[2], Qt::LeftButton);
            QTest::mouseClick(d.optSelectLogo[4], Qt::LeftButton);
            QTest::mouseClick(d.Cmd_OK, Qt::LeftButton);
        };
        r.menu.mnu_GPI_Setup_Click();
        QCOMPARE(r.port.sent(), QByteArray("  4,  2, Z        AGP  4,  2, Z    "));
        r.port.clearRecord();
        caption = QStringLiteral("GPI Setup: Mode= 5: Ctrl= 3");
        storedType = 2;
        storedMode = 4;
    }
    QCOMPARE(r.w.mnu_GPI_Setup->text(), caption);
    const QByteArray before = r.storedFile();
    // The lambda clicks type 3 and mode 2 before leaving by the row's way. A handler that took the
    // clicked options before seeing the cancel would fail the state and caption checks.
    r.menu.runDialog = [&](frm_GPI_Setup &d) {
        d.show();
        QTest::mouseClick(d.opt_GPI[3], Qt::LeftButton);
        QTest::mouseClick(d.optSelectLogo[2], Qt::LeftButton);
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(d.cmd_Cancel, Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
    };
    r.menu.mnu_GPI_Setup_Click();
    QCOMPARE(r.port.sent(), QByteArray());
    QCOMPARE(r.storedFile(), before);
    // The clicks went nowhere: the caption and the choice stay on what was
    // last sent (or restored at start-up).
    QCOMPARE(r.w.mnu_GPI_Setup->text(), caption);
    QCOMPARE(r.state.GpiType, long(storedType));
    QCOMPARE(r.state.GpiMode, long(storedMode));

    // The dialog is opened again to see which options it starts on. They must be those of the last
    // send, so the cancelled clicks leave no trace in the dialog either.
    int type = -1, mode = -1;
    r.menu.runDialog = [&](frm_GPI_Setup &d) {
        type = checkedIndex(d.opt_GPI);
        mode = checkedIndex(d.optSelectLogo);
        d.cmd_Cancel->click();
    };
    r.menu.mnu_GPI_Setup_Click();
    QCOMPARE(type, storedType);
    QCOMPARE(mode, storedMode);
    QCOMPARE(r.w.mnu_GPI_Setup->text(), caption);
}

// Type 2 then back to 1 ends on the stored type, yet OK must still store and send. The bare stored
// "1" and "0" come back with the leading blank.
void TestGpiSetup::backToTheFirstChoiceStillCounts()
{
    GpiRig r;
    r.settings.save(QStringLiteral("GPI_Type"), QStringLiteral("1")); // hand-written, no blank
    r.settings.save(QStringLiteral("GPI_Mode"), QStringLiteral("0"));
    r.menu.runDialog = [](frm_GPI_Setup &d) {
        d.show();
        QTest::mouseClick(d.opt_GPI[2], Qt::LeftButton);
        QTest::mouseClick(d.opt_GPI[1], Qt::LeftButton);
        d.Cmd_OK->click();
    };
    r.menu.mnu_GPI_Setup_Click();
    // Rewritten in the stored form.
    QCOMPARE(r.stored("GPI_Type"), QStringLiteral(" 1"));
    QCOMPARE(r.stored("GPI_Mode"), QStringLiteral(" 0"));
    QCOMPARE(r.port.sent(), QByteArray("  0,  1, Z        AGP  0,  1, Z    "));
}

// With nothing stored, a dialog built from state and settings starts on the first option of both
// groups and is not marked as changed.
void TestGpiSetup::firstStart()
{
    GpiRig r;
    frm_GPI_Setup d(r.state, r.settings);
    QCOMPARE(checkedIndex(d.opt_GPI), 0);
    QCOMPARE(checkedIndex(d.optSelectLogo), 0);
    QCOMPARE(d.opt_GPI[0]->text(), QStringLiteral("Active when closed"));
    QVERIFY(!d.GpiSetupChanged);
    QCOMPARE(d.windowTitle(), QStringLiteral("QNDL: Scheduler Mode & GPI Control Setup"));
}

void TestGpiSetup::storedValueOutOfRange_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mode");
    QTest::newRow("type 7") << " 7" << " 2";
    QTest::newRow("mode -1") << " 1" << "-1";
    QTest::newRow("mode 12") << " 1" << " 12";
}

// Type 7, mode -1 and mode 12 each name no option. Whatever the handler picks, the command it
// sends must equal GpiCommand of the state it leaves, with the type in 0..3 and the mode in 0..4.
void TestGpiSetup::storedValueOutOfRange()
{
    QFETCH(QString, type);
    QFETCH(QString, mode);
    GpiRig r;
    r.settings.save(QStringLiteral("GPI_Type"), type);
    r.settings.save(QStringLiteral("GPI_Mode"), mode);
    r.menu.runDialog = [](frm_GPI_Setup &d) { d.Cmd_OK->click(); };
    r.menu.mnu_GPI_Setup_Click();
    // The value that names no option is taken as the first option, stored
    // so, and the command carries only values the unit knows.
    const QByteArray sent = r.port.sent();
    QCOMPARE(sent.size(), 35);
    QCOMPARE(sent, gpi::GpiCommand(r.state.GpiMode, r.state.GpiType));
    QVERIFY(r.state.GpiType >= 0 && r.state.GpiType < 4);
    QVERIFY(r.state.GpiMode >= 0 && r.state.GpiMode < 5);
    // The stored form is a blank followed by the number, so state type 0 must be stored as " 0".
    QCOMPARE(r.stored("GPI_Type"), QStringLiteral(" %1").arg(r.state.GpiType));
    QCOMPARE(r.stored("GPI_Mode"), QStringLiteral(" %1").arg(r.state.GpiMode));
}

// While a logo transfer runs, the handler returns before runDialog is ever called. No dialog
// opens, nothing is sent, and the error panel names the transfer.
void TestGpiSetup::refusedDuringTransfer()
{
    GpiRig r;
    r.state.LogoTransferRunning = true;
    int opened = 0;
    r.menu.runDialog = [&](frm_GPI_Setup &) { ++opened; };
    r.menu.mnu_GPI_Setup_Click();
    QCOMPARE(opened, 0);
    QCOMPARE(r.port.sent(), QByteArray());
    QVERIFY(r.w.frameError->state().text().contains(QStringLiteral("a logo transfer is running")));
}

// In one row no port is chosen (CommPortNo 0). In the other COM1 is chosen but the fake port lists
// nothing as present. Each row expects its own opening words in the note.
void TestGpiSetup::closedPortKeepsTheChoiceBefore_data()
{
    QTest::addColumn<bool>("portChosen");
    QTest::addColumn<QString>("told");
    QTest::newRow("no port chosen") << false << "Not sent, no COM port is selected: GPI setup.";
    QTest::newRow("port gone") << true << "Not sent, the line to COM1 is down: GPI setup.";
}

// Save & Update while the line is down: nothing goes out, the choice and the
// settings stay at what the program held before, and the operator is told
// in the line-down note.
void TestGpiSetup::closedPortKeepsTheChoiceBefore()
{
    QFETCH(bool, portChosen);
    QFETCH(QString, told);
    GpiRig r;
    r.settings.save("GPI_Type", " 1");
    r.settings.save("GPI_Mode", " 2");
    r.state.GpiType = 1;
    r.state.GpiMode = 2;
    const QString caption = gpi::MenuCaption(2, 1);
    r.w.mnu_GPI_Setup->setText(caption);
    // The port is closed and its present list emptied, so it can't be opened again. The record is
    // then cleared, so port.sent() starts empty.
    r.port.close();
    r.port.present.clear();
    r.state.CommPortNo = portChosen ? 1 : 0;
    r.port.clearRecord();
    r.menu.runDialog = [](frm_GPI_Setup &d) {
        d.show();
        QTest::mouseClick(d.opt_GPI[3], Qt::LeftButton);
        QTest::mouseClick(d.optSelectLogo[1], Qt::LeftButton);
        d.Cmd_OK->click();
    };
    r.w.mnu_GPI_Setup->trigger();
    QCOMPARE(r.port.sent(), QByteArray());
    // State, settings and caption must all still hold type 1 and mode 2, not the clicked type 3
    // and mode 1.
    QCOMPARE(r.state.GpiType, 1L);
    QCOMPARE(r.state.GpiMode, 2L);
    QCOMPARE(r.stored("GPI_Type"), QStringLiteral(" 1"));
    QCOMPARE(r.stored("GPI_Mode"), QStringLiteral(" 2"));
    QCOMPARE(r.w.mnu_GPI_Setup->text(), caption);
    const ErrorPanelState &panel = r.w.frameError->state();
    QVERIFY(panel.visible());
    QCOMPARE(panel.title(), kNotSentTitle);
    // newest() is the latest line in the panel, and the panel's whole text is printed if this
    // check fails.
    QVERIFY2(panel.newest().startsWith(told), qPrintable(panel.text()));
    QVERIFY(panel.holdsFailure());
}

// The main window shows the wait cursor only while runDialog runs, and the arrow is back once
// Cancel has closed the dialog.
void TestGpiSetup::hourglassWhileOpen()
{
    GpiRig r;
    Qt::CursorShape during = Qt::ArrowCursor;
    r.menu.runDialog = [&](frm_GPI_Setup &d) {
        during = r.window.cursor().shape();
        d.cmd_Cancel->click();
    };
    r.menu.mnu_GPI_Setup_Click();
    QCOMPARE(during, Qt::WaitCursor);
    QCOMPARE(r.window.cursor().shape(), Qt::ArrowCursor);
}

void TestGpiSetup::captions()
{
    GpiRig r;
    frm_GPI_Setup d(r.state, r.settings);
    // Qt holds a literal ampersand as "&&", so this caption displays as Save & Update.
    QCOMPARE(d.Cmd_OK->text(), QStringLiteral("Save && Update"));
    QCOMPARE(d.cmd_Cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(d.Label5[0]->text(), QStringLiteral("Select GPI Mode"));
    QCOMPARE(d.Label5[1]->text(), QStringLiteral("GPI Control"));
    // The option captions use the two-line form, with the scheduler part and the GPI part joined
    // by a newline.
    QCOMPARE(d.optSelectLogo[3]->text(),
             QStringLiteral("Scheduler: Disabled\nGPI: Sequences through Logos 1-2-3-4-1"));
    // Modes on the left, the control-type frame on the right, OK below left
    // and Cancel below right, all inside the window.
    QVERIFY(d.optSelectLogo[0]->geometry().right() < d.frmGPI_CTL->x());
    QVERIFY(d.Cmd_OK->y() > d.optSelectLogo[4]->geometry().bottom());
    QVERIFY(d.cmd_Cancel->x() > d.Cmd_OK->geometry().right());
    // Every child widget, at any depth, must lie inside its own parent's rectangle. The failing
    // widget's object name is printed.
    for (QWidget *wd : d.findChildren<QWidget *>())
        QVERIFY2(wd->parentWidget()->rect().contains(wd->geometry()), qPrintable(wd->objectName()));
}

QTEST_MAIN(TestGpiSetup)
#include "tst_gpisetup.moc"
