#include "frmtavrix4.h"

#include "frmsplash.h"
#include "helpmenu.h"
#include "gpimenu.h"
#include "instanceguard.h"
#include "keyerpanel.h"
#include "logoposition.h"
#include "settingsrestore.h"
#include "slotselector.h"
#include "quitter.h"
#include "unitlayout.h"
#include "startuprules.h"

#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/numtext.h"
#include "core/screenfit.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "diag/diagmenu.h"
#include "diag/terminalmenu.h"
#include "link/commandbuilder.h"
#include "link/heartbeat.h"
#include "link/iport.h"
#include "link/linkcontext.h"
#include "link/portmanager.h"
#include "link/replyinterpreter.h"
#include "link/serialportcontrol.h"
#include "link/transport.h"
#include "logo/keycolourmenus.h"
#include "logo/logopreview.h"
#include "logo/logostore.h"
#include "logo/logotransfer.h"
#include "logo/logoupload.h"
#include "logo/romexport.h"
#include "schedule/clockmenus.h"
#include "schedule/localscheduler.h"
#include "schedule/schedulemenus.h"
#include "schedule/schedulerules.h"
#include "schedule/schedulesend.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

frmTavrix4::frmTavrix4(Env env, QWidget *parent)
    : QMainWindow(parent), env_(std::move(env)), state_(env_.state), settings_(env_.settings)
{
    BuildMainWidgets(this, w);
    // A settings file that cannot be read, or a setting that cannot be
    // written, is told in the error panel (once, by the store).
    settings_.setFailureReport(
        [this](const QString &message, const QString &title) { w.frameError->ShowError(message, 0, title); });
    if (env_.dialogs) {
        dialogs_ = env_.dialogs;
    } else {
        auto windowDialogs = std::make_unique<WindowDialogs>(this);
        // The backstop: no modal window over a run that holds the line (the
        // text export asks its questions before its run).
        windowDialogs->setRefusal([this](const QString &what) { return link_ && RefusedDuringTransfer(*link_, what); });
        ownDialogs_ = std::move(windowDialogs);
        dialogs_ = ownDialogs_.get();
    }

    auto timer = [this](const char *name, int ms, bool enabled) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        if (enabled)
            t->start();
        return t;
    };
    // The heartbeat runs from window creation to unload.
    tmr_Delay = timer("tmr_Delay", 25, true);
    tmrSplash = timer("tmrSplash", 100, false);
    tmrSchedule = timer("tmrSchedule", 500, false);
    tmr_abort = timer("tmr_abort", 1, false);
    connect(tmr_Delay, &QTimer::timeout, this, &frmTavrix4::tmr_Delay_Timer);

    connect(w.mnuExit, &QAction::triggered, this, &frmTavrix4::mnuExit_Click);
    wireLink();

    keyer_ = std::make_unique<KeyerPanel>(state_, w, settings_);
    keyer_->ShowLogoPreview = [this] { ShowLogoPreview(); };
    keyer_->CmdTree = [this](int sel, QByteArray &p) { return commands_->Run(sel, p); };

    layout_ = std::make_unique<UnitLayout>(w, state_);
    SlotSelector::Hooks slotHooks;
    slotHooks.CmdTree = [this](int sel, QByteArray &p) { return commands_->Run(sel, p); };
    slotHooks.Read_File = [this](int slot, const QString &path) { return Read_File(slot, path); };
    selector_ = std::make_unique<SlotSelector>(w, state_, settings_, slotHooks);
    selector_->connectControls();
    logoStore_ = std::make_unique<LogoStore>(state_, w, settings_, *dialogs_,
                                             LogoStore::Hooks{[this](int s) { selector_->optLOGO_Click(s); }});
    logoStore_->connectControls();
    LogoTransfer::Hooks transferHooks;
    transferHooks.PictureOf = [this](int slot) -> std::shared_ptr<const logo::Picture> {
        return slot >= 0 && slot < int(state_.LogoPicture.size()) ? state_.LogoPicture[slot] : nullptr;
    };
    transferHooks.LogoDataOf = [this](int slot) {
        return slot >= 0 && slot < int(state_.LogoData.size()) ? state_.LogoData[slot] : QByteArray();
    };
    logoTransfer_ = std::make_unique<LogoTransfer>(*link_, transferHooks);
    logoTransfer_->connectControls();
    keyColours_ = std::make_unique<KeyColourMenus>(*link_);
    keyColours_->connectControls();
    logoUpload_ = std::make_unique<LogoUpload>(*link_);
    logoUpload_->connectControls();
    quitter_ = std::make_unique<Quitter>(*this, state_, *logoTransfer_, *dialogs_, [this] { return unloaded_; });
    quitter_->uploadSecondsToGo = [this] { return logoUpload_->secondsToGo(); };
    logoTransfer_->setRunEnded([this] { quitter_->runEnded(); });
    link_->Save_Picture = [this](const QByteArray &block) { logoUpload_->Save_Picture(block); };
    link_->QNDL_Upload_do = [this](const QByteArray &chunk) { logoUpload_->QNDL_Upload_do(chunk); };
    replies_->Upload_YUV_2_RGB = [this] { logoUpload_->Upload_YUV_2_RGB(); };
    romExport_ = std::make_unique<RomInitExport>(*link_, *logoTransfer_);
    romExport_->connectControls(false);
    clockMenus_ = std::make_unique<ClockMenus>(*link_);
    clockMenus_->connectControls();
    gpiMenu_ = std::make_unique<GpiMenu>(*link_);
    gpiMenu_->connectControls();
    position_ = std::make_unique<LogoPosition>(*link_);
    position_->connectControls();
    LogoPreview::Hooks previewHooks;
    previewHooks.Read_File = slotHooks.Read_File;
    preview_ = std::make_unique<LogoPreview>(state_, w, settings_, previewHooks);
    preview_->connectControls();
    scheduleSend_ = std::make_unique<ScheduleSend>(*link_);
    scheduleSend_->connectControls();
    LocalScheduler::Hooks schedulerHooks;
    // The scheduler counts a switch as done only when its command went out.
    schedulerHooks.CmdTree = [this](int sel, QByteArray &p) { return CmdTree(sel, p); };
    schedulerHooks.optLOGO_Click = [this](int slot) { selector_->optLOGO_Click(slot); };
    scheduler_ = std::make_unique<LocalScheduler>(*link_, tmrSchedule, schedulerHooks);
    scheduler_->connectControls();
    scheduleMenus_ = std::make_unique<ScheduleMenus>(*link_, *scheduler_, this);
    scheduleMenus_->connectControls();
    DiagMenu::Hooks diagHooks;
    diagHooks.SendLogo = [this] { logoTransfer_->PicToTQ(); };
    diagHooks.CreateImageTextFile = [this] { romExport_->mnuXilinxLogo_Click(); };
    diag_ = std::make_unique<DiagMenu>(*link_, diagHooks);
    diag_->connectControls();
    terminal_ = std::make_unique<TerminalMenu>(*link_, this);
    terminal_->connectControls();
    SettingsRestore::Hooks restoreHooks;
    // The video-standard option and the time bars run their own handlers
    // when the restore sets them.
    restoreHooks.Read_File = slotHooks.Read_File;
    restoreHooks.ParseScheduleList = [this](int which, const QString &text) {
        return schedule::ParseScheduleList(state_, which, text).join(QStringLiteral("\r\n"));
    };
    restoreHooks.SetScheduleTimer = [this](bool on) { scheduler_->SetTimer(on); };
    restore_ = std::make_unique<SettingsRestore>(w, state_, settings_, *layout_, *selector_, restoreHooks);
    help_ = std::make_unique<HelpMenu>(*link_, this, tmrSplash);
    help_->connectControls();
    // Nothing of the program's own lies over the bar, CANCEL Download or the
    // message panel while a send runs.
    logoTransfer_->setRunStarted([this] {
        help_->closeAbout();
        terminal_->keepClear();
    });
    // The schedule editor's Help > About: the About box with the links.
    scheduleMenus_->hooks.ShowAbout = [this](QWidget *parent) {
        frmSplash about(true, help_->openUrl, parent);
        about.exec();
    };

    // Moving the mouse over the window or the two frames ends a drag cursor.
    for (QWidget *wd : {static_cast<QWidget *>(w.client), static_cast<QWidget *>(w.LOGO_FRAME),
                        static_cast<QWidget *>(w.LOGO_SELECT)}) {
        wd->setMouseTracking(true);
        wd->installEventFilter(this);
    }
}

frmTavrix4::~frmTavrix4()
{
    if (!unloaded_)
        Form_Unload();
    settings_.setFailureReport({});
}

void frmTavrix4::ShowError(const QString &msg, const QString &title)
{
    w.frameError->ShowError(msg, 0, title);
}

void frmTavrix4::Form_Load()
{
    // 1-4
    state_.KeepSendLogoMenu = true;
    state_.PlatformId = 2;
    state_.HoldCommands = true;
    PrevWindowTitle = QStringLiteral("QNDL");

    // 5: a second copy brings the first to the front and starts without the splash.
    instance_ = std::make_unique<InstanceGuard>(env_.instanceName);
    if (instance_->otherCopyRunning()) {
        if (!instance_->activateRunningCopy())
            ShowError(QStringLiteral("The running copy of Quindle could not be activated."),
                      QStringLiteral("Form_Load"));
        EndTask(PrevWindowTitle);
    } else {
        connect(instance_.get(), &InstanceGuard::activationRequested, this, [this] {
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            show();
            raise();
            activateWindow();
        });
        tmrSplash->start();
    }

    // 6 (the schedule table size is fixed) and 7: slot layout, four to a row.
    for (int i = 1; i <= 7; ++i) {
        const int c = (i - 1) % 4;
        w.optLOGO[i]->move(twips(c * 1470 + 180), twips(405));
        w.Shape1[i]->move(twips(c * 1470 + 540), twips(270));
        w.lblLogoName[i]->move(twips(c * 1470 + 90), twips(645));
    }

    // 8: the open dialog starts in the program's folder (the dialog seam takes it per call).

    // 9-10
    SelectStoredLogo();

    // 11
    logoStore_->FillRecentFileMenu();

    // 12
    state_.SkipComPort = ParseSkipCom(JoinCommandLine(env_.arguments));

    // 13-17 (the port's read time-outs need no setting: reads never block)
    SetWindowHeightTwips(w, 5750);
    ports_->DetermineValidPorts();
    ports_->OpenStoredPort();
    SetWindowHeightTwips(w, 5750);

    // 18-19
    Form_SetUp();
    state_.HoldCommands = false;

    // 20-23
    ShowLogoPreview();
    w.lblDiag->setText(QStringLiteral("No Reply"));
    // The "Logo Selection" frame is collapsed: nothing of it is meant to be
    // seen (slots are chosen from the Logo menu), its cut caption included.
    w.LOGO_SELECT->resize(w.LOGO_SELECT->width(), twips(65));
    w.LOGO_SELECT->hide();
    w.MnuSyncSlider->setVisible(false);
    // The keyboard focus starts on the window itself, not in a position box:
    // a box with the focus is the operator's and keeps what the unit reports
    // out of it, and a stray key would move the logo on air.
    w.client->setFocus(Qt::OtherFocusReason);
    quitter_->loaded();
}

void frmTavrix4::SelectStoredLogo()
{
    const QString v = settings_.get(QStringLiteral("LogoSelect"), QStringLiteral("1"));
    int k = numtext::ReadInt(v);
    // The model is not known yet: any slot of the largest unit (31 stores)
    // is taken, and the restore moves to slot 1 when the model has fewer.
    if (v.trimmed().isEmpty() || k < 1 || k > StoreCount(31)) {
        // One message; the start goes on with slot 1.
        ShowError(QStringLiteral("Stored logo selection \"%1\" names no logo slot.").arg(v),
                  QStringLiteral("Form_Load"));
        k = 1;
    }
    // The check mark, the option, the preview and CurrentLogo: the
    // selector's, so that the slot it shows next takes over from this one.
    selector_->showStored(k);
    // Slots above 15 have no button, no menu item and no preview.
    const bool hasControls = k <= 15;
    w.PicPicture1->hide();
    if (hasControls)
        w.picPicture2[k]->show();
    w.mnuDownloadLogotoRam->setEnabled(false);
    w.QNDL_mode->hide();
    w.hscrTimeOn->setValue(100);
    w.hscrTimeInt->setValue(100);
    keyer_->Time_Change();
    if (hasControls)
        w.picPicture2[k]->clear();
}

void frmTavrix4::wireLink()
{
    if (env_.port) {
        port_ = env_.port;
    } else {
        ownPort_ = std::make_unique<SerialPortControl>();
        port_ = ownPort_.get();
    }
    link_ = std::make_unique<LinkContext>(LinkContext{state_, w, settings_, *dialogs_, *port_, env_.clock});
    transport_ = std::make_unique<Transport>(*link_);
    ports_ = std::make_unique<PortManager>(*link_);
    commands_ = std::make_unique<CommandBuilder>(*link_);
    heartbeat_ = std::make_unique<Heartbeat>(*link_);
    replies_ = std::make_unique<ReplyInterpreter>(*link_);

    link_->ProcessData = [this](const QByteArray &line) { replies_->ProcessData(line); };
    link_->ShowLogoPreview = [this] { ShowLogoPreview(); };
    replies_->SetHDUnitMode = [this] { layout_->UnitIdentifiedAsHD(); };
    replies_->optLOGO_Click = [this](int slot) { selector_->optLOGO_Click(slot); };
}

void frmTavrix4::SendCom(const QByteArray &text)
{
    // Other windows send through here; nothing may splice into a transfer.
    if (RefusedDuringTransfer(*link_, QStringLiteral("Sending")))
        return;
    transport_->SendCom(text);
}

void frmTavrix4::Form_SetUp()
{
    restore_->Form_SetUp();
}

bool frmTavrix4::CmdTree(int selector, QByteArray &parameter)
{
    return commands_->CmdTree(selector, parameter);
}

long frmTavrix4::StartDoc(const QString &DocName)
{
    return help_->StartDoc(DocName);
}

int frmTavrix4::Read_File(int slot, const QString &path)
{
    return logoStore_->Read_File(slot, path);
}

void frmTavrix4::ShowLogoPreview()
{
    if (preview_)
        preview_->ShowLogoPreview();
}

void frmTavrix4::tmr_Delay_Timer()
{
    heartbeat_->tmr_Delay_Timer();
}

void frmTavrix4::mnuExit_Click()
{
    close();
}

void frmTavrix4::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Sized again with the window system's frame known, and kept on screen.
    auto fit = [this] {
        SetWindowHeightTwips(w, WindowHeightTwips(w));
        screenfit::Place(this);
    };
    fit();
    QTimer::singleShot(0, this, fit);
}

void frmTavrix4::closeEvent(QCloseEvent *event)
{
    if (quitter_ && !quitter_->mayClose()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmTavrix4::stopAndQuit()
{
    quitter_->stopAndQuit();
}

void frmTavrix4::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    // The splash or About box
    if (help_)
        help_->unload();
    // Pictures
    w.PicPicture1->clear();
    for (QLabel *p : w.picPicture2)
        p->clear();
    if (terminal_)
        terminal_->unload();
    // What a running transfer still owes the unit goes out first.
    if (logoTransfer_)
        logoTransfer_->windowClosing();
    // The port: lines down before it closes.
    if (port_ && port_->isOpen()) {
        port_->setDtr(false);
        port_->setRts(false);
        port_->close();
    }
    tmr_Delay->stop();
    tmrSchedule->stop();
    tmrSplash->stop();
}

bool frmTavrix4::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && !(static_cast<QMouseEvent *>(event)->buttons()))
        unsetCursor();
    return QMainWindow::eventFilter(watched, event);
}
