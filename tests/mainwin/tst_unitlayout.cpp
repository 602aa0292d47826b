/*
 * Checks how the main window's widgets and menus change when the unit switches between the HD and
 * SD layouts, how a stored TQ_Model text is read into the unit model and the model and logo menu
 * items, and how the two setuprules number parsers accept or reject text. Each test builds a fresh
 * ModelRig, whose layout, state, widgets and selector share one SharedState. So a test only sees
 * the calls it makes itself. The data-driven tests pair each `_data` table with the function of
 * the same name, which fetches its columns by name.
 */
#include "modelrig.h"

#include "mainwin/setuprules.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

// Lets QList<int> be the type of a QTest data column and be fetched and compared through QTEST.
Q_DECLARE_METATYPE(QList<int>)

class TestUnitLayout : public QObject
{
    Q_OBJECT
private slots:
    void hdLayout();
    void sdAfterHd();
    void storedModel_data();
    void storedModel();
    void unitIdentifiesAsHd_data();
    void unitIdentifiesAsHd();
    void wholeInt16_data();
    void wholeInt16();
    void numberOf_data();
    void numberOf();
};

namespace {
// The widgets an HD layout must hide and an SD layout must show. Both layout tests check this one
// list, so they cannot drift apart.
QList<QWidget *> sdOnlyWidgets(const MainWidgets &w)
{
    return {w.Label6, w.Label7, w.lblCycTime, w.lblOnTime, w.NEGATE, w.hscrTimeInt, w.hscrTimeOn, w.NTSC_PAL[0],
            w.NTSC_PAL[1]};
}
} // namespace

void TestUnitLayout::hdLayout()
{
    ModelRig rig;
    // The GPI setup menu is disabled first, so the later isEnabled check proves that SetHDUnitMode
    // turns it on itself rather than inheriting it.
    rig.w.mnu_GPI_Setup->setEnabled(false);
    rig.layout.SetHDUnitMode();
    const MainWidgets &w = rig.w;
    QVERIFY(rig.state.HDUnit);
    // After the HD layout, exactly one model menu item, the one with index 4, is checked.
    QCOMPARE(rig.checkedModelItems(), QList<int>{4});
    for (QWidget *wd : sdOnlyWidgets(w))
        QVERIFY2(wd->isHidden(), qPrintable(wd->objectName()));
    QVERIFY(!w.lblImgSize->isHidden());
    QVERIFY(!w.QNDL_mode->isHidden());
    QVERIFY(w.mnu_GPI_Setup->isEnabled());
    QVERIFY(!w.mnu_Erase_QNDL_Logo->isVisible());
    QVERIFY(w.mnu_QNDL_Setup->menuAction()->isVisible());
    QVERIFY(w.mnu_send_time_date->isVisible());
    QVERIFY(w.mnu_send_timing_schedule->isVisible());
    QVERIFY(w.mnuUpLoadLogo->isVisible());
    for (QWidget *wd : {static_cast<QWidget *>(w.INTENSITY), static_cast<QWidget *>(w.Label3),
                        static_cast<QWidget *>(w.hscrIntensity), static_cast<QWidget *>(w.lblIntensity)})
        QVERIFY(wd->isHidden());
    QVERIFY(!w.mnuDiagSub[5]->isVisible());
    for (QAction *a : w.mnuShowMode)
        QVERIFY(!a->isVisible());
}

// Switches HD then SD on one rig. This shows which parts of the HD layout SetSDUnitMode undoes and
// which it leaves behind.
void TestUnitLayout::sdAfterHd()
{
    ModelRig rig;
    rig.layout.SetHDUnitMode();
    rig.layout.SetSDUnitMode();
    const MainWidgets &w = rig.w;
    QVERIFY(!rig.state.HDUnit);
    for (QWidget *wd : sdOnlyWidgets(w))
        QVERIFY2(!wd->isHidden(), qPrintable(wd->objectName()));
    QVERIFY(w.lblImgSize->isHidden());
    QVERIFY(w.QNDL_mode->isHidden());
    QVERIFY(!w.mnu_QNDL_Setup->menuAction()->isVisible());
    QVERIFY(!w.mnu_send_time_date->isVisible());
    QVERIFY(!w.mnu_send_timing_schedule->isVisible());
    QVERIFY(w.mnuUpLoadLogo->isVisible());
    // What the HD layout took away stays away; its model mark stays too.
    QVERIFY(w.hscrIntensity->isHidden());
    QVERIFY(!w.mnuShowMode[0]->isVisible());
    QVERIFY(w.mnu_GPI_Setup->isEnabled());
    QCOMPARE(rig.checkedModelItems(), QList<int>{4});
}

// Each row gives the stored text, then the unit model, HD flag, checked model items, visible logo
// items and checked logo items the test expects. For "0" and for text with no number, the model
// becomes 1 and logo item 1 is checked. For "1", the model is also 1 but no logo item is checked.
void TestUnitLayout::storedModel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("unitModel");
    QTest::addColumn<bool>("hd");
    QTest::addColumn<QList<int>>("modelItems");
    QTest::addColumn<QList<int>>("logoItems");
    QTest::addColumn<QList<int>>("logoChecked");

    QTest::newRow("0: VO-1") << "0" << 1 << false << QList<int>{0, 4} << QList<int>{1} << QList<int>{1};
    QTest::newRow("no number: VO-1") << "TQ" << 1 << false << QList<int>{0, 4} << QList<int>{1} << QList<int>{1};
    QTest::newRow("1") << "1" << 1 << false << QList<int>{1, 4} << QList<int>{1} << QList<int>{};
    // The blanks around " 7 " are ignored, so the model is 7.
    QTest::newRow("7 with blanks") << " 7 " << 7 << false << QList<int>{4, 7} << range(1, 7) << QList<int>{};
    QTest::newRow("15") << "15" << 15 << false << QList<int>{4, 15} << range(1, 15) << QList<int>{};
    QTest::newRow("31: all items") << "31" << 31 << false << QList<int>{4, 31} << range(1, 15) << QList<int>{};
    QTest::newRow("5: HD") << "5" << 5 << true << QList<int>{4} << range(1, 4) << QList<int>{};
    // "3.5" and "2" both leave UnitModel at 0, and HDUnit stays true from the HD layout the test
    // starts in.
    QTest::newRow("3.5 is no model") << "3.5" << 0 << true << QList<int>{4} << range(1, 15) << QList<int>{};
    QTest::newRow("2 is no model") << "2" << 0 << true << QList<int>{4} << range(1, 15) << QList<int>{};
    // Only the leading number counts here, so "4abc" gives model 4 and logo items 1 to 4.
    QTest::newRow("4abc reads 4") << "4abc" << 4 << false << QList<int>{4} << range(1, 4) << QList<int>{};
}

void TestUnitLayout::storedModel()
{
    QFETCH(QString, stored);
    ModelRig rig;
    // Every row starts from the HD layout, so a row with hd false shows that ApplyStoredModel
    // switched the layout back to SD.
    rig.layout.SetHDUnitMode();
    rig.layout.ApplyStoredModel(stored);
    QTEST(rig.state.UnitModel, "unitModel");
    QTEST(rig.state.HDUnit, "hd");
    QTEST(rig.checkedModelItems(), "modelItems");
    QTEST(rig.visibleLogoItems(), "logoItems");
    QTEST(rig.checkedLogoItems(), "logoChecked");
}

void TestUnitLayout::unitIdentifiesAsHd_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("VO-1 stored") << "1";
    QTest::newRow("TQ-3 stored") << "3";
    QTest::newRow("RO-15 stored") << "15";
    QTest::newRow("no model stored") << "2";
}

// Whatever model was stored before, UnitIdentifiedAsHD sets UnitModel to 5 and the HD flag, and it
// hides the SD-only on-time scroll bar.
void TestUnitLayout::unitIdentifiesAsHd()
{
    QFETCH(QString, stored);
    ModelRig rig;
    rig.layout.SetHDUnitMode();
    rig.layout.ApplyStoredModel(stored);
    rig.layout.UnitIdentifiedAsHD();
    QCOMPARE(rig.state.UnitModel, 5);
    QVERIFY(rig.state.HDUnit);
    QVERIFY(rig.w.hscrTimeOn->isHidden());
    // The menu offers the HD unit's four stores at once, as the next start
    // would.
    QCOMPARE(rig.visibleLogoItems(), range(1, 4));

    // And every one of them can be chosen.
    rig.state.HoldCommands = false;
    // The click is made with HoldCommands false. Selecting the fourth store must make it
    // CurrentLogo, so the newly shown items are live and not just visible.
    rig.selector.mnuLogoSel_Click(4);
    QCOMPARE(rig.state.CurrentLogo, 4);
}

void TestUnitLayout::wholeInt16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "100" << true << 100;
    QTest::newRow("blank-signed") << " 1" << true << 1;
    QTest::newRow("negative") << "-1" << true << -1;
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half to even down") << "2.5" << true << 2;
    QTest::newRow("half to even up") << "3.5" << true << 4;
    QTest::newRow("exponent") << "1e2" << true << 100;
    // Any text after the number makes the whole text invalid. NumberOf, tested below, instead
    // reads "12abc" as 12.
    QTest::newRow("trailing word") << "12abc" << false << 0;
    QTest::newRow("word") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // The accepted range is that of a signed 16-bit value: 32768 is rejected, while -32768 is the
    // lowest value accepted.
    QTest::newRow("above 16 bits") << "32768" << false << 0;
    QTest::newRow("lowest") << "-32768" << true << -32768;
    QTest::newRow("huge exponent") << "1e9999" << false << 0;
    QTest::newRow("comma") << "1,5" << false << 0;
}

void TestUnitLayout::wholeInt16()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const auto v = setuprules::WholeInt16(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QTEST(int(*v), "value");
}

void TestUnitLayout::numberOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("blank-signed") << " 255" << true << 255;
    // NumberOf reads a leading number and gives 0 for text with none. It fails only when the value
    // does not fit.
    QTest::newRow("leading number") << "12abc" << true << 12;
    QTest::newRow("no number") << "abc" << true << 0;
    QTest::newRow("half to even") << "0.5" << true << 0;
    // 2147483647 is the largest signed 32-bit value and is accepted. One more, or an exponent that
    // large, yields no value.
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("far too large") << "1e400" << false << 0;
}

void TestUnitLayout::numberOf()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const auto v = setuprules::NumberOf(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QTEST(int(*v), "value");
}

QTEST_MAIN(TestUnitLayout)
#include "tst_unitlayout.moc"
