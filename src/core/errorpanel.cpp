#include "errorpanel.h"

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
    ticks_ = 25;
}

bool ErrorPanelState::tick()
{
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
    lblErrMsg_->setGeometry(8, 18, 203, 66);
    cmdErrOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdErrOK_->setObjectName(QStringLiteral("cmdErrOK"));
    cmdErrOK_->setGeometry(80, 88, 60, 24);
    connect(cmdErrOK_, &QPushButton::clicked, this, &ErrorPanel::cmdErrOK_Click);
    setAutoFillBackground(true);
    // Below the visible area until first shown.
    setGeometry(0, 5760 / 15, 3285 / 15, 1785 / 15);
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

void ErrorPanel::apply()
{
    if (!state_.visible()) {
        QWidget::hide();
        return;
    }
    setTitle(state_.title());
    lblErrMsg_->setText(state_.text());
    setGeometry(90, 80, 219, 119);
    QWidget::show();
    raise();
}
