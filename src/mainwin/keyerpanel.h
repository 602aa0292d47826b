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
// transfer still moves them.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

class QScrollBar;
struct SharedState;
struct MainWidgets;
class SettingsStore;
class ErrorPanel;

class KeyerPanel
{
public:
    KeyerPanel(SharedState &state, MainWidgets &w, SettingsStore &settings);

    // Hooks into the rest of the window; unset ones do nothing.
    std::function<void(int selector, QByteArray &parameter)> CmdTree;
    std::function<void()> ShowLogoPreview;

    void hscrFade_Change();
    void hscrMix_Change();
    void hscrIntensity_Change();
    void optTAKE_Click();
    void NEGATE_Click();
    void NTSC_PAL_Click(int index);
    void hscrTimeOn_Change();
    void hscrTimeInt_Change();
    void Time_Change();
    void mnuPanelLock_Click();
    // Applies a lock state without saving (the settings restore).
    void setLocked(bool locked);

private:
    // Scroll events (thumb dragged) and change events (value changed while
    // the thumb is not held, plus once on release if the value moved).
    void wireBar(QScrollBar *bar, const QString &what, std::function<void()> onScroll,
                 std::function<void()> onChange);
    void send(int selector, QByteArray parameter = QByteArray());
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
    // The refusal of the current drag was told already.
    QScrollBar *told_ = nullptr;
};
