#pragma once
// The Help menu's user guide, About and banner items, and the start-up
// splash that the main window's splash timer shows once.
#include "urlopener.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;
class frmSplash2;
struct LinkContext;

class HelpMenu : public QObject
{
    Q_OBJECT
public:
    // mainWindow takes no input while the start-up splash is shown, and
    // the splash windows open over it; tmrSplash is its splash timer.
    HelpMenu(LinkContext &ctx, QWidget *mainWindow, QTimer *tmrSplash);
    ~HelpMenu() override;

    // Connects the menu items and the splash timer.
    void connectControls();

    void mnuManual_Click();
    void mnuAbout_Click();
    void mnuCopyright_Click();
    void tmrSplash_Timer();

    // Hands a document to the desktop's opener: nonzero when it took it,
    // 0 when it did not or the attempt failed (said in the error panel).
    long StartDoc(const QString &DocName);

    // The main window unloads: the splash or About box goes with it.
    void unload();

    // The user guide, "QNDL-Manual.pdf" in the program's folder.
    QString UserGuideFile() const;

    // The program's folder (tests point it elsewhere) and the opener of
    // documents and links (tests record what it is handed).
    QString programFolder;
    UrlOpener openUrl;

    // Set before a splash window is shown as an About box.
    bool SplashAsAbout = false;

    // The splash or About box while it is open.
    frmSplash2 *splash() const;

private:
    frmSplash2 *newSplash();

    LinkContext &ctx_;
    QPointer<QWidget> mainWindow_;
    QTimer *tmrSplash_;
    QPointer<frmSplash2> splash_;
    bool splashShown_ = false;
};
