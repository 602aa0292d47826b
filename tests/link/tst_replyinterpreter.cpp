/*
 * Tests the reply interpreter at three levels: ClassifyReply sorts a received line into a kind,
 * ParseStatusLine splits a status line into fields, and ProcessData applies a line to widgets,
 * shared state, settings and the error panel. Each case builds a fresh Fixture that wires a
 * LinkContext over real widgets in a QMainWindow, a settings store in a temporary directory,
 * scripted dialogs, a fake port and a clock. The interpreter's hooks are replaced with counters,
 * so slot selection, HD layout and conversion calls can be counted. Most ProcessData checks also
 * look at the reply counter label and require UpdatingFromUnit to be cleared afterwards.
 */
#include "core/clock.h"
#include "core/colour.h"
#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/linkcontext.h"
#include "link/replyinterpreter.h"
#include "link/statusline.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Member order matters because C++ builds members in declaration order. dir must come before
// settings, which uses dir.path(). Every object passed to ctx must come before ctx, and ctx before
// interp. Reordering them would hand out references to objects not yet built.
struct Fixture {
    QTemporaryDir dir;
    SharedState state;
    QMainWindow window;
    MainWidgets w;
    SettingsStore settings{dir.path()};
    ScriptedDialogs dialogs;
    FakePort port;
    ClockSource clock;
    LinkContext ctx{state, w, settings, dialogs, port, clock};
    ReplyInterpreter interp{ctx};
    QList<int> selected;
    int hdLayouts = 0;
    int conversions = 0;
    // fullStatusLine expects this to stay at 0 although the line moves all three bars. That shows
    // every bar change made by ProcessData happens while UpdatingFromUnit is set.
    int barSends = 0; // change handlers that would send while not updating from the unit

    Fixture()
    {
        BuildMainWidgets(&window, w);
        // Cases run with this model unless they set their own; slotAboveFifteenStaysCurrent uses
        // 31.
        state.UnitModel = 5;
        interp.optLOGO_Click = [this](int s) { selected << s; };
        interp.SetHDUnitMode = [this] { ++hdLayouts; };
        interp.Upload_YUV_2_RGB = [this] { ++conversions; };
        // The connections are made after BuildMainWidgets, since the bars only exist from then on.
        for (QScrollBar *b : {w.hscrFade, w.hscrMix, w.hscrIntensity})
            QObject::connect(b, &QScrollBar::valueChanged, [this] {
                if (!state.UpdatingFromUnit)
                    ++barSends;
            });
    }
};

} // namespace

class TestReplyInterpreter : public QObject
{
    Q_OBJECT
private slots:
    void storeWordOnTheLastStream_data();
    void storeWordOnTheLastStream();
    void classify_data();
    void classify();
    void parseFields();
    void fullStatusLine();
    void statusLineCases_data();
    void statusLineCases();
    void reportedSlotOutOfRangeNotMadeCurrent_data();
    void reportedSlotOutOfRangeNotMadeCurrent();
    void slotAboveFifteenStaysCurrent();
    void taskWords_data();
    void taskWords();
    void bannerModelAndFirmware();
    void clockText();
    void counterWraps();
    void uploadConversionStartsFirst();
    void hostileLinesKeepLink();
};

void TestReplyInterpreter::classify_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::newRow("banner with Logo") << QByteArray("(C) Velmo Logo 1,2,\r") << int(ReplyKind::Banner);
    QTest::newRow("QNDL before KZ001M") << QByteArray("QNDL KZ001M v1\r") << int(ReplyKind::ModelWord);
    QTest::newRow("status") << QByteArray("xxLogo1,\r") << int(ReplyKind::Status);
    QTest::newRow("FOT and PPS") << QByteArray("abc FOT PPS\r") << int(ReplyKind::FotPps);
    // PPS without FOT is not enough for the FotPps kind.
    QTest::newRow("PPS alone") << QByteArray("abc PPS xxxx\r") << int(ReplyKind::Other);
    // "logo" in lower case is Other, so the match on "Logo" is case-sensitive.
    QTest::newRow("logo lower case") << QByteArray("logo 1,2,3,\r") << int(ReplyKind::Other);
}

void TestReplyInterpreter::classify()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QCOMPARE(int(ClassifyReply(line)), kind);
}

void TestReplyInterpreter::parseFields()
{
    // Junk before "Logo" is skipped. Each field runs to the next comma and keeps both the parsed
    // number and an integer value: "7.5" gives 7.5 and 8.
    const StatusFields f = ParseStatusLine("junk Logo 3,,x,7.5,");
    QCOMPARE(f.field[0]->value, 3);
    QVERIFY(!f.field[1]);         // empty field skipped
    QCOMPARE(f.field[2]->value, 0); // no number reads 0
    QCOMPARE(f.field[3]->number, 7.5);
    QCOMPARE(f.field[3]->value, 8);
    QVERIFY(!f.field[4]); // no comma: parse ends
}

void TestReplyInterpreter::fullStatusLine()
{
    Fixture f;
    // The fade bar is preset so the later check proves the line overwrote it.
    f.w.hscrFade->setValue(99);
    // As the statusLineCases rows show, the fields after "Logo" are, in order: slot, intensity,
    // fade, mix, horizontal, vertical, take and mode. Here 90 puts the fade bar at 10 with the
    // label "4.55", and 128 and 64 show as 50 and 25.
    f.interp.ProcessData("Logo1,50,90,40,128,64,1,18,\r");
    QCOMPARE(f.selected, QList<int>{1});
    QCOMPARE(f.state.CurrentLogo, 1);
    QCOMPARE(f.w.hscrIntensity->value(), 20);
    QCOMPARE(f.w.hscrFade->value(), 10);
    QCOMPARE(f.w.lblFade->text(), QString("4.55"));
    QCOMPARE(f.w.hscrMix->value(), 40);
    QCOMPARE(f.w.lblRatio->text(), QString("40"));
    QCOMPARE(f.w.txtHPOS->text(), QString("50"));
    QCOMPARE(f.w.picPicture2[1]->property("leftTwips").toInt(), 2078);
    QCOMPARE(f.w.txtVPOS->text(), QString("25"));
    QCOMPARE(f.w.picPicture2[1]->property("topTwips").toInt(), 963);
    QCOMPARE(colour::backColour(f.w.optTAKE), colour::Green);
    // Mode 18 gives the same text as mode 50 does in statusLineCases.
    QCOMPARE(f.w.QNDL_mode->text(), QString(" Video Mode:\r\n HDTV 1080i/29.97/30 16:9 4:2:2"));
    QCOMPARE(f.w.lblCount->text(), QString("1"));
    QCOMPARE(f.barSends, 0);
    QVERIFY(!f.state.UpdatingFromUnit);
}

void TestReplyInterpreter::statusLineCases_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("expected");
    // A line without its last comma leaves that field unread. The bar keeps 99, the value it has
    // straight after BuildMainWidgets, while earlier fields still apply.
    QTest::newRow("no fourth comma: mix untouched") << QByteArray("Logo1,50,90,40\r") << "mix" << "99";
    QTest::newRow("no fourth comma: fade set") << QByteArray("Logo1,50,90,40\r") << "fade" << "10";
    QTest::newRow("empty field keeps fade") << QByteArray("Logo1,50,,40,\r") << "fade" << "99";
    QTest::newRow("empty field, later read") << QByteArray("Logo1,50,,40,\r") << "mix" << "40";
    QTest::newRow("mode 50") << QByteArray("Logo,,,,,,,50,\r") << "mode" << " Video Mode:\r\n HDTV 1080i/29.97/30 16:9 4:2:2";
    QTest::newRow("mode 0") << QByteArray("Logo,,,,,,,0,\r") << "mode" << " Video Mode:\r\n unknown";
    // Fade maps to the range 1 to 100: 0 gives 100 and 120 gives 1. The huge rows below hit the
    // same two ends.
    QTest::newRow("fade 0") << QByteArray("Logo,,0,\r") << "fade" << "100";
    QTest::newRow("fade 120") << QByteArray("Logo,,120,\r") << "fade" << "1";
    // The mix bar is clamped to its range, but the ratio label shows the raw number, -5 or 150.
    QTest::newRow("mix -5 bar") << QByteArray("Logo,,,-5,\r") << "mix" << "0";
    QTest::newRow("mix -5 label") << QByteArray("Logo,,,-5,\r") << "mixlabel" << "-5";
    QTest::newRow("mix 150 label") << QByteArray("Logo,,,150,\r") << "mixlabel" << "150";
    QTest::newRow("intensity above 99") << QByteArray("Logo,300,\r") << "intensity" << "99";
    QTest::newRow("intensity negative") << QByteArray("Logo,-4,\r") << "intensity" << "0";
    QTest::newRow("take off") << QByteArray("Logo,,,,,,0,\r") << "take" << "off";
    // The text box shows the converted position unclamped (15686). The preview's twips are clamped
    // to 60..4080 horizontally and up to 3120 vertically.
    QTest::newRow("H 40000") << QByteArray("Logo,,,,40000,\r") << "hpos" << "15686";
    QTest::newRow("H 40000 preview clamp") << QByteArray("Logo,,,,40000,\r") << "left" << "4080";
    QTest::newRow("H -400 preview clamp") << QByteArray("Logo,,,,-400,\r") << "left" << "60";
    QTest::newRow("V huge preview clamp") << QByteArray("Logo,,,,,99999999999,\r") << "top" << "3120";
    QTest::newRow("fade huge negative") << QByteArray("Logo,,-99999999999,\r") << "fade" << "100";
    QTest::newRow("fade huge") << QByteArray("Logo,,99999999999,\r") << "fade" << "1";
}

void TestReplyInterpreter::statusLineCases()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, widget);
    QFETCH(QString, expected);
    Fixture f;
    f.interp.ProcessData(line);
    QString actual;
    // The widget column picks the value to read; a name not listed here would compare an empty
    // string.
    if (widget == "mix")
        actual = QString::number(f.w.hscrMix->value());
    else if (widget == "mixlabel")
        actual = f.w.lblRatio->text();
    else if (widget == "fade")
        actual = QString::number(f.w.hscrFade->value());
    else if (widget == "intensity")
        actual = QString::number(f.w.hscrIntensity->value());
    else if (widget == "mode")
        actual = f.w.QNDL_mode->text();
    else if (widget == "take")
        actual = colour::backColour(f.w.optTAKE) == colour::Green ? "on" : "off";
    else if (widget == "hpos")
        actual = f.w.txtHPOS->text();
    else if (widget == "left")
        actual = QString::number(f.w.picPicture2[f.state.CurrentLogo]->property("leftTwips").toInt());
    else if (widget == "top")
        actual = QString::number(f.w.picPicture2[f.state.CurrentLogo]->property("topTwips").toInt());
    QCOMPARE(actual, expected);
    QCOMPARE(f.w.lblCount->text(), QString("1")); // counted, also when cut short
    QVERIFY(!f.state.UpdatingFromUnit);
}

void TestReplyInterpreter::reportedSlotOutOfRangeNotMadeCurrent_data()
{
    QTest::addColumn<QByteArray>("line");
    // The slot must lie between 1 and the stores of the model, which the row names put at four.
    // Values outside that range neither become current nor reach optLOGO_Click.
    QTest::newRow("zero") << QByteArray("Logo0,\r");
    QTest::newRow("negative") << QByteArray("Logo-2,\r");
    QTest::newRow("beyond four stores") << QByteArray("Logo5,\r");
    QTest::newRow("beyond 16 bits") << QByteArray("Logo40000,\r");
}

void TestReplyInterpreter::reportedSlotOutOfRangeNotMadeCurrent()
{
    QFETCH(QByteArray, line);
    Fixture f;
    f.state.CurrentLogo = 2;
    f.interp.ProcessData(line);
    QCOMPARE(f.state.CurrentLogo, 2);
    QVERIFY(f.selected.isEmpty());
}

void TestReplyInterpreter::slotAboveFifteenStaysCurrent()
{
    // Slot 20 has no preview to move; the position moves none, and slot 20
    // stays current (what the next send takes).
    Fixture f;
    // The line has no slot field, so CurrentLogo stays 20. The horizontal value still updates the
    // text box (128 shows as 50), but the loop below checks that no preview received a position.
    f.state.UnitModel = 31;
    f.state.CurrentLogo = 20;
    f.interp.ProcessData("Logo,,,,128,64,\r");
    QCOMPARE(f.state.CurrentLogo, 20);
    QCOMPARE(f.w.txtHPOS->text(), QString("50"));
    for (QLabel *pic : f.w.picPicture2)
        QVERIFY(!pic->property("leftTwips").isValid() && !pic->property("topTwips").isValid());
}

void TestReplyInterpreter::taskWords_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // The word is found inside the padding. Messages that name an image take it from CurrentLogo,
    // here 3.
    QTest::newRow("erased") << QByteArray("    KZERA    \r") << "Task Done" << "Image 3 is now erased.";
    QTest::newRow("error") << QByteArray("    KZERR    \r") << "Task incomplete" << "A file transfer error has occured.";
    QTest::newRow("stored") << QByteArray("    KZPGM    \r") << "Task Done" << "Image 3 has been downloaded and saved.";
    QTest::newRow("timing") << QByteArray("    KZTIM    \r") << "Task Done" << "Timing table has been downloaded and saved.";
    QTest::newRow("clock") << QByteArray("    KZCLK    \r") << "Task Done" << "QNDL Time Has Been Set.";
}

void TestReplyInterpreter::taskWords()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, title);
    QFETCH(QString, message);
    Fixture f;
    f.state.CurrentLogo = 3;
    f.interp.ProcessData(line);
    QCOMPARE(f.w.frameError->title(), title);
    QCOMPARE(f.w.frameError->state().text(), message);
    QCOMPARE(f.w.lblCount->text(), QString("1"));
    // EraseDone is set only for KZERA.
    QCOMPARE(f.state.EraseDone, line.contains("KZERA"));
}

// The unit's word on the last picture stream is read for what went out: a
// stream cut short is stored as far as it went, and a word that comes after
// the send warned that it did not takes that warning back.
void TestReplyInterpreter::storeWordOnTheLastStream_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("rowsSent");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("panel");
    QTest::newRow("whole") << QByteArray("    KZPGM    \r") << 64 << false << "Task Done"
                           << "Image 2 has been downloaded and saved.";
    QTest::newRow("cut after 49 rows")
        << QByteArray("    KZPGM    \r") << 49 << false << "Task incomplete"
        << "Image 2 was cut short: the unit stored the part it got, the first 49 of 64 rows. Send the logo again.";
    QTest::newRow("cut before a row")
        << QByteArray("    KZPGM    \r") << 0 << false << "Task incomplete"
        << "Image 2 was cut short: the unit stored the part it got, none of the picture's 64 rows. Send the logo "
           "again.";
    QTest::newRow("late, after the warning") << QByteArray("    KZPGM    \r") << 64 << true << "Task Done"
                                             << "Image 2 has been downloaded and saved.";
    QTest::newRow("late refusal") << QByteArray("    KZERR    \r") << 64 << true << "Task incomplete"
                                  << "A file transfer error has occured.";
    // A cancel cut the erased store's picture short and the unit refused it.
    QTest::newRow("cut, refused") << QByteArray("    KZERR    \r") << 7 << false << "Task incomplete"
                                  << "Image 2 was cut short and the unit refused it (\"KZERR\"): store 2 holds no "
                                     "logo. Send the logo again.";
    // The send said the unit did not say what it kept; now it has.
    QTest::newRow("cut, refused late") << QByteArray("    KZERR    \r") << 7 << true << "Task incomplete"
                                       << "Image 2 was cut short and the unit refused it (\"KZERR\"): store 2 holds "
                                          "no logo. Send the logo again.";
}

void TestReplyInterpreter::storeWordOnTheLastStream()
{
    QFETCH(QByteArray, line);
    QFETCH(int, rowsSent);
    QFETCH(bool, warned);
    QFETCH(QString, title);
    QFETCH(QString, panel);
    Fixture f;
    // The stream was for image 2, not the current logo 3, so a panel text naming image 2 shows
    // that the word is read against LastStream.
    f.state.CurrentLogo = 3; // a status line moved it on; the stream was image 2
    f.state.LastStream = SharedState::PictureStream{2, 64, rowsSent, {}, true, false};
    // An earlier note is already on the panel, so the expected text checks that the word is added
    // after "\r\n" rather than replacing it.
    f.w.frameError->ShowError("Image 1 is now erased.", 0, "Task Done");
    QString expected = "Image 1 is now erased.\r\n" + panel;
    // The warning is put both in LastStream and on the panel. The expected text has no warning, so
    // the word must remove it from the panel.
    if (warned) {
        const QString warning = "Image 2 went out whole, but the unit did not confirm that it stored it (no "
                                "\"KZPGM\" within 12 s). Check the unit, then send the logo again.";
        f.state.LastStream.warning = warning;
        f.w.frameError->ShowError(warning, 0, "Task incomplete");
    }
    f.interp.ProcessData(line);
    QCOMPARE(f.w.frameError->state().text(), expected);
    QCOMPARE(f.w.frameError->state().title(), title);
    // The erase's note and the word under one title, or each under its own.
    QCOMPARE(f.w.frameError->title(), title == "Task Done" ? title : ErrorPanelState::kSeveralTitles);
    QVERIFY(f.state.LastStream.warning.isEmpty());
    // The word is taken for that stream once: a later one (a schedule the
    // unit refused, say) is not read as news of the picture.
    QCOMPARE(f.state.LastStream.slot, 0);
    // After the panel is dismissed, a second KZERR gives only the plain transfer error, not the
    // cut-stream text.
    f.w.frameError->cmdErrOK_Click();
    f.interp.ProcessData("    KZERR    \r");
    QCOMPARE(f.w.frameError->state().text(), QString("A file transfer error has occured."));
}

void TestReplyInterpreter::bannerModelAndFirmware()
{
    Fixture f;
    f.state.UnitModel = 1;
    // The label text starts at "(C)", dropping the leading "xx". Plain text format shows the tags
    // literally instead of rendering them.
    f.interp.ProcessData("xx(C) Velmo <b>2009</b> Logo\r");
    QCOMPARE(f.w.lblCopyRight->text(), QString("(C) Velmo <b>2009</b> Logo"));
    QCOMPARE(f.w.lblCopyRight->textFormat(), Qt::PlainText);
    QCOMPARE(f.w.lblCount->text(), QString("00000")); // not counted
    // The model word changes UnitModel from 1 to 5, stores it under TQ_Model and calls
    // SetHDUnitMode once. The firmware label stays empty for this line.
    f.interp.ProcessData("QNDL KZ001M x\r");
    QCOMPARE(f.state.UnitModel, 5);
    QCOMPARE(f.settings.get("TQ_Model", "?"), QString("5"));
    QCOMPARE(f.hdLayouts, 1);
    QCOMPARE(f.w.lblFirmware->text(), QString());
    // A second line with KZ001M marks the unit as HD, sets the window title and firmware text, and
    // calls SetHDUnitMode a second time.
    f.interp.ProcessData("ok KZ001M V2.1\r");
    QVERIFY(f.state.HDUnit);
    QCOMPARE(f.window.windowTitle(), QString("Quindle - Model QNDL001M"));
    QCOMPARE(f.w.lblFirmware->text(), QString("Firmware: KZ001M V2.1"));
    QCOMPARE(f.hdLayouts, 2);
}

void TestReplyInterpreter::clockText()
{
    Fixture f;
    f.interp.ProcessData("Time=12:00:00 FOT 5\r");
    // The label keeps the text from "Time=" up to FOT, trailing space included.
    QCOMPARE(f.w.lblDiag->text(), QString("Time=12:00:00 "));
    QCOMPARE(f.w.lblCount->text(), QString("1"));
    f.interp.ProcessData("FOT before Time=1\r"); // misplaced: no match, still counted
    QCOMPARE(f.w.lblDiag->text(), QString("Time=12:00:00 "));
    QCOMPARE(f.w.lblCount->text(), QString("2"));
    QVERIFY(f.w.frameError->isHidden());
}

void TestReplyInterpreter::counterWraps()
{
    Fixture f;
    // From 9999 the counter wraps to "0". The count starts from "00000" and is shown without
    // padding, as "1".
    f.w.lblCount->setText("9999");
    f.interp.ProcessData("a FOT b PPS\r");
    QCOMPARE(f.w.lblCount->text(), QString("0"));
}

void TestReplyInterpreter::uploadConversionStartsFirst()
{
    Fixture f;
    // A negative received count before a status line triggers one conversion and resets the count
    // to 0; the slot is still selected.
    f.state.UploadRxCount = -200;
    f.interp.ProcessData("Logo2,\r");
    QCOMPARE(f.conversions, 1);
    QCOMPARE(f.state.UploadRxCount, 0L);
    QCOMPARE(f.selected, QList<int>{2});
}

void TestReplyInterpreter::hostileLinesKeepLink()
{
    Fixture f;
    f.state.LinkReady = true;
    // The fixed seed makes the 2000 lines repeatable. Every third line starts with "Logo", so
    // random bytes reach the status field parser.
    QRandomGenerator rng(1234);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 1 to 199, and bytes can be any value, including NUL and CR.
        QByteArray line(rng.bounded(1, 200), '\0');
        for (char &c : line)
            c = char(rng.bounded(256));
        if (i % 3 == 0)
            line.prepend("Logo");
        f.interp.ProcessData(line);
    }
    QVERIFY(f.state.LinkReady);
    QVERIFY(!f.state.UpdatingFromUnit);
    QVERIFY(f.w.hscrIntensity->value() >= 0 && f.w.hscrIntensity->value() <= 99);
}

QTEST_MAIN(TestReplyInterpreter)
#include "tst_replyinterpreter.moc"
