// The splash and About windows: countdowns, the hold while a mouse button
// is down, the blinking lamp, keys, and the links they open.
#include "mainwin/frmsplash.h"
#include "mainwin/frmsplash2.h"
#include "mainwin/splashrules.h"
#include "mainwin/splashwidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// Collects every URL handed to the opener instead of launching it, and reports success. The lambda
// captures this, so an Opened must outlive any window given its opener.
struct Opened {
    QList<QUrl> urls;
    UrlOpener opener()
    {
        return [this](const QUrl &u) {
            urls << u;
            return true;
        };
    }
};

// Calls the timer slot directly n times, so a tick count stands for elapsed timer intervals
// without waiting in real time.
template <typename W>
void ticks(W &win, int n)
{
    for (int i = 0; i < n; ++i)
        win.Timer1_Timer();
}

// The window shown, with its own timer stopped: the test drives the ticks.
template <typename W>
void showDriven(W &win)
{
    // The timer is stopped before showing so that no real tick lands between driven ones. The
    // exposure wait ensures mouse and key events reach a mapped window.
    win.Timer1->stop();
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT
private slots:
    void versionText_data();
    void versionText();
    void splash2Countdown_data();
    void splash2Countdown();
    void splash2HeldPastItsTime_data();
    void splash2HeldPastItsTime();
    void splash2KeyCloses();
    void splash2MailLink();
    void splash2Pictures();
    void blink_data();
    void blink();
    void aboutCountdown();
    void aboutHeldAtItsEnd();
    void aboutMoveWhileHeldShowsLamp();
    void aboutClicks_data();
    void aboutClicks();
    void aboutKeyCloses();
    void aboutTexts();
};

// Parts are joined by dots with no padding and followed by a trailing space, for example 2, 10,
// 1234.
void TestSplash::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("text");
    QTest::newRow("zeros") << 0 << 0 << 0 << "Version 0.0.0 ";
    QTest::newRow("plain digits") << 2 << 10 << 1234 << "Version 2.10.1234 ";
}

void TestSplash::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, text);
    QCOMPARE(splash::VersionText(major, minor, revision), text);
}

// lastOpenTick is the last tick at which the window is still open. The start-up splash survives 7
// ticks and closes on the 8th, About closes on the 601st, and the timer stops once it closes.
void TestSplash::splash2Countdown_data()
{
    QTest::addColumn<bool>("asAbout");
    QTest::addColumn<int>("lastOpenTick");
    QTest::newRow("start-up: closes at the 8th tick") << false << 7;
    QTest::newRow("About: about ten minutes") << true << 600;
}

void TestSplash::splash2Countdown()
{
    QFETCH(bool, asAbout);
    QFETCH(int, lastOpenTick);
    frmSplash2 win(asAbout, {});
    showDriven(win);
    ticks(win, lastOpenTick);
    QVERIFY(win.isVisible());
    win.Timer1_Timer();
    QVERIFY(!win.isVisible());
    QVERIFY(!win.Timer1->isActive());
}

void TestSplash::splash2HeldPastItsTime_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("on the picture") << "window";
    QTest::newRow("on the version text") << "lblVersion";
    QTest::newRow("on the rights notice") << "lblCopyRight";
}

void TestSplash::splash2HeldPastItsTime()
{
    QFETCH(QString, where);
    frmSplash2 win(false, {});
    showDriven(win);
    // The "window" row presses on the form itself at (20, 20). The other rows find the named label
    // and press at its centre.
    QWidget *target = where == "window" ? static_cast<QWidget *>(&win) : win.findChild<QLabel *>(where);
    QVERIFY(target);
    const QPoint at = target == &win ? QPoint(20, 20) : target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    // Thirty ticks is well past the 8 at which the start-up splash would close unheld.
    ticks(win, 30);
    QVERIFY(win.isVisible());
    // Releasing the button closes it at once, not at a tick.
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QVERIFY(!win.isVisible());
}

// Any key closes the window; the About test uses Space.
void TestSplash::splash2KeyCloses()
{
    frmSplash2 win(true, {});
    showDriven(win);
    QTest::keyClick(&win, Qt::Key_A);
    QVERIFY(!win.isVisible());
}

void TestSplash::splash2MailLink()
{
    Opened opened;
    frmSplash2 win(true, opened.opener());
    showDriven(win);
    QTest::mouseClick(win.lblemail, Qt::LeftButton, {}, win.lblemail->rect().center());
    // The link is "mailto:" followed by the label's own text, opened exactly once.
    QCOMPARE(opened.urls, QList<QUrl>{QUrl("mailto:" + win.lblemail->text())});
    QCOMPARE(opened.urls.first().scheme(), QString("mailto"));
    // The link neither holds nor closes the window.
    QVERIFY(win.isVisible());
    QVERIFY(!win.held());
}

void TestSplash::splash2Pictures()
{
    frmSplash2 win(false, {});
    // Picture sizes are checked without showing either window.
    QCOMPARE(win.picture().size(), QSize(400, 234));
    frmSplash about(true, {});
    QCOMPARE(about.imgLogo->picture().size(), QSize(884, 662));
}

void TestSplash::blink_data()
{
    // Lamp after n ticks: shown for 13 s from load, then hidden 8, shown 5.
    QTest::addColumn<int>("tick");
    QTest::addColumn<bool>("shown");
    QTest::newRow("load") << 0 << true;
    QTest::newRow("12") << 12 << true;
    QTest::newRow("13") << 13 << false;
    QTest::newRow("20") << 20 << false;
    QTest::newRow("21") << 21 << true;
    QTest::newRow("25") << 25 << true;
    QTest::newRow("26") << 26 << false;
    QTest::newRow("33") << 33 << false;
    QTest::newRow("34") << 34 << true;
    QTest::newRow("38") << 38 << true;
    QTest::newRow("39") << 39 << false;
}

void TestSplash::blink()
{
    QFETCH(int, tick);
    QFETCH(bool, shown);
    frmSplash win(true, {});
    win.Timer1->stop();
    // The lamp label carries no text, so only its visibility is checked.
    QVERIFY(win.lblQuellan->text().isEmpty());
    ticks(win, tick);
    QCOMPARE(!win.lblQuellan->isHidden(), shown);
}

// The About window closes on the 601st tick, like frmSplash2 in About mode.
void TestSplash::aboutCountdown()
{
    frmSplash win(true, {});
    showDriven(win);
    ticks(win, 600);
    QVERIFY(win.isVisible());
    win.Timer1_Timer();
    QVERIFY(!win.isVisible());
}

void TestSplash::aboutHeldAtItsEnd()
{
    frmSplash win(true, {});
    showDriven(win);
    ticks(win, 600);
    // Held down on the picture when the countdown has run out: it stays,
    // the lamp lit, even in the lamp's dark phase.
    QTest::mousePress(win.imgLogo, Qt::LeftButton, {}, win.imgLogo->rect().center());
    // Ticks 601 to 620 span a dark phase. With hidden runs at 13–20, 26–33 and on every 13 ticks,
    // tick 601 is 588 = 45 × 13 past tick 13, so it falls in a hidden run.
    bool alwaysShown = true;
    for (int i = 0; i < 20; ++i) {
        win.Timer1_Timer();
        alwaysShown = alwaysShown && !win.lblQuellan->isHidden();
    }
    QVERIFY(win.isVisible());
    QVERIFY(alwaysShown);
    // Released outside the picture: no click, so the next tick closes it.
    QTest::mouseRelease(win.imgLogo, Qt::LeftButton, {}, QPoint(-5, -5));
    QVERIFY(win.isVisible());
    win.Timer1_Timer();
    QVERIFY(!win.isVisible());
}

void TestSplash::aboutMoveWhileHeldShowsLamp()
{
    frmSplash win(true, {});
    showDriven(win);
    // After 13 ticks the lamp has entered its first dark phase.
    ticks(win, 13);
    QVERIFY(win.lblQuellan->isHidden());
    QTest::mousePress(win.lblCompany, Qt::LeftButton, {}, win.lblCompany->rect().center());
    // The move event is built by hand so that it carries the held left button in its button state.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), win.lblCompany->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win.lblCompany, &move);
    QVERIFY(!win.lblQuellan->isHidden());
}

void TestSplash::aboutClicks_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("opens");
    // Each of these controls closes the window when clicked. The link labels open their target and
    // stay open, and Label2 does nothing.
    const QStringList closing = {"Frame1",         "imgLogo",    "Label1",     "lblCompany",
                                 "lblCompanyProduct", "lblCopyRight", "lblProductName", "lblVersion"};
    for (const QString &c : closing)
        QTest::newRow(qPrintable(c)) << c << true << QString();
    QTest::newRow("lblemail") << "lblemail" << false << "mailto:" + splash::SupportMail();
    QTest::newRow("lblurl") << "lblurl" << false << splash::WebAddress();
    QTest::newRow("Label2 answers nothing") << "Label2" << false << QString();
}

void TestSplash::aboutClicks()
{
    QFETCH(QString, control);
    QFETCH(bool, closes);
    QFETCH(QString, opens);
    Opened opened;
    frmSplash win(true, opened.opener());
    showDriven(win);
    auto *c = win.findChild<QWidget *>(control);
    QVERIFY(c);
    // The frame is clicked on its own border, clear of the controls in it.
    const QPoint at = control == "Frame1" ? QPoint(c->width() - 4, c->height() - 4) : c->rect().center();
    QTest::mouseClick(c, Qt::LeftButton, {}, at);
    QCOMPARE(win.isVisible(), !closes);
    // A link click yields exactly one URL; any other control yields none.
    QCOMPARE(opened.urls, opens.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opens)});
    // A full click, press and release, never leaves the window held.
    QVERIFY(!win.held());
}

void TestSplash::aboutKeyCloses()
{
    frmSplash win(true, {});
    showDriven(win);
    QTest::keyClick(&win, Qt::Key_Space);
    QVERIFY(!win.isVisible());
}

void TestSplash::aboutTexts()
{
    frmSplash win(true, {});
    QCOMPARE(win.lblProductName->text(), QString("Tavrix"));
    QCOMPARE(win.lblCompanyProduct->text(), QString("Rivid Ezaz Avurizudo\nLogo, TAKE, & Timing Programmer"));
    // The frame's title is the first line of the company label.
    QCOMPARE(win.Frame1->title(), win.lblCompany->text().section('\n', 0, 0));
    QVERIFY(win.lblVersion->text().startsWith("Version "));
    QCOMPARE(win.lblVersion->text(), splash::ProgramVersionText());
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
