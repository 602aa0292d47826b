#include "errorpanel.h"

#include "mainwidgets.h"

#include <QLabel>
#include <QPushButton>

void ErrorPanelState::show(const QString &msg, const QString &title)
{
    title_ = title;
    if (!visible_)
        lines_.clear();
    lines_ += msg.split(QStringLiteral("\r\n"));
    while (lines_.size() > kMaxLines)
        lines_.removeFirst();
    visible_ = true;
    ticks_ = qMin(kMaxTicks, 25 + kTicksPerChar * long(text().size()));
}

bool ErrorPanelState::tick()
{
    if (hovered_ && visible_)
        return false;
    if (ticks_ > 0) {
        --ticks_;
        return false;
    }
    if (ticks_ == 0) {
        ticks_ = -1;
        const bool wasVisible = visible_;
        visible_ = false;
        return wasVisible;
    }
    return false;
}

void ErrorPanelState::ok()
{
    ticks_ = 0;
    visible_ = false;
}

ErrorPanel::ErrorPanel(QWidget *parent) : QGroupBox(QStringLiteral("Error of Some Sort"), parent)
{
    setObjectName(QStringLiteral("frameError"));
    lblErrMsg_ = new QLabel(this);
    lblErrMsg_->setObjectName(QStringLiteral("lblErrMsg"));
    lblErrMsg_->setTextFormat(Qt::PlainText);
    lblErrMsg_->setWordWrap(true);
    lblErrMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblErrMsg_->setGeometry(twips(120), twips(270), twips(3045), twips(990));
    cmdErrOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdErrOK_->setObjectName(QStringLiteral("cmdErrOK"));
    cmdErrOK_->setGeometry(twips(1200), twips(1320), twips(900), twips(360));
    connect(cmdErrOK_, &QPushButton::clicked, this, &ErrorPanel::cmdErrOK_Click);
    setAutoFillBackground(true);
    // Below the visible area until first shown.
    setGeometry(0, twips(5760), twips(3285), twips(1785));
    QWidget::hide();
}

void ErrorPanel::ShowError(const QString &msg, long code, const QString &title)
{
    Q_UNUSED(code);
    state_.show(msg, title);
    apply();
}

void ErrorPanel::tick()
{
    if (state_.tick())
        apply();
}

void ErrorPanel::cmdErrOK_Click()
{
    state_.ok();
    apply();
}

void ErrorPanel::enterEvent(QEnterEvent *event)
{
    state_.setHovered(true);
    QGroupBox::enterEvent(event);
}

void ErrorPanel::leaveEvent(QEvent *event)
{
    state_.setHovered(false);
    QGroupBox::leaveEvent(event);
}

void ErrorPanel::apply()
{
    if (!state_.visible()) {
        QWidget::hide();
        return;
    }
    setTitle(state_.title());
    lblErrMsg_->setText(state_.text());
    setGeometry(twips(1350), twips(1200), twips(3285), twips(1785));
    QWidget::show();
    raise();
}
