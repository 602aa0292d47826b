/*
 * Shows a frameless About window: a painted picture carrying three coloured labels, with
 * closeTicks_ counted down on a one-second timer and the window closed at zero unless a mouse
 * button is held. A press on the window holds it, and the release closes it at once; any key also
 * closes it. Only the mail label is filtered, so a click on it opens the address instead.
 */
#include "frmsplash2.h"

#include "splashrules.h"
#include "splashwidgets.h"

#include "core/mainwidgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

QLabel *overlayLabel(QWidget *parent, const char *name, const QColor &colour, int x, int y, int wdt, int h)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setGeometry(twips(x), twips(y), twips(wdt), twips(h));
    return l;
}

} // namespace

frmSplash2::frmSplash2(bool SplashAsAbout, UrlOpener openUrl, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), asAbout_(SplashAsAbout), openUrl_(std::move(openUrl)),
      picture_(SplashPicture(QStringLiteral("splash2.png")))
{
    setObjectName(QStringLiteral("frmSplash2"));
    setWindowTitle(QStringLiteral("About ") + splash::ProductName());
    // The picture fills the window; the texts sit on its dark lower band.
    setFixedSize(twips(6000), twips(3510));

    lblVersion = overlayLabel(this, "lblVersion", Qt::white, 300, 2370, 5400, 270);
    // A placeholder; Form_Load, called before the constructor returns, replaces it.
    lblVersion->setText(QStringLiteral("Version xx.xx.xxxx"));
    lblCopyRight = overlayLabel(this, "lblCopyRight", QColor(0xcf, 0xe0, 0xf7), 300, 2700, 5400, 270);
    lblCopyRight->setText(splash::RightsNotice());
    lblemail = overlayLabel(this, "lblemail", QColor(0xf2, 0xb6, 0x32), 300, 3030, 3600, 270);
    lblemail->setText(splash::SupportMail());
    MakeLinkLabel(lblemail, QColor(0xf2, 0xb6, 0x32));
    // Filtered so that its clicks are kept from the window's hold-and-close handlers.
    lblemail->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash2::Timer1_Timer);
    Timer1->start();

    Form_Load();
}

void frmSplash2::Form_Load()
{
    lblVersion->setText(splash::ProgramVersionText());
    closeTicks_ = splash::CloseTicks(asAbout_);
    held_ = false;
}

void frmSplash2::Timer1_Timer()
{
    // With closeTicks_ at 1, the first tick only counts down and the next closes the window unless
    // a button is held down; in that case the release closes it instead.
    if (closeTicks_ > 0) {
        --closeTicks_;
        return;
    }
    if (!held_)
        unloadWindow();
}

void frmSplash2::Form_KeyPress()
{
    unloadWindow();
}

void frmSplash2::Form_MouseDown()
{
    held_ = true;
}

void frmSplash2::Form_MouseUp()
{
    // Closes wherever the button is released, so no hold outlasts the release.
    held_ = false;
    unloadWindow();
}

void frmSplash2::lblemail_Click()
{
    if (openUrl_)
        openUrl_(MailUrl(lblemail->text()));
}

void frmSplash2::unloadWindow()
{
    // Stopped first, because close() leaves the dialog alive and the timer would keep ticking.
    Timer1->stop();
    close();
}

void frmSplash2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without the picture, a plain dark fill keeps the light label texts readable.
    if (picture_.isNull())
        p.fillRect(rect(), QColor(0x0a, 0x1f, 0x3c));
    else
        DrawPictureScaled(p, rect(), picture_);
}

void frmSplash2::mousePressEvent(QMouseEvent *)
{
    Form_MouseDown();
}

void frmSplash2::mouseReleaseEvent(QMouseEvent *)
{
    Form_MouseUp();
}

void frmSplash2::keyPressEvent(QKeyEvent *)
{
    Form_KeyPress();
}

bool frmSplash2::eventFilter(QObject *watched, QEvent *event)
{
    // The address is a link of its own: a click on it opens the mail
    // program and neither holds nor closes the window.
    if (watched == lblemail) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Swallowed so that none of these reaches the dialog's mousePressEvent, which would
            // set held_.
            return true;
        case QEvent::MouseButtonRelease:
            // A release dragged off the label neither opens the address nor closes the window.
            if (lblemail->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                lblemail_Click();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
