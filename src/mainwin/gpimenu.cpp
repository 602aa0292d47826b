#include "gpimenu.h"

#include "frmgpisetup.h"
#include "gpicommand.h"

#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QMainWindow>

namespace {

// The main window shows the hourglass while the dialog is open, and the
// ordinary pointer again on every way out.
class BusyPointer
{
public:
    explicit BusyPointer(QWidget *w) : w_(w)
    {
        if (w_)
            w_->setCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (w_)
            w_->unsetCursor();
    }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    QWidget *w_;
};

} // namespace

GpiMenu::GpiMenu(LinkContext &ctx) : ctx_(ctx)
{
    runDialog = [](frm_GPI_Setup &dlg) { dlg.exec(); };
}

void GpiMenu::connectControls()
{
    if (ctx_.w.mnu_GPI_Setup)
        QObject::connect(ctx_.w.mnu_GPI_Setup, &QAction::triggered, [this] { mnu_GPI_Setup_Click(); });
}

void GpiMenu::mnu_GPI_Setup_Click()
{
    SharedState &st = ctx_.state;
    const QString what = QStringLiteral("GPI setup");
    if (RefusedDuringTransfer(ctx_, what))
        return;

    bool send = false;
    {
        BusyPointer busy(ctx_.w.window);
        frm_GPI_Setup dlg(st, ctx_.settings, ctx_.w.window);
        runDialog(dlg);
        send = dlg.GpiSetupChanged;
    }
    if (ctx_.w.mnu_GPI_Setup)
        ctx_.w.mnu_GPI_Setup->setText(gpi::MenuCaption(st.GpiMode, st.GpiType));
    if (!send)
        return;
    if (RefusedDuringTransfer(ctx_, what))
        return;
    SendOrTell(ctx_, gpi::GpiCommand(st.GpiMode, st.GpiType), QStringLiteral("The GPI setup was not sent to the unit"),
               QStringLiteral("open GPI Setup and press Save & Update again"));
}
