// What the operator is told after a logo send: each text from what went out.
#include "link/sendreport.h"

#include <QtTest>

class TestSendReport : public QObject
{
    Q_OBJECT
private slots:
    void cancelled_data();
    void cancelled();
    void lineLost_data();
    void lineLost();
    void stored_data();
    void stored();
    void noWord();
};

void TestSendReport::cancelled_data()
{
    QTest::addColumn<bool>("erased");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("rowsSent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("before anything went out") << false << false << 0 << "PicToTQ" << "Download aborted by user.";
    QTest::newRow("in the erase wait")
        << true << false << 0 << "PicToTQ"
        << "Download aborted by user. Image 1 was erased and nothing was stored: send the logo again.";
    QTest::newRow("before the first row")
        << true << true << 0 << "PicToTQ"
        << "Download aborted by user. The unit's store for image 1 now holds none of the picture's 64 rows: send the "
           "logo again.";
    QTest::newRow("after 49 rows") << true << true << 49 << "PicToTQ"
                                   << "Download aborted by user. The unit's store for image 1 now holds the first 49 "
                                      "of 64 rows: send the logo again.";
    QTest::newRow("after 63 rows") << true << true << 63 << "PicToTQ"
                                   << "Download aborted by user. The unit's store for image 1 now holds the first 63 "
                                      "of 64 rows: send the logo again.";
    QTest::newRow("after the last row")
        << true << true << 64 << "Note!"
        << "CANCEL Download came after the last row of image 1 had gone out: the picture went to the unit whole.";
}

void TestSendReport::cancelled()
{
    QFETCH(bool, erased);
    QFETCH(bool, started);
    QFETCH(int, rowsSent);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const sendreport::Text t = sendreport::Cancelled({1, erased, started, rowsSent, 64});
    QCOMPARE(t.message, text);
    QCOMPARE(t.title, title);
    QVERIFY(!(rowsSent > 0 && t.message.contains("nothing was stored")));
}

void TestSendReport::lineLost_data()
{
    QTest::addColumn<bool>("erased");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("rowsSent");
    QTest::addColumn<QString>("text");
    QTest::newRow("before the erase") << false << false << 0
                                      << "Image 2 was not stored: the line to the unit failed (device gone). Send the "
                                         "logo again once the unit is connected.";
    QTest::newRow("after the erase")
        << true << false << 0
        << "Image 2 was not stored: the line to the unit failed (device gone). The unit's store for image 2 was "
           "erased: send the logo again once the unit is connected.";
    QTest::newRow("in the rows, erased")
        << true << true << 20
        << "Image 2 was not stored whole: the line to the unit failed (device gone) after at most 20 of its 64 rows "
           "had gone out. The unit's store for image 2 was erased and holds at most those rows: send the logo again "
           "once the unit is connected.";
    QTest::newRow("in the rows, not erased")
        << false << true << 3
        << "Image 2 was not stored whole: the line to the unit failed (device gone) after at most 3 of its 64 rows "
           "had gone out. Send the logo again once the unit is connected.";
}

void TestSendReport::lineLost()
{
    QFETCH(bool, erased);
    QFETCH(bool, started);
    QFETCH(int, rowsSent);
    QFETCH(QString, text);
    const sendreport::Text t = sendreport::LineLost({2, erased, started, rowsSent, 64}, "device gone");
    QCOMPARE(t.message, text);
    QCOMPARE(t.title, QString("Task incomplete"));
}

void TestSendReport::stored_data()
{
    QTest::addColumn<int>("slot"); // of the last stream; 0: none recorded
    QTest::addColumn<int>("rowsSent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 2 << 64 << "Task Done" << "Image 2 has been downloaded and saved.";
    QTest::newRow("no stream recorded") << 0 << 0 << "Task Done" << "Image 4 has been downloaded and saved.";
    QTest::newRow("cut") << 2 << 10 << "Task incomplete"
                         << "Image 2 was cut short: the unit stored the part it got, the first 10 of 64 rows. Send "
                            "the logo again.";
}

void TestSendReport::stored()
{
    QFETCH(int, slot);
    QFETCH(int, rowsSent);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const sendreport::Text t = sendreport::Stored(SharedState::PictureStream{slot, 64, rowsSent, {}}, 4);
    QCOMPARE(t.message, text);
    QCOMPARE(t.title, title);
}

void TestSendReport::noWord()
{
    const sendreport::Text t = sendreport::NoWord(1, 24);
    QCOMPARE(t.message, QString("Image 1 went out whole, but the unit did not confirm that it stored it (no \"KZPGM\" "
                                "within 24 s). Check the unit, then send the logo again."));
    QCOMPARE(t.title, QString("Task incomplete"));
}

QTEST_MAIN(TestSendReport)
#include "tst_sendreport.moc"
