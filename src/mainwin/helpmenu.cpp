#include "helpmenu.h"

#include "frmsplash2.h"

#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/failure.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/commandbuilder.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

HelpMenu::HelpMenu(LinkContext &ctx, QWidget *mainWindow, QTimer *tmrSplash)
    : programFolder(QCoreApplication::applicationDirPath()), openUrl(OpenWithDesktop), ctx_(ctx),
      mainWindow_(mainWindow), tmrSplash_(tmrSplash)
{
}

HelpMenu::~HelpMenu()
{
    delete splash_.data();
}

void HelpMenu::connectControls()
{
    MainWidgets &w = ctx_.w;
    connect(w.mnuManual, &QAction::triggered, this, &HelpMenu::mnuManual_Click);
    connect(w.mnuAbout, &QAction::triggered, this, &HelpMenu::mnuAbout_Click);
    connect(w.mnuCopyright, &QAction::triggered, this, &HelpMenu::mnuCopyright_Click);
    if (tmrSplash_)
        connect(tmrSplash_, &QTimer::timeout, this, &HelpMenu::tmrSplash_Timer);
}

frmSplash2 *HelpMenu::splash() const
{
    return splash_.data();
}

QString HelpMenu::UserGuideFile() const
{
    return QDir(programFolder).filePath(QStringLiteral("QNDL-Manual.pdf"));
}

long HelpMenu::StartDoc(const QString &DocName)
{
    try {
        if (!openUrl)
            return 0;
        // The desktop's own opener says nothing when it finds no reader: its
        // opener program is run here and its exit status told.
        using Plain = bool (*)(const QUrl &);
        const Plain *plain = openUrl.target<Plain>();
        const QString program = plain && *plain == &OpenWithDesktop && findOpener ? findOpener() : QString();
        if (!program.isEmpty()) {
            return RunOpener(program, DocName, this,
                             [this, program, DocName](int status) {
                                 if (status != 0)
                                     ctx_.ShowError(OpenerFailedText(program, DocName, status), 0,
                                                    QStringLiteral("User Guide"));
                             })
                ? 1
                : 0;
        }
        return openUrl(QUrl::fromLocalFile(DocName)) ? 1 : 0;
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("StartDoc"));
        return 0;
    }
}

void HelpMenu::mnuManual_Click()
{
    const QString what = QStringLiteral("User Guide");
    const bool missing = !QFileInfo(UserGuideFile()).isFile();
    // The box that says why the guide did not open would hold a running
    // logo send: it is refused instead, and the guide opens when it can.
    if (missing && RefusedDuringTransfer(ctx_, what))
        return;
    if (ctx_.w.lblUpLoadStatus && !ctx_.state.LogoTransferRunning)
        ctx_.w.lblUpLoadStatus->clear();
    const QString guide = QDir::toNativeSeparators(UserGuideFile());
    // The desktop says nothing when a document is missing or has no
    // program to open it: the operator is told here.
    if (missing) {
        ctx_.dialogs.message(QStringLiteral("User Guide"),
                             QStringLiteral("The user guide was not found. It was looked for here:\n%1\n\n"
                                            "Copy QNDL-Manual.pdf into the program's folder and choose the "
                                            "item again.")
                                 .arg(guide),
                             QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    if (StartDoc(UserGuideFile()) == 0 && !RefusedDuringTransfer(ctx_, what)) {
        // Without the desktop's opener no PDF reader is ever asked: the
        // package that brings it is named.
        const bool noOpener = findOpener && findOpener().isEmpty();
        const QString todo = noOpener
            ? QStringLiteral("The desktop's opener (xdg-open) is not installed. Install the package xdg-utils "
                             "(sudo apt-get install xdg-utils, or without sudo: su - -c \"apt-get install "
                             "xdg-utils\") and choose the item again, or open the file with a PDF reader yourself.")
            : QStringLiteral("Install a PDF reader (or make one the desktop's choice for PDF files) and choose the "
                             "item again.");
        ctx_.dialogs.message(QStringLiteral("User Guide"),
                             QStringLiteral("The user guide could not be opened:\n%1\n\n").arg(guide) + todo,
                             QMessageBox::Ok, QMessageBox::Information);
    }
}

void HelpMenu::mnuCopyright_Click()
{
    if (RefusedDuringTransfer(ctx_, QStringLiteral("The banner request")))
        return;
    QByteArray none;
    if (ctx_.commands)
        ctx_.commands->CmdTree(22, none);
    // The label is emptied five seconds on, whether or not the request
    // went out.
    ctx_.state.CopyrightTicks = 200;
}

frmSplash2 *HelpMenu::newSplash()
{
    auto *s = new frmSplash2(SplashAsAbout, openUrl);
    s->setAttribute(Qt::WA_DeleteOnClose);
    // Over the main window when that is on the screen, else mid-screen.
    if (mainWindow_ && mainWindow_->isVisible())
        s->move(mainWindow_->frameGeometry().center() - s->rect().center());
    splash_ = s;
    return s;
}

void HelpMenu::mnuAbout_Click()
{
    // The box lies over the middle of the window, CANCEL Download included,
    // and cannot be moved aside: refused during a send, and closed when one
    // starts (closeAbout).
    if (!splash_ && RefusedDuringTransfer(ctx_, QStringLiteral("About")))
        return;
    try {
        // The status line belongs to an upload while one runs.
        if (ctx_.w.lblUpLoadStatus && !ctx_.state.LogoTransferRunning && !UploadUnderWay(ctx_.state))
            ctx_.w.lblUpLoadStatus->clear();
        SplashAsAbout = true;
        // An About box already open is brought forward as it stands.
        frmSplash2 *s = splash_ ? splash_.data() : newSplash();
        s->show();
        s->raise();
        s->activateWindow();
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("mnuAbout_Click"));
    }
}

void HelpMenu::tmrSplash_Timer()
{
    if (splashShown_)
        return;
    if (tmrSplash_)
        tmrSplash_->stop();
    splashShown_ = true;
    // A logo send already running keeps its window free: the splash, modal
    // to the whole program, would take the click on CANCEL Download. It is
    // not shown later either; Help > About shows the same.
    if (ctx_.state.LogoTransferRunning)
        return;

    // Until the splash has closed no input reaches the main window (the
    // splash is modal to the whole program); the timers and the serial line
    // keep running, and this handler does not wait. The main window is not
    // greyed out: a disabled Qt window would also refuse the clicks that
    // the program and its tests make in code.
    SplashAsAbout = false;
    frmSplash2 *s = newSplash();
    s->setWindowModality(Qt::ApplicationModal);
    // What the start-up says in the error panel (a stored port that is not
    // there, a setting that could not be restored) would run out unseen
    // under the splash: the panel keeps it until the splash has gone, and
    // it is read in full from then on.
    if (ErrorPanel *panel = ctx_.w.frameError) {
        panel->setHeld(true);
        QPointer<ErrorPanel> guard(panel);
        const auto release = [guard] {
            if (guard)
                guard->setHeld(false);
        };
        connect(s, &QDialog::finished, panel, release);
        connect(s, &QObject::destroyed, panel, release);
    }
    s->show();
}

void HelpMenu::closeAbout()
{
    if (!splash_)
        return;
    splash_->Timer1->stop();
    splash_->close();
}

void HelpMenu::unload()
{
    if (splash_) {
        splash_->Timer1->stop();
        delete splash_.data();
    }
}
