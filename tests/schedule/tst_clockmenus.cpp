// "Send Time and Date": the checks before the dialog, what each answer of
// the clock dialog sends, the nudges, and the dialog's own behaviour.
#include "clockrig.h"

#include "schedule/clockcommand.h"
#include "schedule/frmtimeset.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// kTail ends every clock command. kSixFF is the trailer that follows each nudge.
const QByteArray kTail = " " + QByteArray(4, char(0xFF)) + "    ";
const QByteArray kSixFF(6, char(0xFF));

} // namespace

class TestClockMenus : public QObject
{
    Q_OBJECT
private slots:
    void closedPortBeepsAndSaysSo();
    void linkNotReadySaysSo();
    void refusedDuringTransfer();
    void setWithOffset_data();
    void setWithOffset();
    void instantIsTakenWhenSent();
    void clearClock();
    void portLostWhileTheDialogIsOpenIsSaid();
    void leaveClock_data();
    void leaveClock();
    void saveOffsetStoresAndStays();
    void storedOffsetOutOfRangeIsSaid();
    void nudges_data();
    void nudges();
    void nudgeHasNoPollInside();
    void nudgeRefusedDuringTransfer();
    void windowHeightLimits();
};

// With no port opened, the menu beeps once, shows the COM port error and never reaches the dialog,
// so nothing is sent.
void TestClockMenus::closedPortBeepsAndSaysSo()
{
    ClockRig r;
    int opened = 0;
    // runTimeSet stands in for running the dialog modally. The test acts as the operator inside
    // it, and here a count shows whether the dialog was reached at all.
    r.menus.runTimeSet = [&](frmTimeSet &) { ++opened; };
    r.w.mnu_send_time_date->trigger();
    QCOMPARE(opened, 0);
    QCOMPARE(r.dialogs.beeps, 1);
    QCOMPARE(r.panelTitle(), QStringLiteral("Communication Error!"));
    QCOMPARE(r.panelText(), QStringLiteral("No Valid COM Port Selected"));
    QCOMPARE(r.sent(), QByteArray());
}

void TestClockMenus::linkNotReadySaysSo()
{
    ClockRig r;
    r.port.present << 1;
    r.state.CommPortNo = 1;
    // The port is opened but tmr_ComInit_Timer is never run, so LinkReady stays false. makeReady
    // runs that timer up to 30 times to get past this state.
    r.ports.StartCom();
    QVERIFY(r.port.isOpen());
    QVERIFY(!r.state.LinkReady);
    r.port.clearRecord();
    int opened = 0;
    r.menus.runTimeSet = [&](frmTimeSet &) { ++opened; };
    r.menus.mnu_send_time_date_Click();
    QCOMPARE(opened, 0);
    QCOMPARE(r.dialogs.beeps, 1);
    QVERIFY(r.panelShown());
    QCOMPARE(r.panelText(), QString("The time was not sent: the COM port has only just been opened and the link is "
                                    "not ready yet. Try again in a few seconds."));
    QCOMPARE(r.sent(), QByteArray());
}

void TestClockMenus::refusedDuringTransfer()
{
    ClockRig r;
    r.makeReady();
    // A running logo transfer blocks the clock dialog before it opens.
    r.state.LogoTransferRunning = true;
    int opened = 0;
    r.menus.runTimeSet = [&](frmTimeSet &) { ++opened; };
    r.menus.mnu_send_time_date_Click();
    QCOMPARE(opened, 0);
    QCOMPARE(r.sent(), QByteArray());
    QVERIFY(r.panelText().contains(QStringLiteral("a logo transfer is running")));
}

void TestClockMenus::setWithOffset_data()
{
    QTest::addColumn<QDateTime>("pcNow");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("offset 0") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << 0 << "None"
                              << QByteArray("    KZC090714050324" "02") + kTail;
    // An offset of -5 sends 14:07:14, five seconds after the PC time.
    QTest::newRow("offset -5: five seconds on") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << -5
                                                << "Logo 5 sec Sooner" << QByteArray("    KZC140714050324" "02") + kTail;
    QTest::newRow("offset +30 at 00:00:10 on 1 March 2024")
        << QDateTime(QDate(2024, 3, 1), QTime(0, 0, 10)) << 30 << "Logo 30 sec Later"
        << QByteArray("    KZC405923290224" "04") + kTail;
}

void TestClockMenus::setWithOffset()
{
    QFETCH(QDateTime, pcNow);
    QFETCH(int, offset);
    QFETCH(QString, label);
    QFETCH(QByteArray, expected);
    ClockRig r;
    r.makeReady();
    // The clock is set after makeReady, so the instant sent is taken from this test's time and not
    // from the rig's default time.
    r.clock.set(pcNow);
    const QByteArray before = r.storedFile();
    QString shown;
    r.menus.runTimeSet = [&](frmTimeSet &d) {
        d.HS_Clock_adjust->setValue(offset);
        shown = d.Lbl_clockadj->text();
        d.btn_OK->click();
    };
    r.w.mnu_send_time_date->trigger();
    QCOMPARE(shown, label);
    QCOMPARE(r.sent(), expected);
    QCOMPARE(r.state.ClockAdjust, long(offset));
    QCOMPARE(r.storedFile(), before); // only "Save Offset" stores it
    QCOMPARE(r.panelTitle(), QStringLiteral("Note!"));
    QCOMPARE(r.panelText(), QStringLiteral("Time set with New offset."));
}

void TestClockMenus::instantIsTakenWhenSent()
{
    ClockRig r;
    r.makeReady();
    // The clock advances 15 s while the dialog is open. The command carries 00:00:05 on 1 January
    // 2025, a Wednesday (weekday 3), so the instant is read when OK is pressed, not when the menu
    // is chosen.
    r.clock.set(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 50)));
    r.menus.runTimeSet = [&](frmTimeSet &d) {
        r.clock.advance(15000); // the operator takes 15 s
        d.btn_OK->click();
    };
    r.menus.mnu_send_time_date_Click();
    QCOMPARE(r.sent(), QByteArray("    KZC050000010125" "03") + kTail);
}

void TestClockMenus::clearClock()
{
    ClockRig r;
    r.makeReady();
    r.state.ClockAdjust = 12;
    r.menus.runTimeSet = [](frmTimeSet &d) { d.btn_Clear->click(); };
    r.menus.mnu_send_time_date_Click();
    QCOMPARE(r.sent(), QByteArray("    KZC000000010100" "06") + kTail);
    // Clearing the clock sends the cleared command and leaves the stored offset of 12 unchanged.
    QCOMPARE(r.state.ClockAdjust, 12L);
    QCOMPARE(r.panelTitle(), QStringLiteral("Note!"));
    QVERIFY(r.panelText().contains(QStringLiteral("cleared")));
}

void TestClockMenus::portLostWhileTheDialogIsOpenIsSaid()
{
    ClockRig r;
    r.makeReady();
    r.menus.runTimeSet = [&r](frmTimeSet &d) {
        // The adapter is pulled while the dialog is open.
        r.port.present.clear();
        r.port.close();
        d.btn_OK->click();
    };
    r.menus.mnu_send_time_date_Click();
    // Pressing OK after the port is gone sends nothing, and the panel gives the port's error
    // instead of the success note.
    QCOMPARE(r.sent(), QByteArray());
    QCOMPARE(r.panelTitle(), QStringLiteral("Communication Error!"));
    // Said in the port's own words: its device has gone.
    QVERIFY2(r.panelText().endsWith(QStringLiteral("The QNDL clock was not set: Invalid Port Number - Com-1 can't be "
                                                   "used as a device interface. There is no device /dev/fake1. Plug "
                                                   "the unit's cable in (the port is opened as soon as the device is "
                                                   "there), or choose the unit's port in the Com Select menu. Then "
                                                   "send the time again.")),
             qPrintable(r.panelText()));
    QVERIFY(!r.panelText().contains(QStringLiteral("Time set with New offset.")));
}

void TestClockMenus::leaveClock_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("EXIT button") << "exit";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void TestClockMenus::leaveClock()
{
    QFETCH(QString, how);
    ClockRig r;
    r.makeReady();
    r.menus.runTimeSet = [&](frmTimeSet &d) {
        // The slider moves to 7 before each way of leaving. ClockAdjust ends at 0, so leaving
        // discards the change and records "X" as the answer.
        d.HS_Clock_adjust->setValue(7);
        d.show();
        if (how == QLatin1String("exit"))
            d.btn_Exit->click();
        else if (how == QLatin1String("esc"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
    };
    r.menus.mnu_send_time_date_Click();
    QCOMPARE(r.sent(), QByteArray());
    QCOMPARE(r.state.DialogAnswer, QStringLiteral("X"));
    QCOMPARE(r.state.ClockAdjust, 0L);
    QCOMPARE(r.panelTitle(), QStringLiteral("Note!"));
    QCOMPARE(r.panelText(), QStringLiteral("Time Not Changed"));
}

void TestClockMenus::saveOffsetStoresAndStays()
{
    ClockRig r;
    r.makeReady();
    bool stillOpen = false;
    r.menus.runTimeSet = [&](frmTimeSet &d) {
        d.show();
        d.HS_Clock_adjust->setValue(-12);
        d.btn_Save->click();
        // Save Offset stores the value in gclock_adjust and updates ClockAdjust, but the dialog
        // stays open and nothing is sent.
        stillOpen = d.isVisible();
        d.btn_Exit->click();
    };
    r.menus.mnu_send_time_date_Click();
    QVERIFY(stillOpen);
    QCOMPARE(r.state.ClockAdjust, -12L);
    QCOMPARE(r.settings.get(QStringLiteral("gclock_adjust"), QStringLiteral("0")), QStringLiteral("-12"));
    QCOMPARE(r.sent(), QByteArray());
}

void TestClockMenus::storedOffsetOutOfRangeIsSaid()
{
    ClockRig r;
    r.makeReady();
    r.state.ClockAdjust = 45; // a hand-edited gclock_adjust
    int slider = 0;
    QString shown;
    r.menus.runTimeSet = [&](frmTimeSet &d) {
        // A stored offset of 45 is reported once through the dialogs and pulled in to 30 before
        // the operator sees the slider.
        slider = d.HS_Clock_adjust->value();
        shown = d.Lbl_clockadj->text();
        d.btn_OK->click();
    };
    r.menus.mnu_send_time_date_Click();
    QCOMPARE(r.dialogs.asked.size(), 1);
    QVERIFY2(r.dialogs.asked.at(0).contains(QStringLiteral("45 seconds")), qPrintable(r.dialogs.asked.at(0)));
    QVERIFY(r.dialogs.asked.at(0).contains(QStringLiteral("30 seconds")));
    QCOMPARE(slider, 30);
    QCOMPARE(shown, QStringLiteral("Logo 30 sec Later"));
    // 14:07:09 less 30 s, from the offset the operator saw.
    QCOMPARE(r.sent(), QByteArray("    KZC390614050324" "02") + kTail);
    // The clamped value, not the stored 45, becomes the current offset.
    QCOMPARE(r.state.ClockAdjust, 30L);
}

void TestClockMenus::nudges_data()
{
    QTest::addColumn<bool>("sooner");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("1 Second Sooner") << true << QByteArray("    ASO+ ") + kSixFF;
    QTest::newRow("1 Second Later") << false << QByteArray("    ASO- ") + kSixFF;
}

void TestClockMenus::nudges()
{
    QFETCH(bool, sooner);
    QFETCH(QByteArray, expected);
    ClockRig r;
    r.makeReady();
    r.menus.runTimeSet = [&](frmTimeSet &d) {
        d.show();
        // The nudge buttons are shown only at the taller height (see windowHeightLimits), so the
        // window is resized first. Two clicks send two nudges back to back, and EXIT adds nothing.
        d.resize(d.width(), d.px(frmTimeSet::kMaxHeightTwips));
        (sooner ? d.btn_sooner : d.btn_later)->click();
        (sooner ? d.btn_sooner : d.btn_later)->click();
        d.btn_Exit->click();
    };
    r.menus.mnu_send_time_date_Click();
    QCOMPARE(r.sent(), expected + expected);
}

void TestClockMenus::nudgeHasNoPollInside()
{
    // A slow line: the send waits for the port and lets the heartbeat run,
    // which polls whenever it is due.
    ClockRig r;
    r.makeReady();
    // The port drains 20 bytes per wait and still holds 5000 queued bytes. The send therefore
    // waits many times, and each wait gives the heartbeat a chance to run.
    r.port.pacedOutput = true;
    r.port.drainPerWait = 20;
    r.port.write(QByteArray(5000, 'x')); // output still queued from before
    QTimer beat;
    beat.setInterval(0);
    // A zero-interval timer calls the heartbeat every time the event loop turns during the send.
    QObject::connect(&beat, &QTimer::timeout, [&] { r.heartbeat.tmr_Delay_Timer(); });
    beat.start();
    r.menus.SendNudge(false);
    beat.stop();
    r.port.close();
    const QByteArray wire = r.port.sent();
    const qsizetype at = wire.indexOf("    ASO- ");
    QVERIFY(at >= 0);
    // The 9-byte nudge and its 6-byte trailer must sit together in the 15 bytes on the wire, so no
    // poll was written between them.
    QCOMPARE(wire.mid(at, 15), QByteArray("    ASO- ") + kSixFF);
    // The send must not leave traffic suspended when it ends.
    QVERIFY(!r.state.SuspendTraffic);
}

void TestClockMenus::nudgeRefusedDuringTransfer()
{
    ClockRig r;
    r.makeReady();
    r.state.LogoTransferRunning = true;
    r.menus.SendNudge(true);
    QCOMPARE(r.sent(), QByteArray());
    QVERIFY(r.panelText().contains(QStringLiteral("a logo transfer is running")));
}

// Builds the dialog on its own to check its size limits, which buttons show at each height, and
// that every text fits.
void TestClockMenus::windowHeightLimits()
{
    SharedState state;
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    frmTimeSet d(state, settings);
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("QNDL Clock Set"));
    QCOMPARE(d.height(), d.px(frmTimeSet::kHeightTwips));
    QVERIFY(d.btn_sooner->isHidden()); // out of sight until the window is taller
    QVERIFY(!d.btn_OK->isHidden());
    d.resize(d.width(), d.px(5000));
    // Any taller request is held to kMaxHeightTwips, and at that height the nudge and Clear
    // buttons appear inside the window.
    QCOMPARE(d.height(), d.px(frmTimeSet::kMaxHeightTwips));
    for (QPushButton *b : {d.btn_sooner, d.btn_later, d.btn_Clear}) {
        QVERIFY(!b->isHidden());
        QVERIFY(d.rect().contains(b->geometry()));
    }
    d.resize(twips(6000), twips(1000));
    // Requests below the designed size are held to kWidthTwips by kHeightTwips, which hides Clear
    // again.
    QCOMPARE(d.size(), QSize(d.px(frmTimeSet::kWidthTwips), d.px(frmTimeSet::kHeightTwips)));
    QVERIFY(d.btn_Clear->isHidden());
    // Every text whole in the font in use, and no two texts over each other.
    d.resize(d.width(), d.px(frmTimeSet::kMaxHeightTwips));
    // The longest offset label is set before measuring, so the fit check covers the worst case.
    d.Lbl_clockadj->setText(QStringLiteral("Logo 30 sec Sooner"));
    QList<QWidget *> texts;
    for (QLabel *l : d.findChildren<QLabel *>())
        texts << l;
    for (QPushButton *b : d.findChildren<QPushButton *>())
        texts << b;
    for (QWidget *t : texts) {
        const QString text = qobject_cast<QLabel *>(t) ? qobject_cast<QLabel *>(t)->text()
                                                       : qobject_cast<QPushButton *>(t)->text();
        int widest = 0;
        // Width is judged by the widest line. Height is judged as one line's height plus a line
        // spacing for each newline, so a two-line caption needs height plus lineSpacing.
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, t->fontMetrics().horizontalAdvance(line));
        QVERIFY2(widest <= t->width(), qPrintable(t->objectName()));
        QVERIFY2(text.count(QLatin1Char('\n')) * t->fontMetrics().lineSpacing() + t->fontMetrics().height()
                     <= t->height(),
                 qPrintable(t->objectName()));
        QVERIFY2(d.rect().contains(t->geometry()), qPrintable(t->objectName()));
        // Every text is compared with every other, skipping itself, so no two captions overlap.
        for (QWidget *o : texts)
            QVERIFY2(o == t || !o->geometry().intersects(t->geometry()),
                     qPrintable(t->objectName() + QLatin1Char('/') + o->objectName()));
    }
    // Every caption as designed, whether on one line or two.
    QCOMPARE(d.btn_Exit->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), QStringLiteral("EXIT WithoutTime Set"));
    QCOMPARE(d.btn_sooner->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), QStringLiteral("1 Second Sooner"));
}

QTEST_MAIN(TestClockMenus)
#include "tst_clockmenus.moc"
