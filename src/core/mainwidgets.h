#pragma once
// The widgets and menus of the main window, created in one place and shared
// by the classes that give them behaviour. Names follow the window's own
// control names; indexed controls are arrays whose index is the control
// index (unused slots stay null).
#include <QString>
#include <array>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QWidget;
class ErrorPanel;

class QFont;

// Twips are the windows' design unit: 15 twips to a pixel of the design font
// (8-point MS Sans Serif at 96 dpi: 13 pixels high, letters 5.75 pixels wide
// on average). Everything placed in twips grows with the font in use, so the
// whole window keeps its proportions and every text the room it was given.
int twips(int t);
// Design pixels (the size of a thing drawn at the design font) to pixels.
inline int dpx(int p) { return twips(p * 15); }
// How much larger the font in use is than the design font (at least 1).
double FontScale();
double MeasureFontScale(const QFont &font);
// Tests that check exact pixel sizes pin the scale.
void SetFontScale(double scale);

struct MainWidgets {
    QMainWindow *window = nullptr;
    QScrollArea *clientView = nullptr; // scrolls `client` on a small screen
    QWidget *client = nullptr;

    // Logo previews
    QGroupBox *LOGO_FRAME = nullptr;
    std::array<QLabel *, 16> picPicture2{};
    QLabel *PicPicture1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btn_download = nullptr;
    QLabel *lblDemo = nullptr;

    // Control panel
    QGroupBox *CONTROL_PANEL = nullptr;
    QLabel *lblCurrentTime = nullptr;
    QLineEdit *txtHPOS = nullptr;
    QLineEdit *txtVPOS = nullptr;
    QScrollBar *hscrFade = nullptr;
    QLabel *lblFade = nullptr;
    QScrollBar *hscrMix = nullptr;
    QLabel *lblRatio = nullptr;
    QLabel *INTENSITY = nullptr;
    QLabel *Label3 = nullptr;
    QScrollBar *hscrIntensity = nullptr;
    QLabel *lblIntensity = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QScrollBar *hscrTimeOn = nullptr;
    QScrollBar *hscrTimeInt = nullptr;
    QLabel *lblOnTime = nullptr;
    QLabel *lblCycTime = nullptr;
    QLabel *QNDL_mode = nullptr;
    QLabel *lblImgSize = nullptr;
    QLineEdit *txtCom = nullptr;
    std::array<QRadioButton *, 2> NTSC_PAL{};
    QCheckBox *NEGATE = nullptr;
    QPushButton *optTAKE = nullptr;
    QLabel *lblUpLoadStatus = nullptr;

    // Logo selection
    QGroupBox *LOGO_SELECT = nullptr;
    std::array<QRadioButton *, 16> optLOGO{};
    std::array<QFrame *, 16> Shape1{};
    std::array<QLabel *, 16> lblLogoName{};
    QLabel *lblRunning = nullptr;

    // Status strip
    QLabel *lblCopyRight = nullptr;
    QLabel *lblFirmware = nullptr;
    QLabel *lblDiag = nullptr;
    QLabel *lblDiagSend = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lblSCount = nullptr;

    ErrorPanel *frameError = nullptr;

    // Hidden image settings
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 2> optDataType{};
    QLabel *lblImageSettings = nullptr;

    // Menus
    QMenu *mnuFile = nullptr;
    QAction *mnuOpenLogoFile = nullptr;
    QAction *mnu_Erase_QNDL_Logo = nullptr;
    QAction *mnuDownloadLogotoRam = nullptr;
    QAction *mnuUpLoadLogo = nullptr;
    QMenu *mnuRecentLogoFiles = nullptr;
    std::array<QAction *, 8> mnuRecentFile{};
    QAction *mnuExit = nullptr;
    QMenu *mnuCOM = nullptr;
    std::array<QAction *, 13> mnuCOMsel{}; // 1..12
    QMenu *mnucom_Search = nullptr;
    QAction *mnuCOM_begin = nullptr;
    QAction *mnuZoom = nullptr;
    QAction *mnuPaintBrush = nullptr;
    QMenu *mnuLogo = nullptr;
    std::array<QAction *, 16> mnuLogoSel{}; // 1..15
    std::array<QAction *, 3> mnuShowMode{};
    QAction *mnu_Transparent = nullptr;
    QMenu *mnuSchedule = nullptr;
    std::array<QAction *, 2> mnuScheduleEdit{};
    QAction *mnuScheduleOnOff = nullptr;
    QAction *mnuPanelLock = nullptr;
    std::array<QAction *, 32> mnuSetTQx{}; // 0, 1, 3, 4, 5, 7, 15, 31
    QMenu *mnu_QNDL_Setup = nullptr;
    QAction *mnu_send_timing_schedule = nullptr;
    QAction *mnu_send_time_date = nullptr;
    QAction *mnu_dst_setup = nullptr;
    QAction *mnu_set_1bit_color = nullptr;
    QAction *mnu_GPI_Setup = nullptr;
    QAction *divider_A = nullptr;
    QAction *MnuSyncSlider = nullptr;
    QAction *MnuClockSlider = nullptr;
    QMenu *mnuDiag = nullptr;
    QAction *mnuXilinxLogo = nullptr;
    std::array<QAction *, 24> mnuDiagSub{};
    QMenu *mnuHelp = nullptr;
    QAction *mnuManual = nullptr;
    QAction *mnuAbout = nullptr;
    QAction *mnuTerm = nullptr;
    QAction *mnuCopyright = nullptr;
    QAction *mnuDiagTools = nullptr;
};

// Creates every widget and menu of the main window inside `window`.
void BuildMainWidgets(QMainWindow *window, MainWidgets &w);

// The window height in twips (5750 normally, 6250 with the reply strip). The
// width is the design width, or the menu bar's when its titles need more, so
// every title shows on one row. On a screen smaller than that the window
// takes what the screen offers and its controls scroll.
void SetWindowHeightTwips(MainWidgets &w, int heightTwips);
int WindowHeightTwips(const MainWidgets &w);
