#pragma once
// The current slot's thumbnail in the keyer's colours (ShowLogoPreview), the
// Logo menu's three Show options, and the menu-bar commands "&Zoom" (the
// large preview on and off) and "&PaintBrush" (the logo file in a paint
// program). The colour rule is in previewcolour.h, the choice of paint
// program in paintprogram.h.
#include "paintprogram.h"

#include <QString>
#include <QStringList>
#include <functional>

struct MainWidgets;
struct SharedState;
class SettingsStore;

class LogoPreview
{
public:
    struct Hooks {
        // The bitmap reader: reads `path` into `slot` and draws it.
        std::function<int(int slot, const QString &path)> Read_File;
        // Starts a program on its own with its arguments; true when it ran.
        std::function<bool(const QString &program, const QStringList &arguments)> StartDetached;
        // Finds a program by name or path (empty: none).
        logo::ProgramFinder FindProgram;
    };

    // The setting that names the operator's own paint program.
    static QString PaintProgramSetting() { return QStringLiteral("PaintProgram"); }

    LogoPreview(SharedState &state, MainWidgets &w, SettingsStore &settings, Hooks hooks = {});

    // Connects the three Show options, "&Zoom" and "&PaintBrush".
    void connectControls();

    // Recolours the current slot's thumbnail from the intensity, mix and
    // Negative settings and draws it again by reading the slot's file. Does
    // nothing while commands are held, while a recolouring runs, or on a
    // slow system running the local scheduler.
    void ShowLogoPreview();
    bool PreviewBusy() const { return busy_; }

    void mnuShowMode_Click(int index);
    void mnuZoom_Click();
    void mnuPaintBrush_Click();

    Hooks hooks;

private:
    void showError(const QString &message, const QString &title);

    SharedState &state_;
    MainWidgets &w_;
    SettingsStore &settings_;
    bool busy_ = false;
};
