/*
 * Tests the logo-slot selector through a ModelRig, which records each command as a string in calls
 * and exposes the stored settings, the shared state and the window's widgets. Each case first sets
 * a unit model, with commands not held, through the helper below. It then chooses a slot in one of
 * four ways: optLOGO_Click, a Logo menu item, a slot option button or showStored. Finally it
 * checks the commands sent, the stored LogoSelect value, CurrentLogo, the menu ticks, the widgets
 * left visible and any error shown. The cases cover ignored and negative indexes, the paging of
 * slot controls, re-reading a slot's file under hold, choices reported by the unit, refusal during
 * a transfer, and the menu tick, option button and CurrentLogo ending on the same slot.
 */
#include "modelrig.h"

#include "mainwin/setuprules.h"

#include <QFrame>
#include <QLabel>
#include <QtTest>

// Registered so that QTest data columns and QFETCH can carry a list of slot numbers.
Q_DECLARE_METATYPE(QList<int>)

class TestSlotSelector : public QObject
{
    Q_OBJECT
private slots:
    void selectSendsSavesAndChecks();
    void ignored_data();
    void ignored();
    void negativeSlotIsReported();
    void pages_data();
    void pages();
    void rereadUnderHold();
    void holdClearedWhenReadFails();
    void noFileNoRead();
    void fromUnitNotSentBack();
    void underHoldOnlyMoves();
    void previewFollowsSlot();
    void slotAboveControls();
    void menuItemChosenTwice();
    void refusedDuringTransfer();
    void marksFollowCurrent_data();
    void marksFollowCurrent();
};

namespace {
// Sets the unit model and clears HoldCommands, so each test starts with commands going out
// whatever the rig had set; model 0 stands for a unit whose model is not known yet.
void model(ModelRig &rig, int m)
{
    rig.state.UnitModel = m;
    rig.state.HoldCommands = false;
}
} // namespace

// Worked case: slot 3 on model 5 sends CmdTree with "18 03", the slot padded to two digits. It
// stores LogoSelect as " 3" with a leading space, makes 3 current and shown, and moves the menu
// tick from item 1 to item 3. It also clears the upload status text. LogoSelectParameter(12) gives
// "12" unpadded.
void TestSlotSelector::selectSendsSavesAndChecks()
{
    ModelRig rig;
    model(rig, 5);
    rig.w.lblUpLoadStatus->setText("Upload done");
    rig.w.mnuLogoSel[1]->setChecked(true);
    rig.selector.optLOGO_Click(3);
    QCOMPARE(rig.calls, QStringList{"CmdTree 18 03"});
    QCOMPARE(rig.stored().value("LogoSelect"), QString(" 3"));
    QCOMPARE(rig.state.CurrentLogo, 3);
    QCOMPARE(rig.selector.ShownSlot(), 3);
    QCOMPARE(rig.checkedLogoItems(), QList<int>{3});
    QVERIFY(rig.w.lblUpLoadStatus->text().isEmpty());
    QCOMPARE(setuprules::LogoSelectParameter(12), QByteArray("12"));
}

// Rows where a click must change nothing and show no error: a slot the model lacks (model 5 slot
// 5, model 1 slot 2), slot 0, an unknown model, the slot already shown, and index 1000.
void TestSlotSelector::ignored_data()
{
    QTest::addColumn<int>("unitModel");
    QTest::addColumn<int>("first"); // selected before, 0 for none
    QTest::addColumn<int>("index");
    QTest::newRow("HD: slot 5") << 5 << 0 << 5;
    QTest::newRow("VO-1: slot 2") << 1 << 0 << 2;
    QTest::newRow("slot 0") << 5 << 0 << 0;
    QTest::newRow("no model yet") << 0 << 0 << 1;
    QTest::newRow("already shown") << 5 << 2 << 2;
    QTest::newRow("far beyond") << 31 << 0 << 1000;
}

// Ignored input is silent. Compare negativeSlotIsReported, where a negative index raises an error.
void TestSlotSelector::ignored()
{
    QFETCH(int, unitModel);
    QFETCH(int, first);
    QFETCH(int, index);
    ModelRig rig;
    model(rig, unitModel);
    if (first)
        rig.selector.optLOGO_Click(first);
    // Clears the calls made by the setup click, so only the tested click is judged.
    rig.calls.clear();
    const int before = rig.state.CurrentLogo;
    const auto storedBefore = rig.stored();
    rig.selector.optLOGO_Click(index);
    QVERIFY(rig.calls.isEmpty());
    QCOMPARE(rig.state.CurrentLogo, before);
    QCOMPARE(rig.stored(), storedBefore);
    QVERIFY(!rig.errorShown());
}

// A negative index sends nothing and keeps slot 2, but shows an error titled with the handler's
// name whose text ends with the index.
void TestSlotSelector::negativeSlotIsReported()
{
    ModelRig rig;
    model(rig, 5);
    rig.selector.optLOGO_Click(2);
    rig.calls.clear();
    rig.selector.optLOGO_Click(-3);
    QVERIFY(rig.calls.isEmpty());
    QCOMPARE(rig.state.CurrentLogo, 2);
    QCOMPARE(rig.selector.ShownSlot(), 2);
    QVERIFY(rig.errorShown());
    QCOMPARE(rig.errorTitle(), QString("optLOGO_Click"));
    QVERIFY(rig.errorText().endsWith(" #-3"));
}

// The expected buttons form the page around the chosen slot. Model 15 slot 12 shows range(9, 12)
// and slot 15 shows range(13, 15). On model 31, slots 20 and 30 have no control, so no button is
// shown.
void TestSlotSelector::pages_data()
{
    QTest::addColumn<int>("unitModel");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("RO-15 slot 12") << 15 << 12 << range(9, 12);
    QTest::newRow("RO-15 slot 15") << 15 << 15 << range(13, 15);
    QTest::newRow("HD slot 3") << 5 << 3 << range(1, 4);
    QTest::newRow("TQ-7 slot 6") << 7 << 6 << range(5, 7);
    QTest::newRow("TQ-3 slot 1") << 3 << 1 << range(1, 3);
    QTest::newRow("ZA-31 slot 14") << 31 << 14 << range(13, 15);
    QTest::newRow("ZA-31 slot 20") << 31 << 20 << QList<int>{};
    QTest::newRow("ZA-31 slot 30") << 31 << 30 << QList<int>{};
}

void TestSlotSelector::pages()
{
    QFETCH(int, unitModel);
    QFETCH(int, index);
    ModelRig rig;
    model(rig, unitModel);
    // Every control indexed 1 to 15 is shown first, so the test can see which ones the click
    // hides.
    for (int i = 1; i <= 15; ++i) {
        rig.w.optLOGO[i]->show();
        rig.w.Shape1[i]->show();
        rig.w.lblLogoName[i]->show();
    }
    rig.selector.optLOGO_Click(index);
    QFETCH(QList<int>, shown);
    QCOMPARE(rig.shownSlotButtons(), shown);
    for (int i = 1; i <= 15; ++i) {
        // Name labels must match the page in both directions.
        QCOMPARE(!rig.w.lblLogoName[i]->isHidden(), shown.contains(i));
        // A lamp is only ever hidden here.
        QCOMPARE(rig.w.Shape1[i]->isHidden(), !shown.contains(i));
    }
}

// When a file is recorded for the slot, the command goes first and the file is then read with
// hold=1. HoldCommands is false again afterwards, so the hold lasts only through the read.
void TestSlotSelector::rereadUnderHold()
{
    ModelRig rig;
    model(rig, 5);
    rig.state.LogoFile[2] = "/logos/two.bmp";
    rig.selector.optLOGO_Click(2);
    QCOMPARE(rig.calls, (QStringList{"CmdTree 18 02", "Read_File 2 /logos/two.bmp hold=1"}));
    QVERIFY(!rig.state.HoldCommands);
}

void TestSlotSelector::holdClearedWhenReadFails()
{
    ModelRig rig;
    model(rig, 5);
    rig.state.LogoFile[3] = "/logos/three.bmp";
    // The reader throws here. The hold must still be cleared, and the error text is the thrown
    // message followed by " #3".
    rig.readThrows = true;
    rig.selector.optLOGO_Click(3);
    QVERIFY(!rig.state.HoldCommands);
    QCOMPARE(rig.errorTitle(), QString("optLOGO_Click"));
    QCOMPARE(rig.errorText(), QString("file vanished #3"));
    // A refusal by the reader leaves the choice standing.
    ModelRig rig2;
    model(rig2, 5);
    rig2.state.LogoFile[3] = "/logos/three.bmp";
    rig2.refusedSlots << 3;
    rig2.selector.optLOGO_Click(3);
    QVERIFY(!rig2.state.HoldCommands);
    QCOMPARE(rig2.state.CurrentLogo, 3);
}

// Model 4 slot 4 has no LogoFile entry, so only the command is sent, with no Read_File.
void TestSlotSelector::noFileNoRead()
{
    ModelRig rig;
    model(rig, 4);
    rig.selector.optLOGO_Click(4);
    QCOMPARE(rig.calls, QStringList{"CmdTree 18 04"});
    QCOMPARE(rig.stored().value("LogoSelect"), QString(" 4"));
}

// A choice reported by the unit is not echoed back as CmdTree, but the file is still read and the
// choice is stored and made current.
void TestSlotSelector::fromUnitNotSentBack()
{
    ModelRig rig;
    model(rig, 5);
    rig.state.LogoFile[2] = "/logos/two.bmp";
    rig.state.UpdatingFromUnit = true;
    rig.selector.optLOGO_Click(2);
    QCOMPARE(rig.calls, QStringList{"Read_File 2 /logos/two.bmp hold=1"});
    QCOMPARE(rig.stored().value("LogoSelect"), QString(" 2"));
    QCOMPARE(rig.state.CurrentLogo, 2);
}

// Under hold nothing is sent or stored and the hold stays set, yet CurrentLogo and the menu tick
// still move to slot 2.
void TestSlotSelector::underHoldOnlyMoves()
{
    ModelRig rig;
    model(rig, 5);
    rig.state.LogoFile[2] = "/logos/two.bmp";
    rig.state.HoldCommands = true;
    rig.selector.optLOGO_Click(2);
    QVERIFY(rig.calls.isEmpty());
    QVERIFY(!rig.stored().contains("LogoSelect"));
    QVERIFY(rig.state.HoldCommands);
    QCOMPARE(rig.state.CurrentLogo, 2);
    QCOMPARE(rig.checkedLogoItems(), QList<int>{2});
}

void TestSlotSelector::previewFollowsSlot()
{
    ModelRig rig;
    model(rig, 5);
    // Nothing shown before the first selection: the first slot's preview
    // takes slot 0's (hidden) state; the reader shows it when it loads.
    rig.selector.optLOGO_Click(1);
    QVERIFY(rig.w.picPicture2[1]->isHidden());
    rig.w.picPicture2[1]->show();
    // Choosing slot 3 hides slot 1's preview and gives slot 3's preview the shown state that slot
    // 1 had.
    rig.selector.optLOGO_Click(3);
    QVERIFY(rig.w.picPicture2[1]->isHidden());
    QVERIFY(!rig.w.picPicture2[3]->isHidden());
}

// Model 31 slot 20 lies beyond the 15 controls. The command and the file read still happen without
// error, but no menu item is ticked and slot 2's preview is hidden.
void TestSlotSelector::slotAboveControls()
{
    ModelRig rig;
    model(rig, 31);
    rig.selector.optLOGO_Click(2);
    rig.w.picPicture2[2]->show();
    rig.state.LogoFile[20] = "/logos/twenty.bmp";
    rig.selector.optLOGO_Click(20);
    QCOMPARE(rig.state.CurrentLogo, 20);
    QVERIFY(rig.calls.contains("CmdTree 18 20"));
    QVERIFY(rig.calls.contains("Read_File 20 /logos/twenty.bmp hold=1"));
    QCOMPARE(rig.checkedLogoItems(), QList<int>{});
    QVERIFY(rig.w.picPicture2[2]->isHidden());
    QVERIFY(!rig.errorShown());
    // Back to a slot with controls: its preview takes the shown state over.
    rig.selector.optLOGO_Click(5);
    QVERIFY(!rig.w.picPicture2[5]->isHidden());
    QCOMPARE(rig.checkedLogoItems(), QList<int>{5});
}

// Menu items and option buttons lead to the same selection. Triggering the shown item again sends
// nothing and keeps its tick.
void TestSlotSelector::menuItemChosenTwice()
{
    ModelRig rig;
    model(rig, 5);
    rig.w.mnuLogoSel[2]->trigger();
    QCOMPARE(rig.checkedLogoItems(), QList<int>{2});
    QVERIFY(rig.w.optLOGO[2]->isChecked());
    rig.calls.clear();
    rig.w.mnuLogoSel[2]->trigger();
    QVERIFY(rig.calls.isEmpty());
    QCOMPARE(rig.checkedLogoItems(), QList<int>{2});
    rig.w.optLOGO[3]->click();
    QCOMPARE(rig.calls, QStringList{"CmdTree 18 03"});
    QCOMPARE(rig.checkedLogoItems(), QList<int>{3});
}

void TestSlotSelector::refusedDuringTransfer()
{
    ModelRig rig;
    model(rig, 5);
    rig.w.mnuLogoSel[2]->trigger();
    rig.calls.clear();
    const auto storedBefore = rig.stored();
    // Set only after slot 2 was chosen, so the refusal is judged against an established choice.
    rig.state.LogoTransferRunning = true;
    // From the Logo menu and from the slot button: refused with a note, and
    // slot 2 stays current, checked and marked.
    rig.w.mnuLogoSel[3]->trigger();
    rig.w.optLOGO[4]->click();
    QVERIFY(rig.calls.isEmpty());
    QCOMPARE(rig.state.CurrentLogo, 2);
    QCOMPARE(rig.checkedLogoItems(), QList<int>{2});
    QVERIFY(rig.w.optLOGO[2]->isChecked());
    QVERIFY(!rig.w.optLOGO[3]->isChecked() && !rig.w.optLOGO[4]->isChecked());
    QCOMPARE(rig.stored(), storedBefore);
    // On failure, the actual error text is printed.
    QVERIFY2(rig.errorText().contains(
                 "Logo selection refused: a logo transfer is running. Try again when it has ended."),
             qPrintable(rig.errorText()));
    // The unit's own report still moves the selection.
    rig.state.UpdatingFromUnit = true;
    rig.selector.optLOGO_Click(3);
    rig.state.UpdatingFromUnit = false;
    QCOMPARE(rig.state.CurrentLogo, 3);
}

// Rows expect both marked and current to stay 2 when a choice fails. That happens for model 5 slot
// 5, which the model lacks, and for LineDown, the result of the replaced CmdTree hook. showStored
// marks slot 9 even with no model known. Slot 20 on model 31 becomes current with nothing marked.
void TestSlotSelector::marksFollowCurrent_data()
{
    QTest::addColumn<int>("unitModel");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("marked"); // the tick and the option: 0 on none
    QTest::addColumn<int>("current");
    QTest::newRow("Logo menu") << 7 << "menu" << 5 << 5 << 5;
    QTest::newRow("slot option") << 7 << "option" << 6 << 6 << 6;
    QTest::newRow("the unit's report") << 7 << "unit" << 5 << 5 << 5;
    QTest::newRow("stored choice, no model yet") << 0 << "stored" << 9 << 9 << 9;
    QTest::newRow("HD: slot 5 from the menu") << 5 << "menu" << 5 << 2 << 2;
    QTest::newRow("HD: slot 5 by its option") << 5 << "option" << 5 << 2 << 2;
    QTest::newRow("line down") << 7 << "linedown" << 5 << 2 << 2;
    QTest::newRow("ZA-31: slot 20 reported") << 31 << "unit" << 20 << 0 << 20;
}

// However a slot is chosen, the Logo menu's tick, the slot option and
// CurrentLogo (what a send takes) end on the same slot.
void TestSlotSelector::marksFollowCurrent()
{
    QFETCH(int, unitModel);
    QFETCH(QString, way);
    QFETCH(int, index);
    ModelRig rig;
    model(rig, unitModel);
    // Slot 2 is chosen first as the fallback. With model 0 that click would be ignored, so it is
    // skipped.
    if (unitModel != 0)
        rig.w.mnuLogoSel[2]->trigger();
    if (way == "linedown")
        rig.selector.hooks.CmdTree = [](int, QByteArray &) { return CommandBuilder::Outcome::LineDown; };
    if (way == "menu") {
        rig.w.mnuLogoSel[index]->trigger();
    } else if (way == "option" || way == "linedown") {
        rig.w.optLOGO[index]->click();
    } else if (way == "unit") {
        rig.state.UpdatingFromUnit = true;
        rig.selector.optLOGO_Click(index);
        rig.state.UpdatingFromUnit = false;
    } else {
        rig.selector.showStored(index);
    }
    QFETCH(int, marked);
    QFETCH(int, current);
    // Both the menu ticks and the checked option buttons must equal marked, or be empty when
    // marked is 0.
    QCOMPARE(rig.checkedLogoItems(), marked ? QList<int>{marked} : QList<int>{});
    QList<int> options;
    for (int i = 1; i <= 15; ++i)
        if (rig.w.optLOGO[i]->isChecked())
            options << i;
    QCOMPARE(options, marked ? QList<int>{marked} : QList<int>{});
    QCOMPARE(rig.state.CurrentLogo, current);
}

QTEST_MAIN(TestSlotSelector)
#include "tst_slotselector.moc"
