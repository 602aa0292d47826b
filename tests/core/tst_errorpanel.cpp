#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

class TestErrorPanel : public QObject
{
    Q_OBJECT
private slots:
    void accumulatesAndRetitles();
    void staysLongEnoughToRead_data();
    void staysLongEnoughToRead();
    void staysWhilePointerRests();
    void newMessageAfterHideStartsFresh();
    void okHidesAtOnce();
    void repeatedErrorKeepsLastLines();
    void repeatsFold_data();
    void repeatsFold();
    void growsThenScrollsNewestInView();
    void textIsPlain();
    void promptAnswers_data();
    void promptAnswers();
    void promptCloseActsAsCancel();
};

void TestErrorPanel::accumulatesAndRetitles()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("first", 0, "One");
    panel.ShowError("second", 0, "Two");
    panel.ShowError("third", 0, "Three");
    QVERIFY(!panel.isHidden());
    QCOMPARE(panel.title(), QString("Three"));
    QCOMPARE(panel.lblErrMsg()->text(), QString("first\r\nsecond\r\nthird"));
    QCOMPARE(panel.geometry(), QRect(twips(1350), twips(1200), twips(3285), twips(1785)));
}

// The panel hides 26 ticks after the last message plus 2 ticks a character
// of what it shows (at most 15 s), so a message can be read before it goes.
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
    panel.ShowError("early", 0, "T");
    for (int i = 0; i < 10; ++i)
        panel.tick();
    panel.ShowError(messages.first(), 0, "T"); // restarts the count
    for (int i = 0; i < 5; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    panel.cmdErrOK()->click(); // OK still hides at once
    QVERIFY(panel.isHidden());

    for (const QString &m : messages)
        panel.ShowError(m, 0, "T");
    for (int i = 1; i < visibleTicks; ++i) {
        panel.tick();
        QVERIFY2(!panel.isHidden(), qPrintable(QString("hidden after %1 ticks").arg(i)));
    }
    panel.tick();
    QVERIFY(panel.isHidden());
    QCOMPARE(panel.state().ticks(), -1L);
}

void TestErrorPanel::staysWhilePointerRests()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("Task Done", 0, "Task Done");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&panel, &enter);
    for (int i = 0; i < 1000; ++i)
        panel.tick();
    QVERIFY(!panel.isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
    for (int i = 0; i < 100; ++i)
        panel.tick();
    QVERIFY(panel.isHidden());
}

void TestErrorPanel::newMessageAfterHideStartsFresh()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("old", 0, "T");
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

void TestErrorPanel::repeatedErrorKeepsLastLines()
{
    ErrorPanelState s;
    for (int i = 0; i < 1000; ++i)
        s.show(QString("error %1").arg(i), "T");
    const QStringList lines = s.text().split("\r\n");
    QCOMPARE(lines.size(), ErrorPanelState::kMaxMessages);
    QCOMPARE(lines.last(), QString("error 999"));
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
