#include "frmterm.h"

#include "logview.h"

#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"
#include "link/transport.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// SuspendTraffic means "the terminal is paused or a logo transfer runs":
// the terminal changes only its own part.
void setPaused(SharedState &st, bool paused)
{
    st.TerminalPaused = paused;
    st.SuspendTraffic = paused || st.LogoTransferRunning;
}

} // namespace

frmTerm::frmTerm(LinkContext &ctx, QWidget *mainWindow) : QWidget(mainWindow, Qt::Window), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmTerm"));
    setWindowTitle(QStringLiteral("Terminal"));

    RichTextBox1 = new LogView(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setKeep(kLogKeep);
    // A few lines at least: on a small screen the window is made that small
    // to lie clear of the main window's transfer area (TerminalPlace).
    RichTextBox1->setMinimumSize(twips(4500), twips(720));
    txtKbd = new QLineEdit(this);
    txtKbd->setObjectName(QStringLiteral("txtKbd"));
    // Room for the longest line the box keeps, in the font in use.
    txtKbd->setMinimumWidth(txtKbd->fontMetrics().horizontalAdvance(QString(kKbdKeep + 2, QLatin1Char('W'))));
    const char *captions[3] = {"EXIT", "CLEAR", "Pause"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        Command1[i]->setMinimumWidth(twips(900));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(txtKbd, 1);
    bottom->addWidget(Command1[2]);
    bottom->addWidget(Command1[1]);
    bottom->addWidget(Command1[0]);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(90), twips(90), twips(90), twips(90));
    layout->addWidget(RichTextBox1, 1);
    layout->addLayout(bottom);
    resize(twips(7200), twips(4200));

    txtKbd->installEventFilter(this);
    RichTextBox1->installEventFilter(this);
    RichTextBox1->viewport()->installEventFilter(this);
    setFocusProxy(txtKbd);

    Form_Load();
}

frmTerm::~frmTerm()
{
    // However the window goes, the flags do not outlive it.
    if (!closing_)
        unload();
}

void frmTerm::Form_Load()
{
    SharedState &st = ctx_.state;
    st.TerminalOpen = true;
    setPaused(st, false);
    Command1[2]->setText(QStringLiteral("Pause"));
    RichTextBox1->clear();
    if (QWidget *main = parentWidget()) {
        const QPoint at = main->window()->frameGeometry().topLeft();
        move(at.x() + twips(200), at.y() + twips(500));
    }
}

void frmTerm::unload()
{
    closing_ = true;
    SharedState &st = ctx_.state;
    st.TerminalOpen = false;
    setPaused(st, false);
}

void frmTerm::Command1_Click(int index)
{
    SharedState &st = ctx_.state;
    switch (index) {
    case 0:
        close();
        break;
    case 1:
        RichTextBox1->clear();
        txtKbd->setFocus();
        break;
    case 2:
        setPaused(st, !st.TerminalPaused);
        Command1[2]->setText(st.TerminalPaused ? QStringLiteral("Run") : QStringLiteral("Pause"));
        txtKbd->setFocus();
        break;
    default:
        break;
    }
}

void frmTerm::closeEvent(QCloseEvent *event)
{
    // EXIT and the window's close box end the same way.
    if (!closing_)
        unload();
    event->accept();
    if (sending_)
        deleteAfterSend_ = true; // a typed line is still going out through this window
    else
        deleteLater();
}

void frmTerm::txt_window(const QByteArray &text)
{
    if (!ctx_.state.TerminalOpen || closing_)
        return;
    try {
        // The log keeps its last characters and shows the newest.
        RichTextBox1->append(QString::fromLatin1(text));
    } catch (...) {
    }
}

QString frmTerm::logText() const
{
    return RichTextBox1->text();
}

void frmTerm::keepLastKeys()
{
    const QString t = txtKbd->text();
    if (t.size() > kKbdKeep)
        txtKbd->setText(t.right(kKbdKeep));
    // Typing goes on behind the kept characters.
    txtKbd->deselect();
    txtKbd->setCursorPosition(txtKbd->text().size());
}

bool frmTerm::sendLine()
{
    // A typed line must not splice into a logo transfer: it stays in the box.
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Typed line")))
        return false;
    // A character is one byte on the line: one beyond Latin-1 has no byte,
    // and sending a stand-in for it would put a command the technician did
    // not type on the line. The line stays in the box to be mended.
    const QString typed = txtKbd->text();
    QString foreign;
    for (const QChar c : typed) {
        if (c.unicode() > 0xFF && !foreign.contains(c))
            foreign += c;
    }
    if (!foreign.isEmpty()) {
        ctx_.ShowError(QStringLiteral("Typed line not sent: the unit takes only characters of the Latin-1 set, "
                                      "and the line holds ")
                           + QLatin1Char('"') + foreign + QLatin1Char('"')
                           + QStringLiteral(". Remove them and press Enter again."),
                       0, QStringLiteral("Note!"));
        return false;
    }
    const QByteArray line = typed.toLatin1() + QByteArray(4, ' ');
    txtKbd->clear();
    if (!ctx_.transport)
        return true;
    sending_ = true;
    ctx_.transport->SendCom(line);
    sending_ = false;
    if (deleteAfterSend_)
        deleteLater();
    return true;
}

bool frmTerm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtKbd && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A refused line stays in the box whole, to be mended.
            if (sendLine() && !deleteAfterSend_)
                keepLastKeys();
            return true;
        }
        if (!key->text().isEmpty())
            keepLastKeys();
        return false;
    }
    if ((watched == RichTextBox1 || watched == RichTextBox1->viewport()) && event->type() == QEvent::FocusIn) {
        // The keyboard always types into the input box.
        txtKbd->setFocus();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
