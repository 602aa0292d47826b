#include "slotselector.h"

#include "setuprules.h"

#include "core/flagguard.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <exception>

namespace {

template <typename Array>
auto *control(const Array &a, int index)
{
    return (index >= 0 && index < int(a.size())) ? a[index] : nullptr;
}

// Checks the option of slot `index`, or none when the slot has no option.
void checkOption(const std::array<QRadioButton *, 16> &options, int index)
{
    if (QRadioButton *b = control(options, index); b && index >= 1) {
        b->setChecked(true);
        return;
    }
    for (QRadioButton *o : options) {
        if (o && o->isChecked()) {
            // An exclusive option cannot be unchecked by itself.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
    }
}

} // namespace

SlotSelector::SlotSelector(MainWidgets &w, SharedState &state, SettingsStore &settings, Hooks h)
    : hooks(std::move(h)), w_(w), state_(state), settings_(settings)
{
}

void SlotSelector::connectControls()
{
    for (int i = 1; i <= 15; ++i) {
        QObject::connect(w_.optLOGO[i], &QRadioButton::clicked, w_.optLOGO[i], [this, i] {
            if (!refusedDuringTransfer())
                optLOGO_Click(i);
            // Whatever became of the click, the option checked is the
            // current slot's.
            checkOption(w_.optLOGO, state_.CurrentLogo);
        });
        QAction *a = w_.mnuLogoSel[i];
        QObject::connect(a, &QAction::triggered, a, [this, a, i](bool checked) {
            // A checkable item flips its own mark when chosen; the selector
            // alone decides where the mark goes.
            a->setChecked(!checked);
            if (refusedDuringTransfer())
                return;
            mnuLogoSel_Click(i);
        });
    }
}

bool SlotSelector::refusedDuringTransfer()
{
    // The slot a running send stores into is fixed; choosing another would
    // show it as current while the unit keys the old one.
    return RefusedDuringTransfer(state_, w_, QStringLiteral("Logo selection"));
}

void SlotSelector::report(const QString &what, int index)
{
    w_.frameError->ShowError(what + QStringLiteral(" #") + numtext::Plain(index), 0, QStringLiteral("optLOGO_Click"));
}

void SlotSelector::optLOGO_Click(int index)
{
    try {
        select(index);
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()), index);
    } catch (...) {
        report(QStringLiteral("Unexpected failure"), index);
    }
}

void SlotSelector::select(int index)
{
    const int storeCount = StoreCount(state_.UnitModel);
    if (index == 0 || index > storeCount || index == shownSlot_)
        return;
    if (index < 0) {
        report(QStringLiteral("No such logo slot"), index);
        return;
    }

    w_.lblUpLoadStatus->clear();

    const int before = shownSlot_;
    show(index, storeCount);

    if (!state_.HoldCommands) {
        if (!state_.UpdatingFromUnit && hooks.CmdTree) {
            QByteArray parameter = setuprules::LogoSelectParameter(index);
            if (hooks.CmdTree(kLogoSelectSelector, parameter) == CommandBuilder::Outcome::LineDown) {
                // The unit keys the slot it had: that one stays current.
                TellNotSent(state_, w_, QStringLiteral("Logo selection"));
                if (before >= 1)
                    show(before, storeCount);
                return;
            }
        }
        settings_.save(QStringLiteral("LogoSelect"), numtext::BlankSigned(index));
        const QString file = index < int(state_.LogoFile.size()) ? state_.LogoFile[index] : QString();
        if (!file.isEmpty() && hooks.Read_File) {
            // Nothing the reader causes is sent.
            FlagGuard hold(state_.HoldCommands);
            hooks.Read_File(index, file);
        }
    }

    const int page = setuprules::SlotPage(index);
    for (int i = 1; i <= 15; ++i) {
        if (setuprules::SlotPage(i) == page && i <= storeCount) {
            w_.optLOGO[i]->show();
            w_.lblLogoName[i]->show();
        } else {
            w_.optLOGO[i]->hide();
            w_.Shape1[i]->hide();
            w_.lblLogoName[i]->hide();
        }
    }
}

void SlotSelector::show(int index, int storeCount)
{
    for (int i = 1; i <= qMin(storeCount, 15); ++i)
        w_.mnuLogoSel[i]->setChecked(false);
    if (QAction *item = control(w_.mnuLogoSel, index))
        item->setChecked(true);
    checkOption(w_.optLOGO, index);

    state_.CurrentLogo = index;

    // The new slot's preview takes over the shown one's visibility.
    QLabel *oldPic = shownSlot_ >= 1 ? control(w_.picPicture2, shownSlot_) : w_.picPicture2[0];
    const bool wasVisible = oldPic ? !oldPic->isHidden() : shownVisible_;
    QLabel *newPic = control(w_.picPicture2, index);
    if (newPic)
        newPic->setVisible(wasVisible);
    if (oldPic && oldPic != newPic)
        oldPic->hide();
    shownVisible_ = wasVisible;
    shownSlot_ = index;
}

void SlotSelector::showStored(int index)
{
    // Every Logo menu item may carry the mark until the model is known.
    show(index, 15);
}

void SlotSelector::mnuLogoSel_Click(int index)
{
    // The selector checks the slot's option when the slot becomes current.
    optLOGO_Click(index);
}
