#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "mainwin/keyerpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Fixture {
    QTemporaryDir dir;
    SharedState state;
    QMainWindow window;
    MainWidgets w;
    SettingsStore settings{dir.path()};
    std::unique_ptr<KeyerPanel> panel;
    QList<QPair<int, QByteArray>> sent;
    int previews = 0;

    Fixture()
    {
        BuildMainWidgets(&window, w);
        panel = std::make_unique<KeyerPanel>(state, w, settings);
        panel->CmdTree = [this](int sel, QByteArray &p) { sent.append({sel, p}); };
        panel->ShowLogoPreview = [this] { ++previews; };
    }

    void drag(QScrollBar *bar, QList<int> positions)
    {
        bar->setSliderDown(true);
        for (int p : positions)
            bar->setSliderPosition(p);
        bar->setSliderDown(false);
    }
};
} // namespace

class TestKeyerPanel : public QObject
{
    Q_OBJECT
private slots:
    void barRanges();
    void dragSendsEveryScrollAndOnRelease();
    void arrowSendsOnceAndRightIncreases();
    void valueSetByCodeSends();
    void timeBarsSendOnlyOnChange();
    void timeBarsQuietWhileUpdatingFromUnit();
    void takeAndNegative();
    void videoStandard();
    void panelLock();
};

void TestKeyerPanel::barRanges()
{
    Fixture f;
    QCOMPARE(f.w.hscrFade->minimum(), 1);
    QCOMPARE(f.w.hscrFade->maximum(), 100);
    QCOMPARE(f.w.hscrFade->pageStep(), 5);
    QCOMPARE(f.w.hscrFade->value(), 99);
    QCOMPARE(f.w.hscrMix->minimum(), 0);
    QCOMPARE(f.w.hscrMix->maximum(), 99);
    QCOMPARE(f.w.hscrIntensity->maximum(), 99);
    QCOMPARE(f.w.hscrTimeOn->maximum(), 255);
    QCOMPARE(f.w.hscrTimeOn->pageStep(), 4);
    QCOMPARE(f.w.hscrTimeInt->value(), 1);
}

void TestKeyerPanel::dragSendsEveryScrollAndOnRelease()
{
    Fixture f;
    f.drag(f.w.hscrFade, {80, 70, 60});
    QCOMPARE(f.sent.size(), 4);
    for (const auto &s : f.sent)
        QCOMPARE(s.first, 3);
    f.sent.clear();
    f.drag(f.w.hscrMix, {}); // press and release without moving
    QVERIFY(f.sent.isEmpty());
}

void TestKeyerPanel::arrowSendsOnceAndRightIncreases()
{
    Fixture f;
    f.w.hscrMix->setValue(50);
    f.sent.clear();
    QTest::keyClick(f.w.hscrMix, Qt::Key_Right);
    QCOMPARE(f.w.hscrMix->value(), 51);
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(f.sent[0].first, 4);
    QTest::keyClick(f.w.hscrMix, Qt::Key_Left);
    QCOMPARE(f.w.hscrMix->value(), 50);
}

void TestKeyerPanel::valueSetByCodeSends()
{
    Fixture f;
    f.w.hscrIntensity->setValue(10);
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(f.sent[0].first, 5);
}

void TestKeyerPanel::timeBarsSendOnlyOnChange()
{
    Fixture f;
    f.drag(f.w.hscrTimeOn, {50, 100});
    QCOMPARE(f.w.lblOnTime->text(), QString("0:25:00"));
    QCOMPARE(f.sent.size(), 1); // on release only
    QCOMPARE(f.sent[0].first, 13);
    QCOMPARE(f.sent[0].second, QByteArray(1, char(100)));
    f.sent.clear();
    f.w.hscrTimeInt->setValue(255);
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(f.sent[0].first, 14);
    QCOMPARE(f.sent[0].second, QByteArray(1, char(255)));
    QCOMPARE(f.w.lblCycTime->text(), QString("1:28:45"));
}

void TestKeyerPanel::timeBarsQuietWhileUpdatingFromUnit()
{
    Fixture f;
    f.state.UpdatingFromUnit = true;
    f.w.hscrTimeOn->setValue(200);
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.w.lblOnTime->text(), QString("0:50:00"));
}

void TestKeyerPanel::takeAndNegative()
{
    Fixture f;
    f.w.optTAKE->click();
    QCOMPARE(f.sent.value(0).first, 0);
    QCOMPARE(f.sent.value(0).second, QByteArray());
    f.w.NEGATE->setChecked(true);
    f.w.NEGATE->setChecked(false);
    QCOMPARE(f.previews, 2);
    QCOMPARE(f.sent.size(), 1);
}

void TestKeyerPanel::videoStandard()
{
    Fixture f;
    f.w.NTSC_PAL[1]->click();
    QCOMPARE(f.settings.get("NTSC_PAL", "?"), QString(" 1"));
    QCOMPARE(f.sent.value(0).first, 25);
    f.w.NTSC_PAL[0]->setChecked(true); // by code too
    QCOMPARE(f.settings.get("NTSC_PAL", "?"), QString(" 0"));
    QCOMPARE(f.sent.value(1).first, 24);
}

void TestKeyerPanel::panelLock()
{
    Fixture f;
    f.state.CurrentLogo = 2;
    f.w.lblUpLoadStatus->setText("x");
    f.w.mnuPanelLock->trigger();
    QVERIFY(f.state.PanelLocked);
    QVERIFY(f.w.mnuPanelLock->isChecked());
    QCOMPARE(f.settings.get("PanelLock", "?"), QString("True"));
    QCOMPARE(f.w.lblUpLoadStatus->text(), QString());
    for (QWidget *c : std::initializer_list<QWidget *>{f.w.picPicture2[2], f.w.txtVPOS, f.w.txtHPOS, f.w.hscrTimeInt,
                                                       f.w.lblCycTime, f.w.lblOnTime, f.w.hscrTimeOn, f.w.hscrIntensity,
                                                       f.w.hscrMix, f.w.hscrFade, f.w.optTAKE, f.w.NEGATE})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(f.sent.isEmpty());
    f.w.mnuPanelLock->trigger();
    QVERIFY(!f.state.PanelLocked);
    QVERIFY(f.w.hscrFade->isEnabled());
    QCOMPARE(f.settings.get("PanelLock", "?"), QString("False"));
}

QTEST_MAIN(TestKeyerPanel)
#include "tst_keyerpanel.moc"
