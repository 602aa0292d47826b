#include "terminalmenu.h"

#include "frmterm.h"
#include "terminalplace.h"

#include "core/failure.h"
#include "core/mainwidgets.h"
#include "core/screenfit.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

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
        // The status line belongs to a transfer while one runs.
        if (ctx_.w.lblUpLoadStatus && !ctx_.state.LogoTransferRunning && !UploadUnderWay(ctx_.state))
            ctx_.w.lblUpLoadStatus->clear();
        frmTerm *term = window();
        if (!term) {
            term = new frmTerm(ctx_, main_);
            term_ = term;
            place(term);
        }
        term->show();
        // Opened during a send, or left over the transfer area.
        keepClear();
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

namespace {

// The main window's transfer area on the screen: from the top of its client
// (the message panel may grow that far) down to the status line, under the
// progress bar and CANCEL Download.
QRect TransferArea(const MainWidgets &w)
{
    if (!w.client || !w.lblUpLoadStatus)
        return {};
    const QPoint top = w.client->mapToGlobal(QPoint(0, 0));
    const int bottom = w.lblUpLoadStatus->mapToGlobal(QPoint(0, w.lblUpLoadStatus->height() - 1)).y();
    return QRect(top, QPoint(top.x() + w.client->width() - 1, bottom));
}

} // namespace

void TerminalMenu::place(frmTerm *term)
{
    const QRect area = TransferArea(ctx_.w);
    if (!main_ || area.isEmpty())
        return;
    const QMargins frame = screenfit::FrameMargins(term);
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect at = diag::TerminalPlace(screenfit::Available(main_->window()), main_->window()->frameGeometry(),
                                         area, term->size() + extra, term->minimumSizeHint() + extra, term->pos());
    term->resize(at.size() - extra);
    term->move(at.topLeft());
}

void TerminalMenu::keepClear()
{
    frmTerm *term = window();
    if (term && term->isVisible() && term->frameGeometry().intersects(TransferArea(ctx_.w)))
        place(term);
}

void TerminalMenu::unload()
{
    if (frmTerm *term = window())
        term->Command1_Click(0);
}
