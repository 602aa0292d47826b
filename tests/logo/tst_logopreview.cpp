// The thumbnail's keyer colours, the three Show options, "&Zoom" and
// "&PaintBrush", on the window's widgets with the real bitmap reader.
#include "storerig.h"

#include "logo/logopreview.h"
#include "logo/previewimage.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// Wraps the store rig with a LogoPreview whose hooks replace file reading, the program finder and
// the detached start, so the tests can see and steer all three.
struct PreviewRig : StoreRig {
    LogoPreview preview{state, w, settings};
    QStringList started;                   // program, then its arguments
    // The finder answers /usr/bin/<name> for these names and an empty string for any other.
    QSet<QString> installed{"pinta"};      // what the program finder finds
    bool startFails = false;
    QString file;

    PreviewRig()
    {
        // Reads go through the rig's store, so a redraw really reads the bitmap again.
        preview.hooks.Read_File = [this](int slot, const QString &path) { return store.Read_File(slot, path); };
        preview.hooks.FindProgram = [this](const QString &name) {
            return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
        // Records the program followed by its arguments, and reports failure only when startFails
        // is set.
        preview.hooks.StartDetached = [this](const QString &program, const QStringList &arguments) {
            started << program << arguments;
            return !startFails;
        };
        // Wires the menu actions, so that trigger() reaches the preview's handlers.
        preview.connectControls();
        setModel(4);
        file = write("logo.bmp", logofix::Sd());
        // Slot 1 must take the fixture logo, because every test starts from this drawn thumbnail.
        if (store.Read_File(1, file) != 0)
            qFatal("the fixture logo was refused");
        // Cleared so that tests see only what is sent after setup.
        sent.clear();
    }

    // The thumbnail is the small picture label of the current logo slot.
    QLabel *thumb() { return w.picPicture2[state.CurrentLogo]; }
    // The colour code drawn at a picture pixel of the thumbnail whose bit
    // is 0 (the logo) and one whose bit is 1.
    quint32 drawnAt(QPoint p)
    {
        const QImage img = thumb()->pixmap().toImage();
        const QColor c = img.pixelColor(p);
        // Packed with blue in the high byte and red in the low byte, the form BoxForeColour and
        // BoxBackColour return, so 0xFF0000 means blue 255.
        return quint32(c.blue()) << 16 | quint32(c.green()) << 8 | quint32(c.red());
    }
    quint32 logoDrawn() { return drawnAt(QPoint(0, 0)); }
    // The rightmost pixel of the first row, the spot the comment above drawnAt gives bit 1.
    quint32 videoDrawn() { return drawnAt(QPoint(thumb()->pixmap().width() - 1, 0)); }
    void setBars(int intensity, int mix)
    {
        w.hscrIntensity->setValue(intensity);
        w.hscrMix->setValue(mix);
    }
};

QString hex(quint32 c)
{
    return QString::number(c, 16);
}

} // namespace

class TestLogoPreview : public QObject
{
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void redrawReadsTheFileAgain();
    void slotWithoutFileKeepsItsDrawing();
    void optionsSaveAndWaitForNextRedraw();
    void fadeOffShowsThumbnail();
    void quietWhileHeldOrSlowScheduler();
    void busyKeepsRecolouringFromNesting();
    void busyClearedWhenReadFails();
    void zoom();
    void paintBrushStartsFirstFoundWithArgumentList();
    void paintBrushConfiguredProgramFirst();
    void paintBrushWithoutCheckedItemGivesNoFile();
    void paintBrushNothingFound();
};

void TestLogoPreview::colours_data()
{
    QTest::addColumn<bool>("showIntensity");
    QTest::addColumn<bool>("showMix");
    QTest::addColumn<int>("intensity");
    QTest::addColumn<int>("mix");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<quint32>("fore");
    QTest::addColumn<quint32>("back");

    // With both options off, the keyer colours are white on 0xFF0000, and Negate swaps them. With
    // Mix on at 0, the logo colour equals the back colour.
    QTest::newRow("both off: white") << false << false << 20 << 30 << false << quint32(0xFFFFFF) << quint32(0xFF0000);
    QTest::newRow("both off, negative") << false << false << 20 << 30 << true << quint32(0xFF0000) << quint32(0xFFFFFF);
    QTest::newRow("50 and 50") << true << true << 50 << 50 << false << quint32(0xBF4040) << quint32(0xFF0000);
    QTest::newRow("mix on at 0: logo gone") << false << true << 99 << 0 << false << quint32(0xFF0000)
                                            << quint32(0xFF0000);
    QTest::newRow("intensity on at 0: black") << true << false << 0 << 40 << false << quint32(0) << quint32(0xFF0000);
}

void TestLogoPreview::colours()
{
    QFETCH(bool, showIntensity);
    QFETCH(bool, showMix);
    QFETCH(int, intensity);
    QFETCH(int, mix);
    QFETCH(bool, negative);
    QFETCH(quint32, fore);
    QFETCH(quint32, back);
    PreviewRig r;
    r.state.PreviewIntensity = showIntensity;
    r.state.PreviewMix = showMix;
    r.setBars(intensity, mix);
    r.w.NEGATE->setChecked(negative);
    r.preview.ShowLogoPreview();
    QCOMPARE(hex(logo::BoxForeColour(r.thumb())), hex(fore));
    QCOMPARE(hex(logo::BoxBackColour(r.thumb())), hex(back));
    QCOMPARE(hex(r.logoDrawn()), hex(fore));
    QCOMPARE(hex(r.videoDrawn()), hex(back));
    // The large preview keeps its own colours.
    QCOMPARE(hex(logo::BoxForeColour(r.w.PicPicture1)), hex(negative ? 0xE00000 : 0xFFFFFF));
    // The busy flag must be released once the redraw returns.
    QVERIFY(!r.preview.PreviewBusy());
}

void TestLogoPreview::redrawReadsTheFileAgain()
{
    PreviewRig r;
    QCOMPARE(r.state.LogoLines, 64);
    const int height = r.thumb()->height();
    // The slot's file is read again: its path is saved again, and a change
    // made to the file meanwhile shows.
    r.settings.save("BMPpath1", "elsewhere");
    r.write("logo.bmp", logofix::Sd(32));
    r.preview.ShowLogoPreview();
    QCOMPARE(r.stored().value("BMPpath1"), r.file);
    QCOMPARE(r.recentList().first(), r.file);
    QCOMPARE(r.state.LogoLines, 32);
    QVERIFY(r.thumb()->height() < height);
    QVERIFY(r.sent.isEmpty()); // the slot is the shown one: nothing is sent
}

void TestLogoPreview::slotWithoutFileKeepsItsDrawing()
{
    PreviewRig r;
    const QImage before = r.thumb()->pixmap().toImage();
    // With no file in slot 1, the redraw still takes the new colours, but it keeps the old pixmap
    // and shows no error.
    r.state.LogoFile[1].clear();
    r.state.PreviewMix = true;
    r.setBars(50, 0);
    r.preview.ShowLogoPreview();
    QVERIFY(!r.errorShown());
    QCOMPARE(hex(logo::BoxForeColour(r.thumb())), hex(0xFF0000)); // the colours are taken
    QCOMPARE(r.thumb()->pixmap().toImage(), before);                // the drawing waits
}

void TestLogoPreview::optionsSaveAndWaitForNextRedraw()
{
    PreviewRig r;
    r.setBars(50, 0);
    r.preview.ShowLogoPreview();
    QCOMPARE(hex(r.logoDrawn()), hex(0xFFFFFF));

    // Triggering Show Mix toggles and saves the option at once, while the drawing changes only on
    // the next ShowLogoPreview.
    r.w.mnuShowMode[1]->trigger(); // "Show &Mix"
    QVERIFY(r.state.PreviewMix);
    QVERIFY(r.w.mnuShowMode[1]->isChecked());
    QCOMPARE(r.stored().value("ShowMix"), QString("True"));
    QCOMPARE(hex(r.logoDrawn()), hex(0xFFFFFF)); // not yet

    // Index 0 toggles Show Intensity. With intensity 50 and mix 0, the next redraw draws the logo
    // in the back colour.
    r.preview.mnuShowMode_Click(0);
    QVERIFY(r.state.PreviewIntensity);
    QCOMPARE(r.stored().value("ShowInt"), QString("True"));
    r.preview.ShowLogoPreview();
    QCOMPARE(hex(r.logoDrawn()), hex(0xFF0000)); // mix 0: the logo is gone

    r.w.mnuShowMode[1]->trigger();
    QVERIFY(!r.state.PreviewMix);
    QVERIFY(!r.w.mnuShowMode[1]->isChecked());
    QCOMPARE(r.stored().value("ShowMix"), QString("False"));
    // An index outside 0..2 changes no option and saves nothing.
    r.preview.mnuShowMode_Click(3); // no such option
    QCOMPARE(r.stored().value("ShowMix"), QString("False"));
}

void TestLogoPreview::fadeOffShowsThumbnail()
{
    PreviewRig r;
    r.thumb()->hide();
    // Index 2 toggles fade. Turning it on leaves a hidden thumbnail hidden, while turning it off
    // shows it.
    r.preview.mnuShowMode_Click(2);
    QVERIFY(r.state.PreviewFade);
    QVERIFY(r.thumb()->isHidden()); // turning it on shows nothing
    QCOMPARE(r.stored().value("ShowFade"), QString("True"));
    r.preview.mnuShowMode_Click(2);
    QVERIFY(!r.state.PreviewFade);
    QVERIFY(!r.thumb()->isHidden());
    QCOMPARE(r.stored().value("ShowFade"), QString("False"));
    QVERIFY(!r.w.mnuShowMode[2]->isChecked());
}

void TestLogoPreview::quietWhileHeldOrSlowScheduler()
{
    PreviewRig r;
    r.state.PreviewMix = true;
    r.setBars(50, 0);
    int reads = 0;
    // A counting hook replaces the real read, so skipped redraws can be detected.
    r.preview.hooks.Read_File = [&](int, const QString &) { return ++reads, 0; };
    const quint32 before = logo::BoxForeColour(r.thumb());

    // Held commands suppress the redraw, and a running scheduler suppresses it while PlatformId is
    // 1. With PlatformId 2, the same running scheduler lets the redraw read and recolour.
    r.state.HoldCommands = true;
    r.preview.ShowLogoPreview();
    r.state.HoldCommands = false;
    r.state.SchedulerRunning = true;
    r.state.PlatformId = 1;
    r.preview.ShowLogoPreview();
    QCOMPARE(reads, 0);
    QCOMPARE(logo::BoxForeColour(r.thumb()), before);

    r.state.PlatformId = 2;
    r.preview.ShowLogoPreview();
    QCOMPARE(reads, 1);
    QCOMPARE(hex(logo::BoxForeColour(r.thumb())), hex(0xFF0000));
}

void TestLogoPreview::busyKeepsRecolouringFromNesting()
{
    PreviewRig r;
    QStringList reads;
    bool busyInside = false;
    // The hook re-enters ShowLogoPreview during the read. The busy flag must be set by then, and
    // the inner call must return without a second read.
    r.preview.hooks.Read_File = [&](int slot, const QString &path) {
        reads << QString("%1 %2").arg(slot).arg(path);
        busyInside = r.preview.PreviewBusy();
        r.preview.ShowLogoPreview(); // as a slot selection inside the read could
        return 0;
    };
    r.preview.ShowLogoPreview();
    QVERIFY(busyInside);
    QCOMPARE(reads, QStringList{QString("1 ") + r.file});
    QVERIFY(!r.preview.PreviewBusy());
}

void TestLogoPreview::busyClearedWhenReadFails()
{
    PreviewRig r;
    bool fail = true;
    int reads = 0;
    // The first read throws. The preview must clear its busy flag and show the exception's text,
    // or the second call would never read again.
    r.preview.hooks.Read_File = [&](int, const QString &) {
        ++reads;
        if (fail)
            throw std::runtime_error("disk gone");
        return 0;
    };
    r.preview.ShowLogoPreview();
    QVERIFY(!r.preview.PreviewBusy());
    QVERIFY(r.errorShown());
    QCOMPARE(r.errorText(), QString("disk gone"));
    fail = false;
    r.preview.ShowLogoPreview(); // recolours again
    QCOMPARE(reads, 2);
}

void TestLogoPreview::zoom()
{
    PreviewRig r;
    QLabel *big = r.w.PicPicture1;
    big->hide();
    r.thumb()->show();
    r.w.lblUpLoadStatus->setText("x");
    // Each trigger swaps the large preview and the thumbnail and clears the status text. When both
    // are hidden, the handler changes neither.
    r.w.mnuZoom->trigger();
    QVERIFY(!big->isHidden());
    QVERIFY(r.w.lblUpLoadStatus->text().isEmpty());
    r.w.mnuZoom->trigger();
    QVERIFY(big->isHidden());
    QVERIFY(!r.thumb()->isHidden());
    // Both hidden: nothing changes.
    r.thumb()->hide();
    r.preview.mnuZoom_Click();
    QVERIFY(big->isHidden());
    QVERIFY(r.thumb()->isHidden());
}

void TestLogoPreview::paintBrushStartsFirstFoundWithArgumentList()
{
    PreviewRig r;
    // With both programs found, pinta is the one started.
    r.installed = {"pinta", "gimp"};
    // A name that a shell would split or run is one argument here.
    const QString odd = r.write("my \"logo\"; rm -rf x.bmp", logofix::Sd());
    r.state.BmpPath[1] = odd;
    r.w.mnuPaintBrush->trigger();
    QCOMPARE(r.started, QStringList({"/usr/bin/pinta", odd}));
    QVERIFY(!r.errorShown());

    // A relative name is made absolute, so it never passes for an option.
    r.started.clear();
    // A name starting with '-' is resolved against the current directory before it is passed.
    r.state.BmpPath[1] = "-x.bmp";
    r.preview.mnuPaintBrush_Click();
    QCOMPARE(r.started, QStringList({"/usr/bin/pinta", QDir::current().absoluteFilePath("-x.bmp")}));
}

void TestLogoPreview::paintBrushConfiguredProgramFirst()
{
    PreviewRig r;
    r.installed = {"pinta", "my paint"};
    // Blanks around the configured name are trimmed, while the inner blank is kept in the lookup.
    r.settings.save(LogoPreview::PaintProgramSetting(), " my paint ");
    r.preview.mnuPaintBrush_Click();
    QCOMPARE(r.started, QStringList({"/usr/bin/my paint", r.file}));
    // A configured program that is missing gives way to the system's own.
    r.started.clear();
    // The configured name is no longer found, so the search falls through to another installed
    // program.
    r.installed = {"kolourpaint"};
    r.preview.mnuPaintBrush_Click();
    QCOMPARE(r.started, QStringList({"/usr/bin/kolourpaint", r.file}));
}

void TestLogoPreview::paintBrushWithoutCheckedItemGivesNoFile()
{
    PreviewRig r;
    // With no logo item checked, the program starts with no file argument, and the status text is
    // still cleared.
    for (QAction *a : r.w.mnuLogoSel)
        if (a)
            a->setChecked(false);
    r.w.lblUpLoadStatus->setText("x");
    r.preview.mnuPaintBrush_Click();
    QCOMPARE(r.started, QStringList{"/usr/bin/pinta"});
    QVERIFY(r.w.lblUpLoadStatus->text().isEmpty());
}

void TestLogoPreview::paintBrushNothingFound()
{
    PreviewRig r;
    // With nothing found, nothing is started, and the error names the PaintProgram setting under
    // the handler's title.
    r.installed.clear();
    r.preview.mnuPaintBrush_Click();
    QVERIFY(r.started.isEmpty());
    QVERIFY(r.errorShown());
    QVERIFY(r.errorText().startsWith("No paint program was found."));
    QVERIFY(r.errorText().contains("PaintProgram"));
    QCOMPARE(r.errorTitle(), QString("mnuPaintBrush_Click"));

    PreviewRig s;
    // A start that reports failure produces an error naming the program, and no other program is
    // tried.
    s.startFails = true;
    s.preview.mnuPaintBrush_Click();
    QCOMPARE(s.started.size(), 2); // tried once, nothing else
    QVERIFY(s.errorText().startsWith("The paint program /usr/bin/pinta could not be started."));
}

QTEST_MAIN(TestLogoPreview)
#include "tst_logopreview.moc"
