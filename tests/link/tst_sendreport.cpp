// What the operator is told after a logo send: each text from what went out.
#include "link/sendreport.h"

#include <QtTest>

// Each sendreport function takes a record of what went out and returns a Text holding a title and
// a message. Every case compares the whole strings.
class TestSendReport : public QObject
{
    Q_OBJECT
private slots:
    void cancelled_data();
    void cancelled();
    void stoppedForQuit_data();
    void stoppedForQuit();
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
    // The test body fixes image 1 and 64 rows; the rows vary only erased, started and rowsSent.
    QTest::newRow("before anything went out") << false << false << 0 << "PicToTQ" << "Download aborted by user.";
    QTest::newRow("in the erase wait")
        << true << false << 0 << "PicToTQ"
        << "Download aborted by user. Image 1 was erased and nothing was stored: send the logo again.";
    // What went out and whether the store was erased; nothing of what the
    // unit kept (its word follows).
    QTest::newRow("before the first row")
        << true << true << 0 << "PicToTQ"
        << "Download aborted by user. None of the 64 rows of image 1 went out before the end of the picture. The "
           "unit's store for image 1 was erased before the send.";
    QTest::newRow("after 49 rows") << true << true << 49 << "PicToTQ"
                                   << "Download aborted by user. The first 49 of the 64 rows of image 1 went out, "
                                      "whole, before the end of the picture. The unit's store for image 1 was erased "
                                      "before the send.";
    QTest::newRow("after 63 rows, no erase (diagnostics)")
        << false << true << 63 << "PicToTQ"
        << "Download aborted by user. The first 63 of the 64 rows of image 1 went out, whole, before the end of the "
           "picture.";
    // A cancel after all 64 rows is told under "Note!" as coming after the whole picture went out.
    QTest::newRow("after the last row")
        << true << true << 64 << "Note!"
        << "CANCEL Download came after image 1 had gone out whole; the unit had not yet confirmed that it stored it.";
}

void TestSendReport::cancelled()
{
    QFETCH(bool, erased);
    QFETCH(bool, started);
    QFETCH(int, rowsSent);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The members in order are slot, erased, started, rowsSent and rows.
    const sendreport::Text t = sendreport::Cancelled({1, erased, started, rowsSent, 64});
    QCOMPARE(t.message, text);
    QCOMPARE(t.title, title);
    // Once a row went out, the message never says nothing was stored. Cancel texts never say what
    // a store holds, since that is only known from the unit's later word.
    QVERIFY(!(rowsSent > 0 && t.message.contains("nothing was stored")));
    QVERIFY(!t.message.contains("holds"));
}

void TestSendReport::stoppedForQuit_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("rowsSent");
    QTest::addColumn<bool>("lineLost");
    QTest::addColumn<QString>("text");
    QTest::newRow("before anything went out")
        << false << 0 << false << "The send was stopped because the program was asked to quit.";
    QTest::newRow("in the rows") << true << 49 << false
                                 << "The send was stopped because the program was asked to quit. The first 49 of the "
                                    "64 rows of image 1 went out, whole, before the end of the picture.";
    // Here the sixth member (64 < 64) is false, so the text describes a quit after the whole
    // picture.
    QTest::newRow("after the last row") << true << 64 << false
                                        << "The program was asked to quit after image 1 had gone out whole; the unit "
                                           "had not yet confirmed that it stored it.";
    // With a failed line, LineLost's text follows the quit sentence.
    QTest::newRow("then the line failed")
        << true << 3 << true
        << "The send was stopped because the program was asked to quit. Image 1 was not stored whole: the line to the "
           "unit failed (device gone) after at most 3 of its 64 rows had gone out. Send the logo again once the unit "
           "is connected.";
}

// Yes to quitting, or a signal from the system: said as such, not as the
// operator's CANCEL.
void TestSendReport::stoppedForQuit()
{
    QFETCH(bool, started);
    QFETCH(int, rowsSent);
    QFETCH(bool, lineLost);
    QFETCH(QString, text);
    // The sixth member is the cancelled flag, as in lineLost, set here while rows remain. The
    // seventh, true only here, gives the quit wording.
    const sendreport::Sent sent{1, false, started, rowsSent, 64, rowsSent < 64, true};
    const sendreport::Text t = lineLost ? sendreport::LineLost(sent, "device gone") : sendreport::Cancelled(sent);
    QCOMPARE(t.message, text);
    QVERIFY(!t.message.contains("aborted by user"));
}

void TestSendReport::lineLost_data()
{
    QTest::addColumn<bool>("erased");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("rowsSent");
    QTest::addColumn<QString>("text");
    // The second argument to LineLost appears in brackets after "the line to the unit failed".
    QTest::newRow("before the erase") << false << false << 0
                                      << "Image 2 was not stored: the line to the unit failed (device gone). Send the "
                                         "logo again once the unit is connected.";
    QTest::newRow("after the erase")
        << true << false << 0
        << "Image 2 was not stored: the line to the unit failed (device gone). The unit's store for image 2 was "
           "erased: send the logo again once the unit is connected.";
    // Only an erased store, with rows gone out, adds "holds at most those rows".
    QTest::newRow("in the rows, erased")
        << true << true << 20
        << "Image 2 was not stored whole: the line to the unit failed (device gone) after at most 20 of its 64 rows "
           "had gone out. The unit's store for image 2 was erased and holds at most those rows: send the logo again "
           "once the unit is connected.";
    QTest::newRow("in the rows, not erased")
        << false << true << 3
        << "Image 2 was not stored whole: the line to the unit failed (device gone) after at most 3 of its 64 rows "
           "had gone out. Send the logo again once the unit is connected.";
    QTest::newRow("cancelled, then the line failed")
        << false << true << 3
        << "Download aborted by user. Image 2 was not stored whole: the line to the unit failed (device gone) after "
           "at most 3 of its 64 rows had gone out. Send the logo again once the unit is connected.";
}

void TestSendReport::lineLost()
{
    QFETCH(bool, erased);
    QFETCH(bool, started);
    QFETCH(int, rowsSent);
    QFETCH(QString, text);
    // The cancelled flag comes from the data tag, so only the row whose name starts with
    // "cancelled" sets it.
    const bool cancelled = QByteArray(QTest::currentDataTag()).startsWith("cancelled");
    const sendreport::Text t = sendreport::LineLost({2, erased, started, rowsSent, 64, cancelled}, "device gone");
    QCOMPARE(t.message, text);
    // Every LineLost text in these rows has this title.
    QCOMPARE(t.title, QString("Task incomplete"));
}

void TestSendReport::stored_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("slot"); // of the last stream; 0: none recorded
    QTest::addColumn<int>("rowsSent");
    QTest::addColumn<bool>("erased");
    QTest::addColumn<bool>("atMost"); // the line stalled or failed under the stream
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("KZPGM, whole") << QByteArray("KZPGM") << 2 << 64 << true << false << "Task Done"
                                  << "Image 2 has been downloaded and saved.";
    // With no stream recorded (slot 0), the image number comes from Stored's second argument, 4.
    QTest::newRow("KZPGM, no stream recorded") << QByteArray("KZPGM") << 0 << 0 << false << false << "Task Done"
                                               << "Image 4 has been downloaded and saved.";
    QTest::newRow("KZPGM, cut") << QByteArray("KZPGM") << 2 << 10 << true << false << "Task incomplete"
                                << "Image 2 was cut short: the unit stored the part it got, the first 10 of 64 rows. "
                                   "Send the logo again.";
    // atMost adds "at most" before the row count.
    QTest::newRow("KZPGM, cut on a stalled line")
        << QByteArray("KZPGM") << 2 << 29 << true << true << "Task incomplete"
        << "Image 2 was cut short: the unit stored the part it got, at most the first 29 of 64 rows. Send the logo "
           "again.";
    // A refusal of a whole stream gets the plain transfer error.
    QTest::newRow("KZERR, whole") << QByteArray("KZERR") << 2 << 64 << true << false << "Task incomplete"
                                  << "A file transfer error has occured.";
    QTest::newRow("KZERR, no stream recorded") << QByteArray("KZERR") << 0 << 0 << false << false
                                               << "Task incomplete" << "A file transfer error has occured.";
    QTest::newRow("KZERR, cut, erased")
        << QByteArray("KZERR") << 2 << 7 << true << false << "Task incomplete"
        << "Image 2 was cut short and the unit refused it (\"KZERR\"): store 2 holds no logo. Send the logo again.";
    // Without an erase the text leaves out "store 2 holds no logo".
    QTest::newRow("KZERR, cut, not erased")
        << QByteArray("KZERR") << 2 << 7 << false << true << "Task incomplete"
        << "Image 2 was cut short and the unit refused it (\"KZERR\"). Send the logo again.";
}

// The unit's word on the last stream, read for what went out.
void TestSendReport::stored()
{
    QFETCH(QByteArray, word);
    QFETCH(int, slot);
    QFETCH(int, rowsSent);
    QFETCH(bool, erased);
    QFETCH(bool, atMost);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const SharedState::PictureStream stream{slot, 64, rowsSent, {}, erased, atMost};
    // KZPGM goes to Stored with fallback image 4; any other word goes to Refused.
    const sendreport::Text t = word == "KZPGM" ? sendreport::Stored(stream, 4) : sendreport::Refused(stream);
    QCOMPARE(t.message, text);
    QCOMPARE(t.title, title);
}

void TestSendReport::noWord()
{
    // NoWord takes the image and the seconds waited. NoWordOnCut reads both numbers from the
    // stream, here image 3 with 7 rows gone out, and takes the wait as its second argument.
    const sendreport::Text t = sendreport::NoWord(1, 24);
    QCOMPARE(t.message, QString("Image 1 went out whole, but the unit did not confirm that it stored it (no \"KZPGM\" "
                                "within 24 s). Check the unit, then send the logo again."));
    QCOMPARE(t.title, QString("Task incomplete"));
    const sendreport::Text cut = sendreport::NoWordOnCut(SharedState::PictureStream{3, 64, 7, {}, true, false}, 11);
    QCOMPARE(cut.message, QString("Image 3 was cut short, and the unit did not say what it kept (no \"KZPGM\" or "
                                  "\"KZERR\" within 11 s). Send the logo again."));
    QCOMPARE(cut.title, QString("Task incomplete"));
}

QTEST_MAIN(TestSendReport)
#include "tst_sendreport.moc"
