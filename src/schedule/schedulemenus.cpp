#include "schedulemenus.h"

#include "frmschedule.h"

#include "core/failure.h"
#include "core/flagguard.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QLabel>
#include <QPointer>

ScheduleMenus::ScheduleMenus(LinkContext &ctx, LocalScheduler &scheduler, QWidget *parent, Hooks h)
    : hooks(std::move(h)), ctx_(ctx), scheduler_(scheduler), parent_(parent)
{
}

ScheduleMenus::~ScheduleMenus()
{
    delete editor_.data();
}

void ScheduleMenus::connectControls()
{
    for (int i = 0; i < 2; ++i) {
        QAction *a = ctx_.w.mnuScheduleEdit[i];
        if (!a)
            continue;
        QObject::connect(a, &QAction::triggered, a, [this, a, i](bool checked) {
            if (a->isCheckable())
                a->setChecked(!checked); // the handler decides the mark
            mnuScheduleEdit_Click(i);
        });
    }
}

void ScheduleMenus::mnuScheduleEdit_Click(int index)
{
    MainWidgets &w = ctx_.w;
    SharedState &st = ctx_.state;
    // The editor is modal: its loop would hold a running logo send, and the
    // transfer's status stays as it is.
    if (index == 0 && RefusedDuringTransfer(ctx_, QStringLiteral("Schedule View")))
        return;
    try {
        if (w.lblUpLoadStatus)
            w.lblUpLoadStatus->clear();
        if (index == 1) {
            st.ScheduleLocked = !st.ScheduleLocked;
            if (w.mnuScheduleEdit[1])
                w.mnuScheduleEdit[1]->setChecked(st.ScheduleLocked);
            ctx_.settings.save(QStringLiteral("Locked"), numtext::BoolText(st.ScheduleLocked));
            return;
        }
        if (index != 0 || open_)
            return;
        FlagGuard open(open_);
        if (parent_)
            parent_->setCursor(Qt::WaitCursor);
        struct Pointer {
            QWidget *p;
            ~Pointer()
            {
                if (p)
                    p->unsetCursor();
            }
        } pointer{parent_};
        // The window is the main window's child: should that go while the
        // modal loop runs, it takes the window with it.
        QPointer<frmSchedule> editor = editor_ = new frmSchedule(
            frmSchedule::Env{st, ctx_.settings, ctx_.clock, ctx_.dialogs, &scheduler_, {}, hooks.ShowAbout}, parent_);
        if (hooks.ShowModal)
            hooks.ShowModal(*editor);
        else
            editor->exec();
        delete editor.data();
    } catch (...) {
        ctx_.ShowError(DescribeCurrentException(), 0, QStringLiteral("mnuScheduleEdit_Click"));
    }
}
