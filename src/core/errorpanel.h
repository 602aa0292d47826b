#pragma once
// The error panel: a frame of the main window that shows one or more
// messages under a title. A failure (something was not done or went wrong)
// stays until OK is clicked or until it is taken back because its cause has
// gone; a notice (a task done, a note that just informs) goes once it could
// be read: 26 heartbeat ticks after the last message plus a reading time for
// the text, never while the pointer rests on the panel (where the pointer
// is, looked up at every tick) or while a window covers it (the start-up
// splash). A message that something waits stays until what it waits for has
// happened, when its owner takes it back, or turns into the failure that it
// did not. A message may carry a cause: a key its owner names again to take
// it back or turn it into what followed (messages.md beside this file lists
// every message, its kind and what takes it away). A message repeated back to back is one
// line with a count. Messages given under several titles are each shown under their
// own title, inside a frame captioned "Messages"; a fold gathers items (the
// controls refused while a logo transfer runs) into one message that names
// each once. The frame grows to its text within the room the window gives
// it, never over the widgets it is told to keep clear of (the control
// panel), and scrolls past that with the newest message in view. The
// counting lives in ErrorPanelState so it can be driven without a window;
// ErrorPanel is the frame itself.
#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "messagekind.h"

class QLabel;
class QPushButton;
class QScrollArea;

class ErrorPanelState
{
public:
    // Messages kept while the panel stays up; older ones drop off so a
    // stream of errors cannot grow the text without bound.
    static constexpr int kMaxMessages = 8;
    // Reading time: 2 ticks (50 ms) a character of the panel's text on top
    // of the 26 ticks, at most 600 ticks (15 s) in all.
    static constexpr long kTicksPerChar = 2;
    static constexpr long kMaxTicks = 600;

    // The frame's caption while messages of more than one title are shown.
    static inline const QString kSeveralTitles = QStringLiteral("Messages");
    // The title of the notes that a task was done.
    static inline const QString kTaskDone = QStringLiteral("Task Done");

    using Kind = MessageKind;
    // What a message given under `title` is when its caller does not say:
    // "Task Done" is a notice, every other title a failure.
    static Kind KindOf(const QString &title);

    void show(const QString &msg, const QString &title) { show(msg, title, KindOf(title)); }
    void show(const QString &msg, const QString &title, Kind kind);
    // A message that lives as long as `cause`: withdrawCause or turnCause
    // with the same key takes it away.
    void show(const QString &msg, const QString &title, Kind kind, const QString &cause);
    // A message that something waits (Kind::Waiting) for at most `ticks`
    // heartbeat ticks: unless its cause is withdrawn or turned by then, it
    // turns into `then` (a failure), keeping its cause. The deadline holds
    // also when the operator has closed the panel meanwhile: the failure is
    // then shown anew.
    void showWaiting(const QString &msg, const QString &title, const QString &cause, long ticks,
                     const Said &then);
    // Takes back every message of `cause` (and its deadline); the panel hides
    // when nothing is left. True when one was shown.
    bool withdrawCause(const QString &cause);
    // What `cause` said has been overtaken: its messages become `now` in
    // place (the first of them; the others go), with `now`'s kind and its
    // reading time from now on; its deadline is dropped. When none is shown,
    // `now` is shown as a new message. The cause stays with it.
    void turnCause(const QString &cause, const Said &now);
    // A message of `cause` is shown, or a deadline of it runs.
    bool holds(const QString &cause) const;
    // A message that gathers items: while the panel shows an open fold under
    // `title`, that message becomes `msg` (naming `items`) and moves to the
    // newest place; otherwise it is a new message. A closed fold is never
    // added to again.
    void showFold(const QString &msg, const QStringList &items, const QString &title, Kind kind = Kind::Failure);
    // The items of the open fold under `title`, or none.
    QStringList openFold(const QString &title) const;
    // Closes every fold: what comes next starts a fold of its own.
    void closeFolds();
    // Closes the fold under `title`.
    void closeFold(const QString &title);
    // The cause of the open fold under `title` has gone: the fold is closed,
    // says `msg` from now on and goes, as a notice, once it could be read.
    // False when no such fold is open.
    bool settleFold(const QString &title, const QString &msg);
    // A failure is shown: the panel stays until OK.
    bool holdsFailure() const;
    // Takes back a message shown earlier that has proved untrue (every line
    // of it, with its count); the panel hides when nothing is left. True
    // when the message was there.
    bool withdraw(const QString &msg);
    // One heartbeat tick; returns true when the panel must hide now.
    bool tick();
    void ok();
    // While the pointer rests on the panel it does not count down (the
    // deadlines of waiting messages still do).
    void setHovered(bool on) { hovered_ = on; }
    // While held (a window covers the panel) it does not count down; when
    // released, what it shows gets its whole reading time from then on.
    void setHeld(bool on);
    bool held() const { return held_; }
    // The same while a modal window of the program's own (a question, a
    // file window) lies over the panel: what the panel shows there has not
    // been read.
    void setCovered(bool on);
    // Ticks a text is shown after its last message.
    static long ReadingTicks(const QString &text);

    bool visible() const { return visible_; }
    // The title of the newest message.
    QString title() const { return title_; }
    // What the frame's caption says: the one title of what it shows, or
    // kSeveralTitles.
    QString caption() const;
    // The messages, one a line, newest last.
    QString text() const;
    // The text as the panel shows it: the messages, and when they were given
    // under several titles, each run of them below a heading of its title.
    // `newestAt`, when given, is where the newest message's part begins
    // (its heading, when it has one).
    QString shownText(qsizetype *newestAt = nullptr) const;
    // The last message as shown (with its count), or empty.
    QString newest() const;
    long ticks() const { return ticks_; }

private:
    bool visible_ = false;
    QString title_;
    struct Entry {
        QString msg;
        QString title;
        int count = 1;
        QStringList items; // a fold's items
        bool open = false; // a fold that still takes items
        Kind kind = Kind::Failure;
        QString cause;
        QString shown() const;
    };
    // A waiting message's deadline.
    struct Deadline {
        QString cause;
        long ticks = 0;
        Said then;
    };
    // Counts the deadlines down; true when one turned a message.
    bool tickDeadlines();
    // Replaces the messages of `cause` by `now` (see turnCause).
    void turn(const QString &cause, const Said &now);
    QList<Deadline> deadlines_;
    bool severalTitles() const;
    void added(const QString &title);
    QList<Entry> entries_;
    long ticks_ = -1; // ErrorPanelTicks: -1 idle, 0 hide at next tick
    bool hovered_ = false;
    bool held_ = false;
    bool covered_ = false;
};

class ErrorPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit ErrorPanel(QWidget *parent);

    // ShowError(message, code, title); the code is not used. A failure,
    // unless the title is "Task Done" (ErrorPanelState::KindOf).
    void ShowError(const QString &msg, long code, const QString &title);
    // A note that just informs: it goes once it could be read.
    void ShowNote(const QString &msg, const QString &title);
    // A message that lives as long as `cause` (ErrorPanelState::show).
    void Post(const QString &msg, const QString &title, ErrorPanelState::Kind kind, const QString &cause);
    // A message that something waits, with its deadline
    // (ErrorPanelState::showWaiting).
    void PostWaiting(const QString &msg, const QString &title, const QString &cause, long ticks, const Said &then);
    // ErrorPanelState::withdrawCause; true when a message was shown.
    bool WithdrawCause(const QString &cause);
    // ErrorPanelState::turnCause.
    void TurnCause(const QString &cause, const Said &now);
    // A message that gathers items (ErrorPanelState::showFold).
    void ShowFold(const QString &msg, const QStringList &items, const QString &title,
                  ErrorPanelState::Kind kind = ErrorPanelState::Kind::Failure);
    void closeFolds() { state_.closeFolds(); }
    void closeFold(const QString &title) { state_.closeFold(title); }
    // ErrorPanelState::settleFold.
    void settleFold(const QString &title, const QString &msg);
    // Takes back a message that has proved untrue (ErrorPanelState::withdraw).
    void withdraw(const QString &msg);
    // The panel never covers `w` (a sibling in the same window): it grows
    // over the rest of the window instead.
    void keepClearOf(QWidget *w);
    // The heartbeat's duty: first looks up whether the pointer rests on the
    // panel, then counts down.
    void tick();
    // The pointer is over the panel and no other window lies over it there.
    bool pointerRests() const;
    bool coveredByModal() const;
    void cmdErrOK_Click();
    // A window that covers the panel (the start-up splash) holds it until
    // it has gone, so that what was said meanwhile can be read after.
    void setHeld(bool on);

    const ErrorPanelState &state() const { return state_; }
    QLabel *lblErrMsg() const { return lblErrMsg_; }
    QPushButton *cmdErrOK() const { return cmdErrOK_; }
    // The view the message label scrolls in.
    QScrollArea *messageView() const { return view_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void place();
    // Where the frame may lie, in its window's client.
    QRect room() const;

    ErrorPanelState state_;
    QLabel *lblErrMsg_;
    QScrollArea *view_;
    QPushButton *cmdErrOK_;
    QList<QPointer<QWidget>> keepClear_;
};
