#pragma once
// The start-up splash, which is also the main window's About box: the
// program's picture with its version, rights notice and support address.
// It closes by itself when its countdown runs out (unless a mouse button
// is held down on it), on a mouse-button release or on any key.
#include "urlopener.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QTimer;

class frmSplash2 : public QDialog
{
    Q_OBJECT
public:
    // SplashAsAbout: shown as an About box (long countdown) rather than at
    // start-up. openUrl opens the support address.
    frmSplash2(bool SplashAsAbout, UrlOpener openUrl, QWidget *parent = nullptr);

    QLabel *lblVersion = nullptr;
    QLabel *lblCopyRight = nullptr;
    QLabel *lblemail = nullptr;
    // One-second timer, running from creation; its handler is public so a
    // test can drive the ticks.
    QTimer *Timer1 = nullptr;

    void Form_Load();
    void Form_KeyPress();
    void Form_MouseDown();
    void Form_MouseUp();
    void lblemail_Click();
    void Timer1_Timer();

    long closeTicks() const { return closeTicks_; }
    bool held() const { return held_; }
    const QImage &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unloadWindow();

    bool asAbout_;
    UrlOpener openUrl_;
    QImage picture_;
    long closeTicks_ = 0;
    bool held_ = false;
};
