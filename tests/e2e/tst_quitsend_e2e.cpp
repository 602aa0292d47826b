// The main window during a paced HD send, used as the operator does: closing
// it asks first and the send goes on while the question is open; Yes stops
// the rows, lets the trailer out and closes; No lets the picture finish
// whole. TAKE and the fade bar touched meanwhile are refused with a note and
// put nothing on the line.
#include "logosendrig.h"

#include "core/colour.h"
#include "core/errorpanel.h"
#include "logo/romexport.h"
#include "mainwin/windowinput.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

using namespace e2e;

namespace {

const QString kRefusedTail = QStringLiteral(" refused: a logo transfer is running. Try again when it has ended.");

// The window shown and the link up, with the picture in slot 1 and the line
// quiet: what the unit receives next is the send.
bool Ready(SendProgram &p, UnitSimProcess &sim, const TestPicture &picture)
{
    if (!p.show())
        return false;
    if (!WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000))
        return false;
    if (!p.load(1, picture) || !Quiesce(p, sim))
        return false;
    p.window->w.frameError->cmdErrOK_Click();
    return true;
}

// The thumb of a scroll bar, in the bar's own coordinates.
QRect Thumb(QScrollBar *bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

} // namespace

class TestQuitSendE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void quitYesStopsTheSendAndCloses();
    void quitNoLetsTheSendFinish();
    void keyerControlsRefusedDuringASend();
    void quitDuringTextExportWritesItFirst();
    void questionLeftOpenPastTheEnd();
};

void TestQuitSendE2E::quitYesStopsTheSendAndCloses()
{
    UnitSimProcess sim({.model = "hd", .com = 13, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    // 256 x 64: 32 KB, about 34 s on the line.
    const TestPicture picture = Picture24(256, 64);
    QVERIFY(Ready(p, sim, picture));
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    const qsizetype before = sim.received().size();
    const qsizetype rowsStart = 11 + 7;
    p.dialogs.holdQuestions = true;

    int phase = 0;
    qsizetype atQuestion = 0, atYes = 0;
    qint64 pendingAtYes = -1, trailerMs = -1;
    int questionsAfterSecondClose = -1;
    QElapsedTimer sinceQuestion, sinceYes;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qsizetype got = sim.received().size() - before;
        if (phase == 0 && got > rowsStart + 4 * 512) {
            // File > Exit, then the window's close request again while the
            // question is open: one question, and the send goes on.
            p.window->w.mnuExit->trigger();
            p.window->close();
            questionsAfterSecondClose = p.dialogs.openQuestions();
            atQuestion = got;
            sinceQuestion.start();
            phase = 1;
        } else if (phase == 1 && sinceQuestion.elapsed() > 1500) {
            atYes = got;
            pendingAtYes = p.port.outputPending();
            sinceYes.start();
            p.dialogs.answerOpen(QMessageBox::Yes);
            phase = 2;
        } else if (phase == 2 && sim.received().mid(before).contains(kHdTrailer)) {
            trailerMs = sinceYes.elapsed();
            phase = 3;
        }
    });
    watch.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    QVERIFY(WaitFor([&] { return phase == 3 && p.window->unloaded(); }, 20000));
    watch.stop();

    QCOMPARE(questionsAfterSecondClose, 1);
    QStringList questions = p.dialogs.asked.filter(QRegularExpression("^Quit\\|"));
    QCOMPARE(questions.size(), 1);
    QVERIFY2(QRegularExpression("^Quit\\|A logo is being sent to the unit: image 1, about \\d+ s to go\\. "
                                "Stop the send and quit\\?$")
                 .match(questions.first())
                 .hasMatch(),
             qPrintable(questions.first()));
    // The question did not hold up the stream.
    QVERIFY2(atYes > atQuestion + 500, qPrintable(QStringLiteral("%1 then %2").arg(atQuestion).arg(atYes)));

    // At the unit: the erase, whole rows up to the stop, then the trailer.
    const CutStream cut = ReadCutStream(sim.received().mid(before), expected, rowsStart, 512);
    QVERIFY2(cut.fault.isEmpty(), qPrintable(cut.fault));
    QVERIFY2(cut.rows < 64, qPrintable(QString::number(cut.rows)));
    // The trailer followed what was already queued at the Yes: no more rows.
    QVERIFY2(trailerMs <= pendingAtYes * 1000 / 960 + 1500,
             qPrintable(QStringLiteral("trailer %1 ms after Yes with %2 bytes queued").arg(trailerMs).arg(pendingAtYes)));
    QVERIFY(!p.window->isVisible());
    QVERIFY(!p.port.isOpen());
}

void TestQuitSendE2E::quitNoLetsTheSendFinish()
{
    UnitSimProcess sim({.model = "hd", .com = 14, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    // 128 x 64: 16 KB, about 17 s on the line.
    const TestPicture picture = Picture24(128, 64);
    QVERIFY(Ready(p, sim, picture));
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    const qsizetype before = sim.received().size();
    p.dialogs.holdQuestions = true;

    // Left open, the question counts down with the send.
    const auto secondsSaid = [&] { return p.dialogs.openText().section("about ", 1).section(' ', 0, 0).toInt(); };
    int phase = 0;
    int firstSaid = 0;
    int laterSaid = 0;
    QElapsedTimer sinceQuestion;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (phase == 0 && sim.received().size() - before > 18 + 4 * 256) {
            p.window->close();
            firstSaid = secondsSaid();
            sinceQuestion.start();
            phase = 1;
        } else if (phase == 1 && sinceQuestion.elapsed() > 2500) {
            laterSaid = secondsSaid();
            p.dialogs.answerOpen(QMessageBox::No);
            phase = 2;
        }
    });
    watch.start();
    p.window->w.mnuDownloadLogotoRam->trigger();
    watch.stop();

    QCOMPARE(phase, 2);
    QCOMPARE(p.dialogs.asked.filter(QRegularExpression("^Quit\\|")).size(), 1);
    QVERIFY2(firstSaid >= 5 && laterSaid >= 1 && laterSaid <= firstSaid - 2,
             qPrintable(QStringLiteral("about %1 s, then %2 s").arg(firstSaid).arg(laterSaid)));
    QVERIFY(sim.waitForReceived(before + expected.size(), 5000));
    QVERIFY(sim.received().mid(before, expected.size()) == expected);
    QVERIFY2(p.panel().contains("Image 1 has been downloaded and saved."), qPrintable(p.panel()));
    QVERIFY(!p.window->unloaded());
    QVERIFY(p.window->isVisible());
    QVERIFY(p.port.isOpen());
}

void TestQuitSendE2E::keyerControlsRefusedDuringASend()
{
    UnitSimProcess sim({.model = "hd", .com = 15, .pace = true});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    // 128 x 32: 8 KB, about 9 s on the line.
    const TestPicture picture = Picture24(128, 32);
    QVERIFY(Ready(p, sim, picture));
    MainWidgets &w = p.window->w;
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    const qsizetype before = sim.received().size();

    const quint32 take = colour::backColour(w.optTAKE);
    const int fade = w.hscrFade->value();
    const QString fadeLabel = w.lblFade->text();
    const QString fadeSaved = p.settings.get("Slider-FADE", "?");
    bool done = false;
    QString panelAfterTake, panelAfterFade;
    int fadeWhileHeld = -1;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (done || sim.received().size() - before < 18 + 4 * 256)
            return;
        done = true;
        input::Click(w.optTAKE);
        panelAfterTake = p.panel();
        // The fade thumb dragged to the left and let go.
        const QPoint from = Thumb(w.hscrFade).center();
        input::Press(w.hscrFade, from);
        for (int dx = 5; dx <= 40; dx += 5)
            input::Move(w.hscrFade, from - QPoint(dx, 0));
        QCoreApplication::processEvents();
        fadeWhileHeld = w.hscrFade->value();
        input::Release(w.hscrFade, from - QPoint(40, 0));
        QCoreApplication::processEvents();
        panelAfterFade = p.panel();
    });
    watch.start();
    w.mnuDownloadLogotoRam->trigger();
    watch.stop();

    QVERIFY(done);
    QVERIFY2(panelAfterTake.contains("TAKE" + kRefusedTail), qPrintable(panelAfterTake));
    // Both refusals of the send in one line.
    QVERIFY2(panelAfterFade.contains("Refused while a logo transfer is running: TAKE, Fade Speed. Try again when it "
                                     "has ended."),
             qPrintable(panelAfterFade));
    QCOMPARE(colour::backColour(w.optTAKE), take);
    QCOMPARE(fadeWhileHeld, fade);
    QCOMPARE(w.hscrFade->value(), fade);
    QCOMPARE(w.hscrFade->sliderPosition(), fade);
    QCOMPARE(w.lblFade->text(), fadeLabel);
    QCOMPARE(p.settings.get("Slider-FADE", "?"), fadeSaved);
    // Nothing of them on the line: the stream is whole and alone, and the
    // picture was stored.
    QVERIFY(sim.waitForReceived(before + expected.size(), 5000));
    QVERIFY(sim.received().mid(before, expected.size()) == expected);
    QVERIFY2(p.panel().contains("Image 1 has been downloaded and saved."), qPrintable(p.panel()));
}

// The text export sends nothing: the question says so, and Yes lets the
// file be written whole before the window closes.
void TestQuitSendE2E::quitDuringTextExportWritesItFirst()
{
    UnitSimProcess sim({.model = "hd", .com = 16});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(Ready(p, sim, Picture24(64, 16)));
    QTemporaryDir out;
    p.window->romExport().folder = out.path();
    p.dialogs.holdQuestions = true;

    // The close comes while the picture is encoded for the file.
    int asked = -1;
    bool visibleAfterYes = false;
    p.transfer->setPump([&] {
        if (asked < 0) {
            p.window->close();
            asked = p.dialogs.openQuestions();
            p.dialogs.answerOpen(QMessageBox::Yes);
            visibleAfterYes = p.window->isVisible();
        }
        QCoreApplication::processEvents();
    });
    p.window->romExport().mnuXilinxLogo_Click();
    QVERIFY(WaitFor([&] { return p.window->unloaded(); }, 10000));

    QCOMPARE(asked, 1);
    const QStringList questions = p.dialogs.asked.filter(QRegularExpression("^Quit\\|"));
    QCOMPARE(questions, QStringList{"Quit|The text file of image 1 is being written; nothing is sent to the unit. "
                                    "Quit when it is written?"});
    QVERIFY(visibleAfterYes);
    QFile file(out.filePath("slot1.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QCOMPARE(text.count("BOXROM.INIT_"), 8); // 16 rows, two to a line
    QVERIFY(text.endsWith(" ;\r\n"));
    QVERIFY(!p.window->isVisible());
}

// The quit question left open while the send ends: it says that the send
// has ended (the panel says how), and Yes then quits.
void TestQuitSendE2E::questionLeftOpenPastTheEnd()
{
    UnitSimProcess sim({.model = "hd", .com = 12});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(Ready(p, sim, Picture24(64, 16)));
    p.dialogs.holdQuestions = true;
    int asked = -1;
    p.transfer->setPump([&] {
        if (asked < 0) {
            p.window->close();
            asked = p.dialogs.openQuestions();
        }
        QCoreApplication::processEvents();
    });
    p.window->w.mnuDownloadLogotoRam->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(WaitFor([&] { return !p.state.LogoTransferRunning; }, 10000));
    QCOMPARE(p.dialogs.openText(), QString("The send of image 1 has ended. Quit?"));
    QVERIFY2(WaitFor([&] { return p.panel().contains("Image 1 has been downloaded and saved."); }, 5000),
             qPrintable(p.panel()));
    QVERIFY(p.window->isVisible());
    p.dialogs.answerOpen(QMessageBox::Yes);
    QVERIFY(WaitFor([&] { return p.window->unloaded(); }, 5000));
}

QTEST_MAIN(TestQuitSendE2E)
#include "tst_quitsend_e2e.moc"
