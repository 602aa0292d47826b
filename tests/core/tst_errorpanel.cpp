#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {
// Where the label lies in the panel (it sits in the panel's scroll view).
QRect LabelInPanel(const ErrorPanel &panel)
{
    const QLabel *label = panel.lblErrMsg();
    return QRect(label->mapTo(&panel, QPoint(0, 0)), label->size());
}

// The part of the label the panel shows.
QRect ShownLabel(const ErrorPanel &panel)
{
    // The label lies in the viewport of a frameless scroll area.
    const QWidget *view = panel.lblErrMsg()->parentWidget()->parentWidget();
    return view->geometry();
}
} // namespace

class TestErrorPanel : public QObject
{
    Q_OBJECT
private slots:
    void accumulatesAndRetitles();
    void eachTitleOverItsOwnMessages_data();
    void eachTitleOverItsOwnMessages();
    void foldGathersUntilClosed();
    void keepsClearOfTheControls_data();
    void keepsClearOfTheControls();
    void keepsClearOfWhatShowsBelow();
    void staysLongEnoughToRead_data();
    void staysLongEnoughToRead();
    void pauseFollowsThePointer_data();
    void pauseFollowsThePointer();
    void noticeWaitsUnderAModalWindow_data();
    void noticeWaitsUnderAModalWindow();
    void eachMessageGoesWithItsCause_data();
    void eachMessageGoesWithItsCause();
    void failuresStayUntilRead_data();
    void failuresStayUntilRead();
    void settledFoldGoesOnceRead();
    void heldUntilReleasedThenReadInFull();
    void longTextGrowsThePanel_data();
    void longTextGrowsThePanel();
    void newMessageAfterHideStartsFresh();
    void okHidesAtOnce();
    void withdrawTakesBackOneMessage_data();
    void withdrawTakesBackOneMessage();
    void repeatedErrorKeepsLastLines();
    void repeatsFold_data();
    void repeatsFold();
    void growsThenScrollsNewestInView();
    void textIsPlain();
    void longTextMakesThePanelLarger();
    void promptAnswers_data();
    void promptAnswers();
    void promptCloseActsAsCancel();
};

// Three messages within the panel's time: one panel, the third title the
// newest, three messages; given under three titles, each is shown under its
// own and the frame says "Messages".
void TestErrorPanel::accumulatesAndRetitles()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("first", 0, "One");
    panel.ShowError("second", 0, "Two");
    panel.ShowError("third", 0, "Three");
    QVERIFY(!panel.isHidden());
    QCOMPARE(panel.state().title(), QString("Three"));
    QCOMPARE(panel.state().text(), QString("first\r\nsecond\r\nthird"));
    QCOMPARE(panel.title(), QString("Messages"));
    QCOMPARE(panel.lblErrMsg()->text(), QString("\u2014 One \u2014\r\nfirst\r\n\u2014 Two \u2014\r\nsecond\r\n"
                                                "\u2014 Three \u2014\r\nthird"));
    QCOMPARE(panel.geometry(), QRect(twips(1350), twips(1200), twips(3285), twips(1785)));
}

void TestErrorPanel::eachTitleOverItsOwnMessages_data()
{
    QTest::addColumn<QStringList>("shown"); // title|message
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    const QString refused = "Refused During Transfer|Refused while a logo transfer is running: TAKE, Mix Ratio. "
                            "Try again when it has ended.";
    QTest::newRow("one title: its messages, no heading")
        << QStringList{"Task Done|Image 1 has been downloaded and saved.", "Task Done|Image 2 has been downloaded."}
        << "Task Done" << "Image 1 has been downloaded and saved.\r\nImage 2 has been downloaded.";
    QTest::newRow("refusals, then the send's end")
        << QStringList{refused, "Task Done|Image 1 has been downloaded and saved."} << "Messages"
        << "\u2014 Refused During Transfer \u2014\r\nRefused while a logo transfer is running: TAKE, Mix Ratio. Try "
           "again when it has ended.\r\n\u2014 Task Done \u2014\r\nImage 1 has been downloaded and saved.";
    QTest::newRow("a run of one title under one heading")
        << QStringList{"Note!|a", "Note!|b", "Task Done|c", "Note!|d"} << "Messages"
        << "\u2014 Note! \u2014\r\na\r\nb\r\n\u2014 Task Done \u2014\r\nc\r\n\u2014 Note! \u2014\r\nd";
}

void TestErrorPanel::eachTitleOverItsOwnMessages()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QWidget host;
    host.resize(twips(8115), twips(4950));
    ErrorPanel panel(&host);
    for (const QString &m : shown)
        panel.ShowError(m.section('|', 1), 0, m.section('|', 0, 0));
    QCOMPARE(panel.title(), caption);
    QCOMPARE(panel.lblErrMsg()->text(), text);
    QCOMPARE(panel.state().title(), shown.last().section('|', 0, 0));
    // Read for as long as all of it takes.
    QCOMPARE(panel.state().ticks(), ErrorPanelState::ReadingTicks(text));
    // After OK, one message under one title again.
    panel.cmdErrOK_Click();
    panel.ShowError("x", 0, "Note!");
    QCOMPARE(panel.title(), QString("Note!"));
    QCOMPARE(panel.lblErrMsg()->text(), QString("x"));
}

// A fold gathers its items into one message at the newest place until it
// is closed; after that the same title starts a message of its own.
void TestErrorPanel::foldGathersUntilClosed()
{
    QWidget host;
    host.resize(twips(8115), twips(4950));
    ErrorPanel panel(&host);
    QVERIFY(panel.state().openFold("R").isEmpty());
    panel.ShowFold("A only", {"A"}, "R");
    panel.ShowError("other", 0, "Note!");
    QCOMPARE(panel.state().openFold("R"), QStringList{"A"});
    QVERIFY(panel.state().openFold("Note!").isEmpty());
    panel.ShowFold("A and B", {"A", "B"}, "R");
    QCOMPARE(panel.state().text(), QString("other\r\nA and B"));
    QCOMPARE(panel.state().newest(), QString("A and B"));
    QCOMPARE(panel.state().title(), QString("R"));
    panel.closeFolds();
    QVERIFY(panel.state().openFold("R").isEmpty());
    panel.ShowFold("C only", {"C"}, "R");
    QCOMPARE(panel.state().text(), QString("other\r\nA and B\r\nC only"));
    QCOMPARE(panel.lblErrMsg()->text(),
             QString("\u2014 Note! \u2014\r\nother\r\n\u2014 R \u2014\r\nA and B\r\nC only"));
    // Once the panel has hidden, nothing is open.
    panel.cmdErrOK_Click();
    QVERIFY(panel.state().openFold("R").isEmpty());
    panel.ShowFold("D only", {"D"}, "R");
    QCOMPARE(panel.lblErrMsg()->text(), QString("D only"));
    QCOMPARE(panel.title(), QString("R"));
}

void TestErrorPanel::keepsClearOfTheControls_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("length");
    QTest::newRow("one short") << 1 << 20;
    QTest::newRow("one just too long for the design size") << 1 << 260;
    QTest::newRow("two long") << 2 << 300;
    QTest::newRow("a long failure") << 1 << 900;
    QTest::newRow("eight long, scrolling") << 8 << 400;
}

// Next to the panel's place lies the control panel: however much the panel
// says, it grows over the rest of the window and never over it.
void TestErrorPanel::keepsClearOfTheControls()
{
    QFETCH(int, count);
    QFETCH(int, length);
    QWidget host;
    host.resize(twips(8115), twips(4950));
    QWidget controls(&host);
    controls.setGeometry(twips(5940), twips(60), twips(2085), twips(4695));
    ErrorPanel panel(&host);
    panel.keepClearOf(&controls);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (int i = 0; i < count; ++i) {
        QString m = QStringLiteral("Message %1:").arg(i);
        while (m.size() < length)
            m += QStringLiteral(" word");
        panel.ShowError(m, 0, i % 2 ? "Task Done" : "Note!");
        QVERIFY2(!panel.geometry().intersects(controls.geometry()),
                 qPrintable(QString("panel %1,%2 %3x%4").arg(panel.x()).arg(panel.y()).arg(panel.width())
                                .arg(panel.height())));
        QVERIFY(host.rect().contains(panel.geometry()));
        QVERIFY(panel.rect().contains(panel.cmdErrOK()->geometry()));
        QLabel *label = panel.lblErrMsg();
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        QVERIFY(label->width() <= panel.messageView()->viewport()->width());
    }
    // Short again after OK: the design place.
    panel.cmdErrOK_Click();
    panel.ShowError("x", 0, "T");
    QCOMPARE(panel.geometry(), QRect(twips(1350), twips(1200), twips(3285), twips(1785)));
}

// Below the panel's place lie, during a send, the progress bar and CANCEL
// Download: when they show, a panel that has grown over their place makes
// room at once, and takes it again when they hide.
void TestErrorPanel::keepsClearOfWhatShowsBelow()
{
    QWidget host;
    host.resize(twips(8115), twips(4950));
    QWidget bar(&host), cancel(&host);
    bar.setGeometry(twips(210), twips(3300), twips(4000), twips(300));
    cancel.setGeometry(twips(4290), twips(3240), twips(1500), twips(400));
    bar.hide();
    cancel.hide();
    ErrorPanel panel(&host);
    panel.keepClearOf(&bar);
    panel.keepClearOf(&cancel);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (int i = 0; i < 6; ++i)
        panel.ShowError(QStringLiteral("Message %1:").arg(i) + QString(" word").repeated(60), 0, "Note!");
    const QRect grown = panel.geometry();
    QVERIFY(grown.intersects(bar.geometry()) || grown.intersects(cancel.geometry()));
    bar.show();
    cancel.show();
    for (QWidget *w : {&bar, &cancel})
        QVERIFY2(!panel.geometry().intersects(w->geometry()),
                 qPrintable(QString("panel %1,%2 %3x%4").arg(panel.x()).arg(panel.y()).arg(panel.width())
                                .arg(panel.height())));
    QVERIFY(panel.rect().contains(panel.cmdErrOK()->geometry()));
    bar.hide();
    cancel.hide();
    QCOMPARE(panel.geometry(), grown);
}

// A notice hides 26 ticks after the last message plus 2 ticks a character
// of what it shows (at most 15 s), so it can be read before it goes.
void TestErrorPanel::staysLongEnoughToRead_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("visibleTicks");
    QTest::newRow("one letter") << QStringList{"a"} << 26 + 2;
    QTest::newRow("refused bitmap, two lines")
        << QStringList{"Read of image file failed.", "The picture is 300 pixels wide; the unit takes at most 256."}
        << 26 + 2 * (26 + 2 + 59);
    QStringList pile;
    for (char c = 'a'; c < 'a' + 8; ++c)
        pile << QString(100, QLatin1Char(c));
    QTest::newRow("a long pile is capped at 15 s") << pile << 601;
}

void TestErrorPanel::staysLongEnoughToRead()
{
    QFETCH(QStringList, messages);
    QFETCH(int, visibleTicks);
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowNote("early", "T");
    for (int i = 0; i < 10; ++i)
        panel.tick();
    panel.ShowNote(messages.first(), "T"); // restarts the count
    for (int i = 0; i < 5; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    panel.cmdErrOK()->click(); // OK still hides at once
    QVERIFY(panel.isHidden());

    for (const QString &m : messages)
        panel.ShowNote(m, "T");
    for (int i = 1; i < visibleTicks; ++i) {
        panel.tick();
        QVERIFY2(!panel.isHidden(), qPrintable(QString("hidden after %1 ticks").arg(i)));
    }
    panel.tick();
    QVERIFY(panel.isHidden());
    QCOMPARE(panel.state().ticks(), -1L);
}

void TestErrorPanel::failuresStayUntilRead_data()
{
    QTest::addColumn<QStringList>("shown"); // kind|title|message, kind f failure (ShowError), n note (ShowNote)
    QTest::addColumn<QString>("left");      // after 20 s of ticks; empty: hidden
    QTest::newRow("a failure") << QStringList{"f|Communication Error!|No Valid COM Port Selected"}
                               << "No Valid COM Port Selected";
    QTest::newRow("a task done") << QStringList{"f|Task Done|Image 1 has been downloaded and saved."} << "";
    QTest::newRow("a note that informs") << QStringList{"n|Note!|Time Not Changed"} << "";
    QTest::newRow("a note after a failure: the note goes")
        << QStringList{"f|Task incomplete|Image 2 was not stored.", "f|Task Done|QNDL Time Has Been Set."}
        << "Image 2 was not stored.";
    QTest::newRow("a failure after a note: the note goes")
        << QStringList{"n|Note!|Time set with New offset.", "f|ERROR!|You Need to Open a Logo File First!"}
        << "You Need to Open a Logo File First!";
    QTest::newRow("a failure under a handler's name")
        << QStringList{"f|Form_Load|Stored logo selection \"x\" names no logo slot."}
        << "Stored logo selection \"x\" names no logo slot.";
}

// A failure stays up until OK, however long nobody reads it; the notices
// beside it go once they could be read. OK closes everything.
void TestErrorPanel::failuresStayUntilRead()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, left);
    QWidget host;
    host.resize(twips(8115), twips(4950));
    ErrorPanel panel(&host);
    for (const QString &m : shown) {
        if (m.section('|', 0, 0) == "n")
            panel.ShowNote(m.section('|', 2), m.section('|', 1, 1));
        else
            panel.ShowError(m.section('|', 2), 0, m.section('|', 1, 1));
    }
    for (int i = 0; i < 20 * 40; ++i) // 20 s of 25 ms ticks
        panel.tick();
    QCOMPARE(panel.isHidden(), left.isEmpty());
    QCOMPARE(panel.state().visible(), !left.isEmpty());
    if (left.isEmpty())
        return;
    QCOMPARE(panel.lblErrMsg()->text(), left);
    QVERIFY(panel.state().holdsFailure());
    QTest::mouseClick(panel.cmdErrOK(), Qt::LeftButton);
    QVERIFY(panel.isHidden());
    panel.ShowNote("x", "Note!");
    QCOMPARE(panel.lblErrMsg()->text(), QString("x"));
}

// A fold whose cause has gone (the line is back) says so and goes once read.
void TestErrorPanel::settledFoldGoesOnceRead()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowFold("Not sent: TAKE", {"TAKE"}, "Not Sent");
    for (int i = 0; i < 20 * 40; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    panel.settleFold("Not Sent", "Not sent while down: TAKE");
    QVERIFY(panel.state().openFold("Not Sent").isEmpty());
    QCOMPARE(panel.lblErrMsg()->text(), QString("Not sent while down: TAKE"));
    const long reading = ErrorPanelState::ReadingTicks("Not sent while down: TAKE");
    for (long i = 0; i < reading; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    panel.tick();
    QVERIFY(panel.isHidden());
}

void TestErrorPanel::pauseFollowsThePointer_data()
{
    QTest::addColumn<QString>("pointer"); // where it ends: on the panel, elsewhere in the window, on a window over it
    QTest::addColumn<bool>("stays");
    QTest::newRow("resting on the panel") << "panel" << true;
    // The pointer went without a leave event (a message box's OK lay over
    // the panel, and the pointer moved on at once).
    QTest::newRow("moved off without a leave event") << "window" << false;
    QTest::newRow("on a window lying over the panel") << "cover" << false;
}

// A notice does not count down while the pointer rests on the panel; where
// the pointer is is looked up at each tick, so the notice closes once the
// pointer is elsewhere, whatever the enter and leave events said.
void TestErrorPanel::pauseFollowsThePointer()
{
    QFETCH(QString, pointer);
    QFETCH(bool, stays);
    QWidget host;
    host.resize(twips(8115), twips(4950));
    ErrorPanel panel(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    panel.ShowNote("Image 3 is now erased.", "Task Done");
    const QPoint onPanel = panel.mapToGlobal(panel.rect().center());
    QCursor::setPos(onPanel);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(onPanel));
    QApplication::sendEvent(&panel, &enter);
    for (int i = 0; i < 1000; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());

    QWidget cover(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (pointer == "window") {
        QCursor::setPos(host.mapToGlobal(QPoint(5, 5)));
    } else if (pointer == "cover") {
        cover.setGeometry(QRect(onPanel - QPoint(30, 30), QSize(60, 60)));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QCOMPARE(QApplication::widgetAt(onPanel), &cover);
    }
    for (int i = 0; i < 1000; ++i)
        panel.tick();
    QCOMPARE(!panel.isHidden(), stays);
}

void TestErrorPanel::noticeWaitsUnderAModalWindow_data()
{
    QTest::addColumn<bool>("overThePanel");
    QTest::newRow("the quit question over the panel") << true;
    QTest::newRow("a modal window beside it") << false;
}

// A notice given while a modal window lies over the panel (the quit
// question left open over a send's end) is not counted down until that
// window has gone; then it is read in full. A modal window that leaves the
// panel in sight does not hold it.
void TestErrorPanel::noticeWaitsUnderAModalWindow()
{
    QFETCH(bool, overThePanel);
    QWidget host;
    host.resize(twips(8115), twips(4950));
    ErrorPanel panel(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCursor::setPos(host.mapToGlobal(QPoint(5, 5)));
    auto *box = new QMessageBox(QMessageBox::Question, "Quit", "Quit?", QMessageBox::Yes | QMessageBox::No, &host);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    QTRY_VERIFY(QApplication::activeModalWidget() == box);
    const QString note = "Image 1 has been downloaded and saved.";
    panel.ShowNote(note, "Task Done");
    const QRect onPanel(panel.mapToGlobal(QPoint(0, 0)), panel.size());
    box->move(overThePanel ? onPanel.center() - QPoint(box->width() / 2, box->height() / 2)
                           : host.mapToGlobal(QPoint(host.width() + 40, 0)));
    QTRY_COMPARE(box->frameGeometry().intersects(onPanel), overThePanel);
    for (int i = 0; i < 1000; ++i)
        panel.tick();
    QCOMPARE(!panel.isHidden(), overThePanel);
    if (!overThePanel)
        return;
    delete box;
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const long reading = ErrorPanelState::ReadingTicks(note);
    for (long i = 0; i < reading; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    panel.tick();
    panel.tick();
    QVERIFY(panel.isHidden());
}

void TestErrorPanel::eachMessageGoesWithItsCause_data()
{
    // The steps, in order: "f|cause|text" a failure, "n||text" a notice,
    // "w|cause|text" a message that something waits, "d|cause|ticks|text|then"
    // one that turns into the failure `then` after `ticks`, "tick|n",
    // "withdraw|cause", "turn|cause|f or n|text", "ok".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("left"); // after the steps and 20 s more; empty: hidden
    const QString s20 = QStringLiteral("tick|800");
    QTest::newRow("a failure stays until OK") << QStringList{"f||not sent", s20} << "not sent";
    QTest::newRow("a notice goes once read") << QStringList{"n||done", s20} << "";
    QTest::newRow("what waits stays while it waits") << QStringList{"w|row 1|TAKE on waits", s20} << "TAKE on waits";
    QTest::newRow("what waits goes when it happened")
        << QStringList{"w|row 1|TAKE on waits", "tick|100", "withdraw|row 1"} << "";
    QTest::newRow("a failure goes with its cause, the others stay")
        << QStringList{"f|line|line lost", "f||not sent", "f|line|port in use", "withdraw|line"} << "not sent";
    QTest::newRow("a cause withdrawn after OK leaves nothing")
        << QStringList{"f|line|line lost", "ok", "withdraw|line", "n||later"} << "";
    QTest::newRow("a wait turns into the failure at its deadline")
        << QStringList{"d|word|100|word awaited|no word", "tick|99", "withdraw|other"} << "no word";
    QTest::newRow("the deadline holds after OK")
        << QStringList{"d|word|100|word awaited|no word", "ok", "tick|100"} << "no word";
    QTest::newRow("what happened in time leaves no failure")
        << QStringList{"d|word|100|word awaited|no word", "tick|50", "withdraw|word", "tick|100"} << "";
    QTest::newRow("a late word takes the failure back")
        << QStringList{"d|word|10|word awaited|no word", "tick|20", "withdraw|word"} << "";
    QTest::newRow("turned into a failure by its owner")
        << QStringList{"n||first", "w|row 1|TAKE on waits", "turn|row 1|f|TAKE on did not go out"}
        << "TAKE on did not go out";
    QTest::newRow("turned into a notice: goes once read")
        << QStringList{"w|row 1|TAKE on waits", "turn|row 1|n|TAKE on went out"} << "";
}

// Each kind of message and what takes it away: a failure stays until OK or
// until its cause goes, a notice goes once read, a message that something
// waits stays until it happened or turns into the failure that it did not.
void TestErrorPanel::eachMessageGoesWithItsCause()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, left);
    QWidget host;
    host.resize(twips(8115), twips(4950));
    ErrorPanel panel(&host);
    using Kind = ErrorPanelState::Kind;
    const QString title = QStringLiteral("T");
    steps << QStringLiteral("tick|800");
    for (const QString &step : steps) {
        const QStringList p = step.split('|');
        if (p[0] == "f" || p[0] == "n" || p[0] == "w")
            panel.Post(p[2], title, p[0] == "f" ? Kind::Failure : p[0] == "n" ? Kind::Notice : Kind::Waiting, p[1]);
        else if (p[0] == "d")
            panel.PostWaiting(p[3], title, p[1], p[2].toLong(), {p[4], title});
        else if (p[0] == "tick")
            for (int i = 0; i < p[1].toInt(); ++i)
                panel.tick();
        else if (p[0] == "withdraw")
            panel.WithdrawCause(p[1]);
        else if (p[0] == "turn")
            panel.TurnCause(p[1], {p[3], title, p[2] == "f" ? Kind::Failure : Kind::Notice});
        else if (p[0] == "ok")
            panel.cmdErrOK_Click();
        else
            QFAIL(qPrintable("no such step: " + step));
    }
    QCOMPARE(panel.isHidden(), left.isEmpty());
    if (!left.isEmpty())
        QCOMPARE(panel.lblErrMsg()->text(), left);
}

// A window over the panel (the start-up splash) holds it: nothing said
// meanwhile runs out, and when the window goes the whole text gets its full
// reading time from then on.
void TestErrorPanel::heldUntilReleasedThenReadInFull()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowNote("said before the splash", "Form_Load");
    for (int i = 0; i < 20; ++i)
        panel.tick();
    panel.setHeld(true);
    for (int i = 0; i < 1000; ++i)
        panel.tick();
    panel.ShowNote("said under the splash", "StartCom 02");
    for (int i = 0; i < 1000; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    const QString text = "\u2014 Form_Load \u2014\r\nsaid before the splash\r\n\u2014 StartCom 02 \u2014\r\nsaid under "
                         "the splash";
    QCOMPARE(panel.lblErrMsg()->text(), text);
    panel.setHeld(false);
    const long reading = ErrorPanelState::ReadingTicks(text);
    QCOMPARE(reading, 25 + 2L * text.size());
    for (long i = 1; i <= reading; ++i) {
        panel.tick();
        QVERIFY2(!panel.isHidden(), qPrintable(QString("hidden after %1 ticks").arg(i)));
    }
    panel.tick();
    QVERIFY(panel.isHidden());
    // Released with nothing shown: the next message counts as usual.
    panel.setHeld(true);
    panel.setHeld(false);
    panel.ShowNote("a", "T");
    for (int i = 0; i < 27; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    panel.tick();
    QVERIFY(panel.isHidden());
}

void TestErrorPanel::longTextGrowsThePanel_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("a port closed to us")
        << QStringList{"Com-3 could not be opened: you may not use /dev/ttyUSB0, which belongs to the group \"root\"; "
                       "do not add your user to that group, it gives far more than this port. Have the device given "
                       "to the group \"dialout\" by a udev rule: as administrator, put the line SUBSYSTEM==\"tty\", "
                       "KERNEL==\"ttyUSB0\", GROUP=\"dialout\", MODE=\"0660\" into "
                       "/etc/udev/rules.d/50-serial-unit.rules and plug the unit in again. Then add your user to "
                       "\"dialout\" if it is not in it (sudo adduser $USER dialout, log out and in again) and choose "
                       "the port again."};
    QTest::newRow("two start-up messages")
        << QStringList{"Stored logo selection \"abc\" names no logo slot.",
                       "Invalid Port Number - Com-3 can't be used as a device interface. There is no device "
                       "/dev/ttyUSB0. Plug the unit's cable in (the port is opened as soon as the device is there), "
                       "or choose the unit's port in the Com Select menu."};
}

// A text longer than the design size takes room from the window, so that
// it is read whole; the OK button stays below it, all inside the window.
void TestErrorPanel::longTextGrowsThePanel()
{
    QFETCH(QStringList, messages);
    QWidget host;
    host.resize(twips(8115), twips(5750 - 800));
    ErrorPanel panel(&host);
    for (const QString &m : messages)
        panel.ShowError(m, 0, "T");
    const QLabel *label = panel.lblErrMsg();
    QCOMPARE(label->text(), messages.join("\r\n"));
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QString("needs %1, has %2").arg(label->heightForWidth(label->width())).arg(label->height())));
    QVERIFY(panel.width() > twips(3285));
    QVERIFY(panel.rect().contains(LabelInPanel(panel)));
    QCOMPARE(ShownLabel(panel).size(), LabelInPanel(panel).size()); // all of it in view
    QVERIFY(panel.rect().contains(panel.cmdErrOK()->geometry()));
    QVERIFY(LabelInPanel(panel).bottom() < panel.cmdErrOK()->geometry().top());
    QVERIFY(host.rect().contains(panel.geometry()));
    // A short text after it is hidden: the design size again.
    panel.cmdErrOK_Click();
    panel.ShowError("x", 0, "T");
    QCOMPARE(panel.geometry(), QRect(twips(1350), twips(1200), twips(3285), twips(1785)));
    QCOMPARE(ShownLabel(panel), QRect(twips(120), twips(270), twips(3045), twips(990)));
}

void TestErrorPanel::newMessageAfterHideStartsFresh()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowNote("old", "T");
    for (int i = 0; i < 26 + 40 + 2 * 3; ++i)
        panel.tick();
    QVERIFY(panel.isHidden());
    panel.ShowError("new", 0, "U");
    QCOMPARE(panel.lblErrMsg()->text(), QString("new"));
}

void TestErrorPanel::okHidesAtOnce()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("x", 0, "T");
    panel.cmdErrOK()->click();
    QVERIFY(panel.isHidden());
    panel.tick();
    QCOMPARE(panel.state().ticks(), -1L);
    panel.ShowError("y", 0, "T");
    QCOMPARE(panel.lblErrMsg()->text(), QString("y"));
}

void TestErrorPanel::withdrawTakesBackOneMessage_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("withdrawn");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("left"); // empty: the panel is hidden
    QTest::newRow("the only message") << QStringList{"A"} << "A" << true << QString();
    QTest::newRow("among others") << QStringList{"A", "B", "C"} << "B" << true << "A\r\nC";
    QTest::newRow("repeated") << QStringList{"A", "B", "B"} << "B" << true << "A";
    QTest::newRow("not there") << QStringList{"A"} << "B" << false << "A";
}

void TestErrorPanel::withdrawTakesBackOneMessage()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, withdrawn);
    QFETCH(bool, found);
    QFETCH(QString, left);
    QWidget host;
    host.resize(600, 400);
    ErrorPanel panel(&host);
    for (const QString &m : shown)
        panel.ShowError(m, 0, "Note!");
    QCOMPARE(ErrorPanelState(panel.state()).withdraw(withdrawn), found);
    panel.withdraw(withdrawn);
    QCOMPARE(panel.state().visible(), !left.isEmpty());
    QCOMPARE(panel.isHidden(), left.isEmpty());
    if (!left.isEmpty()) {
        QCOMPARE(panel.state().text(), left);
        QCOMPARE(panel.lblErrMsg()->text(), left);
    }
}

void TestErrorPanel::repeatedErrorKeepsLastLines()
{
    ErrorPanelState s;
    for (int i = 0; i < 1000; ++i)
        s.show(QString("error %1").arg(i), "T");
    const QStringList lines = s.text().split("\r\n");
    QCOMPARE(lines.size(), ErrorPanelState::kMaxMessages);
    QCOMPARE(lines.last(), QString("error 999"));
}

void TestErrorPanel::longTextMakesThePanelLarger()
{
    QWidget host;
    host.resize(twips(9000), twips(5750));
    ErrorPanel panel(&host);
    const QString text = "Settings could not be saved: /home/operator/.config/Velmo/Quindle.ini could not be "
                         "written: the folder /home/operator/.config/Velmo could not be made. Changes are lost "
                         "when Tavrix ends. Make the file and its folder writable; later changes are then saved.";
    panel.ShowError(text, 0, "Settings Not Saved!");
    QLabel *label = panel.lblErrMsg();
    QCOMPARE(label->text(), text);
    // Larger than designed, every line inside, OK below the text and inside
    // the panel, the panel inside the window.
    QVERIFY(panel.width() > twips(3285) || panel.height() > twips(1785));
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QCOMPARE(ShownLabel(panel).size(), LabelInPanel(panel).size());
    QVERIFY(panel.cmdErrOK()->geometry().top() >= LabelInPanel(panel).bottom());
    QVERIFY(panel.rect().contains(panel.cmdErrOK()->geometry()));
    QVERIFY(host.rect().contains(panel.geometry()));

    // More than the window can hold: as tall as it allows, OK still inside.
    for (int i = 0; i < 7; ++i)
        panel.ShowError(text, 0, "Settings Not Saved!");
    QVERIFY(host.rect().contains(panel.geometry()));
    QVERIFY(panel.rect().contains(panel.cmdErrOK()->geometry()));

    // Given while the window is still small: fitted again when it grows.
    panel.cmdErrOK_Click();
    host.resize(twips(4800), twips(2000));
    panel.ShowError(text, 0, "Settings Not Saved!");
    QVERIFY(host.rect().contains(panel.geometry()));
    host.resize(twips(9000), twips(5750));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QCOMPARE(ShownLabel(panel).height(), LabelInPanel(panel).height());
    QVERIFY(panel.rect().contains(panel.cmdErrOK()->geometry()));
    QVERIFY(host.rect().contains(panel.geometry()));

    // After OK a short message has the design size again.
    panel.cmdErrOK_Click();
    panel.ShowError("short", 0, "Note!");
    QCOMPARE(panel.geometry(), QRect(twips(1350), twips(1200), twips(3285), twips(1785)));
}

void TestErrorPanel::repeatsFold_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("text");
    QTest::newRow("three in a row") << QStringList{"a", "a", "a"} << "a (3 times)";
    QTest::newRow("not back to back") << QStringList{"a", "b", "a"} << "a\r\nb\r\na";
    QTest::newRow("two runs") << QStringList{"a", "a", "b", "b"} << "a (2 times)\r\nb (2 times)";
    QTest::newRow("two-line message") << QStringList{"x\r\ny", "x\r\ny"} << "x\r\ny (2 times)";
    QTest::newRow("a run is one of the eight")
        << QStringList{"0", "1", "2", "3", "4", "5", "6", "6", "6", "7"} << "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6 (3 times)\r\n7";
    QTest::newRow("only what the panel keeps")
        << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"} << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8";
}

// A message repeated back to back is one line with its count (every key
// release in a refused box brings the same words again).
void TestErrorPanel::repeatsFold()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, text);
    QWidget host;
    ErrorPanel panel(&host);
    for (const QString &m : messages)
        panel.ShowError(m, 0, "T");
    QCOMPARE(panel.state().text(), text);
    QCOMPARE(panel.lblErrMsg()->text(), text);
    // After the panel hid, the same message starts afresh.
    panel.cmdErrOK()->click();
    panel.ShowError(messages.last(), 0, "T");
    QCOMPARE(panel.lblErrMsg()->text(), messages.last());
}

// Short messages keep the design place; a long pile widens and heightens
// the panel inside its window and scrolls past that, the newest in view.
void TestErrorPanel::growsThenScrollsNewestInView()
{
    QWidget host;
    host.resize(twips(8115), twips(4950));
    ErrorPanel panel(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    panel.ShowError("short", 0, "T");
    QCOMPARE(panel.geometry(), QRect(twips(1350), twips(1200), twips(3285), twips(1785)));

    QStringList all;
    for (int i = 1; i <= 8; ++i) {
        const QString m = QStringLiteral("Message %1: ").arg(i) + QString("word ").repeated(60) + QStringLiteral("end %1.").arg(i);
        all << m;
        panel.ShowError(m, 0, "T");
    }
    QVERIFY(host.rect().contains(panel.geometry()));
    QVERIFY(panel.width() > twips(3285));
    QScrollArea *view = panel.messageView();
    QLabel *label = panel.lblErrMsg();
    QCOMPARE(label->text(), all.join("\r\n"));
    // Every line laid out whole within the view's width...
    QVERIFY2(label->width() <= view->viewport()->width(), qPrintable(QString("%1 %2 %3 %4").arg(label->width()).arg(view->viewport()->width()).arg(view->width()).arg(view->verticalScrollBar()->width())));
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    // ...the rest reached by scrolling, the last line in view.
    QVERIFY(view->verticalScrollBar()->isVisible());
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    const QRect shown(QPoint(0, view->verticalScrollBar()->value()), view->viewport()->size());
    QVERIFY(shown.contains(QPoint(0, label->height() - 2)));
    // OK stays inside the panel, under the view.
    QVERIFY(panel.rect().contains(panel.cmdErrOK()->geometry()));
    QVERIFY(panel.cmdErrOK()->y() >= view->geometry().bottom());
}

void TestErrorPanel::textIsPlain()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("<b>bold</b>", 0, "T");
    QCOMPARE(panel.lblErrMsg()->textFormat(), Qt::PlainText);
}

void TestErrorPanel::promptAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::newRow("enter keeps blanks") << "  10 , 20 " << "enter" << "  10 , 20 ";
    QTest::newRow("ok") << "abc" << "ok" << "abc";
    QTest::newRow("cancel") << "abc" << "cancel" << "";
    QTest::newRow("escape") << "abc" << "escape" << "";
}

void TestErrorPanel::promptAnswers()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    frmEnterData dlg("Question?", nullptr);
    QCOMPARE(dlg.windowTitle(), QString("Additional Data Needed"));
    QCOMPARE(dlg.txtInput->text(), QString("Hello"));
    QCOMPARE(dlg.LblQuestion->text(), QString("Question?"));
    dlg.show();
    dlg.txtInput->setText(typed);
    if (how == "enter")
        QTest::keyClick(dlg.txtInput, Qt::Key_Return);
    else if (how == "ok")
        dlg.btn_OK->click();
    else if (how == "cancel")
        dlg.btn_Cancel->click();
    else
        QTest::keyClick(dlg.txtInput, Qt::Key_Escape);
    QCOMPARE(dlg.answer(), answer);
    QVERIFY(!dlg.isVisible());
}

void TestErrorPanel::promptCloseActsAsCancel()
{
    SharedState state;
    state.DialogQuestion = "Key?";
    state.DialogAnswer = "stale";
    WindowDialogs dialogs(nullptr);
    QTimer::singleShot(0, [] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        static_cast<QLineEdit *>(w->findChild<QLineEdit *>("txtInput"))->setText("typed");
        w->close(); // the window's close box
    });
    dialogs.EnterData(state);
    QCOMPARE(state.DialogAnswer, QString());
}

QTEST_MAIN(TestErrorPanel)
#include "tst_errorpanel.moc"
