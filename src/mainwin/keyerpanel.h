#pragma once
// The keyer control panel: fade, mix and intensity bars, TAKE, Negative,
// NTSC/PAL, the TAKE on-time and interval bars, and the panel lock. Every
// change goes out through the command builder, which also keeps the value
// labels and the saved values.
#include <QByteArray>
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
    void wireBar(QScrollBar *bar, std::function<void()> onScroll, std::function<void()> onChange);
    void send(int selector, QByteArray parameter = QByteArray());

    SharedState &state_;
    MainWidgets &w_;
    SettingsStore &settings_;
};
