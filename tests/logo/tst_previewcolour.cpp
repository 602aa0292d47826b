/*
 * Checks the colour the logo takes in the previews: LogoColour for an intensity and a mix
 * percentage, and ThumbnailColours for the thumbnail's fore and back colours under their show
 * flags and the negative setting. Colours are 0x00BBGGRR, so 0xFF0000 is the blue video. The
 * expected values fit a grey logo, at intensity percent of 255, laid over the video by mix
 * percent. In the thumbnail a flag that is off counts as 100 whatever its value, and negative
 * swaps fore and back.
 */
#include "logo/previewcolour.h"

#include <QtTest>

class TestPreviewColour : public QObject
{
    Q_OBJECT
private slots:
    void logoColour_data();
    void logoColour();
    void thumbnail_data();
    void thumbnail();
};

void TestPreviewColour::logoColour_data()
{
    QTest::addColumn<int>("intensity");
    QTest::addColumn<int>("mix");
    QTest::addColumn<quint32>("colour");

    QTest::newRow("full") << 100 << 100 << quint32(0xFFFFFF);
    // Grey is 127.5; blue 0.5 × 127.5 + 0.5 × 255 = 191.25 gives 0xBF, and green and red 0.5 ×
    // 127.5 = 63.75 give 0x40.
    QTest::newRow("half and half") << 50 << 50 << quint32(0xBF4040);
    QTest::newRow("no mix: the video") << 100 << 0 << quint32(0xFF0000);
    // With mix 0 the intensity has no effect and only the video shows.
    QTest::newRow("no mix at any intensity") << 37 << 0 << quint32(0xFF0000);
    QTest::newRow("black logo") << 0 << 100 << quint32(0x000000);
    QTest::newRow("bars' top") << 99 << 99 << quint32(0xFCFAFA); // g 249.93, b 252.48
    // Values whose double and single precision round differently: the
    // single precision one counts.
    QTest::newRow("b 76.5 as single") << 0 << 70 << quint32(0x4C0000);
    // 0.1 × 255 is 25.5 and becomes 26 (0x1A), while the row above takes 0.3 × 255 = 76.5 down to
    // 76 (0x4C).
    QTest::newRow("b 25.5 as single") << 0 << 90 << quint32(0x1A0000);
    QTest::newRow("g 76.5 as single") << 40 << 75 << quint32(0x8C4C4C);
    // Grey 191.25 at mix 0.4 gives green 76.5, which becomes 76, and blue 76.5 + 153 = 229.5,
    // which becomes 230 (0xE6).
    QTest::newRow("g 76.5, b 229.5") << 75 << 40 << quint32(0xE64C4C);
}

void TestPreviewColour::logoColour()
{
    QFETCH(int, intensity);
    QFETCH(int, mix);
    QFETCH(quint32, colour);
    // Comparing hex strings makes a failure print both colours readably.
    QCOMPARE(QString::number(logo::LogoColour(intensity, mix), 16), QString::number(colour, 16));
}

void TestPreviewColour::thumbnail_data()
{
    QTest::addColumn<bool>("showIntensity");
    QTest::addColumn<int>("intensity");
    QTest::addColumn<bool>("showMix");
    QTest::addColumn<int>("mix");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<quint32>("fore");
    QTest::addColumn<quint32>("back");

    QTest::newRow("both off: white on blue") << false << 0 << false << 0 << false << quint32(0xFFFFFF)
                                             << quint32(0xFF0000);
    QTest::newRow("both off, negative") << false << 0 << false << 0 << true << quint32(0xFF0000) << quint32(0xFFFFFF);
    // Mix shown at 0 makes the fore the video colour, so the logo cannot be told from the
    // background.
    QTest::newRow("mix on at 0: logo gone") << false << 0 << true << 0 << false << quint32(0xFF0000)
                                            << quint32(0xFF0000);
    // Mix is off, so its 60 is ignored and counts as full: the logo shows at intensity 0, black.
    QTest::newRow("intensity on at 0, mix off: black") << true << 0 << false << 60 << false << quint32(0x000000)
                                                       << quint32(0xFF0000);
    QTest::newRow("both on at 50") << true << 50 << true << 50 << false << quint32(0xBF4040) << quint32(0xFF0000);
    // Negative only swaps the pair that the non-negative row above produces.
    QTest::newRow("both on at 50, negative") << true << 50 << true << 50 << true << quint32(0xFF0000)
                                             << quint32(0xBF4040);
}

void TestPreviewColour::thumbnail()
{
    QFETCH(bool, showIntensity);
    QFETCH(int, intensity);
    QFETCH(bool, showMix);
    QFETCH(int, mix);
    QFETCH(bool, negative);
    QFETCH(quint32, fore);
    QFETCH(quint32, back);
    const logo::PreviewColours c = logo::ThumbnailColours(showIntensity, intensity, showMix, mix, negative);
    QCOMPARE(QString::number(c.fore, 16), QString::number(fore, 16));
    QCOMPARE(QString::number(c.back, 16), QString::number(back, 16));
}

QTEST_GUILESS_MAIN(TestPreviewColour)
#include "tst_previewcolour.moc"
