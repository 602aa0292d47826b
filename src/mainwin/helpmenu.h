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
    // 0 when it did not or the attempt failed (said in the error panel). An
    // opener program that ends with a non-zero status later is told in the
    // error panel.
    long StartDoc(const QString &DocName);

    // The main window unloads: the splash or About box goes with it.
    void unload();
    // A send starts: the About box, which cannot be moved aside and lies
    // over the middle of the window (the progress bar, CANCEL Download and
    // the message panel), closes.
    void closeAbout();

    // The user guide, "QNDL-Manual.pdf" in the program's folder.
    QString UserGuideFile() const;

    // The program's folder (tests point it elsewhere) and the opener of
    // documents and links (tests record what it is handed).
    QString programFolder;
    UrlOpener openUrl;
    // Finds the opener program (xdg-open), looked for at each opening, so
    // that one installed while the program runs serves at once. While
    // openUrl is the desktop's, documents go to that program, whose exit
    // status is watched: an opener that finds no reader is told in the error
    // panel. None found: openUrl alone, and a guide it cannot open is told
    // with the package that brings the opener.
    std::function<QString()> findOpener = DesktopOpenerProgram;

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
