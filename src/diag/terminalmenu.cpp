#include "terminalmenu.h"

#include "frmterm.h"

#include "core/failure.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QLabel>

TerminalMenu::TerminalMenu(LinkContext &ctx, QWidget *mainWindow) : ctx_(ctx), main_(mainWindow) {}

TerminalMenu::~TerminalMenu()
{
    // The window goes now, while the link it uses still exists.
    unload();
    delete term_.data();
}

void TerminalMenu::connectControls()
{
    if (ctx_.w.mnuTerm)
        QObject::connect(ctx_.w.mnuTerm, &QAction::triggered, [this] { mnuTerm_Click(); });
    ctx_.TerminalEcho = [this](const QByteArray &text) { txt_window(text); };
}

frmTerm *TerminalMenu::window() const
{
    return term_ && !term_->closing() ? term_.data() : nullptr;
}

void TerminalMenu::mnuTerm_Click()
{
    try {
        if (ctx_.w.lblUpLoadStatus)
            ctx_.w.lblUpLoadStatus->clear();
        frmTerm *term = window();
        if (!term) {
            term = new frmTerm(ctx_, main_);
            term_ = term;
        }
        term->show();
        term->raise();
        term->activateWindow();
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("mnuTerm_Click"));
    }
}

void TerminalMenu::txt_window(const QByteArray &text)
{
    if (frmTerm *term = window())
        term->txt_window(text);
}

void TerminalMenu::unload()
{
    if (frmTerm *term = window())
        term->Command1_Click(0);
}
