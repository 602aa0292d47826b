#pragma once
// The logo slot selector: the one way a slot becomes current. It moves the
// Logo menu check, shows the slot's preview, tells the unit which logo to
// key, remembers the choice and re-reads the slot's file.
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
        // The command builder: selector and parameter.
        std::function<void(int selector, QByteArray &parameter)> CmdTree;
        // The bitmap reader: reads `path` into `slot`; 0 accepted, else refused.
        std::function<int(int slot, const QString &path)> Read_File;
    };

    static constexpr int kLogoSelectSelector = 18;

    SlotSelector(MainWidgets &w, SharedState &state, SettingsStore &settings, Hooks hooks = {});

    // Connects the slot buttons and the Logo menu items to their handlers.
    void connectControls();

    // Makes `index` the current slot. A slot of 0, beyond the store count or
    // already shown is ignored; a negative one is reported and ignored.
    void optLOGO_Click(int index);
    // Logo menu item `index` chosen: selects the slot button and runs the
    // selector.
    void mnuLogoSel_Click(int index);

    // The slot whose preview was shown last (0 before the first selection).
    int ShownSlot() const { return shownSlot_; }

    Hooks hooks;

private:
    void select(int index);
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
