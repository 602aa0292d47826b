#pragma once
// The About box of the schedule editor: the program's picture, name,
// version, maker, rights notice and links, with an indicator lamp that
// blinks on the window's one-second timer. Clicking most of it, or any
// key, closes it; holding a mouse button down on it keeps it open.
#include "splashrules.h"
#include "urlopener.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QTimer;
class PictureBox;

class frmSplash : public QDialog
{
    Q_OBJECT
public:
    // SplashAsAbout: shown as an About box (long countdown). openUrl opens
    // the support address and the web address.
    frmSplash(bool SplashAsAbout, UrlOpener openUrl, QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    PictureBox *imgLogo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *lblCompanyProduct = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblCopyRight = nullptr;
    QLabel *lblemail = nullptr;
    QLabel *lblurl = nullptr;
    QLabel *lblQuellan = nullptr;
    QLabel *Label2 = nullptr;
    // One-second timer, running from creation; its handler is public so a
    // test can drive the ticks.
    QTimer *Timer1 = nullptr;

    void Form_Load();
    void Form_KeyPress();
    void lblemail_Click();
    void lblurl_Click();
    void Timer1_Timer();

    // The mouse handlers that every picture, frame and text control shares.
    void Control_Click(QWidget *control);
    void Control_MouseDown();
    void Control_MouseMove();
    void Control_MouseUp();

    long closeTicks() const { return closeTicks_; }
    bool held() const { return held_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unloadWindow();

    bool asAbout_;
    UrlOpener openUrl_;
    long closeTicks_ = 0;
    bool held_ = false;
    splash::Blink blink_;
};
