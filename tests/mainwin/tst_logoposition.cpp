// The H and V boxes and the drag of the current preview, in a whole main
// window on an in-memory port: what reaches the wire, what the boxes show and
// where the preview stands.
#include "mainwindowrig.h"

#include "core/mainwidgets.h"
#include "mainwin/keyerpanel.h"
#include "mainwin/logoposition.h"
#include "link/replyinterpreter.h"
#include "windowinput.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

struct Rig : MainWindowRig {
    int beeps = 0;

    explicit Rig(bool ntsc = true)
    {
        port.present << 1;
        settings.save("ComPort", " 1");
        settings.save("TQ_Model", " 4");
        settings.save("NTSC_PAL", ntsc ? " 0" : " 1");
        start();
        // Time is the ticks the tests give.
        win->tmr_Delay->stop();
        pos().Beep = [this] { ++beeps; };
        port.clearRecord();
    }

    LogoPosition &pos() { return win->logoPosition(); }
    QLabel *preview() { return w().picPicture2[state.CurrentLogo]; }
    int top() { return position::PreviewTop(preview()); }
    int left() { return position::PreviewLeft(preview()); }
    // The position commands on the wire, in order, whatever else went out.
    QList<QByteArray> positions() const
    {
        QList<QByteArray> found;
        static const QRegularExpression re(QStringLiteral("A[HV]P[0-9A-F]{2}    "));
        auto it = re.globalMatch(QString::fromLatin1(port.sent()));
        while (it.hasNext())
            found << it.next().captured().toLatin1();
        return found;
    }
    void type(QLineEdit *box, const QString &keys)
    {
        for (QChar c : keys)
            QTest::keyClick(box, c.toLatin1());
    }
};

} // namespace

class TestLogoPosition : public QObject
{
    Q_OBJECT
private slots:
    // Geometry below is checked in twips at the design font.
    void initTestCase() { SetFontScale(1.0); }
    void typingFiftyIntoVerticalUnderNtsc();
    void typingBeyondHundredShowsHundred();
    void palHorizontalEnds();
    void numberBeyondSixteenBitsIsClamped();
    void everyKeyReleaseSendsAgain();
    void clickSends();
    void emptyBoxOnlyBeeps();
    void letterIsRefused();
    void refusedWhileTransferRuns_data();
    void refusedWhileTransferRuns();
    void dragPastTheFrameSendsEndValues();
    void dragIsThrottledToThreeTicks();
    void dragKeepsGrabPointUnderPointer();
    void lockedPanelDragsNothing();
    void onlyCurrentPreviewDrags();
    void dragRefusedWhileTransferRuns();
    void dragPointer();
    void nothingCoversThePreview();
    void typingKeepsWhatTheOperatorTypes();
    void releaseWithoutPressSendsNothing_data();
    void releaseWithoutPressSendsNothing();
    void realMouseDrag_data();
    void realMouseDrag();
};

void TestLogoPosition::typingFiftyIntoVerticalUnderNtsc()
{
    Rig r;
    r.type(r.w().txtVPOS, "5");
    QCOMPARE(r.port.sent(), QByteArray("AVP07    "));
    r.type(r.w().txtVPOS, "0");
    QCOMPARE(r.port.sent(), QByteArray("AVP07    AVP1E    "));
    QCOMPARE(r.w().txtVPOS->text(), QString("50"));
    QCOMPARE(r.top(), 1680);
    QCOMPARE(r.preview()->y(), twips(1680));
    QCOMPARE(r.beeps, 0);
}

void TestLogoPosition::typingBeyondHundredShowsHundred()
{
    Rig r;
    r.type(r.w().txtVPOS, "150");
    QCOMPARE(r.w().txtVPOS->text(), QString("100"));
    QCOMPARE(r.port.sent(), QByteArray("AVP05    AVP0C    AVP37    "));
    QCOMPARE(r.top(), 3120);
}

void TestLogoPosition::palHorizontalEnds()
{
    Rig r(false);
    QVERIFY(r.w().NTSC_PAL[1]->isChecked());
    r.type(r.w().txtHPOS, "100");
    QCOMPARE(r.positions().last(), QByteArray("AHPCE    "));
    QCOMPARE(r.left(), 4080);
    r.port.clearRecord();
    r.w().txtHPOS->setText("0");
    r.pos().txtHPOS_Click();
    QCOMPARE(r.port.sent(), QByteArray("AHP2A    "));
    QCOMPARE(r.left(), 60);
    QCOMPARE(r.preview()->x(), twips(60));
}

void TestLogoPosition::numberBeyondSixteenBitsIsClamped()
{
    Rig r;
    for (const char *text : {"99999", "1e9", "-70000"}) {
        r.w().txtVPOS->setText(text);
        r.pos().txtVPOS_Click();
    }
    QCOMPARE(r.port.sent(), QByteArray("AVP37    AVP37    AVP04    "));
    QCOMPARE(r.w().txtVPOS->text(), QString("0"));
    QVERIFY(!r.panelShown());
}

void TestLogoPosition::everyKeyReleaseSendsAgain()
{
    Rig r;
    r.w().txtHPOS->setText("50");
    QTest::keyClick(r.w().txtHPOS, Qt::Key_Left);
    QTest::keyClick(r.w().txtHPOS, Qt::Key_Shift);
    QCOMPARE(r.port.sent(), QByteArray("AHP5E    AHP5E    "));
    // A held key repeats its press only: one send when it comes up.
    r.port.clearRecord();
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(r.w().txtHPOS, &repeat);
    QVERIFY(r.port.sent().isEmpty());
}

void TestLogoPosition::clickSends()
{
    Rig r;
    r.w().txtVPOS->setText(" 25 ");
    QTest::mouseClick(r.w().txtVPOS, Qt::LeftButton);
    QCOMPARE(r.port.sent(), QByteArray("AVP11    ")); // 12.75 + 4 -> 17
    QCOMPARE(r.w().txtVPOS->text(), QString("25"));
}

void TestLogoPosition::emptyBoxOnlyBeeps()
{
    Rig r;
    r.type(r.w().txtVPOS, "5");
    r.port.clearRecord();
    QTest::keyClick(r.w().txtVPOS, Qt::Key_Backspace);
    QCOMPARE(r.beeps, 1);
    QVERIFY(!r.panelShown());
    QVERIFY(r.port.sent().isEmpty());
    QCOMPARE(r.w().txtVPOS->text(), QString());
    QCOMPARE(r.top(), 384); // still where 5 % put it
}

void TestLogoPosition::letterIsRefused()
{
    Rig r;
    r.type(r.w().txtHPOS, "a");
    QCOMPARE(r.beeps, 1);
    QVERIFY(r.panelShown());
    QCOMPARE(r.panelText(), QString("Allowable Range 0 to 100%"));
    QCOMPARE(r.panelTitle(), QString("txtHPOS"));
    QCOMPARE(r.w().txtHPOS->text(), QString("0"));
    QVERIFY(r.port.sent().isEmpty());
}

void TestLogoPosition::refusedWhileTransferRuns_data()
{
    QTest::addColumn<QString>("which");  // the box
    QTest::addColumn<QString>("before"); // typed before the transfer, or "status": the unit's status line
    QTest::addColumn<QString>("typed");  // typed during it
    QTest::addColumn<QString>("shown");  // in the box afterwards
    QTest::newRow("V, nothing sent or reported yet") << "V" << "" << "5" << "";
    QTest::newRow("V, as the unit reported") << "V" << "status" << "5" << "25";
    QTest::newRow("V, as last sent") << "V" << "30" << "7" << "30";
    QTest::newRow("H, as the unit reported") << "H" << "status" << "9" << "50";
    QTest::newRow("H, as last sent") << "H" << "70" << "1" << "70";
}

// While a logo transfer runs, typing in a box sends nothing and the box
// shows again what the unit was last sent from it or reported for it.
void TestLogoPosition::refusedWhileTransferRuns()
{
    QFETCH(QString, which);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Rig r;
    const bool vertical = which == "V";
    QLineEdit *box = vertical ? r.w().txtVPOS : r.w().txtHPOS;
    if (before == "status")
        r.win->replies().ProcessData("Logo1,50,90,40,128,64,0,0,\r"); // H 50 %, V 25 %
    else
        r.type(box, before);
    const int top = r.top();
    const int left = r.left();
    r.port.clearRecord();

    r.state.LogoTransferRunning = r.state.SuspendTraffic = true;
    r.type(box, typed);
    QVERIFY(r.port.sent().isEmpty());
    QVERIFY(r.panelText().contains("a logo transfer is running"));
    QCOMPARE(box->text(), shown);
    QCOMPARE(r.top(), top);
    QCOMPARE(r.left(), left);

    // The transfer over, the box sends again what is typed.
    r.state.LogoTransferRunning = r.state.SuspendTraffic = false;
    box->selectAll();
    r.type(box, "5");
    QCOMPARE(r.port.sent(), vertical ? QByteArray("AVP07    ") : QByteArray("AHP28    "));
}

void TestLogoPosition::dragPastTheFrameSendsEndValues()
{
    Rig r;
    LogoPosition &p = r.pos();
    const int k = r.state.CurrentLogo;
    p.picPicture2_MouseDown(k, 100, 100);
    p.picPicture2_MouseMove(k, 100 + 9000, 100 + 9000);
    QCOMPARE(r.positions(), QList<QByteArray>({"AVP37    ", "AHP9A    "}));
    QCOMPARE(r.w().txtVPOS->text(), QString("100"));
    QCOMPARE(r.w().txtHPOS->text(), QString("100"));
    QCOMPARE(r.left(), 4080);
    QCOMPARE(r.top(), 3120);

    r.ticks(3);
    r.port.clearRecord();
    p.picPicture2_MouseMove(k, -20000, -20000);
    QCOMPARE(r.positions(), QList<QByteArray>({"AVP04    ", "AHP22    "}));
    QCOMPARE(r.w().txtVPOS->text(), QString("0"));
    QCOMPARE(r.w().txtHPOS->text(), QString("0"));
    QCOMPARE(r.left(), 60);
    QCOMPARE(r.top(), 240);
    p.picPicture2_MouseUp(k);
    QVERIFY(!p.Dragging);
}

void TestLogoPosition::dragIsThrottledToThreeTicks()
{
    Rig r;
    LogoPosition &p = r.pos();
    const int k = r.state.CurrentLogo;
    p.picPicture2_MouseDown(k, 0, 0);
    p.picPicture2_MouseMove(k, 0, 1440); // 50 % down: handled
    QCOMPARE(r.positions(), QList<QByteArray>({"AVP1E    ", "AHP22    "}));
    p.picPicture2_MouseMove(k, 0, 0); // dropped
    QCOMPARE(r.positions().size(), 2);
    r.ticks(2);
    p.picPicture2_MouseMove(k, 0, 0); // still dropped
    QCOMPARE(r.positions().size(), 2);
    QCOMPARE(r.top(), 1680);
    r.ticks(1);
    p.picPicture2_MouseMove(k, 0, 288); // handled, from where the preview now is
    QCOMPARE(r.top(), 1680 + 288);
    QCOMPARE(r.w().txtVPOS->text(), QString("60"));
    QCOMPARE(r.positions().mid(2), QList<QByteArray>({"AVP23    ", "AHP22    "})); // 30.6 + 4 -> 35
}

void TestLogoPosition::dragKeepsGrabPointUnderPointer()
{
    Rig r;
    LogoPosition &p = r.pos();
    const int k = r.state.CurrentLogo;
    r.w().txtVPOS->setText("50");
    p.txtVPOS_Click();
    r.w().txtHPOS->setText("50");
    p.txtHPOS_Click();
    QCOMPARE(r.top(), 1680);
    QCOMPARE(r.left(), 2070);
    // Hovering first, then a press elsewhere on the preview: the press is
    // the grab point, so a move that holds still leaves the preview alone.
    p.picPicture2_MouseMove(k, 10, 10);
    r.ticks(3);
    p.picPicture2_MouseDown(k, 500.4, 200.6);
    p.picPicture2_MouseMove(k, 500.4, 200.6);
    QCOMPARE(r.top(), 1680);
    QCOMPARE(r.left(), 2070);
    r.ticks(3);
    // The preview followed the pointer by 402 twips to the right (10 %).
    p.picPicture2_MouseMove(k, 902.4, 200.6);
    QCOMPARE(r.left(), 2472);
    QCOMPARE(r.w().txtHPOS->text(), QString("60"));
    QCOMPARE(r.w().txtVPOS->text(), QString("50"));
    QCOMPARE(r.positions().last(), QByteArray("AHP6A    ")); // Int(72) + 34 = 106
}

void TestLogoPosition::lockedPanelDragsNothing()
{
    Rig r;
    r.win->keyerPanel().mnuPanelLock_Click();
    QVERIFY(r.state.PanelLocked);
    QVERIFY(!r.preview()->isEnabled());
    r.port.clearRecord();
    LogoPosition &p = r.pos();
    const int k = r.state.CurrentLogo;
    p.picPicture2_MouseDown(k, 0, 0);
    p.picPicture2_MouseMove(k, 3000, 3000);
    QVERIFY(r.positions().isEmpty());
    QCOMPARE(r.top(), 240);
    QCOMPARE(r.left(), 60);
}

void TestLogoPosition::onlyCurrentPreviewDrags()
{
    Rig r;
    LogoPosition &p = r.pos();
    const int other = r.state.CurrentLogo == 2 ? 3 : 2;
    p.picPicture2_MouseDown(other, 0, 0);
    QVERIFY(!p.Dragging);
    p.picPicture2_MouseMove(other, 3000, 3000);
    QVERIFY(r.positions().isEmpty());
    QCOMPARE(r.w().picPicture2[other]->property("topTwips"), QVariant());
}

void TestLogoPosition::dragRefusedWhileTransferRuns()
{
    Rig r;
    LogoPosition &p = r.pos();
    const int k = r.state.CurrentLogo;
    r.state.LogoTransferRunning = true;
    p.picPicture2_MouseDown(k, 0, 0);
    QVERIFY(!p.Dragging);
    QVERIFY(r.panelText().contains("Moving the logo refused"));
    // A transfer that starts during a drag ends the drag with one note.
    r.state.LogoTransferRunning = false;
    p.picPicture2_MouseDown(k, 0, 0);
    QVERIFY(p.Dragging);
    r.state.LogoTransferRunning = true;
    r.w().frameError->cmdErrOK_Click();
    p.picPicture2_MouseMove(k, 1000, 1000);
    QVERIFY(!p.Dragging);
    QCOMPARE(r.panelText().count("refused"), 1);
    r.ticks(3);
    p.picPicture2_MouseMove(k, 2000, 2000);
    QCOMPARE(r.panelText().count("refused"), 1);
    QVERIFY(r.positions().isEmpty());
    QCOMPARE(r.top(), 240);
}

void TestLogoPosition::dragPointer()
{
    Rig r;
    QWidget *window = r.win.get();
    QVERIFY(!window->testAttribute(Qt::WA_SetCursor));
    r.pos().picPicture2_MouseMove(0, 1, 1); // any preview shows it
    QCOMPARE(window->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(window->cursor().hotSpot(), QPoint(16, 16));
    // Moving over the frame without a button shows the default pointer again.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(r.w().LOGO_FRAME, &move);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    r.pos().picPicture2_MouseMove(r.state.CurrentLogo, 1, 1);
    QCOMPARE(window->cursor().shape(), Qt::BitmapCursor);
}

// Nothing lies over the current preview: every point of it, found by
// position in the window as the pointer finds it, is the preview.
void TestLogoPosition::nothingCoversThePreview()
{
    Rig r;
    r.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.win.get()));
    QLabel *pic = r.preview();
    QVERIFY(pic->isVisible());
    QCOMPARE(r.left(), 60);
    QCOMPARE(r.top(), 240);
    int missed = 0;
    QString first;
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x) {
            QWidget *hit = r.win->childAt(input::At(pic, QPoint(x, y)));
            if (hit != pic) {
                if (!missed)
                    first = QString("%1,%2: %3").arg(x).arg(y).arg(hit ? hit->objectName() : QString("nothing"));
                ++missed;
            }
        }
    QVERIFY2(missed == 0, qPrintable(QString("%1 of %2 points miss the preview, first %3")
                                         .arg(missed).arg(pic->width() * pic->height()).arg(first)));
}

// A drag as the pointer gives it: press at the centre of the current
// preview, move, release, all at window coordinates.
void TestLogoPosition::realMouseDrag_data()
{
    QTest::addColumn<int>("startH");
    QTest::addColumn<int>("startV");
    QTest::newRow("from 0 %/0 %") << 0 << 0;
    QTest::newRow("from 50 %/50 %") << 50 << 50;
}

void TestLogoPosition::realMouseDrag()
{
    QFETCH(int, startH);
    QFETCH(int, startV);
    Rig r;
    r.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.win.get()));
    r.w().txtHPOS->setText(QString::number(startH));
    r.pos().txtHPOS_Click();
    r.w().txtVPOS->setText(QString::number(startV));
    r.pos().txtVPOS_Click();
    r.port.clearRecord();
    QLabel *pic = r.preview();
    const QPoint centre(pic->width() / 2, pic->height() / 2);
    const QPoint startPos = pic->pos();
    const QPoint grab = input::At(pic, centre);
    QWindow *window = r.win->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, grab);
    QVERIFY(r.pos().Dragging);
    r.ticks(3);
    const QPoint by(30, 20);
    QTest::mouseMove(window, grab + by);
    // The grab point stays under the pointer (to the pixel the twips allow).
    QVERIFY2((pic->pos() - (startPos + by)).manhattanLength() <= 2,
             qPrintable(QString("%1,%2").arg(pic->x()).arg(pic->y())));
    const QList<QByteArray> sent = r.positions();
    QCOMPARE(sent.size(), 2);
    const int h = position::PercentFromLeft(r.left());
    const int v = position::PercentFromTop(r.top());
    QVERIFY(h > startH && v > startV);
    QCOMPARE(r.w().txtHPOS->text(), QString::number(h));
    QCOMPARE(r.w().txtVPOS->text(), QString::number(v));
    QCOMPARE(sent.at(0), "AVP" + position::HexParameter(position::VerticalUnitValueLimited(v, position::Standard::Ntsc)) + "    ");
    QCOMPARE(sent.at(1), "AHP" + position::HexParameter(position::HorizontalUnitValueLimited(h, position::Standard::Ntsc)) + "    ");
    QTest::mouseRelease(window, Qt::LeftButton, {}, grab + by);
    QVERIFY(!r.pos().Dragging);
}

namespace {

// What the unit says at each poll: slot 1, H 128 (50 %), V 64 (25 %).
const QByteArray kStatus = "Logo1,50,90,40,128,64,0,0,\r";

struct Shown : Rig {
    Shown()
    {
        QVERIFY(show());
        poll();
        port.clearRecord();
    }
    void poll() { win->replies().ProcessData(kStatus); }
    QWindow *window() { return win->windowHandle(); }
    // One key down, a poll, the key up, a poll: the unit keeps reporting
    // while the operator types.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyPress(window(), k, mods);
        poll();
        QTest::keyRelease(window(), k, mods);
        poll();
    }
};

} // namespace

// The unit's status line does not write into a box the operator is typing
// in: clicking into V, Ctrl+A, 5, 0 sends the values for 5 % and 50 %, with
// polls between every key. A box without the focus follows the unit, and is
// written only when its text changes.
void TestLogoPosition::typingKeepsWhatTheOperatorTypes()
{
    Shown r;
    QLineEdit *v = r.w().txtVPOS;
    QLineEdit *h = r.w().txtHPOS;
    // A first start leaves the focus out of both boxes.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus != v && focus != h);
    QCOMPARE(v->text(), QString("25"));
    QCOMPARE(h->text(), QString("50"));

    input::Click(v);
    QVERIFY(v->hasFocus());
    r.poll();
    QTest::keyPress(r.window(), Qt::Key_Control, Qt::ControlModifier);
    r.poll();
    r.key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(r.window(), Qt::Key_Control);
    r.poll();
    QCOMPARE(v->selectedText(), QString("25"));
    r.port.clearRecord();
    r.key(Qt::Key_5);
    QCOMPARE(r.port.sent(), QByteArray("AVP07    "));
    QCOMPARE(v->text(), QString("5"));
    r.key(Qt::Key_0);
    QCOMPARE(r.port.sent(), QByteArray("AVP07    AVP1E    "));
    QCOMPARE(v->text(), QString("50"));

    // A box without the focus keeps its selection through a poll that
    // reports what it shows, and follows the unit when it says otherwise.
    h->setSelection(0, 2);
    r.poll();
    QCOMPARE(h->selectedText(), QString("50"));
    QTest::keyPress(r.window(), Qt::Key_Tab);
    QTest::keyRelease(r.window(), Qt::Key_Tab);
    QVERIFY(!v->hasFocus());
    r.poll();
    QCOMPARE(v->text(), QString("25"));
}

// With a box holding the focus, the Return or Escape that closes a message
// box, the prompt or a file dialog, and a menu opened by its accelerator
// and closed, reach the box only as releases: nothing goes out.
void TestLogoPosition::releaseWithoutPressSendsNothing_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("Return closes a message box") << "message";
    QTest::newRow("Return answers the prompt") << "prompt";
    QTest::newRow("Escape closes a file dialog") << "file";
    QTest::newRow("Alt+F opens the File menu, Escape closes it") << "menu";
}

void TestLogoPosition::releaseWithoutPressSendsNothing()
{
    QFETCH(QString, what);
    Shown r;
    QLineEdit *v = r.w().txtVPOS;
    input::Click(v);
    QVERIFY2(v->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("none")));
    r.port.clearRecord();

    WindowDialogs real(r.win.get());
    bool closed = false;
    // The release must reach the box for the test to mean anything.
    struct Releases : QObject {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            seen += e->type() == QEvent::KeyRelease;
            return false;
        }
    } releases;
    v->installEventFilter(&releases);
    // The key goes down in the modal window, which closes on it; it comes
    // up in the main window, whose focus is in the box again.
    auto answerWith = [&](Qt::Key key) {
        QTimer::singleShot(0, [&, key] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyPress(target->window()->windowHandle(), key);
            closed = !modal->isVisible();
            r.poll();
            QTest::keyRelease(r.window(), key);
        });
    };
    if (what == "message") {
        answerWith(Qt::Key_Return);
        real.message("Note!", "The logo was saved.", QMessageBox::Ok, QMessageBox::NoIcon);
    } else if (what == "prompt") {
        answerWith(Qt::Key_Return);
        r.state.DialogQuestion = "Enter the unit ID";
        real.EnterData(r.state);
        QCOMPARE(r.state.DialogAnswer, QString("Hello"));
    } else if (what == "file") {
        answerWith(Qt::Key_Escape);
        QCOMPARE(real.openFile("Open Logo File", QDir::tempPath(), "Bitmaps (*.bmp)"), QString());
    } else {
        QTest::keyPress(r.window(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(r.window(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget *menu = QApplication::activePopupWidget();
        QTest::keyRelease(menu->windowHandle(), Qt::Key_F, Qt::AltModifier);
        QTest::keyRelease(menu->windowHandle(), Qt::Key_Alt);
        QTest::keyPress(menu->windowHandle(), Qt::Key_Escape);
        closed = !menu->isVisible();
        r.poll();
        QTest::keyRelease(r.window(), Qt::Key_Escape);
        // The menu bar keeps the keyboard until a second Escape gives it
        // back to the box; that key comes up in the box too.
        if (!v->hasFocus()) {
            QTest::keyPress(r.window(), Qt::Key_Escape);
            QVERIFY(v->hasFocus());
            r.poll();
            QTest::keyRelease(r.window(), Qt::Key_Escape);
        }
    }
    QVERIFY(closed);
    QVERIFY(releases.seen >= 1);
    r.poll();
    QCOMPARE(r.port.sent(), QByteArray());
    r.win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.win.get()));
    QVERIFY(v->hasFocus());
    // Typing in the box still sends.
    r.key(Qt::Key_End);
    QCOMPARE(r.port.sent(), QByteArray("AVP11    "));
}

QTEST_MAIN(TestLogoPosition)
#include "tst_logoposition.moc"
