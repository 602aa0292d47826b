/*
 * Builds a frameless About window of labels and a picture on a fixed twip layout, then runs it
 * from a one-second timer. Timer1_Timer counts closeTicks_ down while blinking the lblQuellan lamp
 * through blink_. At zero it closes the window unless a mouse button is held. Mouse events from
 * the child controls pass through eventFilter into the shared Control_* handlers, which set held_
 * and turn a click into either opening a link or closing the window; any key closes it too.
 */
#include "frmsplash.h"

#include "splashwidgets.h"

#include "core/mainwidgets.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

QLabel *text(QWidget *parent, const char *name, int x, int y, int wdt, int h)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(twips(x), twips(y), twips(wdt), twips(h));
    return l;
}

// A font sized in pixels reports a pointSizeF() of -1, so it is scaled through pixelSize instead.
void scaleFont(QWidget *w, double factor, bool bold)
{
    QFont f = w->font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * factor);
    else
        f.setPixelSize(int(f.pixelSize() * factor));
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

frmSplash::frmSplash(bool SplashAsAbout, UrlOpener openUrl, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), asAbout_(SplashAsAbout), openUrl_(std::move(openUrl))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("About ") + splash::ProductName());
    setFixedSize(twips(9300), twips(5160));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(150), twips(60), twips(9000), twips(4950));

    // Left: the picture with the lamp under it.
    imgLogo = new PictureBox(SplashPicture(QStringLiteral("splash.png")), Frame1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(twips(240), twips(360), twips(3540), twips(2651));
    lblQuellan = text(Frame1, "lblQuellan", 240, 3150, 3540, 120);
    // The label shows no text; its background, filled in this colour, is the lamp that blinks.
    lblQuellan->setAutoFillBackground(true);
    {
        QPalette pal = lblQuellan->palette();
        pal.setColor(QPalette::Window, QColor(0xf2, 0xb6, 0x32));
        lblQuellan->setPalette(pal);
    }
    Label2 = text(Frame1, "Label2", 240, 3390, 3540, 255);

    // Right: name, product line, version, maker.
    lblProductName = text(Frame1, "lblProductName", 4080, 300, 4680, 660);
    scaleFont(lblProductName, 2.2, true);
    lblCompanyProduct = text(Frame1, "lblCompanyProduct", 4080, 1020, 4680, 540);
    lblVersion = text(Frame1, "lblVersion", 4080, 1680, 4680, 270);
    lblCompany = text(Frame1, "lblCompany", 4080, 2160, 4680, 540);
    Label1 = text(Frame1, "Label1", 4080, 2820, 4680, 540);
    Label1->setText(splash::PhoneText());

    // Across the foot: rights notice and the two links.
    lblCopyRight = text(Frame1, "lblCopyRight", 240, 3780, 8520, 270);
    lblCopyRight->setText(splash::RightsNotice());
    lblemail = text(Frame1, "lblemail", 240, 4320, 3900, 270);
    lblemail->setText(splash::SupportMail());
    MakeLinkLabel(lblemail, QColor(0x1d, 0x4e, 0x89));
    lblurl = text(Frame1, "lblurl", 4320, 4320, 4440, 270);
    lblurl->setText(splash::WebAddress());
    MakeLinkLabel(lblurl, QColor(0x1d, 0x4e, 0x89));

    // Each of the window's twelve controls goes through eventFilter, so a click on any part of the
    // window reaches the Control_* handlers.
    for (QWidget *c : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(imgLogo),
                       static_cast<QWidget *>(Label1), static_cast<QWidget *>(lblCompany),
                       static_cast<QWidget *>(lblCompanyProduct), static_cast<QWidget *>(lblCopyRight),
                       static_cast<QWidget *>(lblProductName), static_cast<QWidget *>(lblQuellan),
                       static_cast<QWidget *>(lblVersion), static_cast<QWidget *>(lblemail),
                       static_cast<QWidget *>(lblurl), static_cast<QWidget *>(Label2)})
        c->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    // Started before Form_Load sets closeTicks_, which is harmless because no tick can run until
    // control returns to the event loop.
    Timer1->start();

    Form_Load();
}

void frmSplash::Form_Load()
{
    lblVersion->setText(splash::ProgramVersionText());
    lblProductName->setText(splash::ProductName());
    lblCompany->setText(splash::CompanyText());
    lblCompanyProduct->setText(splash::CompanyProductText());
    Frame1->setTitle(splash::MakerName());
    lblQuellan->clear();
    lblQuellan->setVisible(true);
    // Form_Load is public and can run again on a shown window, which resets the countdown, the
    // blink and any hold.
    closeTicks_ = splash::CloseTicks(asAbout_);
    blink_ = splash::Blink{};
    held_ = false;
}

void frmSplash::Timer1_Timer()
{
    // With closeTicks_ at 2, the next two ticks count down and blink. The third closes the window,
    // or, while a button is held, only relights the lamp and waits for a later tick.
    if (closeTicks_ > 0) {
        --closeTicks_;
    } else if (held_) {
        lblQuellan->setVisible(true);
        return;
    } else {
        unloadWindow();
        return;
    }
    // blink_ is passed the lamp's current visibility, and its result sets the lamp's visibility
    // for the next second.
    lblQuellan->setVisible(blink_.tick(!lblQuellan->isHidden()));
}

void frmSplash::Form_KeyPress()
{
    unloadWindow();
}

void frmSplash::lblemail_Click()
{
    if (openUrl_)
        openUrl_(MailUrl(lblemail->text()));
}

void frmSplash::lblurl_Click()
{
    if (openUrl_)
        openUrl_(WebUrl(lblurl->text()));
}

void frmSplash::Control_Click(QWidget *control)
{
    // The two link labels open their addresses and leave the window open; a click anywhere else
    // closes it.
    if (control == lblemail)
        lblemail_Click();
    else if (control == lblurl)
        lblurl_Click();
    else
        unloadWindow();
}

void frmSplash::Control_MouseDown()
{
    held_ = true;
}

void frmSplash::Control_MouseMove()
{
    if (held_)
        lblQuellan->setVisible(true);
}

void frmSplash::Control_MouseUp()
{
    held_ = false;
}

void frmSplash::unloadWindow()
{
    // close() hides the dialog but leaves it alive, so the timer is stopped first; otherwise it
    // would keep ticking into a closed window.
    Timer1->stop();
    close();
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    Form_KeyPress();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    // Only controls inside this window are handled here; anything else goes to the base filter.
    if (!control || control->window() != this)
        return QDialog::eventFilter(watched, event);
    const bool silent = control == Label2; // a blank label that answers nothing
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!silent)
            Control_MouseDown();
        return true;
    case QEvent::MouseMove:
        if (!silent)
            Control_MouseMove();
        return true;
    case QEvent::MouseButtonRelease:
        if (!silent) {
            Control_MouseUp();
            // A release outside the control ends the hold without a click, so dragging off a
            // control cancels that click.
            if (control->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                Control_Click(control);
        }
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
