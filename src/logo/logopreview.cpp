/*
 * Recolours and redraws the current slot's thumbnail, flips the three preview options and runs the
 * Zoom and PaintBrush commands against the shared state, the main widgets and the settings store.
 * Starting a process and finding a program go through Hooks, which the constructor fills with
 * QProcess::startDetached and logo::FindProgram when left empty; Read_File has no default and is
 * skipped when unset. Each handler catches std::exception and shows its text in the error frame,
 * titled after the handler.
 */
#include "logopreview.h"

#include "previewcolour.h"
#include "previewimage.h"

#include "core/errorpanel.h"
#include "core/flagguard.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <exception>

namespace {

template <typename Array>
auto *control(const Array &a, int index)
{
    return (index >= 0 && index < int(a.size())) ? a[index] : nullptr;
}

} // namespace

LogoPreview::LogoPreview(SharedState &state, MainWidgets &w, SettingsStore &settings, Hooks h)
    : hooks(std::move(h)), state_(state), w_(w), settings_(settings)
{
    // Only empty hooks get a default; hooks the caller set are kept.
    if (!hooks.StartDetached)
        hooks.StartDetached = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
    if (!hooks.FindProgram)
        hooks.FindProgram = logo::FindProgram;
}

void LogoPreview::connectControls()
{
    // Each lambda captures its own i, so each Show item flips its own option.
    for (int i = 0; i < int(w_.mnuShowMode.size()); ++i)
        if (QAction *a = w_.mnuShowMode[i])
            QObject::connect(a, &QAction::triggered, a, [this, i] { mnuShowMode_Click(i); });
    if (w_.mnuZoom)
        QObject::connect(w_.mnuZoom, &QAction::triggered, w_.mnuZoom, [this] { mnuZoom_Click(); });
    if (w_.mnuPaintBrush)
        QObject::connect(w_.mnuPaintBrush, &QAction::triggered, w_.mnuPaintBrush, [this] { mnuPaintBrush_Click(); });
}

void LogoPreview::showError(const QString &message, const QString &title)
{
    // Without an error frame the message is dropped.
    if (w_.frameError)
        w_.frameError->ShowError(message, 0, title);
}

void LogoPreview::ShowLogoPreview()
{
    // Skipped while commands are held, while the scheduler runs on a platform id of 0 or 1, and
    // when called again during a recolouring.
    if ((state_.SchedulerRunning && state_.PlatformId <= 1) || state_.HoldCommands || busy_)
        return;
    // Cleared again however the recolouring ends; calls made while it runs
    // (the reader can select the slot) return at once.
    FlagGuard busy(busy_);
    try {
        const int k = state_.CurrentLogo;
        const bool negative = w_.NEGATE && w_.NEGATE->isChecked();
        // A missing scroll bar counts as 100, for intensity and mix alike.
        const int intensity = w_.hscrIntensity ? w_.hscrIntensity->value() : 100;
        const int mix = w_.hscrMix ? w_.hscrMix->value() : 100;
        const logo::PreviewColours c =
            logo::ThumbnailColours(state_.PreviewIntensity, intensity, state_.PreviewMix, mix, negative);
        if (QLabel *thumb = control(w_.picPicture2, k))
            logo::SetBoxColours(thumb, c.fore, c.back);
        if (w_.PicPicture1)
            w_.PicPicture1->update();
        // A copy: the read may change the slot's name.
        const QString file = k >= 0 && k < int(state_.LogoFile.size()) ? state_.LogoFile[k] : QString();
        // Without a reader hook the thumbnail gets its new colours but is not read again from
        // file.
        if (hooks.Read_File)
            hooks.Read_File(k, file);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()), QStringLiteral("ShowLogoPreview"));
    }
}

void LogoPreview::mnuShowMode_Click(int index)
{
    try {
        bool *option = nullptr;
        QString name;
        switch (index) {
        case 0:
            option = &state_.PreviewIntensity;
            name = QStringLiteral("ShowInt");
            break;
        case 1:
            option = &state_.PreviewMix;
            name = QStringLiteral("ShowMix");
            break;
        case 2:
            option = &state_.PreviewFade;
            name = QStringLiteral("ShowFade");
            break;
        default:
            return;
        }
        *option = !*option;
        settings_.save(name, numtext::BoolText(*option));
        // Turning Fade off makes the current thumbnail visible again.
        if (index == 2 && !*option)
            if (QLabel *thumb = control(w_.picPicture2, state_.CurrentLogo))
                thumb->show();
        // index is 0 to 2 here; any other value returned at the default case.
        if (QAction *item = w_.mnuShowMode[index])
            item->setChecked(*option);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()), QStringLiteral("MnuShowMode"));
    }
}

void LogoPreview::mnuZoom_Click()
{
    try {
        if (w_.lblUpLoadStatus)
            w_.lblUpLoadStatus->clear();
        QLabel *big = w_.PicPicture1;
        QLabel *thumb = control(w_.picPicture2, state_.CurrentLogo);
        if (!big)
            return;
        // A shown large preview is hidden and the thumbnail shown; a hidden one is shown only
        // while the thumbnail is visible.
        if (!big->isHidden()) {
            if (thumb)
                thumb->show();
            big->hide();
        } else if (thumb && !thumb->isHidden()) {
            big->show();
        }
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()), QStringLiteral("mnuZoom_Click"));
    }
}

void LogoPreview::mnuPaintBrush_Click()
{
    const QString title = QStringLiteral("mnuPaintBrush_Click");
    try {
        if (w_.lblUpLoadStatus)
            w_.lblUpLoadStatus->clear();
        // The file of the first slot whose Logo menu item is checked.
        QString file;
        // Slots run from 1 up to UnitModel, capped by the last menu item: with UnitModel 4 and
        // nine items, slots 1 to 4 are looked at.
        const int last = qMin(state_.UnitModel, int(w_.mnuLogoSel.size()) - 1);
        for (int i = 1; i <= last; ++i) {
            QAction *item = w_.mnuLogoSel[i];
            if (item && item->isChecked()) {
                // A checked slot with no stored path gives an empty file name, which still goes to
                // the program choice.
                file = i < int(state_.BmpPath.size()) ? state_.BmpPath[i] : QString();
                break;
            }
        }
        const QString configured = settings_.get(PaintProgramSetting(), QString());
        const std::optional<logo::PaintCommand> cmd = logo::ChoosePaintProgram(configured, file, hooks.FindProgram);
        // With no program chosen, the operator is told which setting to fill and in which file.
        if (!cmd) {
            showError(QStringLiteral("No paint program was found. Name one as the value ") + PaintProgramSetting()
                          + QStringLiteral(" in ") + settings_.filePath(QStringLiteral("Quindle")) + QLatin1Char('.'),
                      title);
            return;
        }
        // A false return from the start hook is reported with the program's name, pointing to the
        // same setting.
        if (!hooks.StartDetached(cmd->program, cmd->arguments))
            showError(QStringLiteral("The paint program ") + cmd->program
                          + QStringLiteral(" could not be started. Check that it runs, or name another one as ")
                          + PaintProgramSetting() + QStringLiteral(" in ")
                          + settings_.filePath(QStringLiteral("Quindle")) + QLatin1Char('.'),
                      title);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()), title);
    }
}
