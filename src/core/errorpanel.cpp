#include "errorpanel.h"

#include <algorithm>

#include "mainwidgets.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

// Takes the shown messages `which` picks off the panel; it hides when none
// is left, else its title is the newest one's. True when one was there.
template <typename Entries, typename Which>
bool RemoveShown(Entries &entries, bool &visible, long &ticks, QString &title, Which which)
{
    if (!visible)
        return false;
    const qsizetype before = entries.size();
    entries.removeIf(which);
    if (entries.size() == before)
        return false;
    if (entries.isEmpty()) {
        ticks = -1;
        visible = false;
    } else {
        title = entries.last().title;
    }
    return true;
}

} // namespace

QString ErrorPanelState::Entry::shown() const
{
    return count > 1 ? msg + QStringLiteral(" (%1 times)").arg(count) : msg;
}

ErrorPanelState::Kind ErrorPanelState::KindOf(const QString &title)
{
    return title == kTaskDone ? Kind::Notice : Kind::Failure;
}

void ErrorPanelState::show(const QString &msg, const QString &title, Kind kind)
{
    show(msg, title, kind, QString());
}

void ErrorPanelState::show(const QString &msg, const QString &title, Kind kind, const QString &cause)
{
    if (!visible_)
        entries_.clear();
    // The same message again right after itself: one line, counted.
    if (!entries_.isEmpty() && entries_.last().msg == msg && entries_.last().title == title
        && entries_.last().items.isEmpty() && entries_.last().kind == kind && entries_.last().cause == cause)
        ++entries_.last().count;
    else
        entries_.append(Entry{.msg = msg, .title = title, .items = {}, .kind = kind, .cause = cause});
    added(title);
}

void ErrorPanelState::showWaiting(const QString &msg, const QString &title, const QString &cause, long ticks,
                                  const Said &then)
{
    deadlines_.removeIf([&](const Deadline &d) { return d.cause == cause; });
    deadlines_.append(Deadline{cause, qMax(1L, ticks), then});
    show(msg, title, Kind::Waiting, cause);
}

bool ErrorPanelState::withdrawCause(const QString &cause)
{
    if (cause.isEmpty())
        return false;
    deadlines_.removeIf([&](const Deadline &d) { return d.cause == cause; });
    return RemoveShown(entries_, visible_, ticks_, title_, [&](const auto &e) { return e.cause == cause; });
}

void ErrorPanelState::turnCause(const QString &cause, const Said &now)
{
    deadlines_.removeIf([&](const Deadline &d) { return d.cause == cause; });
    turn(cause, now);
}

void ErrorPanelState::turn(const QString &cause, const Said &now)
{
    qsizetype at = -1;
    if (visible_) {
        for (qsizetype i = 0; i < entries_.size(); ++i)
            if (entries_.at(i).cause == cause) {
                at = i;
                break;
            }
    }
    if (at < 0) {
        show(now.msg, now.title, now.kind, cause);
        return;
    }
    Entry &e = entries_[at];
    e.msg = now.msg;
    e.title = now.title;
    e.kind = now.kind;
    e.count = 1;
    e.items.clear();
    e.open = false;
    for (qsizetype i = entries_.size() - 1; i > at; --i)
        if (entries_.at(i).cause == cause)
            entries_.removeAt(i);
    title_ = entries_.last().title;
    // Read from now on, as the new text it is.
    ticks_ = ReadingTicks(shownText());
}

bool ErrorPanelState::holds(const QString &cause) const
{
    if (cause.isEmpty())
        return false;
    if (std::any_of(deadlines_.cbegin(), deadlines_.cend(), [&](const Deadline &d) { return d.cause == cause; }))
        return true;
    return visible_
        && std::any_of(entries_.cbegin(), entries_.cend(), [&](const Entry &e) { return e.cause == cause; });
}

bool ErrorPanelState::tickDeadlines()
{
    bool turned = false;
    for (qsizetype i = 0; i < deadlines_.size();) {
        if (--deadlines_[i].ticks > 0) {
            ++i;
            continue;
        }
        const Deadline d = deadlines_.takeAt(i);
        turn(d.cause, d.then);
        turned = true;
    }
    return turned;
}

void ErrorPanelState::showFold(const QString &msg, const QStringList &items, const QString &title, Kind kind)
{
    if (!visible_)
        entries_.clear();
    entries_.removeIf([&](const Entry &e) { return e.open && e.title == title; });
    entries_.append(Entry{.msg = msg, .title = title, .items = items, .open = true, .kind = kind, .cause = {}});
    added(title);
}

QStringList ErrorPanelState::openFold(const QString &title) const
{
    if (!visible_)
        return {};
    for (const Entry &e : entries_)
        if (e.open && e.title == title)
            return e.items;
    return {};
}

void ErrorPanelState::closeFolds()
{
    for (Entry &e : entries_)
        e.open = false;
}

void ErrorPanelState::closeFold(const QString &title)
{
    for (Entry &e : entries_)
        if (e.title == title)
            e.open = false;
}

bool ErrorPanelState::settleFold(const QString &title, const QString &msg)
{
    if (!visible_)
        return false;
    for (Entry &e : entries_) {
        if (!e.open || e.title != title)
            continue;
        e.open = false;
        e.msg = msg;
        e.kind = Kind::Notice;
        // Read from now on, as the new text it is.
        ticks_ = ReadingTicks(shownText());
        return true;
    }
    return false;
}

bool ErrorPanelState::holdsFailure() const
{
    if (!visible_)
        return false;
    return std::any_of(entries_.cbegin(), entries_.cend(), [](const Entry &e) { return e.kind == Kind::Failure; });
}

void ErrorPanelState::added(const QString &title)
{
    title_ = title;
    while (entries_.size() > kMaxMessages)
        entries_.removeFirst();
    visible_ = true;
    ticks_ = ReadingTicks(shownText());
}

bool ErrorPanelState::withdraw(const QString &msg)
{
    return RemoveShown(entries_, visible_, ticks_, title_, [&](const auto &e) { return e.msg == msg; });
}

long ErrorPanelState::ReadingTicks(const QString &text)
{
    return qMin(kMaxTicks, 25 + kTicksPerChar * long(text.size()));
}

void ErrorPanelState::setHeld(bool on)
{
    if (held_ && !on && !covered_ && visible_)
        ticks_ = ReadingTicks(shownText());
    held_ = on;
}

void ErrorPanelState::setCovered(bool on)
{
    if (covered_ && !on && !held_ && visible_)
        ticks_ = ReadingTicks(shownText());
    covered_ = on;
}

QString ErrorPanelState::text() const
{
    QStringList shown;
    for (const Entry &e : entries_)
        shown << e.shown();
    return shown.join(QStringLiteral("\r\n"));
}

bool ErrorPanelState::severalTitles() const
{
    for (const Entry &e : entries_)
        if (e.title != entries_.first().title)
            return true;
    return false;
}

QString ErrorPanelState::caption() const
{
    return severalTitles() ? kSeveralTitles : title_;
}

QString ErrorPanelState::shownText(qsizetype *newestAt) const
{
    const bool headed = severalTitles();
    QString out;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const Entry &e = entries_.at(i);
        if (i > 0)
            out += QStringLiteral("\r\n");
        if (i == entries_.size() - 1 && newestAt)
            *newestAt = out.size();
        // Under several titles, each run of one title below its heading.
        if (headed && (i == 0 || entries_.at(i - 1).title != e.title))
            out += QStringLiteral("\u2014 %1 \u2014\r\n").arg(e.title);
        out += e.shown();
    }
    if (entries_.isEmpty() && newestAt)
        *newestAt = 0;
    return out;
}

QString ErrorPanelState::newest() const
{
    return entries_.isEmpty() ? QString() : entries_.last().shown();
}

bool ErrorPanelState::tick()
{
    // What waits has its own time, read or not.
    if (tickDeadlines())
        return true;
    if ((hovered_ || held_ || covered_) && visible_)
        return false;
    if (ticks_ > 0) {
        --ticks_;
        return false;
    }
    if (ticks_ == 0) {
        ticks_ = -1;
        if (!visible_)
            return false;
        // The notices have been read; the failures stay until OK, and what
        // waits until it has happened.
        entries_.removeIf([](const Entry &e) { return e.kind == Kind::Notice; });
        if (entries_.isEmpty())
            visible_ = false;
        else
            title_ = entries_.last().title;
        return true;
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
    // The message label scrolls in a frameless view of its design place.
    view_ = new QScrollArea(this);
    view_->setObjectName(QStringLiteral("messageView"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setWidgetResizable(false);
    view_->viewport()->setAutoFillBackground(false);
    view_->setGeometry(twips(120), twips(270), twips(3045), twips(990));
    lblErrMsg_ = new QLabel;
    lblErrMsg_->setObjectName(QStringLiteral("lblErrMsg"));
    lblErrMsg_->setTextFormat(Qt::PlainText);
    lblErrMsg_->setWordWrap(true);
    lblErrMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblErrMsg_->setAutoFillBackground(false);
    lblErrMsg_->resize(twips(3045), twips(990));
    view_->setWidget(lblErrMsg_);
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

void ErrorPanel::ShowNote(const QString &msg, const QString &title)
{
    state_.show(msg, title, ErrorPanelState::Kind::Notice);
    apply();
}

void ErrorPanel::Post(const QString &msg, const QString &title, ErrorPanelState::Kind kind, const QString &cause)
{
    state_.show(msg, title, kind, cause);
    apply();
}

void ErrorPanel::PostWaiting(const QString &msg, const QString &title, const QString &cause, long ticks,
                             const Said &then)
{
    state_.showWaiting(msg, title, cause, ticks, then);
    apply();
}

bool ErrorPanel::WithdrawCause(const QString &cause)
{
    if (!state_.withdrawCause(cause))
        return false;
    apply();
    return true;
}

void ErrorPanel::TurnCause(const QString &cause, const Said &now)
{
    state_.turnCause(cause, now);
    apply();
}

void ErrorPanel::ShowFold(const QString &msg, const QStringList &items, const QString &title,
                          ErrorPanelState::Kind kind)
{
    state_.showFold(msg, items, title, kind);
    apply();
}

void ErrorPanel::settleFold(const QString &title, const QString &msg)
{
    if (state_.settleFold(title, msg))
        apply();
}

void ErrorPanel::keepClearOf(QWidget *w)
{
    keepClear_.append(w);
    // A widget shown for a while (the progress bar, CANCEL Download) takes
    // its room back from a panel that is up.
    if (w)
        w->installEventFilter(this);
    if (state_.visible())
        place();
}

void ErrorPanel::withdraw(const QString &msg)
{
    if (state_.withdraw(msg))
        apply();
}

void ErrorPanel::tick()
{
    // Where the pointer is now, not what the enter and leave events last
    // said: a window closed over the panel (a message box's OK) takes the
    // pointer away without a leave event.
    state_.setHovered(state_.visible() && pointerRests());
    state_.setCovered(state_.visible() && coveredByModal());
    if (state_.tick())
        apply();
}

bool ErrorPanel::coveredByModal() const
{
    // A modal window lying over the panel (the quit question left open, a
    // save window) hides what it says, and must be answered first. One that
    // leaves the panel in sight (the schedule editor beside the window)
    // does not hold it.
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window() || !modal->isVisible() || isHidden())
        return false;
    return modal->frameGeometry().intersects(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

bool ErrorPanel::pointerRests() const
{
    if (isHidden() || !isVisible())
        return false;
    const QPoint at = QCursor::pos();
    if (!rect().contains(mapFromGlobal(at)))
        return false;
    // Over the panel's place, but another window (a message box, the
    // terminal, another program's window) may lie over it there.
    const QWidget *top = QApplication::widgetAt(at);
    return top && (top == this || isAncestorOf(top));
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
    // once the window has its size, and the panel stays in sight when the
    // window's client is scrolled.
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Move)
        && state_.visible())
        place();
    else if (watched != parentWidget() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
             && state_.visible())
        place();
    return QGroupBox::eventFilter(watched, event);
}

void ErrorPanel::apply()
{
    if (!state_.visible()) {
        QWidget::hide();
        return;
    }
    setTitle(state_.caption());
    qsizetype newestAt = 0;
    const QString all = state_.shownText(&newestAt);
    lblErrMsg_->setText(all);
    place();
    QWidget::show();
    raise();

    // The newest message in view: whole when the view can hold it, else
    // from its first line.
    QScrollBar *bar = view_->verticalScrollBar();
    const QString before = all.left(newestAt).chopped(qMin<qsizetype>(2, newestAt));
    auto heightOf = [this](QString text) {
        if (text.isEmpty())
            return 0;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QFontMetrics fm(lblErrMsg_->font());
        return fm.boundingRect(QRect(0, 0, lblErrMsg_->width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text)
            .height();
    };
    const int newestTop = heightOf(before);
    const bool tallNewest = lblErrMsg_->height() - newestTop > view_->viewport()->height();
    bar->setValue(tallNewest ? qMin(bar->maximum(), newestTop) : bar->maximum());
}

QRect ErrorPanel::room() const
{
    // The window less a small margin, and less what lies beside, below or
    // above the design place of the panel that it must keep clear of, with
    // the same margin.
    const int margin = twips(60);
    const int designX = twips(1350);
    const int designY = twips(1200);
    const QWidget *host = parentWidget();
    QRect area = host ? host->rect() : QRect(0, 0, twips(8115), twips(4950));
    // A window too large for its screen shows its client in a scroll view:
    // the panel lies in the part in sight.
    if (host && !host->isWindow() && host->parentWidget())
        area &= QRect(host->mapFrom(host->parentWidget(), QPoint(0, 0)), host->parentWidget()->size());
    area.adjust(margin, margin, -margin, -margin);
    for (const QPointer<QWidget> &k : keepClear_) {
        if (!k || !host || k->isHidden() || k->window() != host->window())
            continue;
        const QRect r(host->mapFrom(host->window(), k->mapTo(k->window(), QPoint(0, 0))), k->size());
        if (r.left() >= designX)
            area.setRight(qMin(area.right(), r.left() - margin - 1));
        else if (r.right() < designX)
            area.setLeft(qMax(area.left(), r.right() + 1 + margin));
        else if (r.top() >= designY)
            area.setBottom(qMin(area.bottom(), r.top() - margin - 1));
        else
            area.setTop(qMax(area.top(), r.bottom() + 1 + margin));
    }
    return area;
}

void ErrorPanel::place()
{
    // Design: the frame 3285 x 1785 twips at 1350, 1200; the label 3045 x 990
    // at 120, 270; OK 900 x 360 at 1200, 1320. A text that needs more room
    // widens the frame, up to twice the label's design width as far as its
    // room allows, and then makes it taller; past that the label scrolls.
    const int designLabelWidth = twips(3045);
    const int designLabelHeight = twips(990);
    const QRect area = room();
    const int side = twips(120);
    const int caption = twips(270);
    const int below = twips(60) + twips(360) + twips(105);
    const int barWidth = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    auto put = [&](QSize size) {
        const int x = qMax(area.left(), qMin(twips(1350), area.right() + 1 - size.width()));
        const int y = qMax(area.top(), qMin(twips(1200), area.bottom() + 1 - size.height()));
        setGeometry(QRect(QPoint(x, y), size));
    };

    int labelWidth = designLabelWidth;
    int need = lblErrMsg_->heightForWidth(labelWidth);
    if (need <= designLabelHeight) {
        view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lblErrMsg_->resize(designLabelWidth, designLabelHeight);
        view_->setGeometry(side, caption, designLabelWidth, designLabelHeight);
        cmdErrOK_->setGeometry(twips(1200), twips(1320), twips(900), twips(360));
        put(QSize(twips(3285), twips(1785)));
        return;
    }
    const int widest = qMax(designLabelWidth, qMin(2 * designLabelWidth, area.width() - 2 * side - barWidth));
    labelWidth = widest;
    need = lblErrMsg_->heightForWidth(labelWidth);
    const int tallest = qMax(designLabelHeight, area.height() - caption - below);
    const bool scrolls = need > tallest;
    const int viewHeight = scrolls ? tallest : qMax(designLabelHeight, need);
    const int viewWidth = labelWidth + (scrolls ? barWidth : 0);
    // The bar is there exactly when the text needs it.
    view_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    lblErrMsg_->resize(labelWidth, qMax(need, viewHeight));
    view_->setGeometry(side, caption, viewWidth, viewHeight);
    const QSize size(viewWidth + 2 * side, caption + viewHeight + below);
    cmdErrOK_->setGeometry((size.width() - twips(900)) / 2, caption + viewHeight + twips(60), twips(900), twips(360));
    put(size);
}
