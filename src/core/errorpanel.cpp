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
    ticks_ = ReadingTicks(text());
}

long ErrorPanelState::ReadingTicks(const QString &text)
{
    return qMin(kMaxTicks, 25 + kTicksPerChar * long(text.size()));
}

void ErrorPanelState::setHeld(bool on)
{
    if (held_ && !on && visible_)
        ticks_ = ReadingTicks(text());
    held_ = on;
}

bool ErrorPanelState::tick()
{
    if ((hovered_ || held_) && visible_)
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
    // A longer text takes what room the window gives it, known once the
    // window is laid out.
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

void ErrorPanel::setHeld(bool on)
{
    state_.setHeld(on);
}

bool ErrorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A message given while the window is still being built is placed again
    // once the window has its size.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && state_.visible())
        placeForText();
    return QGroupBox::eventFilter(watched, event);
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
    placeForText();
    QWidget::show();
    raise();
}

void ErrorPanel::placeForText()
{
    // The design size while the text fits it; a longer text first widens
    // the panel, then lengthens it, as far as the window leaves room.
    const int left = twips(1350);
    const int top = twips(1200);
    const int labelLeft = twips(120);
    const int labelTop = twips(270);
    const int designW = twips(3285);
    const int designH = twips(1785);
    const int designLabelW = twips(3045);
    const int designLabelH = twips(990);
    const int belowLabel = designH - labelTop - designLabelH; // OK button and margins
    const int sideRoom = designW - designLabelW;

    int labelW = designLabelW;
    int labelH = qMax(designLabelH, lblErrMsg_->heightForWidth(labelW));
    if (labelH > designLabelH && parentWidget()) {
        // As wide as needed to keep the design height, at most as wide as
        // the window allows.
        const int widest = parentWidget()->width() - left - twips(120) - sideRoom;
        while (labelH > designLabelH && labelW < widest) {
            labelW = qMin(widest, labelW + twips(300));
            labelH = qMax(designLabelH, lblErrMsg_->heightForWidth(labelW));
        }
    }
    if (parentWidget()) {
        const int tallest = parentWidget()->height() - top - twips(60) - labelTop - belowLabel;
        labelH = qMin(labelH, qMax(designLabelH, tallest));
    }
    const int panelW = labelW + sideRoom;
    const int panelH = labelTop + labelH + belowLabel;
    lblErrMsg_->setGeometry(labelLeft, labelTop, labelW, labelH);
    cmdErrOK_->move(twips(1200) + (panelW - designW) / 2, labelTop + labelH + (twips(1320) - twips(1260)));
    setGeometry(left, top, panelW, panelH);
}
