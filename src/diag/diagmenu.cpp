#include "diagmenu.h"

#include "diagrules.h"

#include "core/dialogs.h"
#include "core/failure.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/commandbuilder.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

DiagMenu::DiagMenu(LinkContext &ctx, Hooks h) : hooks(std::move(h)), ctx_(ctx) {}

void DiagMenu::connectControls()
{
    MainWidgets &w = ctx_.w;
    for (int i = 0; i < diag::kItemCount; ++i) {
        QAction *a = w.mnuDiagSub[i];
        if (!a)
            continue;
        QObject::connect(a, &QAction::triggered, [this, a, i](bool checked) {
            // A checkable action flips its own check before it reports the
            // click; the handler decides the check itself.
            if (a->isCheckable())
                a->setChecked(!checked);
            mnuDiagSub_Click(i);
        });
    }
    if (w.mnuDiagTools)
        QObject::connect(w.mnuDiagTools, &QAction::triggered, [this](bool checked) {
            if (ctx_.w.mnuDiagTools->isCheckable())
                ctx_.w.mnuDiagTools->setChecked(!checked);
            mnuDiagTools_Click();
        });
    if (w.mnuXilinxLogo)
        QObject::connect(w.mnuXilinxLogo, &QAction::triggered, [this] { mnuXilinxLogo_Click(); });
}

void DiagMenu::mnuDiagSub_Click(int index)
{
    if (index < 0 || index >= diag::kItemCount)
        return;
    try {
        run(index);
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("mnuDiagSub_Click"));
    }
}

bool DiagMenu::ask(const QString &question, QString &answer)
{
    SharedState &st = ctx_.state;
    st.DialogQuestion = question;
    ctx_.dialogs.EnterData(st);
    answer = st.DialogAnswer;
    return !answer.isEmpty();
}

void DiagMenu::cmdTree(int selector, QByteArray parameter)
{
    if (ctx_.commands)
        ctx_.commands->CmdTree(selector, parameter);
}

void DiagMenu::run(int index)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    const QString caption = diag::Caption(index);

    // Item 23 only shows or hides the reply strip; every other item sends.
    if (index == 23) {
        toggleReplyStrip();
        cmdTree(23);
        return;
    }
    if (RefusedDuringTransfer(ctx_, caption))
        return;
    // "Send Logo" sends a picture; "Retreive Logo" and "Factory Reset" take
    // the unit's answer as a logo upload: none starts while the unit sends
    // one back, or a second request would go out in the middle of its
    // answer and arm the receive step anew.
    if ((index == 8 || index == 19 || index == 20) && RefusedTransferStart(ctx_, caption))
        return;

    if (index == 8) {
        if (w.lblUpLoadStatus)
            w.lblUpLoadStatus->clear();
        if (hooks.SendLogo)
            hooks.SendLogo();
        return;
    }

    diag::ItemSetting setting;
    setting.ntsc = !w.NTSC_PAL[0] || w.NTSC_PAL[0]->isChecked();
    setting.unitModel = st.UnitModel;
    setting.wakeNodeAsked = w.mnuDiagSub[20] && w.mnuDiagSub[20]->isVisible();

    QString answer;
    const QString question = diag::Question(index, setting);
    if (!question.isEmpty()) {
        if (!ask(question, answer))
            return; // Cancel: nothing is sent
        // The prompt let the window run: a transfer may have started since.
        if (RefusedDuringTransfer(ctx_, caption))
            return;
    }
    const std::optional<QByteArray> parameter = diag::Parameter(index, answer, setting);
    if (!parameter)
        return;

    switch (index) {
    case 15:
        if (!question.isEmpty())
            cmdTree(16); // the units go to sleep before one is woken
        cmdTree(15, *parameter);
        return;
    case 19:
    case 20:
        // The unit's answer is taken as a logo upload; with the terminal
        // paused the request would not go out and the upload would wait in
        // vain, so nothing is started.
        if (st.HoldCommands)
            return;
        if (st.SuspendTraffic) {
            ctx_.ShowError(caption + QStringLiteral(" was not sent: the terminal is paused. "
                                                    "Press Run in the terminal, then try again."),
                           0, QStringLiteral("Note!"));
            return;
        }
        st.SDUploadMode = true;
        st.ReplyQuietTicks = 500;
        if (w.lblUpLoadStatus)
            w.lblUpLoadStatus->setText(QStringLiteral("Waiting for Reply"));
        cmdTree(index);
        return;
    case 22:
        if (w.lblCopyRight)
            w.lblCopyRight->clear();
        cmdTree(22);
        return;
    default:
        cmdTree(index, *parameter);
        return;
    }
}

void DiagMenu::toggleReplyStrip()
{
    MainWidgets &w = ctx_.w;
    QAction *item = w.mnuDiagSub[23];
    item->setCheckable(true);
    if (item->isChecked()) {
        item->setChecked(false);
        ctx_.settings.save(QStringLiteral("ShowReply"), QStringLiteral("False"));
        SetWindowHeightTwips(w, kPlainHeight);
    } else {
        item->setChecked(true);
        ctx_.settings.save(QStringLiteral("ShowReply"), QStringLiteral("True"));
        if (WindowHeightTwips(w) < kReplyStripHeight)
            SetWindowHeightTwips(w, kReplyStripHeight);
    }
}

void DiagMenu::mnuDiagTools_Click()
{
    MainWidgets &w = ctx_.w;
    QAction *menu = w.mnuDiag->menuAction();
    if (menu->isVisible()) {
        w.MnuSyncSlider->setVisible(false);
        w.mnuDiagTools->setChecked(false);
        menu->setVisible(false);
        ctx_.settings.save(QStringLiteral("DiagTools"), QStringLiteral("False"));
    } else {
        w.MnuSyncSlider->setVisible(true);
        menu->setVisible(true);
        w.mnuDiagTools->setCheckable(true);
        w.mnuDiagTools->setChecked(true);
        ctx_.settings.save(QStringLiteral("DiagTools"), QStringLiteral("True"));
    }
}

void DiagMenu::mnuXilinxLogo_Click()
{
    if (RefusedTransferStart(ctx_, QStringLiteral("Create image Txt File")))
        return;
    if (!hooks.CreateImageTextFile) {
        ctx_.ShowError(QStringLiteral("Create image Txt File is not available in this version of the program."), 0,
                       QStringLiteral("mnuXilinxLogo_Click"));
        return;
    }
    hooks.CreateImageTextFile();
}
