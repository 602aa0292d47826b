/*
 * Checks how the start-up restore reads each stored setting, using a ModelRig that starts the main
 * widgets against a settings store the test fills first. Every test saves its keys with
 * rig.settings.save before rig.startUp, then inspects four things: what the restore wrote back
 * (rig.stored), the shared state, the widgets, and the hook calls logged in rig.calls. It also
 * checks the one error message the rig shows. Data-driven slots pair a stored text with its
 * expected reading through QFETCH and QTEST. Messages are compared whole, as the operator reads
 * them, including which keys were replaced or misread.
 */
#include "modelrig.h"

#include "core/colour.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

// Registers QList<int> as a metatype so it can serve as a QTest data column, as the logoItems and
// checked columns do below.
Q_DECLARE_METATYPE(QList<int>)

class TestSettingsRestore : public QObject
{
    Q_OBJECT
private slots:
    // Runs with an empty store, so every value comes from the restore's defaults.
    void firstStart();
    void storedModel_data();
    void storedModel();
    void switchWords_data();
    void switchWords();
    void videoStandard_data();
    void videoStandard();
    void serviceSwitches_data();
    void serviceSwitches();
    void slotLoop_data();
    void slotLoop();
    void slotBeyondModel();
    void oneBitColour_data();
    void oneBitColour();
    void colourKeys_data();
    void colourKeys();
    void scheduleLists();
    void unreadableScheduleListsAreTold_data();
    void unreadableScheduleListsAreTold();
    void bars_data();
    void bars();
    void garbageEverywhere();
    void misreadSettingsAreTold_data();
    void misreadSettingsAreTold();
};

// The whole map is compared, so the restore must write back exactly these keys and no others when
// nothing was stored.
void TestSettingsRestore::firstStart()
{
    ModelRig rig;
    rig.startUp();
    const auto values = rig.stored();
    // Each of the 20 schedule rows gets one item, so S_Start defaults to -1 twenty times (60
    // characters) and the other five lists default to 0 twenty times.
    const QString minus20 = QString("-1,").repeated(20);
    const QString zero20 = QString("0,").repeated(20);
    const QMap<QString, QString> expected{
        {"LogoSelect", "1"},       {"ComPort", ""},
        {"DST_SpringDate", "3,0,8"}, {"DST_FallDate", "11,0,1"},
        {"S_Start", minus20},      {"S_End", zero20},           {"S_ON", zero20},
        {"S_OFF", zero20},         {"S_Logo", zero20},          {"S_Days", zero20},
        {"ShowInt", "True"},       {"ShowMix", "False"},        {"ShowFade", "False"},
        {"ShowReply", "False"},    {"TQ_Model", "5"},           {"DiagTools", "False"},
        {"Enables_A", "0,"},       {"Enables_B", "0,"},         {"ScheduleOn", "False"},
        {"Locked", "False"},       {"PanelLock", "False"},      {"Simulate", "False"},
        {"Transparent", "-1"},     {"glColor_1_Key", "-1"},     {"glColor_2_Key", "-1"},
        {"glColor_3_Key", "-1"},   {"NTSC_PAL", "0"},           {"BMPpath1", ""},
        {"BMPpath2", ""},          {"BMPpath3", ""},            {"BMPpath4", ""},
        {"Slider-INT", "100"},     {"Slider-MIX", "100"},       {"Slider-FADE", "100"},
        {"TimeInt", "100"},        {"TimeOn", "100"},           {"one_bit_RD", "192"},
        {"one_bit_GR", "192"},     {"one_bit_BL", "192"},       {"GPI_Type", "0"},
        {"GPI_Mode", "0"},         {"gsync_adjust", "0"},       {"gclock_adjust", "0"},
        {"Option_Slider", "False"}};
    QCOMPARE(values, expected);

    const MainWidgets &w = rig.w;
    // The colour key parts are stored as -1, yet the caption shows them as 0.
    QCOMPARE(w.mnu_Transparent->text(), QString("Color Key R,G,B = (0,0,0)"));
    QCOMPARE(w.mnu_set_1bit_color->text(), QString("Set 1 bit Color (R,G,B = 192,192,192)"));
    // GPI_Mode and GPI_Type are stored as 0, but the caption counts from one, so it shows Mode= 1
    // and Ctrl= 1. Likewise a stored mode of 77 shows as 78 in misreadSettingsAreTold.
    QCOMPARE(w.mnu_GPI_Setup->text(), QString("GPI Setup: Mode= 1: Ctrl= 1"));
    QVERIFY(w.mnu_GPI_Setup->isEnabled());
    QCOMPARE(rig.state.UnitModel, 5);
    QVERIFY(rig.state.HDUnit);
    // Model 5 is the HD unit with four logo stores, so logo items 1 to 4 show and BMPpath1 to
    // BMPpath4 are written back.
    QCOMPARE(rig.visibleLogoItems(), range(1, 4));
    QCOMPARE(rig.checkedLogoItems(), QList<int>{1});
    QCOMPARE(rig.state.CurrentLogo, 1);
    QVERIFY(rig.state.PreviewIntensity);
    QVERIFY(!rig.state.PreviewMix);
    QVERIFY(!rig.state.PreviewFade);
    QVERIFY(!rig.state.SchedulerRunning);
    QVERIFY(!rig.state.ScheduleLocked);
    QVERIFY(!rig.state.PanelLocked);
    // 5750 twips is the height with the reply strip closed; switchWords shows 6250 with ShowReply
    // on.
    QCOMPARE(WindowHeightTwips(w), 5750);
    // Slider-INT and Slider-MIX are stored as 100, one above the top of their bars, so they show
    // 99. Slider-FADE has a range of 1 to 100, so its bar takes 100 as stored.
    QCOMPARE(w.hscrIntensity->value(), 99);
    QCOMPARE(w.hscrMix->value(), 99);
    QCOMPARE(w.hscrFade->value(), 100);
    QCOMPARE(w.hscrTimeOn->value(), 100);
    QCOMPARE(w.hscrTimeInt->value(), 100);
    QVERIFY(w.NTSC_PAL[0]->isChecked());
    // Only these two hooks are called, in this order; there is no Read_File call, because every
    // BMPpath is empty.
    QCOMPARE(rig.calls, (QStringList{"ScheduleTimer 0", "NTSC_PAL_Click 0"}));
    // With no firmware read yet, the label holds its prefix padded with 19 blanks.
    QCOMPARE(w.lblFirmware->text(), QString("Firmware:") + QString(19, ' '));
    QVERIFY(!w.mnuUpLoadLogo->isEnabled());
    QVERIFY(w.mnuDownloadLogotoRam->isEnabled()); // the load keeps the Send Logo item
    QVERIFY(!w.mnuDiag->menuAction()->isVisible());
    QVERIFY(!w.mnuDiagTools->isVisible());
    QVERIFY(!w.mnuDiagSub[20]->isVisible());
    QCOMPARE(rig.shownSlotButtons(), QList<int>{});
    QCOMPARE(colour::backColour(w.btn_download), colour::Red);
    QCOMPARE(rig.state.SchedStart[0], -1L);
    // Row 19 is the last of the 20 rows; its days mask is -1 like the others.
    QCOMPARE(rig.state.SchedDaysMask[19], -1L);
    QCOMPARE(rig.state.ScheduleListText[0], minus20);
    // Each of the six schedule lists goes through the parse hook once.
    QCOMPARE(rig.parsedLists.size(), 6);
    QVERIFY(!rig.state.SyncSliderVisible);
    QVERIFY(!w.MnuSyncSlider->isVisible());
    QVERIFY(!rig.errorShown());
    QVERIFY(!rig.state.HoldCommands);
}

// Worked rows: "3.5" and "2" give model 0 with the HD layout and read no BMPpath key. "31" gives
// model 31 with 15 logo items and reads BMPpath1 to BMPpath31. "0", "1" and the word "QNDL" all
// end as model 1 with a single logo item.
void TestSettingsRestore::storedModel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("unitModel");
    QTest::addColumn<bool>("hd");
    QTest::addColumn<QList<int>>("logoItems");
    // n such that BMPpath1 to BMPpath<n> appear in the written-back store and no higher slot does.
    QTest::addColumn<int>("slotsRead"); // highest BMPpath<n> read
    QTest::newRow("0") << "0" << 1 << false << QList<int>{1} << 1;
    QTest::newRow("1") << "1" << 1 << false << QList<int>{1} << 1;
    QTest::newRow("3.5") << "3.5" << 0 << true << range(1, 15) << 0;
    QTest::newRow("2") << "2" << 0 << true << range(1, 15) << 0;
    QTest::newRow("31") << "31" << 31 << false << range(1, 15) << 31;
    QTest::newRow("text") << "QNDL" << 1 << false << QList<int>{1} << 1;
    QTest::newRow("5") << "5" << 5 << true << range(1, 4) << 4;
}

void TestSettingsRestore::storedModel()
{
    QFETCH(QString, stored);
    QFETCH(int, slotsRead);
    ModelRig rig;
    rig.settings.save("TQ_Model", stored);
    rig.startUp();
    QTEST(rig.state.UnitModel, "unitModel");
    QTEST(rig.state.HDUnit, "hd");
    QTEST(rig.visibleLogoItems(), "logoItems");
    const auto values = rig.stored();
    // For model 5, slotsRead is 4, so BMPpath4 must be present and BMPpath5 absent.
    for (int n = 1; n <= 31; ++n)
        QCOMPARE(values.contains(QString("BMPpath%1").arg(n)), n <= slotsRead);
    // Menu item 4 is checked in every row, whatever model was stored.
    QVERIFY(rig.checkedModelItems().contains(4));
    // A model number as the program writes it is taken without a word; any
    // other text is told.
    const bool modelNumber = QStringList{"0", "1", "31", "5"}.contains(stored);
    QCOMPARE(rig.errorShown(), !modelNumber);
    if (!modelNumber)
        QCOMPARE(rig.errorTitle(), SettingsRestore::MisreadTitle());
}

// ShowReply turns on only for the word True and PanelLock turns off only for False. Case and
// surrounding blanks are ignored. Any other text, "1", "0" and the empty text included, falls to
// the opposite side for each switch.
void TestSettingsRestore::switchWords_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("ShowReply True with blanks") << "ShowReply" << "  True " << true;
    QTest::newRow("ShowReply tRUE") << "ShowReply" << "tRUE" << true;
    QTest::newRow("ShowReply 1") << "ShowReply" << "1" << false;
    QTest::newRow("ShowReply Yes") << "ShowReply" << "Yes" << false;
    QTest::newRow("ShowReply empty") << "ShowReply" << "" << false;
    QTest::newRow("PanelLock 0") << "PanelLock" << "0" << true;
    QTest::newRow("PanelLock empty") << "PanelLock" << "" << true;
    QTest::newRow("PanelLock no") << "PanelLock" << "no" << true;
    QTest::newRow("PanelLock False") << "PanelLock" << "False" << false;
    QTest::newRow("PanelLock fALSE blanks") << "PanelLock" << " fALSE  " << false;
}

void TestSettingsRestore::switchWords()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, on);
    ModelRig rig;
    // Restoring slot 2 makes picPicture2[2] the preview that a panel lock disables, while
    // picPicture2[1] stays enabled.
    rig.settings.save("LogoSelect", " 2");
    rig.settings.save(key, stored);
    rig.startUp();
    const MainWidgets &w = rig.w;
    if (key == "ShowReply") {
        QCOMPARE(w.mnuDiagSub[23]->isChecked(), on);
        // The open reply strip adds 500 twips: 6250 against 5750.
        QCOMPARE(WindowHeightTwips(w), on ? 6250 : 5750);
    } else {
        QCOMPARE(rig.state.PanelLocked, on);
        QCOMPARE(w.mnuPanelLock->isChecked(), on);
        // The preview of the slot the load restored, and the panel.
        for (QWidget *wd : {static_cast<QWidget *>(w.picPicture2[2]), static_cast<QWidget *>(w.txtVPOS),
                            static_cast<QWidget *>(w.txtHPOS), static_cast<QWidget *>(w.hscrTimeInt),
                            static_cast<QWidget *>(w.hscrFade), static_cast<QWidget *>(w.optTAKE),
                            static_cast<QWidget *>(w.NEGATE)})
            QCOMPARE(wd->isEnabled(), !on);
        QVERIFY(w.picPicture2[1]->isEnabled());
    }
    // A word other than True or False is told.
    const QString word = stored.trimmed().toUpper();
    QCOMPARE(rig.errorShown(), word != "TRUE" && word != "FALSE");
}

// "0.5" rounds half to even and gives NTSC. The integers 2 and -1, the word "PAL" and the
// too-large number 99999 check neither button and are reported under the title Form_SetUp.
void TestSettingsRestore::videoStandard_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("checked"); // -1: neither
    QTest::addColumn<bool>("reported");
    QTest::newRow("NTSC") << " 0" << 0 << false;
    QTest::newRow("PAL") << " 1" << 1 << false;
    QTest::newRow("half rounds to even") << "0.5" << 0 << false;
    QTest::newRow("2") << "2" << -1 << true;
    QTest::newRow("-1") << "-1" << -1 << true;
    QTest::newRow("word") << "PAL" << -1 << true;
    QTest::newRow("too large") << "99999" << -1 << true;
}

void TestSettingsRestore::videoStandard()
{
    QFETCH(QString, stored);
    QFETCH(int, checked);
    QFETCH(bool, reported);
    ModelRig rig;
    rig.settings.save("NTSC_PAL", stored);
    // A slot path is stored so the test can see the restore go on past a bad NTSC_PAL value.
    rig.settings.save("BMPpath1", "/logos/one.bmp");
    rig.startUp();
    QCOMPARE(rig.w.NTSC_PAL[0]->isChecked(), checked == 0);
    QCOMPARE(rig.w.NTSC_PAL[1]->isChecked(), checked == 1);
    // When checked is -1 the test expects no "NTSC_PAL_Click -1" entry, since no button was
    // clicked.
    QCOMPARE(rig.calls.contains(QString("NTSC_PAL_Click %1").arg(checked)), checked >= 0);
    QCOMPARE(rig.errorShown(), reported);
    if (reported)
        QCOMPARE(rig.errorTitle(), QString("Form_SetUp"));
    // The restore goes on with the slot files.
    QVERIFY(rig.calls.contains("Read_File 1 /logos/one.bmp hold=1"));
}

// Names in Enables_A pair by position with values in Enables_B: a 1 on DIAG shows diagnostic items
// 20 and 21, and a 1 on 7 shows model item 7. The whole list is trimmed but each item is not, so
// "DIAG, 7," leaves 7 off. Upper or lower case both work. Without closing commas, "DIAG,7" with
// "1,1" still turns DIAG on but not 7.
void TestSettingsRestore::serviceSwitches_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("diag");
    QTest::addColumn<bool>("model7");
    QTest::newRow("DIAG, 7, NODE") << "DIAG,7,NODE," << "1,1,1," << true << true;
    QTest::newRow("shorter value list") << "DIAG,7,NODE," << "1," << true << false;
    QTest::newRow("no closing comma") << "DIAG,7" << "1,1" << true << false;
    QTest::newRow("lower case, blanks around lists") << " diag,7, " << " 1,1," << true << true;
    QTest::newRow("blank inside an item") << "DIAG, 7," << "1,1," << true << false;
    QTest::newRow("DIAG off") << "DIAG,7," << "0,1," << false << true;
    QTest::newRow("defaults") << "0," << "0," << false << false;
    QTest::newRow("commas only") << ",,,," << ",,," << false << false;
    QTest::newRow("empty") << "" << "" << false << false;
}

void TestSettingsRestore::serviceSwitches()
{
    QFETCH(QString, names);
    QFETCH(QString, values);
    ModelRig rig;
    rig.settings.save("Enables_A", names);
    rig.settings.save("Enables_B", values);
    rig.startUp();
    QTEST(rig.w.mnuDiagSub[20]->isVisible(), "diag");
    QTEST(rig.w.mnuDiagSub[21]->isVisible(), "diag");
    QTEST(rig.w.mnuSetTQx[7]->isVisible(), "model7");
    // Model item 7 can be shown but is never enabled, and item 15 stays hidden in every row.
    QVERIFY(!rig.w.mnuSetTQx[7]->isEnabled());
    QVERIFY(!rig.w.mnuSetTQx[15]->isVisible());
    QVERIFY(!rig.errorShown());
}

// LogoSelect is " 3", so slot 3 loads first and then slot 2; slot 4's path "a.bmp" is kept in
// BmpPath but gets no Read_File call.
void TestSettingsRestore::slotLoop_data()
{
    QTest::addColumn<bool>("refuseTwo");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("current");
    // Slot 2 loads last, so it becomes current and takes the menu check.
    QTest::newRow("both load") << false << QList<int>{2} << 2;
    // A refused file leaves the current slot with the menu's check.
    QTest::newRow("slot 2 refused") << true << QList<int>{3} << 3;
}

void TestSettingsRestore::slotLoop()
{
    QFETCH(bool, refuseTwo);
    ModelRig rig;
    rig.settings.save("LogoSelect", " 3");
    rig.settings.save("BMPpath2", "/logos/two.bmp");
    rig.settings.save("BMPpath3", "/logos/three.bmp");
    rig.settings.save("BMPpath4", "a.bmp");
    if (refuseTwo)
        rig.refusedSlots << 2;
    rig.startUp();
    QStringList reads;
    for (const QString &c : rig.calls)
        if (c.startsWith("Read_File"))
            reads << c;
    QCOMPARE(reads, (QStringList{"Read_File 3 /logos/three.bmp hold=1", "Read_File 2 /logos/two.bmp hold=1"}));
    QTEST(rig.state.CurrentLogo, "current");
    QTEST(rig.checkedLogoItems(), "checked");
    QCOMPARE(rig.state.BmpPath[4], QString("a.bmp"));
    QCOMPARE(rig.state.BmpPath[2], QString("/logos/two.bmp"));
    // The stored LogoSelect keeps " 3" even when slot 2 ends current, and no CmdTree call is
    // logged, so no command tree is sent during the restore.
    QCOMPARE(rig.stored().value("LogoSelect"), QString(" 3"));
    QVERIFY(!rig.calls.filter("CmdTree").size());
}

// Slot 7 lies beyond model 5's four stores, so slot 1 becomes current. The stored " 7" is left as
// it was, and nothing is sent.
void TestSettingsRestore::slotBeyondModel()
{
    // The load restored slot 7; the HD unit has four stores.
    ModelRig rig;
    rig.settings.save("LogoSelect", " 7");
    rig.startUp();
    QCOMPARE(rig.state.CurrentLogo, 1);
    QVERIFY(rig.w.mnuLogoSel[1]->isChecked());
    QVERIFY(rig.calls.filter("CmdTree").isEmpty());
    QCOMPARE(rig.stored().value("LogoSelect"), QString(" 7"));
}

// The bare text "0" counts as never set and becomes 192, which is written back. " 0" with a
// leading blank, as the colour writer stores it, stays a real 0. Other text is read leniently and
// kept as stored: "abc" reads 0, "7x" reads 7, and " 300" reads 300 with no clamping.
void TestSettingsRestore::oneBitColour_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("red as the colour writer keeps it")
        << QStringList{" 255", " 0", " 0"} << "Set 1 bit Color (R,G,B = 255,0,0)" << QStringList{" 255", " 0", " 0"};
    QTest::newRow("never set") << QStringList{"0", "0", "0"} << "Set 1 bit Color (R,G,B = 192,192,192)"
                               << QStringList{"192", "192", "192"};
    QTest::newRow("one part never set") << QStringList{" 10", "0", " 0"} << "Set 1 bit Color (R,G,B = 10,192,0)"
                                        << QStringList{" 10", "192", " 0"};
    QTest::newRow("garbage reads leniently") << QStringList{"abc", "7x", " 300"}
                                             << "Set 1 bit Color (R,G,B = 0,7,300)" << QStringList{"abc", "7x", " 300"};
}

void TestSettingsRestore::oneBitColour()
{
    QFETCH(QStringList, stored);
    ModelRig rig;
    const QStringList keys{"one_bit_RD", "one_bit_GR", "one_bit_BL"};
    for (int i = 0; i < 3; ++i)
        rig.settings.save(keys[i], stored[i]);
    rig.startUp();
    QTEST(rig.w.mnu_set_1bit_color->text(), "caption");
    QFETCH(QStringList, after);
    const auto values = rig.stored();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(values.value(keys[i]), after[i]);
}

// When Transparent is 0 or missing, a red key part is reset: both Transparent and glColor_1_Key
// are written as -1 and the caption shows R as 0. This is told only if red held something other
// than -1. With Transparent " 5", parts are clamped instead: 300 shows 255 and -5 shows 0. A bare
// "0" for blue is written back as -1.
void TestSettingsRestore::colourKeys_data()
{
    QTest::addColumn<QStringList>("stored"); // Transparent, R, G, B ("" = no line)
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("toldReplaced"); // the red part's replacement is told at start
    QTest::newRow("Transparent 0 resets R") << QStringList{"0", " 100", " 20", " 30"}
                                            << "Color Key R,G,B = (0,20,30)"
                                            << QStringList{"-1", "-1", " 20", " 30"} << true;
    QTest::newRow("no Transparent line resets R") << QStringList{"", "100", " 20", " 30"}
                                                  << "Color Key R,G,B = (0,20,30)"
                                                  << QStringList{"-1", "-1", " 20", " 30"} << true;
    QTest::newRow("R of 0 is no loss") << QStringList{"", "-1", " 20", " 30"} << "Color Key R,G,B = (0,20,30)"
                                       << QStringList{"-1", "-1", " 20", " 30"} << false;
    QTest::newRow("clamped") << QStringList{" 5", " 300", "-5", "0"} << "Color Key R,G,B = (255,0,0)"
                             << QStringList{" 5", " 300", "-5", "-1"} << false;
}

void TestSettingsRestore::colourKeys()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, toldReplaced);
    ModelRig rig;
    const QStringList keys{"Transparent", "glColor_1_Key", "glColor_2_Key", "glColor_3_Key"};
    for (int i = 0; i < 4; ++i)
        if (!stored[i].isEmpty())
            rig.settings.save(keys[i], stored[i]);
    rig.startUp();
    QTEST(rig.w.mnu_Transparent->text(), "caption");
    QFETCH(QStringList, after);
    const auto values = rig.stored();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(values.value(keys[i]), after[i]);
    // The expected line is built with the same message function the restore uses, from the stored
    // red text.
    const QString told = settingsmisread::KeyPartReplaced("glColor_1_Key", stored[1], "Transparent", "-1");
    QCOMPARE(rig.errorText().contains(told), toldReplaced);
    if (toldReplaced) {
        QCOMPARE(rig.errorTitle(), SettingsRestore::MisreadTitle());
        QVERIFY2(rig.errorText().contains("set the key colour again with Logo > \"Color Key R,G,B = (...)\""),
                 qPrintable(rig.errorText()));
    }
}

// The 40-character S_Start and the S_Days text of ten "1," followed by 20 blanks are kept as
// stored. "0,0," is too short and is replaced by twenty zeros, which are written back.
// scheduleFailure makes the parse hook fail on every list.
void TestSettingsRestore::scheduleLists()
{
    ModelRig rig;
    const QString longStart = QString("4,").repeated(19) + "5,"; // 40 characters
    rig.settings.save("S_Start", longStart);
    rig.settings.save("S_End", "0,0,");
    rig.settings.save("S_Days", QString("1,").repeated(10) + QString(" ").repeated(20));
    rig.scheduleFailure = "too few items";
    rig.startUp();
    const auto values = rig.stored();
    QCOMPARE(values.value("S_Start"), longStart);
    QCOMPARE(values.value("S_End"), QString("0,").repeated(20));
    QCOMPARE(rig.state.ScheduleListText[0], longStart);
    QCOMPARE(rig.state.ScheduleListText[1], QString("0,").repeated(20));
    QCOMPARE(rig.state.ScheduleListText[5], QString("1,").repeated(10) + QString(" ").repeated(20));
    // Each parse call is logged as index=text, so entry 0 is S_Start as stored.
    QCOMPARE(rig.parsedLists.first(), "0=" + longStart);
    QCOMPARE(rig.parsedLists.size(), 6);
    // Each failing list is reported; the same words six times over are one
    // line with their count. The replaced list is told after them, once.
    QCOMPARE(rig.errorTitle(), QString("Schedule Not Read!"));
    // Six identical failures are folded into one line with "(6 times)", and the replaced-list
    // notice follows once.
    QCOMPARE(rig.errorText(), "too few items (6 times)\r\n"
                                  + SettingsRestore::ReplacedListsMessage({"S_End was \"0,0,\""}));
    QVERIFY(rig.errorText().endsWith(": S_End was \"0,0,\". Tavrix replaced it with its default and saved that; "
                                     "with the default no schedule row runs. Set the rows again in Schedule View "
                                     "and press SAVE."));
}

// One replaced list gives the singular message and two give the plural. Each quotes the list's
// stored text; rest is the shared tail after "with the default(s)".
void TestSettingsRestore::unreadableScheduleListsAreTold_data()
{
    QTest::addColumn<QStringList>("stored"); // key=value, as in the file
    QTest::addColumn<QString>("told");
    const QString rest = " no schedule row runs. Set the rows again in Schedule View and press SAVE.";
    QTest::newRow("two lists") << QStringList{"S_Start=zz,yy,", "S_Days=1,2"}
                               << "These stored schedule lists are too short to hold the 20 schedule rows: S_Start "
                                  "was \"zz,yy,\", S_Days was \"1,2\". Tavrix replaced each with its default and "
                                  "saved that; with the defaults"
                                      + rest;
    QTest::newRow("one list, empty") << QStringList{"S_Logo="}
                                     << "This stored schedule list is too short to hold the 20 schedule rows: S_Logo "
                                        "was \"\". Tavrix replaced it with its default and saved that; with the "
                                        "default"
                                            + rest;
    // The markup must show literally, which is why the label is checked for plain text format
    // below.
    QTest::newRow("markup kept as text") << QStringList{"S_ON=<b>1</b>,"}
                                         << "This stored schedule list is too short to hold the 20 schedule rows: "
                                            "S_ON was \"<b>1</b>,\". Tavrix replaced it with its default and saved "
                                            "that; with the default"
                                                + rest;
}

// A stored list too short to hold the 20 rows is replaced by its default,
// which is written back, and the operator is told once which lists they
// were and what they held.
void TestSettingsRestore::unreadableScheduleListsAreTold()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, told);
    ModelRig rig;
    QStringList keys;
    for (const QString &kv : stored) {
        const qsizetype eq = kv.indexOf('=');
        keys << kv.left(eq);
        rig.settings.save(kv.left(eq), kv.mid(eq + 1));
    }
    rig.startUp();
    const auto values = rig.stored();
    for (int i = 0; i < 6; ++i) {
        const QString key = SettingsRestore::kScheduleLists[i];
        // kScheduleLists index 0 is S_Start, whose default is -1 per row; the other five lists
        // default to 0 per row.
        const QString def = i == 0 ? QString("-1,").repeated(20) : QString("0,").repeated(20);
        // Every list on disk is now whole: the replaced ones hold their default.
        QCOMPARE(values.value(key), def);
        QCOMPARE(rig.state.ScheduleListText[i], def);
    }
    QVERIFY(rig.errorShown());
    QCOMPARE(rig.errorTitle(), QString("Schedule Not Read!"));
    QCOMPARE(rig.errorText(), told);
    // The label is plain text, so a stored value containing markup cannot restyle the message.
    QCOMPARE(rig.w.frameError->lblErrMsg()->textFormat(), Qt::PlainText);
    QCOMPARE(rig.w.frameError->lblErrMsg()->text(), told);

    // The next start finds whole lists and says nothing.
    ModelRig again;
    for (const QString &key : keys)
        again.settings.save(key, values.value(key));
    again.startUp();
    QVERIFY2(!again.errorShown(), qPrintable(again.errorText()));
}


// Mix "100" shows 99 without a message, since it is the stored default. Fade "0" lies below 1 to
// 100, so the bar stays at 99 and this is told. TimeInt 300 lies outside 1 to 255, so the bar
// stays at 100 with no change. "12.5" reads as 12 and counts one change.
void TestSettingsRestore::bars_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("timeChanges");
    QTest::addColumn<bool>("told"); // read as something else
    QTest::newRow("fade 40") << "Slider-FADE" << "40" << 40 << 0 << false;
    QTest::newRow("mix 0") << "Slider-MIX" << " 0" << 0 << 0 << false;
    // The stored default, one above the bar: 99 as designed.
    QTest::newRow("mix above range") << "Slider-MIX" << "100" << 99 << 0 << false;
    QTest::newRow("fade below range") << "Slider-FADE" << "0" << 99 << 0 << true;
    QTest::newRow("intensity word") << "Slider-INT" << "high" << 99 << 0 << true;
    QTest::newRow("on-time 20") << "TimeOn" << "20" << 20 << 1 << false;
    QTest::newRow("interval 300") << "TimeInt" << "300" << 100 << 0 << true;
    QTest::newRow("interval 12.5") << "TimeInt" << "12.5" << 12 << 1 << true;
}

void TestSettingsRestore::bars()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    ModelRig rig;
    rig.settings.save(key, stored);
    // The load leaves the time bars at 100.
    rig.w.hscrTimeOn->setValue(100);
    rig.w.hscrTimeInt->setValue(100);
    rig.startUp();
    const QMap<QString, QScrollBar *> bars{{"Slider-FADE", rig.w.hscrFade}, {"Slider-MIX", rig.w.hscrMix},
                                           {"Slider-INT", rig.w.hscrIntensity}, {"TimeOn", rig.w.hscrTimeOn},
                                           {"TimeInt", rig.w.hscrTimeInt}};
    QTEST(bars[key]->value(), "value");
    QTEST(rig.timeChanges, "timeChanges");
    // Only the one message on values read as something else.
    QTEST(rig.errorShown(), "told");
    if (rig.errorShown())
        QCOMPARE(rig.errorTitle(), SettingsRestore::MisreadTitle());
}

// Fills every key with one text at a time and checks that the restore still ends in a usable
// state. Commands are not held, the GPI caption is built, and the model is either 0 or has at
// least one logo store.
void TestSettingsRestore::garbageEverywhere()
{
    const QStringList keys{"DST_SpringDate", "S_Start",   "S_End",         "S_ON",          "S_OFF",
                           "S_Logo",         "S_Days",    "ShowInt",       "ShowMix",       "ShowFade",
                           "ShowReply",      "TQ_Model",  "DiagTools",     "Enables_A",     "Enables_B",
                           "ScheduleOn",     "Locked",    "PanelLock",     "Simulate",      "Transparent",
                           "glColor_1_Key",  "glColor_2_Key", "glColor_3_Key", "NTSC_PAL",  "BMPpath1",
                           "Slider-INT",     "Slider-MIX", "Slider-FADE",  "TimeInt",       "TimeOn",
                           "one_bit_RD",     "one_bit_GR", "one_bit_BL",   "GPI_Type",      "GPI_Mode",
                           "gsync_adjust",   "gclock_adjust", "Option_Slider"};
    // The texts are a float overflow, a lone minus, bare commas, 5000 nines, non-printing
    // characters, one below the smallest 32-bit int, blanks only, and the largest 32-bit int.
    const QStringList garbage{"1e999", "-", ",,,,,,", QString(5000, '9'), QString("\x01\x7f\xff"), "-2147483649",
                              "  ", "2147483647"};
    for (const QString &g : garbage) {
        ModelRig rig;
        // With no parse hook, the schedule lists go through the restore without one.
        rig.restore.hooks.ParseScheduleList = nullptr;
        for (const QString &k : keys)
            rig.settings.save(k, g);
        rig.startUp();
        QVERIFY(!rig.state.HoldCommands);
        QVERIFY(rig.w.mnu_GPI_Setup->text().startsWith("GPI Setup"));
        QVERIFY(rig.state.UnitModel == 0 || StoreCount(rig.state.UnitModel) >= 1);
    }
}

// Messages follow the order the restore reads the keys, not the file order: DST_SpringDate is
// listed last in the first row yet told first. A stored text is shown cut to 37 characters plus
// "...". The last row holds values in the forms the program writes, with blanks, case and spaced
// date items, and must give no message.
void TestSettingsRestore::misreadSettingsAreTold_data()
{
    QTest::addColumn<QStringList>("stored"); // key=value, as in the file
    QTest::addColumn<QStringList>("told");   // one entry per setting, in the order read
    QTest::addColumn<QStringList>("inUse");  // what the program uses: name=value
    QTest::newRow("nonsense from the field")
        << QStringList{"TQ_Model=banana",   "DiagTools=maybe", "Slider-FADE=99999", "Slider-MIX=-50",
                       "TimeInt=9999",      "GPI_Mode=77",     "DST_SpringDate=banana"}
        << QStringList{"DST_SpringDate was \"banana\": kept as it is, but it has a month that is not a whole "
                       "number, so Daylight Saving Time Setup sends no rules until it is entered again as mm,dw,wk",
                       "TQ_Model was \"banana\": read as 0, the VO-1 with one logo store (SD layout)",
                       "DiagTools was \"maybe\": read as False (only True turns it on)",
                       "Slider-MIX was \"-50\": not a value of the mix bar (0 to 99), so the bar stays at 99",
                       "Slider-FADE was \"99999\": not a value of the fade bar (1 to 100), so the bar stays at 99",
                       "TimeInt was \"9999\": not a value of the TAKE interval bar (1 to 255), so the bar stays at "
                       "100",
                       "GPI_Mode was \"77\": read as 77, which is no GPI mode (they are 0 to 4, shown as 1 to 5): "
                       "GPI Setup opens on the first"}
        << QStringList{"UnitModel=1", "HDUnit=0", "DiagTools shown=0", "fade=99", "mix=99", "interval=100",
                       "GpiMode=77", "GPI caption=GPI Setup: Mode= 78: Ctrl= 1", "DstSpringRule=banana"};
    QTest::newRow("switches, colours, model, trims")
        << QStringList{"ShowReply=1",        "PanelLock=0",       "TQ_Model=2",       "Transparent=-1",
                       "glColor_1_Key= 300",
                       "glColor_2_Key=abc",  "one_bit_GR=7x",     "one_bit_BL= 300",  "gclock_adjust=45",
                       "GPI_Type=1.5",       "TimeOn=12.5",       "DST_FallDate=11,0"}
        << QStringList{"DST_FallDate was \"11,0\": kept as it is, but it has no week of the month, so Daylight "
                       "Saving Time Setup sends no rules until it is entered again as mm,dw,wk",
                       "ShowReply was \"1\": read as False (only True turns it on)",
                       "TQ_Model was \"2\": names no unit model: the HD layout stays, and no logo can be chosen "
                       "until the unit says it is the QNDL",
                       "PanelLock was \"0\": read as True (only False turns it off)",
                       "glColor_1_Key was \"300\": read as 255 (a colour part is 0 to 255)",
                       "glColor_2_Key was \"abc\": read as 0",
                       "TimeOn was \"12.5\": read as 12",
                       "one_bit_GR was \"7x\": read as 7",
                       "one_bit_BL was \"300\": read as 300, outside 0 to 255: 1-bit pictures are encoded with 255",
                       "GPI_Type was \"1.5\": read as 2",
                       "gclock_adjust was \"45\": read as 45 seconds, outside -30 to 30: the clock dialog starts at "
                       "30"}
        << QStringList{"UnitModel=0", "HDUnit=1", "ShowReply=0", "PanelLocked=1", "ColorKeyR=255", "ColorKeyG=0",
                       "OneBitG=7", "OneBitB=300", "GpiType=2", "ClockAdjust=45", "on-time=12",
                       "DstFallRule=11,0"};
    QTest::newRow("a long text, shown cut")
        << QStringList{"ShowMix=" + QString(60, 'x')}
        << QStringList{"ShowMix was \"" + QString(37, 'x') + "...\": read as False (only True turns it on)"}
        << QStringList{"PreviewMix=0"};
    QTest::newRow("a model number with more after it")
        << QStringList{"TQ_Model=4 stores"}
        << QStringList{"TQ_Model was \"4 stores\": read as 4, the TQ-4 with 4 logo stores (SD layout)"}
        << QStringList{"UnitModel=4", "HDUnit=0"};
    QTest::newRow("values as the program writes them")
        << QStringList{"TQ_Model= 5",         "DiagTools=true",      "ShowReply=FALSE",     "PanelLock= False ",
                       "Transparent=-1",      "glColor_1_Key= 255",  "glColor_2_Key=-1",    "one_bit_RD= 0",
                       "Slider-INT=100",      "Slider-MIX=100",      "Slider-FADE=100",     "TimeInt=100",
                       "GPI_Mode= 4",         "GPI_Type= 3",         "gclock_adjust=-30",   "gsync_adjust=-7",
                       "DST_SpringDate=3,0,8", "DST_FallDate=11, 0, 1"}
        << QStringList{}
        << QStringList{"UnitModel=5", "GpiMode=4", "GpiType=3", "ClockAdjust=-30", "ColorKeyR=255"};
}

// Hand-edited settings are read as the start-up rules have it, and one
// message under the splash names each, what it held and what it was read
// as, and where to correct it.
void TestSettingsRestore::misreadSettingsAreTold()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, told);
    QFETCH(QStringList, inUse);
    ModelRig rig;
    for (const QString &kv : stored) {
        const qsizetype eq = kv.indexOf('=');
        rig.settings.save(kv.left(eq), kv.mid(eq + 1));
    }
    // The load leaves the time bars at 100.
    rig.w.hscrTimeOn->setValue(100);
    rig.w.hscrTimeInt->setValue(100);
    rig.startUp();

    if (told.isEmpty()) {
        QVERIFY2(!rig.errorShown(), qPrintable(rig.errorText()));
    } else {
        QVERIFY(rig.errorShown());
        QCOMPARE(rig.errorTitle(), QString("Settings Not Understood!"));
        const QString place = rig.settings.placeText();
        // One misread setting gives the singular wording. Several are joined with "; " under the
        // plural wording. Both name the place from settings.placeText().
        const QString want = told.size() == 1
            ? "This stored setting was read as something other than what it holds: " + told.first()
                + ". Tavrix uses this reading until the setting is corrected: close Tavrix, correct it in " + place
                + ", then start Tavrix again."
            : "These stored settings were read as something other than what they hold: " + told.join("; ")
                + ". Tavrix uses these readings until the settings are corrected: close Tavrix, correct them in "
                + place + ", then start Tavrix again.";
        QVERIFY2(rig.errorText() == want, qPrintable("\n" + rig.errorText() + "\n" + want));
    }

    // Each name in inUse maps to a getter that reads the rig when the check runs. Booleans compare
    // as "0" or "1" through QString::number.
    const QMap<QString, std::function<QString()>> values{
        {"UnitModel", [&] { return QString::number(rig.state.UnitModel); }},
        {"HDUnit", [&] { return QString::number(rig.state.HDUnit); }},
        {"DiagTools shown", [&] { return QString::number(rig.w.mnuDiagTools->isVisible()); }},
        {"ShowReply", [&] { return QString::number(rig.w.mnuDiagSub[23]->isChecked()); }},
        {"PreviewMix", [&] { return QString::number(rig.state.PreviewMix); }},
        {"PanelLocked", [&] { return QString::number(rig.state.PanelLocked); }},
        {"fade", [&] { return QString::number(rig.w.hscrFade->value()); }},
        {"mix", [&] { return QString::number(rig.w.hscrMix->value()); }},
        {"interval", [&] { return QString::number(rig.w.hscrTimeInt->value()); }},
        {"on-time", [&] { return QString::number(rig.w.hscrTimeOn->value()); }},
        {"GpiMode", [&] { return QString::number(rig.state.GpiMode); }},
        {"GpiType", [&] { return QString::number(rig.state.GpiType); }},
        {"GPI caption", [&] { return rig.w.mnu_GPI_Setup->text(); }},
        {"ColorKeyR", [&] { return QString::number(rig.state.ColorKeyR); }},
        {"ColorKeyG", [&] { return QString::number(rig.state.ColorKeyG); }},
        {"OneBitG", [&] { return QString::number(rig.state.OneBitG); }},
        {"OneBitB", [&] { return QString::number(rig.state.OneBitB); }},
        {"ClockAdjust", [&] { return QString::number(rig.state.ClockAdjust); }},
        {"DstSpringRule", [&] { return rig.state.DstSpringRule; }},
        {"DstFallRule", [&] { return rig.state.DstFallRule; }}};
    for (const QString &nv : inUse) {
        const qsizetype eq = nv.indexOf('=');
        const QString name = nv.left(eq);
        // A name missing from the map fails with that name shown, so a misspelt inUse entry cannot
        // pass unchecked.
        QVERIFY2(values.contains(name), qPrintable(name));
        QCOMPARE(name + "=" + values[name](), nv);
    }
}

// QTEST_MAIN supplies main, creating the application object the widgets need, then runs the test
// slots in the order they are declared.
QTEST_MAIN(TestSettingsRestore)
#include "tst_settingsrestore.moc"
