#pragma once
// The main window: creates the widgets and menus, runs the start-up in its
// fixed order and the shut-down, and wires the parts that give the window
// its behaviour.
#include "core/mainwidgets.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QTimer;
struct SharedState;
class SettingsStore;
class ClockSource;
class Dialogs;
class IPort;
class InstanceGuard;
class KeyerPanel;
class UnitLayout;
class SlotSelector;
class SettingsRestore;
struct LinkContext;
class Transport;
class PortManager;
class CommandBuilder;
class Heartbeat;
class ReplyInterpreter;
class LogoStore;
class LogoTransfer;
class KeyColourMenus;
class LogoUpload;
class RomInitExport;
class HelpMenu;
class ClockMenus;
class GpiMenu;
class LogoPosition;
class LogoPreview;
class ScheduleSend;
class LocalScheduler;
class ScheduleMenus;
class DiagMenu;
class TerminalMenu;
class Quitter;

class frmTavrix4 : public QMainWindow
{
    Q_OBJECT
public:
    struct Env {
        SharedState &state;
        SettingsStore &settings;
        ClockSource &clock;
        Dialogs *dialogs = nullptr;   // null: the real modal windows
        IPort *port = nullptr;        // null: the real serial port
        QStringList arguments;        // the program's command line, program name first
        QString instanceName;         // single-copy group (tests use their own)
    };

    explicit frmTavrix4(Env env, QWidget *parent = nullptr);
    ~frmTavrix4() override;

    // The start-up in its fixed order; call once after construction.
    void Form_Load();
    void Form_Unload();
    void mnuExit_Click();
    // Told to stop by the system (SIGTERM, SIGHUP, SIGINT: see QuitSignals):
    // a close whose quit question is answered Yes (see Quitter).
    void stopAndQuit();

    // The heartbeat (25 ms); public so tests can drive it.
    void tmr_Delay_Timer();

    MainWidgets w;
    Dialogs &dialogs() { return *dialogs_; }

    QString PrevWindowTitle;
    bool unloaded() const { return unloaded_; }

    QTimer *tmr_Delay = nullptr;
    QTimer *tmrSplash = nullptr;
    QTimer *tmrSchedule = nullptr;
    QTimer *tmr_abort = nullptr;

    KeyerPanel &keyerPanel() { return *keyer_; }
    UnitLayout &unitLayout() { return *layout_; }
    LinkContext &link() { return *link_; }
    Transport &transport() { return *transport_; }
    PortManager &ports() { return *ports_; }
    Heartbeat &heartbeat() { return *heartbeat_; }
    ReplyInterpreter &replies() { return *replies_; }
    LogoStore &logoStore() { return *logoStore_; }
    LogoTransfer &logoTransfer() { return *logoTransfer_; }
    LogoUpload &logoUpload() { return *logoUpload_; }
    RomInitExport &romExport() { return *romExport_; }
    DiagMenu &diagMenu() { return *diag_; }
    TerminalMenu &terminal() { return *terminal_; }
    IPort &port() { return *port_; }
    // The public sending member of the window.
    void SendCom(const QByteArray &text);
    SlotSelector &slotSelector() { return *selector_; }
    HelpMenu &helpMenu() { return *help_; }
    // Hands a document to the desktop's opener (nonzero: it was taken).
    long StartDoc(const QString &DocName);
    ClockMenus &clockMenus() { return *clockMenus_; }
    GpiMenu &gpiMenu() { return *gpiMenu_; }
    LogoPosition &logoPosition() { return *position_; }
    LogoPreview &logoPreview() { return *preview_; }
    LocalScheduler &scheduler() { return *scheduler_; }
    ScheduleMenus &scheduleMenus() { return *scheduleMenus_; }

    // The command builder; sends nothing until the link exists.
    bool CmdTree(int selector, QByteArray &parameter);
    // The bitmap reader of a slot: 0 accepted, otherwise refused.
    int Read_File(int slot, const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Start-up steps that other parts of the window fill.
    void wireLink();
    void Form_SetUp();
    void ShowLogoPreview();
    void SelectStoredLogo();

    void ShowError(const QString &msg, const QString &title);

    Env env_;
    SharedState &state_;
    SettingsStore &settings_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs *dialogs_ = nullptr;
    std::unique_ptr<InstanceGuard> instance_;
    std::unique_ptr<KeyerPanel> keyer_;
    std::unique_ptr<UnitLayout> layout_;
    std::unique_ptr<SlotSelector> selector_;
    std::unique_ptr<SettingsRestore> restore_;
    std::unique_ptr<IPort> ownPort_;
    IPort *port_ = nullptr;
    std::unique_ptr<LinkContext> link_;
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<PortManager> ports_;
    std::unique_ptr<CommandBuilder> commands_;
    std::unique_ptr<Heartbeat> heartbeat_;
    std::unique_ptr<ReplyInterpreter> replies_;
    std::unique_ptr<LogoStore> logoStore_;
    std::unique_ptr<LogoTransfer> logoTransfer_;
    std::unique_ptr<KeyColourMenus> keyColours_;
    std::unique_ptr<LogoUpload> logoUpload_;
    std::unique_ptr<RomInitExport> romExport_;
    std::unique_ptr<HelpMenu> help_;
    std::unique_ptr<ClockMenus> clockMenus_;
    std::unique_ptr<GpiMenu> gpiMenu_;
    std::unique_ptr<LogoPosition> position_;
    std::unique_ptr<LogoPreview> preview_;
    std::unique_ptr<ScheduleSend> scheduleSend_;
    std::unique_ptr<LocalScheduler> scheduler_;
    std::unique_ptr<ScheduleMenus> scheduleMenus_;
    std::unique_ptr<DiagMenu> diag_;
    std::unique_ptr<TerminalMenu> terminal_;
    std::unique_ptr<Quitter> quitter_;
    bool unloaded_ = false;
};
