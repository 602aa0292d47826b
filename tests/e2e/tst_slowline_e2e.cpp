// An HD logo send to a unit whose line takes 920 bytes a second, 4% slower
// than the 960 the program counts on: a picture large enough that the last
// bytes reach the unit about 12 s after the program's estimate still ends
// with the unit's word, "downloaded and saved", and no warning. (About five
// minutes on the line.)
#include "logosendrig.h"

#include "core/errorpanel.h"

#include <QAction>
#include <QtTest>

using namespace e2e;

class TestSlowLineE2E : public QObject
{
    Q_OBJECT
public:
    TestSlowLineE2E()
    {
        // Five minutes on the line: more than Qt Test's watchdog allows one
        // function by default.
        if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", "560000");
    }

private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void largeLogoOnASlowerLine();
};

void TestSlowLineE2E::largeLogoOnASlowerLine()
{
    UnitSimProcess sim({.model = "hd", .com = 15, .pace = true, .paceRate = 920});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 10000));

    // 512 x 256 at 24 bits: 262,178 bytes, 273 s at 960 bytes a second and
    // 285 s at 920.
    TestPicture picture{512, 256, 24, {}, {}};
    for (int i = 0; i < 512 * 256; ++i)
        picture.values << uint32_t(((i * 41) & 0xFF) << 16 | ((i * 7 + i / 512) & 0xFF) << 8 | ((i * 3 + 11) & 0xFF));
    QVERIFY(p.load(3, picture));
    QVERIFY(Quiesce(p, sim));
    p.window->w.frameError->cmdErrOK_Click();
    const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(picture, {});
    const qsizetype before = sim.received().size();

    p.window->w.mnuDownloadLogotoRam->trigger();
    QVERIFY(!p.state.SuspendTraffic && !p.state.LogoTransferRunning);
    QCOMPARE(p.state.StoreVerdict, 1);
    QVERIFY(sim.received().size() >= before + expected.size());
    QVERIFY(sim.received().mid(before, expected.size()) == expected);
    const QString panel = p.panel();
    QVERIFY2(panel.contains("Image 3 has been downloaded and saved."), qPrintable(panel));
    QVERIFY2(!panel.contains("did not confirm"), qPrintable(panel));
    QVERIFY2(p.window->w.frameError->state().title() == QStringLiteral("Task Done"), qPrintable(panel));
}

QTEST_MAIN(TestSlowLineE2E)
#include "tst_slowline_e2e.moc"
