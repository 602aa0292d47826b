#include "gpimenu.h"

#include "frmgpisetup.h"
#include "gpicommand.h"

#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"
#include "link/transport.h"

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

    // What the program held before: it comes back if the new choice cannot
    // be sent.
    const long typeBefore = st.GpiType;
    const long modeBefore = st.GpiMode;
    const QString none = QStringLiteral("\x01");
    QString storedType = ctx_.settings.get(QStringLiteral("GPI_Type"), none);
    QString storedMode = ctx_.settings.get(QStringLiteral("GPI_Mode"), none);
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
    const bool wentOut = ctx_.transport && ctx_.transport->SendCom(gpi::GpiCommand(st.GpiMode, st.GpiType));
    if (wentOut || st.HoldCommands)
        return;
    // The line is down: the unit did not get it, so neither the choice nor
    // the settings keep it.
    st.GpiType = typeBefore;
    st.GpiMode = modeBefore;
    if (storedType == none)
        storedType = numtext::BlankSigned(typeBefore);
    if (storedMode == none)
        storedMode = numtext::BlankSigned(modeBefore);
    if (ctx_.settings.get(QStringLiteral("GPI_Type"), none) != storedType)
        ctx_.settings.save(QStringLiteral("GPI_Type"), storedType);
    if (ctx_.settings.get(QStringLiteral("GPI_Mode"), none) != storedMode)
        ctx_.settings.save(QStringLiteral("GPI_Mode"), storedMode);
    if (ctx_.w.mnu_GPI_Setup)
        ctx_.w.mnu_GPI_Setup->setText(gpi::MenuCaption(st.GpiMode, st.GpiType));
    TellNotSent(st, ctx_.w, what);
}
