// "Daylight Saving Time Setup": the two prompts, their checks, the stored
// rules and the command sent, or the message when it is not.
#include "clockrig.h"

#include "schedule/dstrules.h"

#include <QAction>
#include <QTest>

// Each test builds its own ClockRig, so the settings, the scripted dialog answers and the captured
// port output start empty. Every test that expects a command to be sent calls makeReady first; the
// closed-port test leaves it out on purpose.
class TestDstMenu : public QObject
{
    Q_OBJECT
private slots:
    void promptsAndSend_data();
    void promptsAndSend();
    void refusedAnswers_data();
    void refusedAnswers();
    void sameAnswerWritesNothing();
    void refusedRuleIsNotOfferedAgain();
    void closedPortStoresAndSaysNothingWasSent();
    void refusedDuringTransfer();
};

void TestDstMenu::promptsAndSend_data()
{
    // A null storedSpring marks the rows where nothing is saved beforehand. promptsAndSend then
    // expects the presets "3, 0, 2" and "11, 0, 1" in place of stored rules.
    QTest::addColumn<QString>("storedSpring"); // null: nothing stored
    QTest::addColumn<QString>("storedFall");
    QTest::addColumn<QString>("springAnswer");
    QTest::addColumn<QString>("fallAnswer");
    QTest::addColumn<QString>("springAfter");
    QTest::addColumn<QString>("fallAfter");
    QTest::addColumn<QByteArray>("expected");
    // On first use with both prompts cancelled (empty answers), the presets themselves are stored
    // and encoded, so rules that contain blanks end up in the settings.
    QTest::newRow("first use, both cancelled") << QString() << QString() << "" << "" << "3, 0, 2" << "11, 0, 1"
                                               << QByteArray("ASC 20,83,50,0,82,11,48,0,82,Z    ");
    // Empty answers keep the stored rules, so the command is built from "3,0,8" and "11,0,1" and
    // both settings stay as they were.
    QTest::newRow("restored rules kept") << "3,0,8" << "11,0,1" << "" << "" << "3,0,8" << "11,0,1"
                                         << QByteArray("ASC 20,83,68,0,82,11,48,0,82,Z    ");
    // The fall answer " 3,9,0 " is stored as "3,9,0", so the answer is trimmed at its ends before
    // it is stored.
    QTest::newRow("both typed") << "3,0,8" << "11,0,1" << "12,6,4" << " 3,9,0 " << "12,6,4" << "3,9,0"
                                << QByteArray("ASC 20,92,66,0,82,3,4F,0,82,Z    ");
    // The fall answer "1, 0, 1" keeps its inner blanks and is stored as typed. A spring answer
    // with blanks is refused, as refusedAnswers shows.
    QTest::newRow("fall with blanks") << "3,0,8" << "11,0,1" << "3,0,2" << "1, 0, 1" << "3,0,2" << "1, 0, 1"
                                      << QByteArray("ASC 20,83,50,0,82,1,48,0,82,Z    ");
}

void TestDstMenu::promptsAndSend()
{
    QFETCH(QString, storedSpring);
    QFETCH(QString, storedFall);
    QFETCH(QString, springAnswer);
    QFETCH(QString, fallAnswer);
    QFETCH(QString, springAfter);
    QFETCH(QString, fallAfter);
    QFETCH(QByteArray, expected);
    ClockRig r;
    r.makeReady();
    // Both keys are saved or neither is; no row stores one rule without the other.
    if (!storedSpring.isNull()) {
        r.settings.save(QStringLiteral("DST_SpringDate"), storedSpring);
        r.settings.save(QStringLiteral("DST_FallDate"), storedFall);
    }
    // The answers are used in order: the first by the spring prompt and the second by the fall
    // prompt.
    r.dialogs.answers = QStringList{springAnswer, fallAnswer};
    // Triggering the menu action, rather than calling the handler, also checks that the action
    // reaches the setup code.
    r.w.mnu_dst_setup->trigger();
    // Both questions are asked, spring first, even when both answers are empty.
    QCOMPARE(r.dialogs.asked, (QStringList{dstrules::SpringQuestion(), dstrules::FallQuestion()}));
    QCOMPARE(r.dialogs.presets, (QStringList{storedSpring.isNull() ? QStringLiteral("3, 0, 2") : storedSpring,
                                             storedFall.isNull() ? QStringLiteral("11, 0, 1") : storedFall}));
    QCOMPARE(r.sent(), expected);
    QCOMPARE(r.settings.get(QStringLiteral("DST_SpringDate"), QString()), springAfter);
    QCOMPARE(r.settings.get(QStringLiteral("DST_FallDate"), QString()), fallAfter);
    // A successful send leaves the message panel hidden.
    QVERIFY(!r.panelShown());
}

void TestDstMenu::refusedAnswers_data()
{
    QTest::addColumn<QString>("springAnswer");
    QTest::addColumn<QString>("fallAnswer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("springAfter");
    QTest::addColumn<QString>("fallAfter");
    // The spring answer is refused first, so the fall answer "x" is never checked and both stored
    // rules stay unchanged.
    QTest::newRow("spring with blanks; fall not looked at")
        << "3, 0, 2" << "x" << "Invalid character in Spring date string 3, 0, 2" << "3,0,8" << "11,0,1";
    QTest::newRow("spring too short") << "3,0" << "" << "invalid length Spring date string: Format mm,dw,wk"
                                      << "3,0,8" << "11,0,1";
    // Eight characters: refused by the length check although its characters pass.
    QTest::newRow("fall 11, 0, 1; spring already saved")
        << "3,0,2" << "11, 0, 1" << "invalid length Fall date string: Format mm,dw,wk" << "3,0,2" << "11,0,1";
    QTest::newRow("fall letter") << "" << "11,0,a" << "Invalid character in Fall date string 11,0,a" << "3,0,8"
                                 << "11,0,1";
    // Pass the typed checks, but no command can be made from them: refused
    // when typed, before they are stored, and nothing is sent.
    QTest::newRow("empty spring week")
        << "12,0," << ""
        << "The spring rule \"12,0,\" has no week of the month, so no command can be made from it; it was not "
           "stored and nothing was sent."
        << "3,0,8" << "11,0,1";
    // The typed "11,0,  " appears in the message as "11,0,", so the rule is trimmed before it is
    // quoted.
    QTest::newRow("blank fall week") << "" << "11,0,  " << "The fall rule \"11,0,\" has no week of the month"
                                     << "3,0,8" << "11,0,1";
    QTest::newRow("further comma") << "3,0,2,1" << "" << "The spring rule \"3,0,2,1\" has more than three fields"
                                   << "3,0,8" << "11,0,1";
    QTest::newRow("month 20") << "" << "20,0,1" << "The fall rule \"20,0,1\" has the month 20" << "3,0,8"
                              << "11,0,1";
    QTest::newRow("blank day") << "" << "11, ,1" << "The fall rule \"11, ,1\" has no day of the week" << "3,0,8"
                               << "11,0,1";
    // The spring rule passed and is stored before the fall rule is looked at.
    QTest::newRow("fall refused; spring already saved")
        << "4,0,1" << "11,0," << "The fall rule \"11,0,\" has no week of the month" << "4,0,1" << "11,0,1";
}

void TestDstMenu::refusedAnswers()
{
    QFETCH(QString, springAnswer);
    QFETCH(QString, fallAnswer);
    QFETCH(QString, message);
    QFETCH(QString, springAfter);
    QFETCH(QString, fallAfter);
    ClockRig r;
    r.makeReady();
    // Every row starts from these same stored rules, so a springAfter or fallAfter equal to them
    // shows that nothing was written.
    r.settings.save(QStringLiteral("DST_SpringDate"), QStringLiteral("3,0,8"));
    r.settings.save(QStringLiteral("DST_FallDate"), QStringLiteral("11,0,1"));
    r.dialogs.answers = QStringList{springAnswer, fallAnswer};
    // The handler is called directly here; the menu-action path is covered by promptsAndSend.
    r.menus.mnu_dst_setup_Click();
    QCOMPARE(r.sent(), QByteArray());
    QVERIFY(r.panelShown());
    QCOMPARE(r.panelTitle(), QStringLiteral("String Format Error!"));
    // The check uses contains and not equality, because the panel may carry more text after the
    // listed part. The full text is printed if the check fails.
    QVERIFY2(r.panelText().contains(message), qPrintable(r.panelText()));
    QCOMPARE(r.settings.get(QStringLiteral("DST_SpringDate"), QString()), springAfter);
    QCOMPARE(r.settings.get(QStringLiteral("DST_FallDate"), QString()), fallAfter);
}

void TestDstMenu::sameAnswerWritesNothing()
{
    ClockRig r;
    r.makeReady();
    r.settings.save(QStringLiteral("DST_SpringDate"), QStringLiteral("3,0,2"));
    r.settings.save(QStringLiteral("DST_FallDate"), QStringLiteral("11,0,1"));
    // storedFile returns the settings file as raw bytes, so any rewrite of the file would show as
    // a difference here.
    const QByteArray before = r.storedFile();
    // "  11,0,1" trims to the stored "11,0,1", so neither rule changes and the file stays byte for
    // byte the same. The command is still sent.
    r.dialogs.answers = QStringList{QStringLiteral("3,0,2"), QStringLiteral("  11,0,1")};
    r.menus.mnu_dst_setup_Click();
    QCOMPARE(r.storedFile(), before);
    QCOMPARE(r.sent(), QByteArray("ASC 20,83,50,0,82,11,48,0,82,Z    "));
}

void TestDstMenu::refusedRuleIsNotOfferedAgain()
{
    ClockRig r;
    r.makeReady();
    r.settings.save(QStringLiteral("DST_SpringDate"), QStringLiteral("3,0,8"));
    r.settings.save(QStringLiteral("DST_FallDate"), QStringLiteral("11,0,1"));
    const QByteArray before = r.storedFile();
    // "12,0," passes the typed checks but has no week, so it is refused on entry. The second
    // answer is never used.
    r.dialogs.answers = QStringList{QStringLiteral("12,0,"), QString()};
    r.w.mnu_dst_setup->trigger();
    QCOMPARE(r.sent(), QByteArray());
    QCOMPARE(r.storedFile(), before);
    // The next use offers the stored rules again and sends them.
    r.dialogs.presets.clear();
    r.dialogs.answers = QStringList{QString(), QString()};
    r.w.mnu_dst_setup->trigger();
    // The presets are the stored rules, not the refused "12,0,".
    QCOMPARE(r.dialogs.presets, (QStringList{QStringLiteral("3,0,8"), QStringLiteral("11,0,1")}));
    QCOMPARE(r.sent(), QByteArray("ASC 20,83,68,0,82,11,48,0,82,Z    "));
}

void TestDstMenu::closedPortStoresAndSaysNothingWasSent()
{
    // Without makeReady, no port is chosen or open.
    ClockRig r; // no port chosen, none open
    r.settings.save(QStringLiteral("DST_SpringDate"), QStringLiteral("3,0,8"));
    r.settings.save(QStringLiteral("DST_FallDate"), QStringLiteral("11,0,1"));
    // An empty fall answer keeps the stored fall rule, so only the spring rule changes.
    r.dialogs.answers = QStringList{QStringLiteral("4,0,1"), QString()};
    r.w.mnu_dst_setup->trigger();
    QCOMPARE(r.port.sent(), QByteArray());
    // The new spring rule is stored even though nothing reaches the port. The panel then explains
    // why nothing was sent.
    QCOMPARE(r.settings.get(QStringLiteral("DST_SpringDate"), QString()), QStringLiteral("4,0,1"));
    QVERIFY(r.panelShown());
    QCOMPARE(r.panelTitle(), QStringLiteral("Communication Error!"));
    QCOMPARE(r.panelText(), QStringLiteral("The daylight saving rules were not sent to the unit: no COM port is "
                                           "selected. Choose the unit's port in the Com Select menu, then use "
                                           "Daylight Saving Time Setup again."));
}

void TestDstMenu::refusedDuringTransfer()
{
    ClockRig r;
    r.makeReady();
    // While a logo transfer is marked as running, the setup handler stops before it asks anything.
    r.state.LogoTransferRunning = true;
    r.menus.mnu_dst_setup_Click();
    // No question was recorded, so the refusal comes before the first prompt.
    QVERIFY(r.dialogs.asked.isEmpty());
    QCOMPARE(r.sent(), QByteArray());
    QVERIFY(r.panelText().contains(QStringLiteral("a logo transfer is running")));
}

QTEST_MAIN(TestDstMenu)
#include "tst_dstmenu.moc"
