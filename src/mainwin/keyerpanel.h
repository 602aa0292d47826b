#pragma once
// The keyer control panel: fade, mix and intensity bars, TAKE, Negative,
// NTSC/PAL, the TAKE on-time and interval bars, and the panel lock. Every
// change goes out through the command builder, which also keeps the value
// labels and the saved values.
//
// While a logo transfer holds the line the operator's changes are refused
// with a note, and the control goes straight back to what the unit was last
// sent or reported: the bars to their values, the standard option to the
// checked one, TAKE keeps its colour. What the unit reports during the
// transfer still moves them. A change whose command cannot go out because
// the line is down goes back the same way, and is told in the line-down
// note (TellNotSent); nothing of it is saved, and nothing is sent later.
#include "link/commandbuilder.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QScrollBar;
struct SharedState;
struct MainWidgets;
class SettingsStore;
class ErrorPanel;

class KeyerPanel
{
public:
    KeyerPanel(SharedState &state, MainWidgets &w, SettingsStore &settings);

    using Outcome = CommandBuilder::Outcome;
    // Hooks into the rest of the window; unset ones do nothing.
    std::function<Outcome(int selector, QByteArray &parameter)> CmdTree;
    std::function<void()> ShowLogoPreview;

    // The handlers that send say what became of the command.
    Outcome hscrFade_Change();
    Outcome hscrMix_Change();
    Outcome hscrIntensity_Change();
    void optTAKE_Click();
    void NEGATE_Click();
    void NTSC_PAL_Click(int index);
    Outcome hscrTimeOn_Change();
    Outcome hscrTimeInt_Change();
    void Time_Change();
    void mnuPanelLock_Click();
    // Applies a lock state without saving (the settings restore).
    void setLocked(bool locked);

private:
    // What a bar's handler did: nothing was to go out (nullopt), or the
    // command's outcome.
    using Handled = std::optional<Outcome>;
    // Scroll events (thumb dragged) and change events (value changed while
    // the thumb is not held, plus once on release if the value moved).
    void wireBar(QScrollBar *bar, const QString &what, std::function<Handled()> onScroll,
                 std::function<Handled()> onChange);
    // After a bar's handler: the value is kept, or, when the line is down,
    // told and put back.
    void settle(QScrollBar *bar, const QString &what, Handled handled);
    Outcome send(int selector, QByteArray parameter = QByteArray());
    // Puts the standard option back to the one kept, `clicked` being the one
    // the operator chose.
    void restoreStandard(int clicked);
    // A change by the operator during a transfer (not the unit's own report,
    // not the settings restore).
    bool operatorDuringTransfer() const;
    // Refuses a bar's change: the note (once per gesture) and the bar back
    // to its last value. True when refused.
    bool refuseBar(QScrollBar *bar, const QString &what);
    void restoreBar(QScrollBar *bar);

    SharedState &state_;
    MainWidgets &w_;
    SettingsStore &settings_;
    // Each bar's value as last sent, reported or restored.
    QHash<QScrollBar *, int> kept_;
    // The standard option last chosen or restored (-1: none yet).
    int keptStandard_ = -1;
    // Puts a refused control back; its own signals are not changes.
    bool restoring_ = false;
    // The refusal of the current drag was told already (the rest of the
    // drag is put back without trying again).
    QScrollBar *told_ = nullptr;
};
