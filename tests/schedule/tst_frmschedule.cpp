// The schedule window: what it shows, how its bars, cells and buttons change
// the table, the lock, the automatic scan, the trim slider, and the help.
#include "schedrig.h"

#include "core/colour.h"
#include "schedule/forecolour.h"
#include "schedule/frmhelpschedule.h"
#include "schedule/frmschedule.h"
#include "schedule/localscheduler.h"
#include "schedule/schedulemenus.h"
#include "schedule/schedulerules.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <QStyleOptionButton>
#include <cmath>

namespace {

// Editor builds the window's environment by hand: a temporary settings folder, shared state, a
// fixed clock and scripted dialogs. The window itself is made only when open is called.
struct Editor {
    QTemporaryDir dir;
    // settings is built from dir's path, so dir must stay declared before it.
    SettingsStore settings{dir.path()};
    SharedState state;
    // The clock is fixed, so the clock label reads a known time, 9:05:07.
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))};
    ScriptedDialogs dialogs;
    // Each call to open replaces the previous window, so a second open reopens the editor on the
    // same state and settings.
    std::unique_ptr<frmSchedule> window;

    Editor()
    {
        // Model 5 is the unit that logoCycle calls the HD unit, whose logo cell cycles through 1
        // to 4.
        state.UnitModel = 5;
        // A start of -1 is shown as "Off", so all 20 rows start switched off until a test fills
        // them.
        for (int r = 0; r < 20; ++r)
            state.SchedStart[r] = -1;
    }
    frmSchedule &open()
    {
        window = std::make_unique<frmSchedule>(frmSchedule::Env{state, settings, clock, dialogs});
        return *window;
    }
    // Writes one row straight into the shared arrays; the window sees it only when it is next
    // opened or refreshed.
    void row(int r, long start, long end, long ton, long repeat, long logo, long days)
    {
        state.SchedStart[r] = start;
        state.SchedEnd[r] = end;
        state.SchedOnTime[r] = ton;
        state.SchedRepeat[r] = repeat;
        state.SchedLogo[r] = logo;
        state.SchedDays[r] = days;
    }
};

// Only the four time fields are returned; logo and days are checked on their own.
QList<long> RowOf(const SharedState &s, int r)
{
    return {s.SchedStart[r], s.SchedEnd[r], s.SchedOnTime[r], s.SchedRepeat[r]};
}

void Click(QWidget *w)
{
    // The click lands at the centre of the widget, so even a narrow cell receives it.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

// Some tests drive the window through an Editor's state and settings. Others drive the whole main
// window through SchedRig, where the scheduleMenus ShowModal hook stands in for the modal show.
class TestFrmSchedule : public QObject
{
    Q_OBJECT
private slots:
    void opensWithNoRowSelected();
    void cellsShowTheTable();
    void barRules_data();
    void barRules();
    void endOffEmptiesTheEndCell();
    void selectingARowCorrectsIt();
    void valuesOutsideABarAreKept();
    void clickingATimeCellSelectsItsRow();
    void logoCycle_data();
    void logoCycle();
    void dayCellsAndAll();
    void locked();
    void lockedLooksLocked();
    void autoScanSetting();
    void autoScanEveryFifthTick();
    void conflictMarks();
    void syncSlider_data();
    void syncSlider();
    void trimOutsideTheSliderIsKept();
    void clockLabel();
    void saveAndExit();
    void saveThatCannotBeWrittenSaysSo();
    void editsReachTheNextSendWithoutSave();
    void schedulerColoursRowsWhileOpen();
    void rowWithALogoTheUnitHasNotIsShownAsItIs();
    void lockMenu();
    void viewMenuOpensModally();
    void helpPages();
};

void TestFrmSchedule::opensWithNoRowSelected()
{
    Editor e;
    e.row(0, 100, 200, 4, 8, 1, 127);
    frmSchedule &f = e.open();
    QCOMPARE(f.windowTitle(), QString("QNDL Take Scheduler"));
    // CurrentRow 20 is one past the last of the 20 rows. The 21st radio button, checked and
    // hidden, stands for "no row selected".
    QCOMPARE(f.CurrentRow, 20);
    QVERIFY(f.Option1[20]->isChecked());
    QVERIFY(f.Option1[20]->isHidden());
    // The All buttons are blank until they are first clicked.
    for (QPushButton *b : f.Command2)
        QVERIFY(b->text().isEmpty());
    // The bars edit nothing until a row is chosen.
    f.VScroll1[0]->setValue(3000);
    // Neither bar movement reaches row 0, because no row is selected.
    f.VScroll1[3]->setValue(10);
    QCOMPARE(RowOf(e.state, 0), (QList<long>{100, 200, 4, 8}));
    // The cells count in 15-second steps: 100 steps is 1500 seconds, shown as "0:25:00" with a
    // trailing blank.
    QCOMPARE(f.txtStart[0]->text(), QString("0:25:00 "));
}

void TestFrmSchedule::cellsShowTheTable()
{
    Editor e;
    // 5759 steps is 86385 seconds, shown as 23:59:45; 5760 is 24:00:00; 480 is 2:00:00. The days
    // value 65 sets bits 0 and 6, so the first and last day cells show "x".
    e.row(0, 5759, 5760, 480, 480, 3, 65);
    // A start of -1 shows as the padded "Off     ", and logo 0 shows as "Off".
    e.row(1, -1, -1, 0, 0, 0, 0);
    // Start 241 is 3615 seconds, shown as 1:00:15. Logo -1 is shown as the number itself, not as
    // Off.
    e.row(2, 241, 300, 4, 8, -1, 127);
    frmSchedule &f = e.open();
    QCOMPARE(f.txtStart[0]->text(), QString("23:59:45 "));
    QCOMPARE(f.txtEnd[0]->text(), QString("24:00:00 "));
    QCOMPARE(f.txtTON[0]->text(), QString("2:00:00 "));
    QCOMPARE(f.txtOFF[0]->text(), QString("2:00:00 "));
    QCOMPARE(f.txtLogo[0]->text(), QString("3"));
    QStringList days;
    for (int d = 0; d < 7; ++d)
        days << f.Command1[d]->text();
    // The day cell for row r and day d is Command1[r * 7 + d].
    QCOMPARE(days, (QStringList{"x", "", "", "", "", "", "x"}));
    QCOMPARE(f.txtStart[1]->text(), QString("Off     "));
    QCOMPARE(f.txtEnd[1]->text(), QString("Off     "));
    QCOMPARE(f.txtLogo[1]->text(), QString("Off"));
    QCOMPARE(f.txtStart[2]->text(), QString("1:00:15 "));
    QCOMPARE(f.txtLogo[2]->text(), QString("-1"));
}

void TestFrmSchedule::barRules_data()
{
    // The bar indices are 0 for start, 1 for T-ON, 2 for repeat and 3 for end, as the rows below
    // show.
    QTest::addColumn<QList<long>>("row");   // start, end, ton, repeat
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<long>>("after"); // start, end, ton, repeat
    QTest::newRow("start inside") << QList<long>{100, 200, 4, 8} << 0 << 150 << QList<long>{150, 200, 4, 8};
    // Moving start onto end pushes end one step later, so start always stays below end.
    QTest::newRow("start onto end pushes end") << QList<long>{100, 200, 4, 8} << 0 << 200
                                               << QList<long>{200, 201, 4, 8};
    // Moving start to 5759 pushes end to 5760, one step later.
    QTest::newRow("start past end pushes end") << QList<long>{100, 200, 4, 8} << 0 << 5759
                                               << QList<long>{5759, 5760, 4, 8};
    // Turning start off leaves the end as it was.
    QTest::newRow("start off") << QList<long>{100, 200, 4, 8} << 0 << -1 << QList<long>{-1, 200, 4, 8};
    // Moving end onto start pulls start one step earlier, from 100 to 99.
    QTest::newRow("end onto start pulls start") << QList<long>{100, 200, 4, 8} << 3 << 100
                                                << QList<long>{99, 100, 4, 8};
    // An end of 0 leaves no step for a start before it, so start is turned off.
    QTest::newRow("end 0 sets start off") << QList<long>{100, 200, 4, 8} << 3 << 0 << QList<long>{-1, 0, 4, 8};
    // T-ON never exceeds repeat: raising T-ON to 20 raises repeat to 20 as well.
    QTest::newRow("T-ON above repeat raises repeat") << QList<long>{100, 200, 4, 8} << 1 << 20
                                                     << QList<long>{100, 200, 20, 20};
    // Lowering repeat below T-ON lowers T-ON to match, here both to 2.
    QTest::newRow("repeat below T-ON lowers T-ON") << QList<long>{100, 200, 4, 8} << 2 << 2
                                                   << QList<long>{100, 200, 2, 2};
    QTest::newRow("repeat above T-ON") << QList<long>{100, 200, 4, 8} << 2 << 480 << QList<long>{100, 200, 4, 480};
}

void TestFrmSchedule::barRules()
{
    QFETCH(QList<long>, row);
    QFETCH(int, bar);
    QFETCH(int, value);
    QFETCH(QList<long>, after);
    Editor e;
    e.row(4, row[0], row[1], row[2], row[3], 1, 127);
    frmSchedule &f = e.open();
    // Clicking the row's radio button selects the row and loads its values into the bars.
    Click(f.Option1[4]);
    QCOMPARE(f.CurrentRow, 4);
    QCOMPARE(f.VScroll1[0]->value(), int(row[0]));
    QCOMPARE(f.VScroll1[3]->value(), int(row[1]));
    f.VScroll1[bar]->setValue(value);
    QCOMPARE(RowOf(e.state, 4), after);
    // FormatSteps gives the same text the cells show, so every cell must follow the corrected row.
    QCOMPARE(f.txtStart[4]->text(), schedule::FormatSteps(after[0]));
    QCOMPARE(f.txtEnd[4]->text(), schedule::FormatSteps(after[1]));
    QCOMPARE(f.txtTON[4]->text(), schedule::FormatSteps(after[2]));
    QCOMPARE(f.txtOFF[4]->text(), schedule::FormatSteps(after[3]));
    // The bars show what the row holds.
    QCOMPARE(f.VScroll1[0]->value(), int(after[0]));
    QCOMPARE(f.VScroll1[3]->value(), int(after[1]));
}

void TestFrmSchedule::endOffEmptiesTheEndCell()
{
    Editor e;
    e.row(0, 100, 200, 4, 8, 1, 127);
    frmSchedule &f = e.open();
    f.Option1[0]->setChecked(true);
    f.VScroll1[3]->setValue(-1);
    // Turning end off also turns start off.
    QCOMPARE(RowOf(e.state, 0), (QList<long>{-1, -1, 4, 8}));
    QCOMPARE(f.txtStart[0]->text(), QString("Off     "));
    // Right after the bar turns end off, the end cell is left empty; only a refill of the window
    // writes "Off" into it.
    QCOMPARE(f.txtEnd[0]->text(), QString());
    // Reopened, the cell shows Off.
    frmSchedule &g = e.open();
    QCOMPARE(g.txtEnd[0]->text(), QString("Off     "));
}

void TestFrmSchedule::selectingARowCorrectsIt()
{
    Editor e;
    e.row(0, 100, 50, 8, 4, 1, 127); // Start after End, Repeat below T-ON, as a hand-edited file may hold
    frmSchedule &f = e.open();
    f.Option1[0]->setChecked(true);
    // Selecting the row applies the bar rules to it: end moves to start + 1, and repeat rises to
    // T-ON.
    QCOMPARE(RowOf(e.state, 0), (QList<long>{100, 101, 8, 8}));
}

void TestFrmSchedule::valuesOutsideABarAreKept()
{
    Editor e;
    e.row(0, 200, 300, 8, 16, 1, 127);
    e.row(1, 9000, 9500, 600, 700, 1, 127); // outside every bar's range
    frmSchedule &f = e.open();
    f.Option1[0]->setChecked(true);
    // Switching from row 0 to row 1 must neither write row 1's out-of-range values back through
    // the bars nor change row 0.
    f.Option1[1]->setChecked(true);
    QCOMPARE(RowOf(e.state, 1), (QList<long>{9000, 9500, 600, 700}));
    QCOMPARE(RowOf(e.state, 0), (QList<long>{200, 300, 8, 16}));
    // The bars kept what they showed.
    QCOMPARE(f.VScroll1[0]->value(), 200);
    // The repeat bar still shows row 0's 16, because row 1's 700 lies outside its range.
    QCOMPARE(f.VScroll1[2]->value(), 16);
}

void TestFrmSchedule::clickingATimeCellSelectsItsRow()
{
    Editor e;
    e.row(3, 100, 200, 4, 8, 1, 127);
    frmSchedule &f = e.open();
    // Clicking the repeat cell selects its row and loads it, so bar 2 shows that row's repeat of
    // 8.
    Click(f.txtOFF[3]);
    QCOMPARE(f.CurrentRow, 3);
    QVERIFY(f.Option1[3]->isChecked());
    QCOMPARE(f.VScroll1[2]->value(), 8);
}

void TestFrmSchedule::logoCycle_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("texts");
    // Each list gives the cell text after each click, starting from logo 0. How long the cycle is
    // depends on the unit model, and after "Off" it goes back to 1.
    QTest::newRow("HD unit") << 5 << QStringList{" 1", " 2", " 3", " 4", "Off", " 1"};
    QTest::newRow("VO-1") << 1 << QStringList{" 1", "Off", " 1"};
    QTest::newRow("TQ-3") << 3 << QStringList{" 1", " 2", " 3", "Off"};
}

void TestFrmSchedule::logoCycle()
{
    QFETCH(int, model);
    QFETCH(QStringList, texts);
    Editor e;
    e.state.UnitModel = model;
    e.row(2, 100, 200, 4, 8, 0, 127);
    frmSchedule &f = e.open();
    for (const QString &t : texts) {
        Click(f.txtLogo[2]);
        // While being edited, the cell shows the number with a leading blank; a reopened window
        // shows it without one.
        QCOMPARE(f.txtLogo[2]->text(), t);
        // "Off" is stored as logo 0.
        QCOMPARE(e.state.SchedLogo[2], t == "Off" ? 0L : long(t.trimmed().toInt()));
    }
    // Clicking the logo cell also selects its row.
    QCOMPARE(f.CurrentRow, 2);
    // Reopening is checked only when the cycle ended on a logo, not on Off.
    if (e.state.SchedLogo[2] != 0) {
        frmSchedule &g = e.open();
        QCOMPARE(g.txtLogo[2]->text(), QString::number(e.state.SchedLogo[2]));
    }
}

void TestFrmSchedule::dayCellsAndAll()
{
    Editor e;
    // 1 << 2 selects day 2 only.
    e.row(5, 100, 200, 4, 8, 1, 1 << 2);
    frmSchedule &f = e.open();
    // Clicking a day cell flips that day's bit, so day 3 is added here.
    Click(f.Command1[5 * 7 + 3]);
    QCOMPARE(e.state.SchedDays[5], long((1 << 2) | (1 << 3)));
    QCOMPARE(f.Command1[5 * 7 + 3]->text(), QString("x"));
    // Clicking day 2 clears its bit, leaving only day 3.
    Click(f.Command1[5 * 7 + 2]);
    QCOMPARE(e.state.SchedDays[5], long(1 << 3));
    QCOMPARE(f.Command1[5 * 7 + 2]->text(), QString());
    // The first All selects every day, whatever was selected.
    Click(f.Command2[5]);
    QCOMPARE(e.state.SchedDays[5], 127L);
    // After the first click the All button shows "."; the next click clears every day of the row.
    QCOMPARE(f.Command2[5]->text(), QString("."));
    for (int d = 0; d < 7; ++d)
        QCOMPARE(f.Command1[5 * 7 + d]->text(), QString("x"));
    Click(f.Command2[5]);
    QCOMPARE(e.state.SchedDays[5], 0L);
    for (int d = 0; d < 7; ++d)
        QCOMPARE(f.Command1[5 * 7 + d]->text(), QString());
    // Other rows untouched.
    QCOMPARE(e.state.SchedDays[4], 0L);
}

void TestFrmSchedule::locked()
{
    Editor e;
    // The lock is combined with a stored AutoScan of "1" to show that the lock keeps the box
    // unchecked at opening.
    e.state.ScheduleLocked = true;
    e.settings.save("AutoScan", "1");
    e.row(0, 100, 200, 4, 8, 1, 127);
    frmSchedule &f = e.open();
    QVERIFY(!f.lblLocked->isHidden());
    QVERIFY(!f.chkAutoScan->isChecked());
    QVERIFY(f.chkAutoScan->isEnabled());
    // cmdButtons[1] is SAVE and cmdButtons[0] is EXIT; only EXIT stays usable while locked.
    QVERIFY(!f.cmdButtons[1]->isEnabled());
    QVERIFY(f.cmdButtons[0]->isEnabled());
    // Scan for Conflicts is disabled while locked even though Auto Scan is unchecked.
    QVERIFY(!f.cmdScan->isEnabled());
    for (QScrollBar *b : f.VScroll1)
        QVERIFY(!b->isEnabled());
    for (int i = 0; i < 20; ++i) {
        for (QWidget *w : {(QWidget *)f.txtStart[i], (QWidget *)f.txtTON[i], (QWidget *)f.txtOFF[i],
                           (QWidget *)f.txtEnd[i], (QWidget *)f.txtLogo[i], (QWidget *)f.Option1[i],
                           (QWidget *)f.Command2[i]})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        for (int d = 0; d < 7; ++d)
            QVERIFY(!f.Command1[i * 7 + d]->isEnabled());
    }
    // Unchecking Auto Scan... it is unchecked: checking and unchecking it
    // gives "Scan for Conflicts" back.
    f.chkAutoScan->setChecked(true);
    f.chkAutoScan->setChecked(false);
    QVERIFY(f.cmdScan->isEnabled());
    // Unchecking writes "0" to AutoScan even while the schedule is locked.
    QCOMPARE(e.settings.get("AutoScan", "?"), QString("0"));
}

// Contrast of two colours as text on a ground: 1 (none) to 21 (black on white).
double Contrast(const QColor &a, const QColor &b)
{
    // Each channel is linearised and then weighted into a relative luminance.
    auto lum = [](const QColor &c) {
        auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    // The 0.05 added to both sides keeps the ratio finite for black: equal colours give 1, and
    // black on white gives 21.
    return (qMax(x, y) + 0.05) / (qMin(x, y) + 0.05);
}

// Locked, a logo cell the scan marked red still draws greyed like every
// other cell; the Auto Scan box reads clearly, caption and mark, checked or
// not, whatever colour the scan gives its caption.
void TestFrmSchedule::lockedLooksLocked()
{
    Editor e;
    e.state.ScheduleLocked = true;
    // Rows 0 and 1 share the same times on day bit 1, so the scan marks both rows as being in
    // conflict.
    e.row(0, 1920, 2160, 4, 8, 1, 2);
    e.row(1, 1920, 2160, 4, 8, 1, 2);
    frmSchedule &f = e.open();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The scan colours the logo red even while locked; only the way it is drawn is greyed.
    QCOMPARE(schedule::foreColour(f.txtLogo[0]), colour::Red);
    const QPalette plain = QApplication::palette(f.txtStart[0]);
    // Row 2 is empty and unmarked, and serves as the plain case.
    for (int r = 0; r < 3; ++r) {
        QLineEdit *logo = f.txtLogo[r];
        QVERIFY(!logo->isEnabled());
        // The disabled text colour of the red-marked logo equals both the application's default
        // and that of a start cell.
        QCOMPARE(logo->palette().color(QPalette::Disabled, QPalette::Text), plain.color(QPalette::Disabled, QPalette::Text));
        QCOMPARE(logo->palette().color(QPalette::Disabled, QPalette::Text),
                 f.txtStart[r]->palette().color(QPalette::Disabled, QPalette::Text));
    }
    // Unlocked, the mark shows.
    Editor u;
    u.row(0, 1920, 2160, 4, 8, 1, 2);
    u.row(1, 1920, 2160, 4, 8, 1, 2);
    frmSchedule &g = u.open();
    // Unlocked, the red mark is the active text colour of the logo cell.
    QCOMPARE(g.txtLogo[0]->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));

    for (const bool checked : {false, true}) {
        f.chkAutoScan->setChecked(checked);
        // These are the two caption colours the scan may set; the box must read clearly with
        // either one.
        for (const quint32 caption : {colour::White, colour::Green}) {
            schedule::setCaptionColour(f.chkAutoScan, caption);
            const QPalette p = f.chkAutoScan->palette();
            // The caption on the box's ground, the mark in its fill.
            QVERIFY2(Contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Active, QPalette::Window)) >= 4.5,
                     qPrintable(QString::number(caption, 16)));
            QVERIFY(Contrast(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Base)) >= 4.5);
            // The box itself stands out of the ground, checked or not.
            QVERIFY(Contrast(p.color(QPalette::Active, QPalette::Base), p.color(QPalette::Active, QPalette::Window)) >= 3);
            // And as drawn: inside the box's rim, the mark stands out of the
            // fill when checked, and nothing does when unchecked.
            const QImage img = f.chkAutoScan->grab().toImage();
            QStyleOptionButton opt;
            opt.initFrom(f.chkAutoScan);
            const QRect ind = f.chkAutoScan->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, f.chkAutoScan);
            const qreal dpr = img.devicePixelRatio();
            // The rectangle is inset by 3 pixels on each side to leave out the rim of the box.
            const QRect inner(QPointF(QPointF(ind.topLeft()) * dpr).toPoint() + QPoint(3, 3),
                              QPointF(QPointF(ind.bottomRight()) * dpr).toPoint() - QPoint(3, 3));
            const QColor fill = p.color(QPalette::Active, QPalette::Base);
            // The ground as painted, right of the caption.
            const QColor ground = img.pixelColor(img.width() - 2, img.height() / 2);
            QVERIFY2(Contrast(p.color(QPalette::Active, QPalette::WindowText), ground) >= 4.5, qPrintable(ground.name()));
            int marked = 0;
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    marked += Contrast(img.pixelColor(x, y), fill) >= 3;
            // When checked, at least as many pixels as the inner width must stand out; when
            // unchecked, none may.
            QVERIFY2(checked ? marked >= inner.width() : marked == 0, qPrintable(QString::number(marked)));
        }
    }
}

void TestFrmSchedule::autoScanSetting()
{
    Editor e;
    // " 1 " with blanks counts as checked, so the stored value is trimmed when it is read.
    e.settings.save("AutoScan", " 1 ");
    frmSchedule &f = e.open();
    QVERIFY(f.chkAutoScan->isChecked());
    QVERIFY(!f.cmdScan->isEnabled());
    // Filling the window wrote nothing back.
    QCOMPARE(e.settings.get("AutoScan", "?"), QString(" 1 "));
    Click(f.chkAutoScan);
    QVERIFY(!f.chkAutoScan->isChecked());
    QVERIFY(f.cmdScan->isEnabled());
    // A click writes "0" or "1", not the original text.
    QCOMPARE(e.settings.get("AutoScan", "?"), QString("0"));
    Click(f.chkAutoScan);
    QCOMPARE(e.settings.get("AutoScan", "?"), QString("1"));
    // "False" (the reader's default) counts as unchecked.
    Editor e2;
    // With no AutoScan stored, the value read afterwards is "False", so reading an absent AutoScan
    // stores its default.
    frmSchedule &g = e2.open();
    QVERIFY(!g.chkAutoScan->isChecked());
    QCOMPARE(e2.settings.get("AutoScan", "?"), QString("False"));
}

void TestFrmSchedule::autoScanEveryFifthTick()
{
    Editor e;
    e.settings.save("AutoScan", "1");
    e.row(0, 1920, 2160, 4, 8, 1, 2);
    frmSchedule &f = e.open();
    // A conflict made after opening shows at the fifth tick, not before.
    e.row(1, 1920, 2160, 4, 8, 2, 2);
    for (int i = 0; i < 4; ++i)
        f.Timer1_Timer();
    // 0x8000000E is the unmarked cell colour and 0x8080FF the conflict mark, the same values
    // conflictMarks checks.
    QCOMPARE(colour::backColour(f.Command1[1 * 7 + 1]), quint32(0x8000000E));
    f.Timer1_Timer();
    QCOMPARE(colour::backColour(f.Command1[1 * 7 + 1]), quint32(0x8080FF));
    // A bar movement postpones the next scan.
    e.row(1, -1, 0, 0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        f.Timer1_Timer();
    f.Option1[2]->setChecked(true);
    // After three ticks, a bar movement on row 2 restarts the count, so the next four ticks do not
    // scan and the fifth does.
    f.VScroll1[0]->setValue(5);
    for (int i = 0; i < 4; ++i)
        f.Timer1_Timer();
    QCOMPARE(colour::backColour(f.Command1[1 * 7 + 1]), quint32(0x8080FF));
    f.Timer1_Timer();
    QCOMPARE(colour::backColour(f.Command1[1 * 7 + 1]), quint32(0x8000000E));
    // With no conflict left, the scan sets the Auto Scan caption to white.
    QCOMPARE(schedule::foreColour(f.chkAutoScan), colour::White);
}

void TestFrmSchedule::conflictMarks()
{
    Editor e;
    e.row(0, 1920, 2160, 4, 8, 1, 2); // Monday 8:00 to 9:00
    e.row(1, 1920, 2160, 4, 8, 1, 2);
    e.row(2, 1920, 2160, 4, 8, 1, 4); // Tuesday only
    frmSchedule &f = e.open();
    for (int r = 0; r < 3; ++r) {
        for (int d = 0; d < 7; ++d) {
            // Only rows 0 and 1 overlap, and only on day 1; row 2 runs on day bit 2 alone.
            const bool mark = r < 2 && d == 1;
            QCOMPARE(colour::backColour(f.Command1[r * 7 + d]), mark ? quint32(0x8080FF) : quint32(0x8000000E));
        }
        // The logo cells of conflicting rows get red text; the others get 0x80000008.
        QCOMPARE(schedule::foreColour(f.txtLogo[r]), r < 2 ? colour::Red : quint32(0x80000008));
    }
    // An edit that removes the conflict clears it at the next scan.
    Click(f.Command1[1 * 7 + 1]);
    QCOMPARE(colour::backColour(f.Command1[1 * 7 + 1]), quint32(0x8080FF));
    // cmdScan scans at once. Both rows lose their marks, since a conflict needs two rows.
    Click(f.cmdScan);
    QCOMPARE(colour::backColour(f.Command1[1 * 7 + 1]), quint32(0x8000000E));
    QCOMPARE(colour::backColour(f.Command1[0 * 7 + 1]), quint32(0x8000000E));
    QCOMPARE(schedule::foreColour(f.txtLogo[0]), quint32(0x80000008));
}

void TestFrmSchedule::syncSlider_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<long>("sync");
    // The slider and the trim have opposite signs: -5 on the slider means 5 seconds fast and
    // stores SyncAdjust 5.
    QTest::newRow("left") << -5 << "5 sec Fast" << 5L;
    QTest::newRow("right") << 10 << "10 sec Slow" << -10L;
    QTest::newRow("middle") << 0 << "0 sec" << 0L;
    QTest::newRow("far left") << -30 << "30 sec Fast" << 30L;
}

void TestFrmSchedule::syncSlider()
{
    QFETCH(int, value);
    QFETCH(QString, label);
    QFETCH(long, sync);
    Editor e;
    e.state.SyncSliderVisible = true;
    // A SyncAdjust of 3 opens the slider at -3 with the label "3 sec Fast".
    e.state.SyncAdjust = 3;
    frmSchedule &f = e.open();
    QVERIFY(!f.HS_Sync_adjust->isHidden());
    QCOMPARE(f.HS_Sync_adjust->value(), -3);
    QCOMPARE(f.Lbl_tim_adj->text(), QString("3 sec Fast"));
    f.HS_Sync_adjust->setValue(value);
    QCOMPARE(f.Lbl_tim_adj->text(), label);
    QCOMPARE(e.state.SyncAdjust, sync);
    // Stored only by SAVE.
    QCOMPARE(e.settings.get("gsync_adjust", "?"), QString("?"));
    Click(f.cmdButtons[1]);
    QCOMPARE(e.settings.get("gsync_adjust", "?"), QString::number(sync));
}

void TestFrmSchedule::trimOutsideTheSliderIsKept()
{
    Editor e;
    e.state.SyncAdjust = 45; // hand-edited: beyond the slider
    e.state.SyncSliderVisible = true;
    frmSchedule &f = e.open();
    QCOMPARE(e.state.SyncAdjust, 45L);
    // A trim beyond the slider leaves the slider at 0 and SyncAdjust untouched, while the label
    // shows the stored trim.
    QCOMPARE(f.HS_Sync_adjust->value(), 0);
    QCOMPARE(f.Lbl_tim_adj->text(), QString("45 sec Fast"));
}

void TestFrmSchedule::clockLabel()
{
    Editor e;
    frmSchedule &f = e.open();
    // The clock label changes only on a tick and shows the hour without a leading zero.
    f.Timer1_Timer();
    QCOMPARE(f.lblCurrentTime->text(), QString("9:05:07"));
    e.clock.set(QDateTime(QDate(2026, 12, 14), QTime(23, 0, 59)));
    f.Timer1_Timer();
    QCOMPARE(f.lblCurrentTime->text(), QString("23:00:59"));
}

void TestFrmSchedule::saveAndExit()
{
    Editor e;
    e.row(0, 100, 200, 4, 8, 1, 127);
    frmSchedule &f = e.open();
    f.Option1[0]->setChecked(true);
    f.VScroll1[0]->setValue(150);
    Click(f.cmdButtons[1]);
    // S_Start holds all 20 starts, each followed by a comma, with -1 for every unused row.
    QCOMPARE(e.settings.get("S_Start", "?"), "150," + QString("-1,").repeated(19));
    QCOMPARE(e.settings.get("S_Days", "?"), "127," + QString("0,").repeated(19));
    // EXIT keeps the edits in memory and writes nothing.
    f.VScroll1[0]->setValue(160);
    // EXIT hides the window.
    Click(f.cmdButtons[0]);
    QVERIFY(!f.isVisible());
    // An edit made after SAVE stays in the shared state after EXIT.
    QCOMPARE(e.state.SchedStart[0], 160L);
    QCOMPARE(e.settings.get("S_Start", "?"), "150," + QString("-1,").repeated(19));
}

void TestFrmSchedule::saveThatCannotBeWrittenSaysSo()
{
    Editor e;
    e.row(0, 100, 200, 4, 8, 1, 127);
    const QString folder = e.dir.path();
    const QString file = e.settings.filePath("Quindle");
    // saveChecked reports whether the write worked; the settings file exists before the window
    // ever saves.
    QVERIFY(e.settings.saveChecked("S_Start", "7," + QString("-1,").repeated(19)));
    frmSchedule &f = e.open();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // before keeps the file's bytes, so the check can show that a failed save leaves the file as
    // it was.
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    stored.close();

    // A regular file where the settings folder was: nothing can be written
    // there, even by root.
    QVERIFY(QDir().rename(folder, folder + ".aside"));
    {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // The click goes through the window handle at SAVE's position, so it travels through the shown
    // window like a real click.
    const QPoint save = f.cmdButtons[1]->mapTo(&f, f.cmdButtons[1]->rect().center());
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, save);
    // Exactly one message box is recorded, in the form "title|text".
    QCOMPARE(e.dialogs.asked.size(), 1);
    const QString box = e.dialogs.asked.first();
    // The message names the file, the keys that were not written, and that the edits stay in
    // force.
    QVERIFY2(box.startsWith("Save_Settings|The schedule was not saved: " + file + " could not be written: "),
             qPrintable(box));
    QVERIFY2(box.contains(". Not written: S_Start, S_End, S_ON, S_OFF, S_Logo, S_Days, gsync_adjust. The edits "
                          "stay in force until Tavrix ends; make the file and its folder writable, then press "
                          "SAVE again."),
             qPrintable(box));
    // The shared state keeps its values after the failed save.
    QCOMPARE(e.state.SchedStart[0], 100L);

    // Once the folder is back, SAVE writes and says nothing.
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(folder + ".aside", folder));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), before);
    stored.close();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, save);
    // The second SAVE adds no message.
    QCOMPARE(e.dialogs.asked.size(), 1);
    QCOMPARE(e.settings.get("S_Start", "?"), "100," + QString("-1,").repeated(19));
    // S_Logo holds row 0's logo 1 and 0 for every other row.
    QCOMPARE(e.settings.get("S_Logo", "?"), "1," + QString("0,").repeated(19));
}

void TestFrmSchedule::editsReachTheNextSendWithoutSave()
{
    // SchedRig builds the main window with its menus, port, settings and scheduler; linkUp is
    // called before anything is sent.
    SchedRig rig;
    rig.linkUp();
    // The hook replaces the modal show: it makes the clicks and then presses EXIT, without SAVE.
    rig.window->scheduleMenus().hooks.ShowModal = [](frmSchedule &f) {
        Click(f.Command1[2 * 7 + 4]); // row 2, Thursday
        Click(f.txtLogo[2]);          // logo 1
        Click(f.cmdButtons[0]);
    };
    rig.window->w.mnuScheduleEdit[0]->trigger();
    // The send shows a message box, and Ok is queued as the button it returns.
    rig.dialogs.buttons << QMessageBox::Ok;
    rig.window->w.mnu_send_timing_schedule->trigger();
    const QByteArray sent = rig.port.sent();
    // The command is 416 bytes long. Each checked pair sits at a section offset plus 2 × row, here
    // for row 2.
    QCOMPARE(sent.size(), 416);
    QCOMPARE(sent.mid(368 + 2 * 2, 2), QByteArray::fromHex("0510"));
    QCOMPARE(sent.mid(328 + 2 * 2, 2), QByteArray::fromHex("0401"));
    // S_Days is still all zeros, so the edits reached the send through the shared state only.
    QCOMPARE(rig.settings.get("S_Days", "?"), QString("0,").repeated(20));
}

void TestFrmSchedule::schedulerColoursRowsWhileOpen()
{
    SchedRig rig;
    rig.linkUp();
    SharedState &s = rig.state;
    // Row 0 on now, row 1 waiting for its time, row 2 without a logo.
    s.SchedStart[0] = 0, s.SchedEnd[0] = 5760, s.SchedOnTime[0] = 240, s.SchedRepeat[0] = 240, s.SchedLogo[0] = 1;
    s.SchedDays[0] = 127;
    s.SchedStart[1] = 5000, s.SchedEnd[1] = 5760, s.SchedOnTime[1] = 4, s.SchedRepeat[1] = 8, s.SchedLogo[1] = 2;
    s.SchedDays[1] = 127;
    s.SchedStart[2] = 5000, s.SchedEnd[2] = 5760, s.SchedOnTime[2] = 4, s.SchedRepeat[2] = 8, s.SchedLogo[2] = 0;
    // The scheduler is ticked by hand inside the hook, while the editor is still open.
    LocalScheduler &scheduler = rig.window->scheduler();
    bool ran = false;
    rig.window->scheduleMenus().hooks.ShowModal = [&](frmSchedule &f) {
        QVERIFY(scheduler.ScheduleEditorOpen());
        scheduler.LookAheadPhase = true; // the next tick is a normal pass
        scheduler.tmrSchedule_Timer();
        // Row 0 is on, so its T-ON cell is yellow; row 1 is waiting, so its OFF cell is yellow
        // instead.
        QCOMPARE(colour::backColour(f.txtTON[0]), colour::Yellow);
        QCOMPARE(colour::backColour(f.txtOFF[0]), colour::WindowBack);
        QCOMPARE(colour::backColour(f.txtTON[1]), colour::WindowBack);
        QCOMPARE(colour::backColour(f.txtOFF[1]), colour::Yellow);
        // Row 2 has no logo, so its cells stay in the window colour.
        QCOMPARE(colour::backColour(f.txtOFF[2]), colour::WindowBack);
        ran = true;
    };
    rig.window->w.mnuScheduleEdit[0]->trigger();
    QVERIFY(ran);
    // Once the hook returns, the editor no longer counts as open.
    QVERIFY(!scheduler.ScheduleEditorOpen());
    // With the window gone the pass still runs.
    scheduler.tmrSchedule_Timer();
    scheduler.tmrSchedule_Timer();
    // Two more ticks with no window open must not bring up an error panel.
    QVERIFY2(!rig.panelShown(), qPrintable(rig.panelText()));
}

void TestFrmSchedule::rowWithALogoTheUnitHasNotIsShownAsItIs()
{
    SchedRig rig; // the HD unit: stores 1 to 4
    rig.linkUp();
    SharedState &s = rig.state;
    // Rows 0 and 1 on together all day; row 0's logo is no store of the unit.
    for (int r = 0; r < 2; ++r) {
        s.SchedStart[r] = 0, s.SchedEnd[r] = 5760, s.SchedOnTime[r] = 240, s.SchedRepeat[r] = 240;
        s.SchedDays[r] = 127;
    }
    // Logo 300 is not one the unit stores; logo 2 is.
    s.SchedLogo[0] = 300;
    s.SchedLogo[1] = 2;
    LocalScheduler &scheduler = rig.window->scheduler();
    bool ran = false;
    rig.window->scheduleMenus().hooks.ShowModal = [&](frmSchedule &f) {
        // The cell and the conflict marks show the row as stored.
        QCOMPARE(f.txtLogo[0]->text(), QString("300"));
        // The conflict marks and the red logo treat row 0 as stored, logo 300 included.
        QCOMPARE(colour::backColour(f.Command1[0 * 7 + 0]), quint32(0x8080FF));
        QCOMPARE(colour::backColour(f.Command1[1 * 7 + 0]), quint32(0x8080FF));
        QCOMPARE(schedule::foreColour(f.txtLogo[0]), colour::Red);
        // The scheduler runs row 1 and colours row 0 as a row that does not run.
        scheduler.LookAheadPhase = true; // the next tick is a normal pass
        scheduler.tmrSchedule_Timer();
        // Row 0 is not run, so neither of its time cells is coloured, while row 1 runs.
        QCOMPARE(colour::backColour(f.txtTON[0]), colour::WindowBack);
        QCOMPARE(colour::backColour(f.txtOFF[0]), colour::WindowBack);
        QCOMPARE(colour::backColour(f.txtTON[1]), colour::Yellow);
        ran = true;
    };
    rig.window->w.mnuScheduleEdit[0]->trigger();
    QVERIFY(ran);
    // Only one command reaches the port.
    QCOMPARE(rig.port.sent(), QByteArray("AT1    "));
    // The stored logo is kept; it is not changed to one the unit has.
    QCOMPARE(s.SchedLogo[0], 300L);
    // The panel counts rows from 1, so index 0 is named as row 1, with its start and logo.
    QVERIFY(rig.panelText().contains("Schedule row 1 (START 0:00:00, LOGO 300) was skipped"));
}

void TestFrmSchedule::lockMenu()
{
    SchedRig rig;
    QAction *lock = rig.window->w.mnuScheduleEdit[1];
    QVERIFY(!rig.state.ScheduleLocked);
    // One trigger sets the state, the check mark and the "Locked" setting together.
    lock->trigger();
    QVERIFY(rig.state.ScheduleLocked);
    QVERIFY(lock->isChecked());
    QCOMPARE(rig.settings.get("Locked", "?"), QString("True"));
    bool sawLock = false;
    // The hook records whether the opened editor shows the lock label.
    rig.window->scheduleMenus().hooks.ShowModal = [&](frmSchedule &f) { sawLock = !f.lblLocked->isHidden(); };
    rig.window->w.mnuScheduleEdit[0]->trigger();
    QVERIFY(sawLock);
    lock->trigger();
    QVERIFY(!rig.state.ScheduleLocked);
    QVERIFY(!lock->isChecked());
    QCOMPARE(rig.settings.get("Locked", "?"), QString("False"));
}

void TestFrmSchedule::viewMenuOpensModally()
{
    SchedRig rig;
    QString seen;
    bool openWhileShown = false;
    // The modal loop runs; the first event it delivers closes the window.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = modal->windowTitle();
        // ScheduleEditorOpen must be true while the modal window is up.
        openWhileShown = rig.window->scheduler().ScheduleEditorOpen();
        modal->close();
    });
    rig.window->w.mnuScheduleEdit[0]->trigger();
    QCOMPARE(seen, QString("QNDL Take Scheduler"));
    QVERIFY(openWhileShown);
    QVERIFY(!rig.window->scheduler().ScheduleEditorOpen());
    // After the window closes, no frmSchedule is left among the main window's children.
    QVERIFY(rig.window->findChildren<frmSchedule *>().isEmpty());
}

void TestFrmSchedule::helpPages()
{
    frmHelpSchedule h;
    QCOMPARE(h.windowTitle(), QString("Schedule Help"));
    // Each of the eight tabs selects one page, and every page's text begins with its title line.
    QCOMPARE(h.TabStrip1->count(), 8);
    const QStringList captions{"Start", "End", "T-ON", "Repeat", "Logo", "Day-Of-Week", "SAVE ", "Scan Conflicts"};
    const QStringList titles{"START TIME:", "END TIME:", "T-ON TIME:", "REPEAT TIME:", "LOGO SELECT:",
                             "DAY-OF-WEEK Select:", "SAVE YOUR WORK:", "CONFLICT TESTING:"};
    QCOMPARE(h.TabStrip1->currentIndex(), 0);
    // txtHelp shows "\n" line ends, while the static texts use "\r\n", as checked below.
    QVERIFY(h.txtHelp->toPlainText().startsWith("START TIME:\n"));
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(h.TabStrip1->tabText(i), captions[i]);
        h.TabStrip1->setCurrentIndex(i);
        const QString text = h.txtHelp->toPlainText();
        QCOMPARE(text.section('\n', 0, 0), titles[i]);
        // Every page has at least one line after its title.
        QVERIFY(text.count('\n') >= 1);
    }
    QVERIFY(frmHelpSchedule::HelpStart().startsWith("START TIME:\r\n"));
    QVERIFY(frmHelpSchedule::HelpLogo().contains("OFF will disable the timing sequence."));
    QVERIFY(frmHelpSchedule::HelpDays().contains("If no days are selected, the sequence will be disabled."));
    QVERIFY(frmHelpSchedule::HelpConflicts().contains("Scan for Conflicts"));
}

QTEST_MAIN(TestFrmSchedule)
#include "tst_frmschedule.moc"
