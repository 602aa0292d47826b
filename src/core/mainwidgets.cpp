/*
 * Builds every widget of the main window into a MainWidgets record and sizes the window from the
 * menu bar and a stored height in twips. BuildMainWidgets creates the menus, then a fixed-size
 * client widget inside a scrolling view, then the picture frame, control panel, logo selection,
 * status labels and error panel on that client, placing each by twips or by design units.
 * SetWindowHeightTwips keeps the requested height as a window property and fits the client to it
 * and to the menu bar's width; MenuBarWatcher calls it again whenever the bar's titles change.
 * Every twips value is scaled by FontScale, which measures the application font once and keeps the
 * result for the life of the process. BuildMainWidgets must run first, since the sizing functions
 * read w.window, w.client and w.clientView.
 */
#include "mainwidgets.h"

#include "colour.h"
#include "errorpanel.h"
#include "screenfit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

// The measured scale, kept for the life of the process (the font the
// windows are built with does not change under them). 0: not measured yet.
double &fontScaleSlot()
{
    // FontScale treats any value of 0 or below as not measured yet, so SetFontScale(0) makes the
    // next FontScale call measure again.
    static double scale = 0;
    return scale;
}

// Keeps the window as wide as the menu bar needs whenever a title is shown
// or hidden (the layouts and the Diagnostic Tools item do both).
class MenuBarWatcher : public QObject
{
public:
    // Keeps a reference to the widget record, so that record must outlive this watcher; the window
    // is its parent.
    MenuBarWatcher(MainWidgets &w, QObject *parent) : QObject(parent), w_(w) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only titles being changed (shown, hidden, renamed), added or removed on the bar lead to
        // a resize; every other event passes untouched.
        switch (event->type()) {
        case QEvent::ActionChanged:
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
            // pending_ folds a burst into one resize: a layout that hides three titles sends three
            // ActionChanged events before the event loop returns, but only one call is queued.
            if (!pending_) {
                pending_ = true;
                // Queued, so the bar has taken in all the changes before its size hint is read.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        pending_ = false;
                        // Reapplies the last stored height, which makes SetWindowHeightTwips work
                        // out the width again from the bar's new size hint.
                        SetWindowHeightTwips(w_, WindowHeightTwips(w_));
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        // Never swallows the event: the menu bar still handles it itself.
        return QObject::eventFilter(watched, event);
    }

private:
    MainWidgets &w_;
    bool pending_ = false;
};

// Names the object and returns the same pointer, so a widget can be created, named and stored in
// one expression.
template <typename T>
T *named(T *obj, const QString &name)
{
    obj->setObjectName(name);
    return obj;
}

QString indexed(const char *name, int i)
{
    // indexed("optLOGO", 3) gives "optLOGO_3".
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y, int wdt, int h)
{
    auto *l = named(new QLabel(text, parent), name);
    // Plain text, so a message holding "<" or "&" is shown as written and not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(dpx(x), dpx(y), dpx(wdt), dpx(h));
    return l;
}

// The same with its place in twips.
QLabel *labelTw(QWidget *parent, const QString &name, const QString &text, int x, int y, int wdt, int h)
{
    // Built through label with an empty place, which is then replaced by one given in twips.
    QLabel *l = label(parent, name, text, 0, 0, 0, 0);
    l->setGeometry(twips(x), twips(y), twips(wdt), twips(h));
    return l;
}

QScrollBar *bar(QWidget *parent, const QString &name, int min, int max, int page, int value, int x, int y, int wdt)
{
    auto *b = named(new QScrollBar(Qt::Horizontal, parent), name);
    // The range is set before the value: QScrollBar clamps the value to its current range, so a
    // value set first could be cut back, e.g. to 99 under the default 0 to 99 range.
    b->setRange(min, max);
    b->setPageStep(page);
    b->setSingleStep(1);
    b->setValue(value);
    b->setGeometry(dpx(x), dpx(y), dpx(wdt), dpx(16));
    return b;
}

// Visible and enabled unless the caller says otherwise.
QAction *item(QMenu *menu, const QString &name, const QString &caption, bool visible = true, bool enabled = true)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setVisible(visible);
    a->setEnabled(enabled);
    return a;
}

QAction *separator(QMenu *menu, const QString &name, bool visible = true)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(name);
    a->setVisible(visible);
    return a;
}

QMenu *topMenu(QMenuBar *bar, const QString &name, const QString &caption)
{
    QMenu *m = bar->addMenu(caption);
    m->setObjectName(name);
    // The title in the bar carries the same name as its menu.
    m->menuAction()->setObjectName(name);
    return m;
}

void buildMenus(QMainWindow *window, MainWidgets &w)
{
    QMenuBar *mb = window->menuBar();

    w.mnuFile = topMenu(mb, "mnuFile", "&File");
    w.mnuOpenLogoFile = item(w.mnuFile, "mnuOpenLogoFile", "&Open Logo File");
    w.mnu_Erase_QNDL_Logo = item(w.mnuFile, "mnu_Erase_QNDL_Logo", "Erase Selected Logo From QNDL", false, false);
    w.mnuDownloadLogotoRam = item(w.mnuFile, "mnuDownloadLogotoRam", "Send Logo to QNDL");
    w.mnuUpLoadLogo = item(w.mnuFile, "mnuUpLoadLogo", "Get Logo From QNDL");
    separator(w.mnuFile, "junk");
    w.mnuRecentLogoFiles = w.mnuFile->addMenu("Recent Logo files");
    w.mnuRecentLogoFiles->setObjectName("mnuRecentLogoFiles");
    w.mnuRecentLogoFiles->menuAction()->setObjectName("mnuRecentLogoFiles");
    // Eight recent-file slots, 0 to 7, with captions RecentFile0 to RecentFile7 until real names
    // are put in.
    for (int i = 0; i < 8; ++i)
        w.mnuRecentFile[i] = item(w.mnuRecentLogoFiles, indexed("mnuRecentFile", i), QStringLiteral("RecentFile%1").arg(i));
    separator(w.mnuFile, "divider");
    w.mnuExit = item(w.mnuFile, "mnuExit", "E&xit");

    w.mnuCOM = topMenu(mb, "mnuCOM", "&Com Select");
    // Filled from 1 to 12, so slot 0 is not set here; i = 1 gives the caption "COM&A", shown as
    // COMA with A as its shortcut, through "COM&L" for i = 12.
    for (int i = 1; i <= 12; ++i)
        w.mnuCOMsel[i] = item(w.mnuCOM, indexed("mnuCOMsel", i), QStringLiteral("COM&") + QChar('A' + i - 1));

    w.mnucom_Search = topMenu(mb, "mnucom_Search", "Com Search");
    w.mnuCOM_begin = item(w.mnucom_Search, "mnuCOM_begin", "Search for a Comm Port (takes 30 Sec)");

    // Zoom and PaintBrush are actions placed straight on the bar, with no menu under them.
    w.mnuZoom = mb->addAction("&Zoom");
    w.mnuZoom->setObjectName("mnuZoom");
    w.mnuPaintBrush = mb->addAction("&PaintBrush");
    w.mnuPaintBrush->setObjectName("mnuPaintBrush");

    w.mnuLogo = topMenu(mb, "mnuLogo", "&Logo");
    for (int i = 1; i <= 15; ++i) {
        // Only Logo1 to Logo9 get a shortcut: a shortcut is one character, and "&1" on Logo10
        // would repeat the one of Logo1.
        const QString caption = i <= 9 ? QStringLiteral("Logo&%1").arg(i) : QStringLiteral("Logo%1").arg(i);
        w.mnuLogoSel[i] = item(w.mnuLogo, indexed("mnuLogoSel", i), caption);
        w.mnuLogoSel[i]->setCheckable(true);
    }
    const char *showModes[] = {"Show &Intensity", "Show &Mix", "Show &Fade"};
    for (int i = 0; i < 3; ++i) {
        w.mnuShowMode[i] = item(w.mnuLogo, indexed("mnuShowMode", i), showModes[i]);
        w.mnuShowMode[i]->setCheckable(true);
    }
    w.mnu_Transparent = item(w.mnuLogo, "mnu_Transparent", "Color Key R,G,B = (0,0,0)");

    w.mnuSchedule = topMenu(mb, "mnuSchedule", "&Schedule");
    w.mnuScheduleEdit[0] = item(w.mnuSchedule, indexed("mnuScheduleEdit", 0), "Schedule &View");
    w.mnuScheduleEdit[1] = item(w.mnuSchedule, indexed("mnuScheduleEdit", 1), "Schedule &Lock");
    w.mnuScheduleEdit[1]->setCheckable(true);
    w.mnuScheduleOnOff = item(w.mnuSchedule, "mnuScheduleOnOff", "Scheduler O&N/OFF");
    w.mnuScheduleOnOff->setCheckable(true);
    w.mnuPanelLock = item(w.mnuSchedule, "mnuPanelLock", "Control Panel &Lock");
    w.mnuPanelLock->setCheckable(true);
    // mnuSetTQx is indexed by model number, not by position: only slots 0, 1, 3, 4, 5, 7, 15 and
    // 31 are filled, and all eight start hidden and disabled.
    const std::pair<int, const char *> models[] = {{0, "AutoSelect TQ Type"}, {1, "Set as VO-1"},  {3, "Set as TQ-3"},
                                                   {4, "Set as TQ-4 or QNDL"}, {5, "Set as QNDL"}, {7, "Set as TQ-7"},
                                                   {15, "Set as RO-15"},      {31, "Set as ZA-31"}};
    for (const auto &[n, caption] : models) {
        w.mnuSetTQx[n] = item(w.mnuSchedule, indexed("mnuSetTQx", n), caption, false, false);
        w.mnuSetTQx[n]->setCheckable(true);
    }

    w.mnu_QNDL_Setup = topMenu(mb, "mnu_QNDL_Setup", "QNDL setup");
    w.mnu_send_timing_schedule = item(w.mnu_QNDL_Setup, "mnu_send_timing_schedule", "Send Timing Schedule");
    w.mnu_send_time_date = item(w.mnu_QNDL_Setup, "mnu_send_time_date", "Send Time and Date");
    w.mnu_dst_setup = item(w.mnu_QNDL_Setup, "mnu_dst_setup", "Daylight Saving Time Setup");
    w.mnu_set_1bit_color = item(w.mnu_QNDL_Setup, "mnu_set_1bit_color", "Set 1 bit Color");
    w.mnu_GPI_Setup = item(w.mnu_QNDL_Setup, "mnu_GPI_Setup", "GPI Setup");
    w.divider_A = separator(w.mnu_QNDL_Setup, "divider_A", false);
    w.MnuSyncSlider = item(w.mnu_QNDL_Setup, "MnuSyncSlider", "SchedulerTiming trim", false, false);
    w.MnuClockSlider = item(w.mnu_QNDL_Setup, "MnuClockSlider", "QNDL Clock Trimmer", false, false);

    w.mnuDiag = topMenu(mb, "mnuDiag", "Diag");
    w.mnuXilinxLogo = item(w.mnuDiag, "mnuXilinxLogo", "Create image Txt File");
    const char *diag[] = {"Toggle TAKE",   "TAKE OFF",         "TAKE ON",           "Fade Rate",
                          "Mix Level",     "IRE Level",        "Horiz Posn",        "Vert Posn",
                          "Send Logo",     "Save Settings to EEPROM", "Save Logo to EEPROM", "Blink Test",
                          "Change ID Num", "Set Time ON",      "Set Time OFF",      "Wakeup TQ",
                          "Sleep TQ",      "Retreive Settings", "Select Logo",      "Retreive Logo",
                          "Factory Reset", "Set Model #",      "Retreive Copyright", "Show Dialog"};
    // The count must match the 24 captions of diag.
    for (int i = 0; i < 24; ++i)
        w.mnuDiagSub[i] = item(w.mnuDiag, indexed("mnuDiagSub", i), diag[i]);

    w.mnuHelp = topMenu(mb, "mnuHelp", "&Help");
    w.mnuManual = item(w.mnuHelp, "mnuManual", "&User Guide (QNDL-Manual.pdf)");
    w.mnuAbout = item(w.mnuHelp, "mnuAbout", "&About");
    w.mnuTerm = item(w.mnuHelp, "mnuTerm", "Terminal");
    w.mnuCopyright = item(w.mnuHelp, "mnuCopyright", "Qu&indle Copyright");
    w.mnuDiagTools = item(w.mnuHelp, "mnuDiagTools", "&Diagnostic Tools");
    w.mnuDiagTools->setCheckable(true);
}

void buildControlPanel(MainWidgets &w)
{
    // Places in this function are in design units, relative to the control panel.
    QWidget *p = w.CONTROL_PANEL;
    // Integer division: 2085 / 15 = 139.
    const int W = 2085 / 15; // the panel's width in design pixels
    // W - 16 leaves 8 units free at either side of the 139-wide panel.
    w.lblCurrentTime = label(p, "lblCurrentTime", "00:00:00", 8, 16, W - 16, 16);
    w.lblCurrentTime->setAlignment(Qt::AlignCenter);

    label(p, "lblRelativePosition", "Relative Position", 8, 34, W - 16, 14);
    // "H [box] %" and "V [box] %": the letter and the sign either side of each box.
    label(p, "lblH", "H", 8, 50, 12, 20);
    w.txtHPOS = named(new QLineEdit(p), "txtHPOS");
    w.txtHPOS->setGeometry(dpx(20), dpx(50), dpx(26), dpx(20));
    label(p, "lblHPercent", "%", 48, 50, 10, 20);
    label(p, "lblV", "V", 70, 50, 12, 20);
    w.txtVPOS = named(new QLineEdit(p), "txtVPOS");
    w.txtVPOS->setGeometry(dpx(82), dpx(50), dpx(26), dpx(20));
    label(p, "lblVPercent", "%", 110, 50, 10, 20);

    label(p, "lblFadeTitle", "Fade Speed", 8, 76, 80, 14);
    // W - 44 = 95: the number sits at the right end of the title's row, 8 units from the edge.
    w.lblFade = label(p, "lblFade", "000", W - 44, 76, 36, 14);
    w.hscrFade = bar(p, "hscrFade", 1, 100, 5, 99, 8, 91, W - 16);
    label(p, "lblFadeScale", "5s                   .05s", 8, 107, W - 16, 12);

    label(p, "lblMixTitle", "Mix Ratio", 8, 124, 80, 14);
    w.lblRatio = label(p, "lblRatio", "000", W - 44, 124, 36, 14);
    w.hscrMix = bar(p, "hscrMix", 0, 99, 5, 99, 8, 139, W - 16);
    label(p, "lblMixScale", "Trans            Solid", 8, 155, W - 16, 12);

    // Intensity shares its place with the layout-dependent rows below; it is
    // hidden in both layouts.
    w.INTENSITY = label(p, "INTENSITY", "Intensity", 8, 172, 80, 14);
    w.lblIntensity = label(p, "lblIntensity", "000", W - 44, 172, 36, 14);
    w.hscrIntensity = bar(p, "hscrIntensity", 0, 99, 5, 99, 8, 187, W - 16);
    w.Label3 = label(p, "Label3", "Black           White", 8, 203, W - 16, 12);
    // The four intensity widgets are built so their fields are set, then hidden at once.
    for (QWidget *x : {static_cast<QWidget *>(w.INTENSITY), static_cast<QWidget *>(w.lblIntensity),
                       static_cast<QWidget *>(w.hscrIntensity), static_cast<QWidget *>(w.Label3)})
        x->hide();

    // The On Time and Cycle Time rows lie on the same places as QNDL_mode and lblImgSize below
    // (from y 172 and about 206), so both sets are built over each other here.
    w.Label6 = label(p, "Label6", "On Time", 8, 172, 70, 14);
    w.lblOnTime = label(p, "lblOnTime", "0:00:00", W - 60, 172, 52, 14);
    w.hscrTimeOn = bar(p, "hscrTimeOn", 1, 255, 4, 1, 8, 187, W - 16);
    w.Label7 = label(p, "Label7", "Cycle Time", 8, 205, 70, 14);
    w.lblCycTime = label(p, "lblCycTime", "0:00:00", W - 60, 205, 52, 14);
    w.hscrTimeInt = bar(p, "hscrTimeInt", 1, 255, 4, 1, 8, 220, W - 16);

    w.QNDL_mode = label(p, "QNDL_mode", "", 8, 172, W - 16, 33);
    w.QNDL_mode->setWordWrap(true);
    w.lblImgSize = label(p, "lblImgSize", "", 8, 206, W - 16, 34);
    w.lblImgSize->setWordWrap(true);

    label(p, "lblComTitle", "Com", 8, 244, 28, 20);
    w.txtCom = named(new QLineEdit(QStringLiteral("99"), p), "txtCom");
    w.txtCom->setGeometry(dpx(36), dpx(244), dpx(30), dpx(20));
    // The Com box and the TAKE button get their colours from the shared colour table.
    colour::setBackColour(w.txtCom, colour::WindowBack);
    w.NTSC_PAL[0] = named(new QRadioButton(QStringLiteral("NTSC"), p), "NTSC_PAL_0");
    w.NTSC_PAL[0]->setGeometry(dpx(72), dpx(240), dpx(60), dpx(14));
    w.NTSC_PAL[1] = named(new QRadioButton(QStringLiteral("PAL"), p), "NTSC_PAL_1");
    w.NTSC_PAL[1]->setGeometry(dpx(72), dpx(255), dpx(60), dpx(13));
    w.NEGATE = named(new QCheckBox(QStringLiteral("Negative"), p), "NEGATE");
    w.NEGATE->setGeometry(dpx(8), dpx(272), dpx(70), dpx(18));
    w.optTAKE = named(new QPushButton(QStringLiteral("TAKE"), p), "optTAKE");
    w.optTAKE->setGeometry(dpx(80), dpx(269), dpx(52), dpx(23));
    colour::setBackColour(w.optTAKE, colour::ButtonFace);
}

void buildLogoFrame(MainWidgets &w)
{
    QWidget *f = w.LOGO_FRAME;
    // Sixteen previews lie on one place, all hidden; scaled contents stretch a picture to the
    // label's size.
    for (int i = 0; i < 16; ++i) {
        auto *pic = named(new QLabel(f), indexed("picPicture2", i));
        pic->setScaledContents(true);
        pic->setGeometry(twips(60), twips(240), twips(1705), twips(430));
        pic->hide();
        w.picPicture2[i] = pic;
    }
    w.PicPicture1 = named(new QLabel(f), "PicPicture1");
    w.PicPicture1->setScaledContents(true);
    w.PicPicture1->setGeometry(twips(60), twips(240), twips(5655), twips(3375));
    w.PicPicture1->hide();
    w.ProgressBar1 = named(new QProgressBar(f), "ProgressBar1");
    w.ProgressBar1->setRange(0, 100);
    w.ProgressBar1->setGeometry(twips(120), twips(3240), twips(4000), twips(300));
    w.ProgressBar1->hide();
    w.btn_download = named(new QPushButton(QStringLiteral("CANCEL Download"), f), "btn_download");
    w.btn_download->setGeometry(twips(4200), twips(3180), twips(1500), twips(400));
    w.btn_download->hide();
    w.lblDemo = labelTw(f, "lblDemo", "", 120, 240, 3000, 300);
    // It shares the previews' place but must never take the pointer from
    // them: it lies beneath them and lets mouse events through.
    w.lblDemo->setAttribute(Qt::WA_TransparentForMouseEvents);
    w.lblDemo->lower();
}

void buildLogoSelect(MainWidgets &w)
{
    QWidget *f = w.LOGO_SELECT;
    for (int i = 0; i < 16; ++i) {
        // Column of each slot: slot 0 gives 0, slots 1 to 4 give 0 to 3, and from slot 5 on the
        // columns repeat; slot 3, for example, has c = 2 and its button at twips(3120).
        const int c = (i > 0 ? (i - 1) % 4 : 0);
        w.optLOGO[i] = named(new QRadioButton(QString::number(i), f), indexed("optLOGO", i));
        // The place is in twips, the size in design units.
        w.optLOGO[i]->setGeometry(twips(c * 1470 + 180), twips(405), dpx(36), dpx(16));
        w.Shape1[i] = named(new QFrame(f), indexed("Shape1", i));
        w.Shape1[i]->setFrameShape(QFrame::Box);
        w.Shape1[i]->setGeometry(twips(c * 1470 + 540), twips(270), dpx(10), dpx(10));
        w.lblLogoName[i] = labelTw(f, indexed("lblLogoName", i), "", c * 1470 + 90, 645, 1400, 210);
        // Only slots 1 to 4 are shown; the others are still built and hidden, so all 16 entries of
        // each array are set.
        if (i == 0 || i > 4) {
            w.optLOGO[i]->hide();
            w.Shape1[i]->hide();
            w.lblLogoName[i]->hide();
        }
    }
    w.lblRunning = labelTw(f, "lblRunning", "Running", 5000, 200, 900, 210);
    w.lblRunning->hide();
}

} // namespace

void BuildMainWidgets(QMainWindow *window, MainWidgets &w)
{
    // Stored first: SetWindowHeightTwips and WindowHeightTwips read the window through the record.
    w.window = window;
    window->setObjectName("frmTavrix4");
    window->setWindowTitle("Quindle (No Node Detected)");
    buildMenus(window, w);

    // The window's controls at their design size, in a view that scrolls
    // when the screen is smaller than the window.
    w.clientView = new QScrollArea(window);
    w.clientView->setObjectName("clientView");
    w.clientView->setFrameShape(QFrame::NoFrame);
    // The client keeps the fixed size SetWindowHeightTwips gives it; when the view is smaller it
    // scrolls and does not squeeze the controls.
    w.clientView->setWidgetResizable(false);
    w.client = new QWidget;
    w.client->setObjectName("client");
    w.clientView->setWidget(w.client);
    window->setCentralWidget(w.clientView);
    QWidget *c = w.client;

    w.LOGO_FRAME = named(new QGroupBox("Relative Screen Position", c), "LOGO_FRAME");
    w.LOGO_FRAME->setGeometry(twips(90), twips(60), twips(5775), twips(3675));
    buildLogoFrame(w);

    w.CONTROL_PANEL = named(new QGroupBox("Control Panel", c), "CONTROL_PANEL");
    w.CONTROL_PANEL->setGeometry(twips(5940), twips(60), twips(2085), twips(4695));
    buildControlPanel(w);

    w.LOGO_SELECT = named(new QGroupBox("Logo Selection", c), "LOGO_SELECT");
    w.LOGO_SELECT->setGeometry(twips(90), twips(3780), twips(5790), twips(1005));
    buildLogoSelect(w);

    // The transfer status sits under the picture frame and its progress bar,
    // where the collapsed slot frame leaves the width of the frame free: its
    // longest texts ("Data stream too short: 1504 Bytes of 2052.") do not
    // fit the control panel's width.
    w.lblUpLoadStatus = labelTw(c, "lblUpLoadStatus", "", 180, 3780, 5655, 210);

    // The firmware line takes 600 twips of the banner's width: the unit's
    // firmware text is longer than its design place, the banner shorter.
    w.lblCopyRight = labelTw(c, "lblCopyRight", "", 180, 4770, 5115, 210);
    w.lblFirmware = labelTw(c, "lblFirmware", "", 5310, 4770, 2655, 210);
    w.lblDiag = labelTw(c, "lblDiag", "", 180, 4980, 7275, 210);
    w.lblDiagSend = labelTw(c, "lblDiagSend", "", 180, 5220, 7275, 210);
    w.lblCount = labelTw(c, "lblCount", "00000", 7530, 4980, 600, 210);
    w.lblSCount = labelTw(c, "lblSCount", "00000", 7530, 5220, 600, 210);

    w.Frame2 = named(new QGroupBox("Data Type", c), "Frame2");
    w.Frame2->setGeometry(twips(90), twips(9000), dpx(120), dpx(60));
    w.optDataType[0] = named(new QRadioButton("RGB", w.Frame2), "optDataType_0");
    w.optDataType[0]->setGeometry(dpx(8), dpx(18), dpx(100), dpx(16));
    w.optDataType[1] = named(new QRadioButton("YCbCr", w.Frame2), "optDataType_1");
    w.optDataType[1]->setGeometry(dpx(8), dpx(36), dpx(100), dpx(16));
    w.lblImageSettings = labelTw(c, "lblImageSettings", "", 90, 9600, 3000, 210);
    // Both lie below the window's edge: never seen.
    w.Frame2->hide();
    w.lblImageSettings->hide();

    // Created after the other controls of the client, so among its siblings it is drawn on top.
    w.frameError = new ErrorPanel(c);
    // However much it says, the panel leaves the keyer's controls free: it
    // grows over the picture frame and below it.
    w.frameError->keepClearOf(w.CONTROL_PANEL);
    // Nor, during a send, the progress bar and CANCEL Download: it stays
    // above them.
    w.frameError->keepClearOf(w.ProgressBar1);
    w.frameError->keepClearOf(w.btn_download);

    // Labels that change while the program idles paint their own background,
    // so a new text repaints the label alone and not the frame behind it.
    for (QLabel *l : {w.lblCurrentTime, w.lblCount, w.lblSCount, w.lblDiag, w.lblDiagSend, w.lblUpLoadStatus,
                      w.lblCopyRight, w.lblFirmware, w.lblFade, w.lblRatio, w.lblIntensity, w.lblOnTime,
                      w.lblCycTime, w.QNDL_mode})
        l->setAutoFillBackground(true);

    // The first height, set once the menus exist, since the width depends on the menu bar's size
    // hint.
    SetWindowHeightTwips(w, 5750);
    // Installed last, so the actions added while the menus were built queue no resizes.
    window->menuBar()->installEventFilter(new MenuBarWatcher(w, window));
}

void SetWindowHeightTwips(MainWidgets &w, int heightTwips)
{
    // Stored on the window so that WindowHeightTwips and MenuBarWatcher can read back the last
    // height asked for.
    w.window->setProperty("heightTwips", heightTwips);
    // The design height counts the caption, menu bar and borders (about 800
    // twips); the client area gets the rest.
    const int clientHeight = twips(heightTwips - 800);
    QMenuBar *mb = w.window->menuBar();
    // At least 8115 twips plus 4 pixels (545 pixels at scale 1), wider when the menu bar needs
    // more room for its titles.
    const int width = qMax(twips(8115) + 4, mb->sizeHint().width());
    // heightForWidth gives -1 when the bar has no such height, and then its size hint's height is
    // used.
    mb->resize(width, mb->heightForWidth(width) > 0 ? mb->heightForWidth(width) : mb->sizeHint().height());
    const int menuHeight = mb->sizeHint().height();
    // A fixed size, so the scrolling view gets a size it cannot shrink, and scrolls past it.
    w.client->setFixedSize(width, clientHeight);
    // screenfit::Fit is given the client size and the menu height to fit the window and its view
    // around them.
    screenfit::Fit(w.window, w.clientView, w.client->size(), menuHeight);
}

int WindowHeightTwips(const MainWidgets &w)
{
    // 0 when no height has been set yet, since an unset property reads as 0.
    return w.window->property("heightTwips").toInt();
}

double MeasureFontScale(const QFont &font)
{
    const QFontMetricsF fm(font);
    // The mean advance of the 52 letters, in pixels.
    const double letters =
        fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52.0;
    // The larger of two ratios to a reference font 13 pixels high with letters 5.75 pixels wide on
    // average, never below 1, so a small font never shrinks the layout; a font 16 high with
    // letters 6.9 wide gives max(1.23, 1.2) = 1.23.
    return qMax(1.0, qMax(fm.height() / 13.0, letters / 5.75));
}

double FontScale()
{
    double &scale = fontScaleSlot();
    // Measured from the application font at the first call only; a font set later leaves the scale
    // as it was.
    if (scale <= 0)
        scale = MeasureFontScale(QApplication::font());
    return scale;
}

void SetFontScale(double scale)
{
    // Overrides the measured value; 0 or below makes the next FontScale call measure again.
    fontScaleSlot() = scale;
}

int twips(int t)
{
    // 15 twips make one pixel at scale 1, rounded to the nearest pixel with halves going up:
    // twips(2085) gives 139 at scale 1, and at scale 1.5 gives 208.5, rounded to 209.
    return int(std::lround(t * FontScale() / 15.0));
}
