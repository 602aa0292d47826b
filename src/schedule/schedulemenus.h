#pragma once
// The main window's "&Schedule" menu items "Schedule &View" (opens the
// schedule window modally) and "Schedule &Lock" (toggles the lock, which
// takes effect at the next opening).
#include <QPointer>
#include <functional>

struct LinkContext;
class LocalScheduler;
class frmSchedule;
class QWidget;

class ScheduleMenus
{
public:
    struct Hooks {
        // Shows the window modally (null: exec()). Tests look at it instead.
        std::function<void(frmSchedule &editor)> ShowModal;
        // The About box of the schedule window's Help menu.
        std::function<void(QWidget *parent)> ShowAbout;
    };

    ScheduleMenus(LinkContext &ctx, LocalScheduler &scheduler, QWidget *parent, Hooks hooks = {});
    // A window still open goes first, while the scheduler it is known to lives.
    ~ScheduleMenus();
    ScheduleMenus(const ScheduleMenus &) = delete;
    ScheduleMenus &operator=(const ScheduleMenus &) = delete;

    // Connects mnuScheduleEdit(0) and (1).
    void connectControls();

    void mnuScheduleEdit_Click(int index);

    Hooks hooks;

private:
    LinkContext &ctx_;
    LocalScheduler &scheduler_;
    QWidget *parent_;
    bool open_ = false;
    QPointer<frmSchedule> editor_;
};
