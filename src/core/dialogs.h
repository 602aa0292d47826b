#pragma once
// Every question the program asks the operator goes through Dialogs: the
// real form shows the modal window, a scripted form (tests) answers from a
// queue.
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
struct SharedState;

// The one-line prompt "Additional Data Needed".
class frmEnterData : public QDialog
{
    Q_OBJECT
public:
    frmEnterData(const QString &question, QWidget *parent, const QString &input = QStringLiteral("Hello"),
                 int widthTwips = 0);

    // The answer: the box's text after OK or Enter, empty after Cancel, Esc
    // or the close box.
    QString answer() const { return answer_; }

    QLabel *LblQuestion;
    QLineEdit *txtInput;
    QPushButton *btn_Cancel;
    QPushButton *btn_OK;

    void btn_OK_Click();
    void btn_Cancel_Click();

protected:
    void reject() override;

private:
    QString answer_;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The prompt: shows state.DialogQuestion, leaves the answer in
    // state.DialogAnswer (empty for a cancel).
    virtual void EnterData(SharedState &state) = 0;
    virtual QMessageBox::StandardButton message(const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon = QMessageBox::NoIcon) = 0;
    // The same question without waiting for it: returns at once, and
    // `answered` runs later, from the event loop, with the button chosen.
    // Whatever runs meanwhile (a logo send pumping events) goes on.
    // A question whose words go stale while it is open (a time to go)
    // passes `reword`: it is asked again for the text four times a second,
    // to keep up with the status line, and an empty answer leaves the text
    // as it stands.
    using Answer = std::function<void(QMessageBox::StandardButton)>;
    using Reword = std::function<QString()>;
    virtual void ask(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                     Answer answered, Reword reword = {}) = 0;
    // Empty name = cancelled.
    virtual QString openFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &suggested, const QString &filter) = 0;
    virtual void beep() = 0;
};

class WindowDialogs : public Dialogs
{
public:
    explicit WindowDialogs(QWidget *parent) : parent_(parent) {}
    // A modal window's loop runs above whatever pumps events below it: while
    // `refused` says so (a logo run holds the line; it tells the operator,
    // naming the window), message(), EnterData(), openFile() and saveFile()
    // show nothing and answer as Cancel: Cancel, the empty answer, the
    // empty name. ask() does not wait and is always shown.
    using Refusal = std::function<bool(const QString &what)>;
    void setRefusal(Refusal refused) { refused_ = std::move(refused); }
    void EnterData(SharedState &state) override;
    QMessageBox::StandardButton message(const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) override;
    // A window-modal box over the parent, opened with open().
    void ask(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
             Answer answered, Reword reword = {}) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &suggested, const QString &filter) override;
    void beep() override;

private:
    bool refused(const QString &what) const { return refused_ && refused_(what); }

    QWidget *parent_;
    Refusal refused_;
};

// Answers from scripted queues and records what was asked.
class ScriptedDialogs : public Dialogs
{
public:
    QStringList answers;                              // prompt answers, in order ("" = cancel)
    QList<QMessageBox::StandardButton> buttons;       // message box answers
    QStringList files;                                // open/save answers
    QStringList asked;                                // every question, in order
    QStringList presets;                              // what each prompt's box started with
    int beeps = 0;
    // While set, ask() keeps its questions open until answerOpen() is
    // called; otherwise each is answered from `buttons` by a queued call.
    bool holdQuestions = false;
    // Runs inside message() and the file dialogs, with what was asked,
    // before the answer is taken: a test lets the window run there as it
    // runs under a real modal window.
    std::function<void(const QString &asked)> whileOpen;

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void EnterData(SharedState &state) override;
    QMessageBox::StandardButton message(const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) override;
    void ask(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
             Answer answered, Reword reword = {}) override;
    // Questions asked with ask() and not answered yet.
    int openQuestions() const { return int(open_.size()); }
    // What the oldest open question says now, as the real box shows it
    // after its last rewording.
    QString openText();
    // Answers the oldest open question with `button`.
    void answerOpen(QMessageBox::StandardButton button);
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &suggested, const QString &filter) override;
    void beep() override { ++beeps; }

private:
    struct Open {
        Answer answered;
        QString text;
        Reword reword;
    };
    QList<Open> open_;
    // Queued answers check it: the dialogs may be gone when they run.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
