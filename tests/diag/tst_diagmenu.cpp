// The diagnostics menu: each item's prompt through the dialog seam and the
// exact bytes it puts on the line; the reply strip and the menu toggles; the
// refusal while a logo transfer holds the line.
#include "diagrig.h"

#include "diag/diagrules.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>
#include <stdexcept>

namespace {
// Appends four spaces after the word and its parameter; framed("AFR", "\x05") is "AFR\x05    ".
// Not every command is framed: item 12 expects a bare "ANI,00".
QByteArray framed(const QByteArray &word, const QByteArray &p = QByteArray())
{
    return word + p + "    ";
}
} // namespace

class TestDiagMenu : public QObject
{
    Q_OBJECT
private slots:
    void items_data();
    void items();
    void refusedWhileTransferRuns();
    void promptAnswerAfterTransferStartedIsRefused();
    void replyStripToggle();
    void diagnosticToolsToggle();
    void logoUploadItems_data();
    void logoUploadItems();
    void uploadItemWhilePausedStartsNothing();
    void uploadItemsRefusedWhileAnUploadRuns_data();
    void uploadItemsRefusedWhileAnUploadRuns();
    void bannerItemEmptiesLabel();
    void imageTextFileHook();
    void failureIsReported();
};

// Each row gives the scripted answers, the video standard, the unit model and whether item 20 is
// visible. It also gives the prompts that must be shown and the exact bytes that must go out. The
// defaults are NTSC, model 4 and item 20 hidden.
void TestDiagMenu::items_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("ntsc");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("item20Shown");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QByteArray>("bytes");

    const QString fade = "Enter a Fade Rate (0-99)";
    const QString wake = "Enter Node to Wake-up (1-255) 0=All.";
    auto row = [](const char *name, int index, const QStringList &answers, const QStringList &asked,
                  const QByteArray &bytes, bool ntsc = true, int model = 4, bool item20 = false) {
        QTest::newRow(name) << index << answers << ntsc << model << item20 << asked << bytes;
    };

    // An empty answer is a cancel: the prompt is shown once and no bytes go out.
    row("cancel on item 3 sends nothing", 3, {""}, {fade}, "");
    row("cancel on item 15 sends not even the sleep", 15, {""}, {wake}, "", true, 4, true);
    row("cancel on item 21", 21, {""}, {"Enter a Model number (01,04,07,15,31)"}, "");
    // The fade value is clamped to 0-99 and sent inverted as 99 minus the value, so 150 becomes 99
    // and then byte 0; text without a number reads as 0 and is sent as 99.
    row("item 3 with 150 clamps to byte 0", 3, {"150"}, {fade}, framed("AFR", QByteArray(1, '\0')));
    row("item 3 with abc is byte 99", 3, {"abc"}, {fade}, framed("AFR", QByteArray(1, char(99))));
    row("item 3 confirmed unchanged is byte 99", 3, {"Hello"}, {fade}, framed("AFR", QByteArray(1, char(99))));
    // The horizontal value goes out as two hex digits, and its span depends on the standard: NTSC
    // 99 gives 0x9A, while PAL 0 gives 0x2A.
    row("item 6 NTSC 99", 6, {"99"}, {"Enter a Horizontal Position Percent (0-99)"}, framed("AHP", "9A"));
    row("item 6 PAL 0", 6, {"0"}, {"Enter a Horizontal Position Percent (0-99)"}, framed("AHP", "2A"), false);
    row("item 7 PAL 50", 7, {"50"}, {"Enter a Vertical Position Percent (0-99)"}, framed("AVP", "24"), false);
    // The prompt says 1-255, yet 0 is accepted and sent as 00.
    row("item 12 with 0", 12, {"0"}, {"Enter an ID Number (1-255)"}, "ANI,00");
    // The rows fit seconds divided by 15 and rounded: 100/15 is about 6.67, which gives 7, and
    // 3825/15 gives 255.
    row("item 13 with 100", 13, {"100"}, {"Enter Take ON Time (15-3825)Seconds"}, framed("APA", "\x07"));
    row("item 14 with 3825", 14, {"3825"}, {"Enter Take OFF Time (15-3825)Seconds"},
        framed("API", QByteArray(1, char(255))));
    // Model 5 allows logos 1-4, so 9 is clamped to 04; on model 15, 12 is in range and goes out as
    // decimal "12".
    row("item 18 on the HD model with 9", 18, {"9"}, {"Enter a Logo number (1-4)"}, framed("AJ", "04"), true, 5);
    row("item 18 on TQ-15 with 12", 18, {"12"}, {"Enter a Logo number (1-15)"}, framed("AJ", "12"), true, 15);
    // 3 is not one of the listed models and goes out as 04.
    row("item 21 with 3", 21, {"3"}, {"Enter a Model number (01,04,07,15,31)"}, framed("ACT", "04"));
    row("item 21 with 31", 21, {"31"}, {"Enter a Model number (01,04,07,15,31)"}, framed("ACT", "31"));
    // With item 20 hidden there is no prompt, and the wake goes to node 00.
    row("item 15 without item 20 asks nothing", 15, {}, {}, framed("WK,", "00"));
    // With item 20 visible, a sleep goes out before the wake, and node 31 is sent as hex 1F.
    row("item 15 with item 20 sleeps, then wakes node 31", 15, {"31"}, {wake}, framed("SP") + framed("WK,", "1F"),
        true, 4, true);
    row("item 0", 0, {}, {}, framed("ATT"));
    row("item 1", 1, {}, {}, framed("AT0"));
    row("item 2", 2, {}, {}, framed("AT1"));
    row("item 4 with 30", 4, {"30"}, {"Enter a Mix Percent (0-99)"}, framed("AFL", QByteArray(1, char(69))));
    row("item 5 with 7", 5, {"7"}, {"Enter an Intensity Percent (0-99)"}, framed("AIR", "\x07"));
    row("item 9", 9, {}, {}, framed("ASS"));
    row("item 10", 10, {}, {}, framed("ASI"));
    row("item 11", 11, {}, {}, framed("ACI"));
    row("item 16", 16, {}, {}, framed("SP"));
    row("item 17", 17, {}, {}, framed("ARS"));
    // Item 23 toggles the reply strip and never writes to the port.
    row("item 23 sends nothing", 23, {}, {}, "");
}

// Triggering the QAction goes through the menu's connected slot rather than calling the handler
// directly. The hex comparison with spaces makes any byte mismatch readable in the failure output.
void TestDiagMenu::items()
{
    QFETCH(int, index);
    QFETCH(QStringList, answers);
    QFETCH(bool, ntsc);
    QFETCH(int, model);
    QFETCH(bool, item20Shown);
    QFETCH(QStringList, asked);
    QFETCH(QByteArray, bytes);

    DiagRig r;
    r.makeReady();
    r.state.UnitModel = model;
    r.w.NTSC_PAL[0]->setChecked(ntsc);
    r.w.NTSC_PAL[1]->setChecked(!ntsc);
    r.w.mnuDiagSub[20]->setVisible(item20Shown);
    r.dialogs.answers = answers;

    r.w.mnuDiagSub[index]->trigger();

    QCOMPARE(r.dialogs.asked, asked);
    QCOMPARE(r.sent().toHex(' '), bytes.toHex(' '));
    // A successful item leaves no message panel open.
    QVERIFY(!r.panelShown());
}

void TestDiagMenu::refusedWhileTransferRuns()
{
    // During an SD logo send every item but the reply strip is refused with
    // a note, before any question; the unit gets the transfer and nothing else.
    DiagRig r;
    r.makeReady();
    r.sdPicture(64);
    r.w.mnuDiagSub[20]->setVisible(true);
    QStringList notes;
    // Counts the heartbeat ticks that the transfer's waits drive; item 8 below starts the
    // transfer.
    int ticks = 0;
    r.onTick = [&] {
        // The burst runs once, at tick 20, while the 64-row send is still in progress.
        if (++ticks != 20)
            return;
        for (int i = 0; i < diag::kItemCount; ++i) {
            if (i == 23)
                continue;
            // Each item is given an answer "5" in case it prompts; the empty asked list proves the
            // refusal comes before any question.
            r.dialogs.answers = QStringList{"5"};
            r.w.mnuDiagSub[i]->trigger();
            // Keeps only the last panel line, which is the newest refusal note.
            notes << r.panelText().section('\n', -1);
        }
    };
    r.w.mnuDiagSub[8]->trigger();
    // More than 20 ticks shows the transfer kept waiting after the burst; on failure, the message
    // shows the panel, the byte count and the tick count.
    QVERIFY2(ticks > 20, qPrintable(r.panelText() + QString(" sent %1 ticks %2").arg(r.sent().size()).arg(ticks)));
    QVERIFY(r.dialogs.asked.isEmpty());
    QCOMPARE(notes.size(), 23);
    // The first refusal names only its own item; later notes of the same transfer grow into one
    // line that lists every item refused so far.
    QCOMPARE(notes.first(), QString("Toggle TAKE refused: a logo transfer is running. Try again when it has ended."));
    // The notes of the one transfer are one line that names every item.
    QStringList items;
    for (int i = 0; i < diag::kItemCount; ++i)
        if (i != 23)
            items << diag::Caption(i);
    // Because item 23 is skipped after index 15, note 15 lists the captions of items 0 to 15,
    // which is 16 names.
    QCOMPARE(notes.at(15), "Refused while a logo transfer is running: " + items.mid(0, 16).join(", ")
                               + ". Try again when it has ended.");
    QCOMPARE(notes.last(), "Refused while a logo transfer is running: " + items.join(", ")
                               + ". Try again when it has ended.");
    QCOMPARE(r.panelTitle(), QString("Refused During Transfer"));
    // Items 19 and 20 were refused, so no upload mode started.
    QVERIFY(!r.state.SDUploadMode);
    // Exactly the transfer: status request, fade off, TAKE off, load, 64 rows, fade back twice.
    const QByteArray out = r.sent();
    // 7 for "ARS    ", 4 for "AFR\0", 3 for "AT0", 3 for "ALD", 2048 for 64 rows of 32 bytes, and
    // 4 plus 4 for the two fade restores, 2069 bytes in all.
    QCOMPARE(out.size(), 7 + 4 + 3 + 3 + 2048 + 4 + 4);
    QVERIFY(out.startsWith(QByteArray("ARS    AFR\0AT0ALD", 17)));
    // Both transfer flags are cleared once the send ends.
    QVERIFY(!r.state.SuspendTraffic);
    QVERIFY(!r.state.LogoTransferRunning);
}

void TestDiagMenu::promptAnswerAfterTransferStartedIsRefused()
{
    // A transfer that began while the prompt was open gets no bytes spliced in.
    DiagRig r;
    r.makeReady();
    // The dialog raises the transfer flags inside EnterData, after the prompt is shown but before
    // the menu acts on the answer.
    struct StartingDialogs : ScriptedDialogs {
        SharedState *st = nullptr;
        void EnterData(SharedState &state) override
        {
            ScriptedDialogs::EnterData(state);
            st->LogoTransferRunning = true;
            st->SuspendTraffic = true;
        }
    };
    StartingDialogs d;
    d.st = &r.state;
    d.answers << "50";
    // A separate context and menu use this dialog, while sharing the rig's state, port, transport
    // and command builder, so sent() still sees the port's record.
    LinkContext ctx{r.state, r.w, r.settings, d, r.port, r.clock};
    ctx.transport = &r.transport;
    ctx.commands = &r.commands;
    DiagMenu menu(ctx);
    menu.mnuDiagSub_Click(6);
    // The question was asked once, yet the answer put nothing on the line.
    QCOMPARE(d.asked.size(), 1);
    QVERIFY(r.sent().isEmpty());
    QVERIFY(r.panelText().startsWith("Horiz Posn refused"));
}

void TestDiagMenu::replyStripToggle()
{
    // The link is not made ready here; the toggle needs no port.
    DiagRig r;
    QAction *item = r.w.mnuDiagSub[23];
    item->trigger();
    QVERIFY(item->isChecked());
    // Showing the strip raises the height from 5750 to 6250 twips and stores ShowReply as "True".
    QCOMPARE(WindowHeightTwips(r.w), 6250);
    QCOMPARE(r.settings.get("ShowReply", "?"), QString("True"));
    item->trigger();
    QVERIFY(!item->isChecked());
    QCOMPARE(WindowHeightTwips(r.w), 5750);
    QCOMPARE(r.settings.get("ShowReply", "?"), QString("False"));

    // A window already taller keeps its height when the strip is shown.
    SetWindowHeightTwips(r.w, 7000);
    item->trigger();
    QCOMPARE(WindowHeightTwips(r.w), 7000);
    // Toggling the strip writes nothing to the port.
    QVERIFY(r.sent().isEmpty());
}

void TestDiagMenu::diagnosticToolsToggle()
{
    DiagRig r;
    r.w.mnuDiag->menuAction()->setVisible(false);
    r.w.MnuSyncSlider->setVisible(false);
    r.w.MnuSyncSlider->setEnabled(false);

    // The first trigger shows the diagnostics menu and the sync-slider item, but the slider item
    // stays disabled; the choice is stored under DiagTools.
    r.w.mnuDiagTools->trigger();
    QVERIFY(r.w.mnuDiag->menuAction()->isVisible());
    QVERIFY(r.w.mnuDiagTools->isChecked());
    QVERIFY(r.w.MnuSyncSlider->isVisible());
    QVERIFY(!r.w.MnuSyncSlider->isEnabled());
    QCOMPARE(r.settings.get("DiagTools", "?"), QString("True"));

    r.w.mnuDiagTools->trigger();
    QVERIFY(!r.w.mnuDiag->menuAction()->isVisible());
    QVERIFY(!r.w.mnuDiagTools->isChecked());
    QVERIFY(!r.w.MnuSyncSlider->isVisible());
    QCOMPARE(r.settings.get("DiagTools", "?"), QString("False"));
}

// Retrieve-logo sends "    KZU", with leading spaces, on model 5 and a framed ARM otherwise;
// factory reset sends ACM on both models.
void TestDiagMenu::logoUploadItems_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("retrieve logo, SD") << 19 << 4 << framed("ARM");
    QTest::newRow("retrieve logo, HD") << 19 << 5 << QByteArray("    KZU");
    QTest::newRow("factory reset") << 20 << 4 << framed("ACM");
    QTest::newRow("factory reset, HD") << 20 << 5 << framed("ACM");
}

void TestDiagMenu::logoUploadItems()
{
    QFETCH(int, index);
    QFETCH(int, model);
    QFETCH(QByteArray, bytes);
    DiagRig r;
    r.makeReady();
    r.state.UnitModel = model;
    r.state.HDUnit = model == 5;
    r.menu.mnuDiagSub_Click(index);
    QVERIFY(r.state.SDUploadMode);
    // Both items start upload mode with a quiet wait of 500 ticks.
    QCOMPARE(r.state.ReplyQuietTicks, 500L);
    QCOMPARE(r.sent(), bytes);
}

void TestDiagMenu::uploadItemWhilePausedStartsNothing()
{
    DiagRig r;
    r.makeReady();
    r.terminal.mnuTerm_Click();
    // Button 2 pauses the terminal; the upload item then refuses with a note and changes no state.
    r.term()->Command1_Click(2); // Pause
    r.menu.mnuDiagSub_Click(19);
    QVERIFY(!r.state.SDUploadMode);
    QCOMPARE(r.state.ReplyQuietTicks, 0L);
    QVERIFY(r.sent().isEmpty());
    QCOMPARE(r.panelText(),
             QString("Retreive Logo was not sent: the terminal is paused. Press Run in the terminal, then try again."));
}

// Item 19 always starts the upload, so request is the model's retrieve-logo request. answerSoFar
// is a partial reply, and index is the item tried while that reply is arriving.
void TestDiagMenu::uploadItemsRefusedWhileAnUploadRuns_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answerSoFar");
    QTest::newRow("SD, retrieve logo") << 4 << 19 << framed("ARM") << QByteArray("RMSD") + QByteArray(600, 'x');
    QTest::newRow("SD, factory reset") << 4 << 20 << framed("ARM") << QByteArray("RMSD") + QByteArray(600, 'x');
    QTest::newRow("HD, retrieve logo") << 5 << 19 << QByteArray("    KZU")
                                       << QByteArray("KZLOGO:") + QByteArray(300, 'x');
    QTest::newRow("SD, send logo") << 4 << 8 << framed("ARM") << QByteArray("RMSD") + QByteArray(600, 'x');
    QTest::newRow("HD, send logo") << 5 << 8 << QByteArray("    KZU") << QByteArray("KZLOGO:") + QByteArray(300, 'x');
}

void TestDiagMenu::uploadItemsRefusedWhileAnUploadRuns()
{
    // The first request is answered; while the answer comes in, the menu
    // puts nothing more on the line and leaves the upload to end as it began.
    QFETCH(int, model);
    QFETCH(int, index);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answerSoFar);
    DiagRig r;
    r.makeReady();
    r.state.UnitModel = model;
    r.state.HDUnit = model == 5;
    r.w.mnuDiagSub[20]->setVisible(true);
    r.w.mnuDiagSub[19]->trigger();
    QCOMPARE(r.sent(), request);
    // The partial answer is fed to the port, and two ticks let the heartbeat read it before the
    // second item is tried.
    r.port.feed(answerSoFar);
    r.ticks(2);
    QVERIFY(r.state.SDUploadMode);
    // The quiet count is saved so the test can show the second item does not restart it.
    const long quiet = r.state.ReplyQuietTicks;

    r.w.mnuDiagSub[index]->trigger();
    QCOMPARE(r.sent(), request); // nothing more went out
    QVERIFY(r.state.SDUploadMode);
    QCOMPARE(r.state.ReplyQuietTicks, quiet); // the wait is not started again
    QCOMPARE(r.panelTitle(), kRefusedTitle);
    // The refusal note names only the one item that was tried.
    QCOMPARE(r.panelText(), RefusedNote({diag::Caption(index)}));
}

void TestDiagMenu::bannerItemEmptiesLabel()
{
    DiagRig r;
    r.makeReady();
    r.w.lblCopyRight->setText("(C) old banner");
    r.menu.mnuDiagSub_Click(22);
    QVERIFY(r.w.lblCopyRight->text().isEmpty());
    QCOMPARE(r.sent(), framed("ARC") + framed("KZS"));
    QCOMPARE(r.state.CopyrightTicks, 200L);
}

void TestDiagMenu::imageTextFileHook()
{
    DiagRig r;
    // With no CreateImageTextFile hook, the item reports "not available" in a panel titled with
    // the handler's name.
    r.w.mnuXilinxLogo->trigger();
    QCOMPARE(r.panelTitle(), QString("mnuXilinxLogo_Click"));
    QVERIFY(r.panelText().contains("not available"));

    int exports = 0;
    // Once the hook is set, each trigger calls it exactly once.
    r.menu.hooks.CreateImageTextFile = [&] { ++exports; };
    r.w.mnuXilinxLogo->trigger();
    QCOMPARE(exports, 1);
}

void TestDiagMenu::failureIsReported()
{
    DiagRig r;
    r.makeReady();
    // An exception from the SendLogo hook is caught, and its text is shown in a panel titled
    // mnuDiagSub_Click.
    r.menu.hooks.SendLogo = [] { throw std::runtime_error("picture store unreadable"); };
    r.menu.mnuDiagSub_Click(8);
    QCOMPARE(r.panelTitle(), QString("mnuDiagSub_Click"));
    QCOMPARE(r.panelText(), QString("picture store unreadable"));
}

QTEST_MAIN(TestDiagMenu)
#include "tst_diagmenu.moc"
