#pragma once
// The "QNDL setup" item "GPI Setup": opens the GPI dialog, shows the choice
// in the item's caption and, after OK, sends the GPI command.
#include <functional>

struct LinkContext;
class frm_GPI_Setup;

class GpiMenu
{
public:
    explicit GpiMenu(LinkContext &ctx);

    // Connects mnu_GPI_Setup.
    void connectControls();

    void mnu_GPI_Setup_Click();

    // Runs the dialog modally; tests put their own in place of exec().
    std::function<void(frm_GPI_Setup &)> runDialog;

private:
    LinkContext &ctx_;
};
