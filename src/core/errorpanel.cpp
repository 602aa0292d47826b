#include "errorpanel.h"

#include <algorithm>

#include "mainwidgets.h"

#include <QEvent>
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
    if (parent)
        parent->installEventFilter(this);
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
    fit();
    QWidget::show();
    raise();
}

bool ErrorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A message given while the window is still being built is fitted again
    // once the window has its size.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && state_.visible())
        fit();
    return QGroupBox::eventFilter(watched, event);
}

void ErrorPanel::fit()
{
    // The design size, made taller (never wider) when the text needs more
    // lines, as far as the window allows: a message is shown whole.
    const int top = twips(1200);
    const int labelWidth = twips(3045);
    const int around = twips(1785) - twips(990); // title, margins and the OK button
    int labelHeight = std::max(twips(990), lblErrMsg_->heightForWidth(labelWidth));
    if (const QWidget *host = parentWidget())
        labelHeight = std::max(twips(990), std::min(labelHeight, host->height() - top - around));
    lblErrMsg_->setGeometry(twips(120), twips(270), labelWidth, labelHeight);
    cmdErrOK_->move(twips(1200), twips(270) + labelHeight + twips(1320 - 270 - 990));
    setGeometry(twips(1350), top, twips(3285), labelHeight + around);
}
