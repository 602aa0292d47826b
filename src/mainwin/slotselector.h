#pragma once
// The logo slot selector: the one way a slot becomes current. It moves the
// Logo menu check and the slot option, shows the slot's preview, tells the
// unit which logo to key, remembers the choice and re-reads the slot's file.
// CurrentLogo is written here and nowhere else: everything that sends,
// exports or stores a slot's picture reads it, so what the window shows is
// what they take.
#include "link/commandbuilder.h"

#include <QByteArray>
#include <QString>
#include <functional>

struct MainWidgets;
struct SharedState;
class SettingsStore;

class SlotSelector
{
public:
    struct Hooks {
        // The command builder: selector and parameter, and what became of
        // the command.
        std::function<CommandBuilder::Outcome(int selector, QByteArray &parameter)> CmdTree;
        // The bitmap reader: reads `path` into `slot`; 0 accepted, else refused.
        std::function<int(int slot, const QString &path)> Read_File;
    };

    static constexpr int kLogoSelectSelector = 18;

    SlotSelector(MainWidgets &w, SharedState &state, SettingsStore &settings, Hooks hooks = {});

    // Connects the slot buttons and the Logo menu items to their handlers.
    void connectControls();

    // Makes `index` the current slot. A slot of 0, beyond the store count or
    // already shown is ignored; a negative one is reported and ignored. A
    // choice that cannot be sent because the line is down is told
    // (TellNotSent) and undone: the slot shown before stays current, and
    // nothing is saved or read.
    void optLOGO_Click(int index);
    // Logo menu item `index` chosen: runs the selector, which checks the
    // slot's option when the slot becomes current.
    void mnuLogoSel_Click(int index);
    // The start-up's stored choice, shown before the unit model is known:
    // the check mark, the slot option, the preview and CurrentLogo follow
    // `index` (1 to 31), and nothing is sent, saved or read.
    void showStored(int index);

    // The slot whose preview was shown last (0 before the first selection).
    int ShownSlot() const { return shownSlot_; }

    Hooks hooks;

private:
    void select(int index);
    // The check mark, the slot option, CurrentLogo and the shown preview
    // follow `index`.
    void show(int index, int storeCount);
    // The operator's choice while a logo transfer runs: refused with a note.
    bool refusedDuringTransfer();
    void report(const QString &what, int index);

    MainWidgets &w_;
    SharedState &state_;
    SettingsStore &settings_;
    int shownSlot_ = 0;
    // The visibility of the shown slot's preview, kept for slots that have no
    // preview of their own (above 15).
    bool shownVisible_ = false;
};
