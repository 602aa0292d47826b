#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestErrorPanel : public QObject
{
    Q_OBJECT
private slots:
    void accumulatesAndRetitles();
    void hidesTwentySixTicksAfterLastMessage();
    void newMessageAfterHideStartsFresh();
    void okHidesAtOnce();
    void repeatedErrorKeepsLastLines();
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
    QCOMPARE(panel.geometry(), QRect(90, 80, 219, 119));
}

void TestErrorPanel::hidesTwentySixTicksAfterLastMessage()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("a", 0, "T");
    for (int i = 0; i < 10; ++i)
        panel.tick();
    panel.ShowError("b", 0, "T"); // restarts the count
    for (int i = 0; i < 25; ++i) {
        panel.tick();
        QVERIFY2(!panel.isHidden(), qPrintable(QString("hidden after %1 ticks").arg(i + 1)));
    }
    panel.tick();
    QVERIFY(panel.isHidden());
    QCOMPARE(panel.state().ticks(), -1L);
}

void TestErrorPanel::newMessageAfterHideStartsFresh()
{
    QWidget host;
    ErrorPanel panel(&host);
    panel.ShowError("old", 0, "T");
    for (int i = 0; i < 26 + 40; ++i)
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
    QCOMPARE(lines.size(), ErrorPanelState::kMaxLines);
    QCOMPARE(lines.last(), QString("error 999"));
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
