// Logo sends from the main window to the unit simulator: the bytes the unit
// received, exactly, against the stream worked out in the test from the
// encoding rules; the key colours set through their menus on the way.
#include "logosendrig.h"

#include "core/colour.h"
#include "core/errorpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace e2e;

namespace {

TestPicture Picture24()
{
    // 6 x 4: white, black (the key), greys, saturated colours, a dark blue
    // whose chroma is limited.
    TestPicture p{6, 4, 24, {}, {}};
    p.values = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080,
                0x000000, 0x000000, 0x102030, 0xF0E0D0, 0x7F7F7F, 0x000010,
                0x123456, 0x654321, 0xABCDEF, 0xFEDCBA, 0x0A0B0C, 0xC0FFEE,
                0x00FFFF, 0xFF00FF, 0xFFFF00, 0x010101, 0x000000, 0xFFFFFE};
    return p;
}

TestPicture Picture4()
{
    // 6 x 3, a palette of 5; entry 2 is the key colour 16,16,16.
    TestPicture p{6, 3, 4, {{255, 255, 255}, {200, 30, 40}, {16, 16, 16}, {0, 0, 0}, {20, 180, 90}}, {}};
    p.values = {0, 1, 2, 3, 4, 0,
                2, 2, 1, 4, 3, 1,
                4, 3, 2, 1, 0, 2};
    return p;
}

TestPicture Picture8()
{
    // 6 x 3 (rows padded to 8 bytes in the file), a palette of 7.
    TestPicture p{6, 3, 8, {{0, 0, 0}, {255, 255, 255}, {16, 16, 16}, {90, 60, 30}, {1, 2, 3},
                            {250, 128, 5}, {33, 66, 99}}, {}};
    p.values = {0, 1, 2, 3, 4, 5,
                6, 2, 2, 0, 1, 6,
                5, 4, 3, 2, 1, 0};
    return p;
}

TestPicture Picture1()
{
    // 18 x 2: rows of three bytes in the file.
    TestPicture p{18, 2, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int i = 0; i < 36; ++i)
        p.values << uint32_t((i * 5 / 3) & 1);
    return p;
}

TestPicture PictureSd()
{
    TestPicture p{256, 64, 1, {{0, 0, 0}, {255, 255, 255}}, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            p.values << uint32_t(((x * 3 + y * 7) / 5 + (x ^ y)) & 1);
    return p;
}

} // namespace

class TestLogoSendE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); }
    void hdSendsByDepth();
    void sdSends();
};

void TestLogoSendE2E::hdSendsByDepth()
{
    UnitSimProcess sim({.model = "hd", .com = 7});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 5");
    QVERIFY(WaitFor([&] { return p.state.LinkReady && p.window->w.mnuDownloadLogotoRam->isEnabled(); }, 8000));

    struct Case {
        const char *name;
        TestPicture picture;
        QString keyAnswer;   // through the Color Key menu ("" keeps the key)
        QString oneBitAnswer;
        Keys keys;
    };
    const QList<Case> cases{
        {"24 bits, key 0", Picture24(), "0", "", {0, 0, 0, 0, 0, 0}},
        {"4 bits, short palette, key 16", Picture4(), "16", "", {16, 16, 16, 0, 0, 0}},
        {"8 bits, short palette, key 16", Picture8(), "", "", {16, 16, 16, 0, 0, 0}},
        {"1 bit in 10,20,30", Picture1(), "", "10 , 20 , 30", {16, 16, 16, 10, 20, 30}},
    };
    int slot = 1;
    for (const Case &c : cases) {
        if (!c.keyAnswer.isEmpty()) {
            p.dialogs.answers << c.keyAnswer;
            p.window->w.mnu_Transparent->trigger();
        }
        if (!c.oneBitAnswer.isEmpty()) {
            p.dialogs.answers << c.oneBitAnswer;
            p.window->w.mnu_set_1bit_color->trigger();
        }
        QVERIFY2(p.load(slot, c.picture), c.name);
        QVERIFY(Quiesce(p, sim));
        p.window->w.frameError->cmdErrOK_Click();
        const qsizetype before = sim.received().size();
        const QByteArray expected = QByteArray("    KZE    ") + ExpectedHdStream(c.picture, c.keys);

        p.window->w.mnuDownloadLogotoRam->trigger();
        QVERIFY2(!p.state.SuspendTraffic && !p.state.LogoTransferRunning, c.name);
        QVERIFY2(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 10000), c.name);
        QVERIFY2(WaitFor([&] { return p.panel().contains("has been downloaded and saved."); }, 5000),
                 qPrintable(QString(c.name) + ": " + p.panel()));
        const QByteArray got = sim.received().mid(before, expected.size());
        if (got != expected)
            qWarning("%s\n got %s\nwant %s", c.name, got.toHex(' ').constData(), expected.toHex(' ').constData());
        QVERIFY2(got == expected, c.name);
        QVERIFY2(!p.panel().contains("transfer error"), c.name);
        slot = slot % 4 + 1;
    }
    QCOMPARE(p.settings.get("glColor_1_Key", "?"), QString(" 16"));
    QCOMPARE(p.settings.get("one_bit_GR", "?"), QString(" 20"));
}

void TestLogoSendE2E::sdSends()
{
    UnitSimProcess sim({.model = "4", .com = 8});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SendProgram p(sim, " 4");
    QVERIFY(WaitFor([&] { return p.state.LinkReady; }, 8000));
    QVERIFY(!p.state.HDUnit);
    MainWidgets &w = p.window->w;
    const TestPicture picture = PictureSd();
    // Slot 2 first, so that loading slot 1 makes it current again and the
    // unit is told.
    QVERIFY(p.load(2, picture));
    const qsizetype beforeLoad = sim.received().size();
    QVERIFY(p.load(1, picture));
    QVERIFY(WaitFor([&] { return sim.received().mid(beforeLoad).contains("AJ01    "); }, 3000));
    QCOMPARE(p.state.CurrentLogo, 1);
    QVERIFY(!w.picPicture2[1]->pixmap().isNull());
    QVERIFY(w.mnuRecentFile[0]->isVisible());
    QCOMPARE(p.settings.get("FileSelect1", ""), p.config.filePath("slot1.bmp"));
    QCOMPARE(p.settings.get("FileSelect2", ""), p.config.filePath("slot2.bmp"));

    // The fade bar at 100 goes to the unit first; the status request of the
    // send brings it back.
    w.hscrFade->setValue(50);
    w.hscrFade->setValue(100);
    QVERIFY(WaitFor([&] { return sim.statusValue("fade") == "0"; }, 5000));

    struct Case {
        const char *name;
        bool takeOn;
        bool negative;
    };
    for (const Case &c : {Case{"TAKE on", true, false}, Case{"TAKE off, Negative", false, true}}) {
        if ((sim.statusValue("take") == "1") != c.takeOn) {
            w.optTAKE->click();
            QVERIFY(WaitFor([&] { return (sim.statusValue("take") == "1") == c.takeOn; }, 5000));
        }
        w.NEGATE->setChecked(c.negative);
        QVERIFY(Quiesce(p, sim));
        const qsizetype before = sim.received().size();
        const QByteArray expected = ExpectedSdStream(picture, c.negative, c.takeOn, 100);

        p.transfer->PicToTQ(); // the diagnostics "Send Logo"
        QVERIFY2(!p.state.SuspendTraffic && !p.state.LogoTransferRunning, c.name);
        QVERIFY2(WaitFor([&] { return sim.received().size() >= before + expected.size(); }, 10000), c.name);
        const QByteArray got = sim.received().mid(before, expected.size());
        QVERIFY2(got == expected, c.name);
        // The unit took the field and is back to TAKE as it was, fade 100.
        QVERIFY(WaitFor([&] { return sim.statusValue("transfer") == "none"; }, 3000));
        QCOMPARE(sim.statusValue("take"), QByteArray(c.takeOn ? "1" : "0"));
        QCOMPARE(sim.statusValue("fade"), QByteArray("0"));
    }
}

QTEST_MAIN(TestLogoSendE2E)
#include "tst_logosend_e2e.moc"
