/*
 * Puts every operator question behind one interface with two forms. The window form shows real
 * modal boxes, the prompt dialog and file windows, and answers as Cancel without showing anything
 * while its refusal says so. The scripted form records each question in `asked` and answers from
 * queues. Questions asked with ask() return at once and answer later through the event loop. The
 * prompt reads its question, preset and width from SharedState and leaves the answer there.
 */
#include "dialogs.h"

#include "mainwidgets.h"
#include "sharedstate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmEnterData::frmEnterData(const QString &question, QWidget *parent, const QString &input, int widthTwips)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEnterData"));
    setWindowTitle(QStringLiteral("Additional Data Needed"));
    setModal(true);
    LblQuestion = new QLabel(question, this);
    LblQuestion->setObjectName(QStringLiteral("LblQuestion"));
    LblQuestion->setTextFormat(Qt::PlainText);
    LblQuestion->setWordWrap(true);
    txtInput = new QLineEdit(input, this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    // With auto-default off, a button holding focus does not become the one Enter clicks.
    btn_Cancel->setAutoDefault(false);
    btn_OK = new QPushButton(QStringLiteral("OK"), this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_Cancel);
    buttons->addStretch();
    buttons->addWidget(btn_OK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblQuestion);
    layout->addWidget(txtInput);
    layout->addLayout(buttons);
    // A width of zero or below takes the 4800-twip default, so 0 gives a box 4800 by 1800 twips.
    resize(twips(widthTwips > 0 ? widthTwips : 4800), twips(1800));

    connect(btn_OK, &QPushButton::clicked, this, &frmEnterData::btn_OK_Click);
    connect(btn_Cancel, &QPushButton::clicked, this, &frmEnterData::btn_Cancel_Click);
    // Enter in the box answers with the box's text, exactly as typed.
    connect(txtInput, &QLineEdit::returnPressed, this, &frmEnterData::btn_OK_Click);
}

void frmEnterData::btn_OK_Click()
{
    answer_ = txtInput->text();
    accept();
}

void frmEnterData::btn_Cancel_Click()
{
    answer_.clear();
    // Calls the base reject directly, because this class's reject() comes back here and would
    // recurse.
    QDialog::reject();
}

void frmEnterData::reject()
{
    // Esc and the close box answer as Cancel, so a stale answer is never used.
    btn_Cancel_Click();
}

void WindowDialogs::EnterData(SharedState &state)
{
    // A refused prompt clears the preset, width and answer just as a cancelled one does, so the
    // caller reads an empty answer.
    if (refused(QStringLiteral("Additional Data Needed"))) {
        state.DialogInput = QString();
        state.DialogWidthTwips = 0;
        state.DialogAnswer.clear();
        return;
    }
    frmEnterData dlg(state.DialogQuestion, parent_,
                     state.DialogInput.isNull() ? QStringLiteral("Hello") : state.DialogInput, state.DialogWidthTwips);
    // Preset and width are cleared before the box runs, so each one holds for a single prompt and
    // never carries over to the next.
    state.DialogInput = QString();
    state.DialogWidthTwips = 0;
    state.DialogAnswer.clear();
    dlg.exec();
    state.DialogAnswer = dlg.answer();
}

QMessageBox::StandardButton WindowDialogs::message(const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    if (refused(title))
        return QMessageBox::Cancel;
    QMessageBox box(icon, title, text, buttons, parent_);
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

void WindowDialogs::ask(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                        Answer answered, Reword reword)
{
    auto *box = new QMessageBox(QMessageBox::Question, title, text, buttons, parent_);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent_ ? Qt::WindowModal : Qt::ApplicationModal);
    // The lambda is owned by the box, so it runs at most once, from finished(), before the box
    // deletes itself on close.
    QObject::connect(box, &QMessageBox::finished, box, [box, answered](int result) {
        // Esc or the close box give the escape button (No), never nothing.
        QMessageBox::StandardButton b = QMessageBox::StandardButton(result);
        if (QAbstractButton *clicked = box->clickedButton())
            b = box->standardButton(clicked);
        if (answered)
            answered(b);
    });
    if (reword) {
        // The box owns the timer: both go when it is answered.
        auto *again = new QTimer(box);
        QObject::connect(again, &QTimer::timeout, box, [box, reword] {
            const QString now = reword();
            // An empty or unchanged text leaves the box as it stands, so a box that is not
            // reworded is never set again.
            if (!now.isEmpty() && now != box->text())
                box->setText(now);
        });
        again->start(250);
    }
    box->open();
}

QString WindowDialogs::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    if (refused(caption))
        return QString();
    return QFileDialog::getOpenFileName(parent_, caption, folder, filter);
}

QString WindowDialogs::saveFile(const QString &caption, const QString &suggested, const QString &filter)
{
    if (refused(caption))
        return QString();
    // Qt's own overwrite question is turned off, so an existing name comes back as chosen.
    return QFileDialog::getSaveFileName(parent_, caption, suggested, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void WindowDialogs::beep()
{
    QApplication::beep();
}

// Records the question and its preset, then clears the prompt fields as the window form does; an
// empty answer queue gives a null string, which reads as a cancel.
void ScriptedDialogs::EnterData(SharedState &state)
{
    asked << state.DialogQuestion;
    presets << state.DialogInput;
    state.DialogInput = QString();
    state.DialogWidthTwips = 0;
    state.DialogAnswer = answers.isEmpty() ? QString() : answers.takeFirst();
}

QMessageBox::StandardButton ScriptedDialogs::message(const QString &title, const QString &text,
                                                     QMessageBox::StandardButtons b, QMessageBox::Icon)
{
    asked << title + QLatin1Char('|') + text;
    if (whileOpen)
        whileOpen(asked.last());
    if (!buttons.isEmpty())
        return buttons.takeFirst();
    // With no scripted button left, Ok when it is offered, else Cancel.
    return (b & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
}

ScriptedDialogs::ScriptedDialogs() = default;

ScriptedDialogs::~ScriptedDialogs()
{
    *alive_ = false;
}

void ScriptedDialogs::ask(const QString &title, const QString &text, QMessageBox::StandardButtons b,
                          Answer answered, Reword reword)
{
    asked << title + QLatin1Char('|') + text;
    if (holdQuestions) {
        open_ << Open{std::move(answered), text, std::move(reword)};
        return;
    }
    const QMessageBox::StandardButton button =
        !buttons.isEmpty() ? buttons.takeFirst() : (b & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    // Queued on the application object, so `answered` never runs inside ask() and always comes
    // later from the event loop, as the real box's does.
    QMetaObject::invokeMethod(
        qApp,
        [alive = alive_, answered = std::move(answered), button] {
            if (*alive && answered)
                answered(button);
        },
        Qt::QueuedConnection);
}

void ScriptedDialogs::answerOpen(QMessageBox::StandardButton button)
{
    if (open_.isEmpty())
        return;
    // The question leaves the list before its callback runs, so the callback can ask again without
    // disturbing the list.
    const Answer answered = open_.takeFirst().answered;
    if (answered)
        answered(button);
}

QString ScriptedDialogs::openText()
{
    if (open_.isEmpty())
        return QString();
    Open &q = open_.first();
    const QString now = q.reword ? q.reword() : QString();
    // An empty rewording keeps the last text, so the stored text always matches what the real box
    // would show.
    if (!now.isEmpty())
        q.text = now;
    return q.text;
}

QString ScriptedDialogs::openFile(const QString &caption, const QString &, const QString &)
{
    asked << caption;
    if (whileOpen)
        whileOpen(caption);
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedDialogs::saveFile(const QString &caption, const QString &, const QString &)
{
    asked << caption;
    if (whileOpen)
        whileOpen(caption);
    return files.isEmpty() ? QString() : files.takeFirst();
}
