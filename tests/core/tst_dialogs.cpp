// The question that does not wait: the real box is window-modal over its
// parent and answers from the button the operator clicks; events (a send's
// pump) go on while it is open.
#include "core/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void askDoesNotWait_data();
    void askDoesNotWait();
    void scriptedAsk();
};

void TestDialogs::askDoesNotWait_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("Yes") << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::No);
}

void TestDialogs::askDoesNotWait()
{
    QFETCH(int, button);
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowDialogs dialogs(&window);
    QList<QMessageBox::StandardButton> answers;
    // Reworded while open; an empty word leaves the text.
    int asked = 0;
    dialogs.ask("Quit", "Stop the send and quit?", QMessageBox::Yes | QMessageBox::No,
                [&](QMessageBox::StandardButton b) { answers << b; },
                [&] { return ++asked == 1 ? QString("About 3 s to go. Quit?") : QString(); });
    // Returned at once; the event loop runs on with the box open.
    QVERIFY(answers.isEmpty());
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    QMessageBox *box = window.findChild<QMessageBox *>();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->text(), QString("Stop the send and quit?"));
    QTRY_VERIFY(ticks >= 5);
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QString("About 3 s to go. Quit?"), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(asked >= 2, 3000);
    QCOMPARE(box->text(), QString("About 3 s to go. Quit?"));
    QAbstractButton *b = box->button(QMessageBox::StandardButton(button));
    QVERIFY(b);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, b->mapTo(box, b->rect().center()));
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(int(answers.first()), button);
    QTRY_VERIFY(!window.findChild<QMessageBox *>()); // the box is gone
}

void TestDialogs::scriptedAsk()
{
    ScriptedDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes;
    QList<QMessageBox::StandardButton> answers;
    const auto record = [&](QMessageBox::StandardButton b) { answers << b; };
    dialogs.ask("T", "Q1", QMessageBox::Yes | QMessageBox::No, record);
    // Answered from the script, by a queued call.
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(answers.first(), QMessageBox::Yes);
    // Held: open until the test answers.
    dialogs.holdQuestions = true;
    QString word = "Q2 now";
    dialogs.ask("T", "Q2", QMessageBox::Yes | QMessageBox::No, record, [&] { return word; });
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.openQuestions(), 1);
    QCOMPARE(dialogs.openText(), QString("Q2 now"));
    word.clear();
    QCOMPARE(dialogs.openText(), QString("Q2 now"));
    dialogs.answerOpen(QMessageBox::No);
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.last(), QMessageBox::No);
    QCOMPARE(dialogs.asked, (QStringList{"T|Q1", "T|Q2"}));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
