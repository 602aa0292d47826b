#pragma once
// The schedule window "QNDL Take Scheduler": one grid row per schedule row
// (selector, Start, T-ON, Repeat, End, logo, seven day cells, All), four
// scroll bars that set the selected row's times, SAVE, EXIT, the conflict
// scan (on request or every 2.5 s), the PC time and the scheduler's trim.
// Every edit changes the schedule arrays at once; SAVE writes the stored form.
//
// Constructing the window loads and fills it (Form_Load); it is shown
// modally by its opener, and tests can drive it without showing it.
#include "localscheduler.h"

#include <QDialog>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QTimer;
struct SharedState;
class SettingsStore;
class ClockSource;
class Dialogs;

class frmSchedule : public QDialog, public ScheduleRowView
{
    Q_OBJECT
public:
    struct Env {
        SharedState &state;
        SettingsStore &settings;
        ClockSource &clock;
        Dialogs &dialogs;
        LocalScheduler *scheduler = nullptr; // colours the rows while the window is open
        // The Help menu's window (null: the schedule help window, modally).
        std::function<void(QWidget *parent)> ShowHelp{};
        // The About box (null: nothing).
        std::function<void(QWidget *parent)> ShowAbout{};
    };

    static constexpr int kRows = 20;
    static constexpr int kNoRow = 20;

    explicit frmSchedule(Env env, QWidget *parent = nullptr);
    ~frmSchedule() override;

    // --- controls ---
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelp2 = nullptr;
    QAction *mnuAbout = nullptr;
    QScrollArea *clientView = nullptr; // scrolls `client` on a small screen
    QWidget *client = nullptr;

    QWidget *Label1 = nullptr; // the grid's column header
    QWidget *Label3 = nullptr; // the scroll bars' header
    std::array<QRadioButton *, 21> Option1{}; // 20: no row (hidden)
    std::array<QLineEdit *, kRows> txtStart{};
    std::array<QLineEdit *, kRows> txtTON{};
    std::array<QLineEdit *, kRows> txtOFF{};
    std::array<QLineEdit *, kRows> txtEnd{};
    std::array<QLineEdit *, kRows> txtLogo{};
    std::array<QPushButton *, kRows * 7> Command1{}; // day cells, row x 7 + day
    std::array<QPushButton *, kRows> Command2{};     // All
    std::array<QScrollBar *, 4> VScroll1{};          // Start, T-ON, Repeat, End
    std::array<QPushButton *, 2> cmdButtons{};       // EXIT, SAVE
    QPushButton *cmdScan = nullptr;
    QCheckBox *chkAutoScan = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *lblCurrentTime = nullptr;
    QLabel *lblLocked = nullptr;
    QScrollBar *HS_Sync_adjust = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Lbl_tim_adj = nullptr;
    QTimer *Timer1 = nullptr;

    // --- window fields ---
    int CurrentRow = kNoRow;
    int LastRow = 19;
    bool EditorLoading = false;
    bool LogoCycleBusy = false;
    int AutoScanTicks = 0;
    bool ConflictScanBusy = false;

    // --- handlers (public so tests can drive them) ---
    void Form_Unload();
    void Option1_Click(int index);
    void txtLogo_MouseDown(int index);
    void Command1_Click(int index);
    void Command2_Click(int index);
    void VScroll_Do(int index, int value);
    void cmdButtons_Click(int index);
    void cmdScan_Click();
    void chkAutoScan_Click();
    void Timer1_Timer();
    void HS_Sync_adjust_Change(int value);
    void mnuHelp2_Click();
    void mnuAbout_Click();
    int Scan_Conflicts();

    // ScheduleRowView: the scheduler's colours.
    void ColourRow(int row, quint32 onTimeBack, quint32 repeatBack) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fitToScreen();
    void Form_Load();
    void Form_SetUp();
    void txtLogo_Do(int index);
    // Sets a bar as the rules do; a value outside its range is not set.
    void setBar(int index, long value);
    void reportFailure(const QString &title);

    Env env_;
    SharedState &state_;
    bool unloaded_ = false;
};
