#include "keyerpanel.h"

#include "startuprules.h"

#include "core/errorpanel.h"
#include "core/flagguard.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <memory>

KeyerPanel::KeyerPanel(SharedState &state, MainWidgets &w, SettingsStore &settings)
    : state_(state), w_(w), settings_(settings)
{
    auto sends = [](auto handler) { return [handler]() -> Handled { return handler(); }; };
    // The time bars' labels follow the thumb; they send on change only.
    auto labelOnly = [this]() -> Handled {
        Time_Change();
        return std::nullopt;
    };
    wireBar(w.hscrFade, QStringLiteral("Fade Speed"), sends([this] { return hscrFade_Change(); }),
            sends([this] { return hscrFade_Change(); }));
    wireBar(w.hscrMix, QStringLiteral("Mix Ratio"), sends([this] { return hscrMix_Change(); }),
            sends([this] { return hscrMix_Change(); }));
    wireBar(w.hscrIntensity, QStringLiteral("Intensity"), sends([this] { return hscrIntensity_Change(); }),
            sends([this] { return hscrIntensity_Change(); }));
    wireBar(w.hscrTimeOn, QStringLiteral("TAKE On Time"), labelOnly, sends([this] { return hscrTimeOn_Change(); }));
    wireBar(w.hscrTimeInt, QStringLiteral("TAKE Cycle Time"), labelOnly,
            sends([this] { return hscrTimeInt_Change(); }));

    QObject::connect(w.optTAKE, &QPushButton::clicked, [this] { optTAKE_Click(); });
    QObject::connect(w.NEGATE, &QCheckBox::toggled, [this] { NEGATE_Click(); });
    for (int i = 0; i < 2; ++i) {
        if (w.NTSC_PAL[i]->isChecked())
            keptStandard_ = i;
        QObject::connect(w.NTSC_PAL[i], &QRadioButton::toggled, [this, i](bool on) {
            if (!on || restoring_)
                return;
            if (operatorDuringTransfer() && keptStandard_ != i) {
                RefusedDuringTransfer(state_, w_, QStringLiteral("Video standard"));
                restoreStandard(i);
                return;
            }
            NTSC_PAL_Click(i);
        });
    }
    QObject::connect(w.mnuPanelLock, &QAction::triggered, [this] { mnuPanelLock_Click(); });
}

void KeyerPanel::restoreStandard(int clicked)
{
    FlagGuard back(restoring_);
    if (keptStandard_ >= 0) {
        w_.NTSC_PAL[keptStandard_]->setChecked(true);
    } else {
        // Nothing was chosen before: none is checked again.
        w_.NTSC_PAL[clicked]->setAutoExclusive(false);
        w_.NTSC_PAL[clicked]->setChecked(false);
        w_.NTSC_PAL[clicked]->setAutoExclusive(true);
    }
}

void KeyerPanel::wireBar(QScrollBar *bar, const QString &what, std::function<Handled()> onScroll,
                         std::function<Handled()> onChange)
{
    // The operator's right arrow moves the value up.
    bar->setInvertedControls(false);
    kept_[bar] = bar->value();
    auto pressValue = std::make_shared<int>(bar->value());
    QObject::connect(bar, &QScrollBar::sliderPressed, [this, bar, pressValue] {
        *pressValue = bar->value();
        told_ = nullptr;
    });
    // Qt reports the thumb's move before the bar's value follows it: the
    // value is brought to the position the signal carries first, so that
    // what is sent, shown and saved is where the thumb is now.
    QObject::connect(bar, &QScrollBar::sliderMoved, [this, bar, what, onScroll](int position) {
        if (restoring_ || refuseBar(bar, what))
            return;
        if (told_ == bar) {
            restoreBar(bar); // this drag could not be sent: it stays put
            return;
        }
        if (bar->value() != position)
            bar->setValue(position); // the slider is down: no change event
        settle(bar, what, onScroll());
    });
    QObject::connect(bar, &QScrollBar::valueChanged, [this, bar, what, onChange] {
        if (restoring_ || refuseBar(bar, what))
            return;
        if (bar->isSliderDown()) {
            // The thumb's own moves are settled above; a value set meanwhile
            // by the unit's report or the restore is kept.
            if (state_.UpdatingFromUnit || state_.HoldCommands)
                kept_[bar] = bar->value();
            return;
        }
        settle(bar, what, onChange());
    });
    QObject::connect(bar, &QScrollBar::sliderReleased, [this, bar, what, pressValue, onChange] {
        if (refuseBar(bar, what) || told_ == bar) {
            told_ = nullptr;
            restoreBar(bar);
            return;
        }
        if (bar->value() != *pressValue)
            settle(bar, what, onChange());
    });
}

void KeyerPanel::settle(QScrollBar *bar, const QString &what, Handled handled)
{
    if (!handled)
        return;
    if (*handled != Outcome::LineDown) {
        kept_[bar] = bar->value();
        return;
    }
    TellNotSent(state_, w_, what);
    if (bar->isSliderDown())
        told_ = bar; // one try for the whole drag
    restoreBar(bar);
    // Qt lets the value follow the thumb after it has reported the move:
    // the bar is put back again once that has happened.
    QTimer::singleShot(0, bar, [this, bar] { restoreBar(bar); });
}

bool KeyerPanel::operatorDuringTransfer() const
{
    return state_.LogoTransferRunning && !state_.UpdatingFromUnit && !state_.HoldCommands;
}

bool KeyerPanel::refuseBar(QScrollBar *bar, const QString &what)
{
    if (!operatorDuringTransfer())
        return false;
    const int kept = kept_.value(bar, bar->value());
    if (bar->value() == kept && bar->sliderPosition() == kept)
        return true; // nothing moved (a release where the thumb already went back)
    if (told_ != bar) {
        RefusedDuringTransfer(state_, w_, what);
        if (bar->isSliderDown())
            told_ = bar; // one note for the whole drag
    }
    restoreBar(bar);
    // Qt lets the value follow the thumb after it has reported the move:
    // the bar is put back again once that has happened.
    QTimer::singleShot(0, bar, [this, bar] { restoreBar(bar); });
    return true;
}

void KeyerPanel::restoreBar(QScrollBar *bar)
{
    const int kept = kept_.value(bar, bar->value());
    if (bar->value() == kept && bar->sliderPosition() == kept)
        return;
    FlagGuard back(restoring_);
    bar->setValue(kept);
    bar->setSliderPosition(kept);
    // The time labels follow the bars.
    if (bar == w_.hscrTimeOn || bar == w_.hscrTimeInt)
        Time_Change();
}

KeyerPanel::Outcome KeyerPanel::send(int selector, QByteArray parameter)
{
    return CmdTree ? CmdTree(selector, parameter) : Outcome::Skipped;
}

KeyerPanel::Outcome KeyerPanel::hscrFade_Change()
{
    return send(3);
}

KeyerPanel::Outcome KeyerPanel::hscrMix_Change()
{
    return send(4);
}

KeyerPanel::Outcome KeyerPanel::hscrIntensity_Change()
{
    return send(5);
}

void KeyerPanel::optTAKE_Click()
{
    // TAKE keeps its colour: it shows what the unit was sent.
    if (operatorDuringTransfer() && RefusedDuringTransfer(state_, w_, QStringLiteral("TAKE")))
        return;
    if (send(0) == Outcome::LineDown)
        TellNotSent(state_, w_, QStringLiteral("TAKE"));
}

void KeyerPanel::NEGATE_Click()
{
    if (ShowLogoPreview)
        ShowLogoPreview();
}

void KeyerPanel::NTSC_PAL_Click(int index)
{
    const int chosen = index == 0 ? 0 : 1;
    if (send(index == 0 ? 24 : 25) == Outcome::LineDown) {
        // Neither shown nor stored: the unit did not get it.
        TellNotSent(state_, w_, QStringLiteral("Video standard"));
        if (keptStandard_ != chosen)
            restoreStandard(chosen);
        return;
    }
    keptStandard_ = chosen;
    settings_.save(QStringLiteral("NTSC_PAL"), numtext::BlankSigned(index));
}

KeyerPanel::Outcome KeyerPanel::hscrTimeOn_Change()
{
    Time_Change();
    if (state_.UpdatingFromUnit)
        return Outcome::Skipped;
    return send(13, QByteArray(1, char(w_.hscrTimeOn->value())));
}

KeyerPanel::Outcome KeyerPanel::hscrTimeInt_Change()
{
    Time_Change();
    if (state_.UpdatingFromUnit)
        return Outcome::Skipped;
    return send(14, QByteArray(1, char(w_.hscrTimeInt->value())));
}

void KeyerPanel::Time_Change()
{
    w_.lblOnTime->setText(StepsToTimeText(w_.hscrTimeOn->value()));
    w_.lblCycTime->setText(StepsToTimeText(w_.hscrTimeOn->value() + w_.hscrTimeInt->value()));
}

void KeyerPanel::setLocked(bool locked)
{
    state_.PanelLocked = locked;
    w_.mnuPanelLock->setChecked(locked);
    const int k = state_.CurrentLogo;
    QWidget *preview = (k >= 0 && k <= 15) ? w_.picPicture2[k] : nullptr;
    for (QWidget *c : {preview, static_cast<QWidget *>(w_.txtVPOS), static_cast<QWidget *>(w_.txtHPOS),
                       static_cast<QWidget *>(w_.hscrTimeInt), static_cast<QWidget *>(w_.lblCycTime),
                       static_cast<QWidget *>(w_.lblOnTime), static_cast<QWidget *>(w_.hscrTimeOn),
                       static_cast<QWidget *>(w_.hscrIntensity), static_cast<QWidget *>(w_.hscrMix),
                       static_cast<QWidget *>(w_.hscrFade), static_cast<QWidget *>(w_.optTAKE),
                       static_cast<QWidget *>(w_.NEGATE)})
        if (c)
            c->setEnabled(!locked);
}

void KeyerPanel::mnuPanelLock_Click()
{
    w_.lblUpLoadStatus->clear();
    setLocked(!state_.PanelLocked);
    settings_.save(QStringLiteral("PanelLock"), numtext::BoolText(state_.PanelLocked));
}
