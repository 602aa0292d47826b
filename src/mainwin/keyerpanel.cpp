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
    wireBar(w.hscrFade, QStringLiteral("Fade Speed"), [this] { hscrFade_Change(); }, [this] { hscrFade_Change(); });
    wireBar(w.hscrMix, QStringLiteral("Mix Ratio"), [this] { hscrMix_Change(); }, [this] { hscrMix_Change(); });
    wireBar(w.hscrIntensity, QStringLiteral("Intensity"), [this] { hscrIntensity_Change(); },
            [this] { hscrIntensity_Change(); });
    wireBar(w.hscrTimeOn, QStringLiteral("TAKE On Time"), [this] { Time_Change(); },
            [this] { hscrTimeOn_Change(); });
    wireBar(w.hscrTimeInt, QStringLiteral("TAKE Cycle Time"), [this] { Time_Change(); },
            [this] { hscrTimeInt_Change(); });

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
                FlagGuard back(restoring_);
                if (keptStandard_ >= 0) {
                    w_.NTSC_PAL[keptStandard_]->setChecked(true);
                } else {
                    // Nothing was chosen before: none is checked again.
                    w_.NTSC_PAL[i]->setAutoExclusive(false);
                    w_.NTSC_PAL[i]->setChecked(false);
                    w_.NTSC_PAL[i]->setAutoExclusive(true);
                }
                return;
            }
            keptStandard_ = i;
            NTSC_PAL_Click(i);
        });
    }
    QObject::connect(w.mnuPanelLock, &QAction::triggered, [this] { mnuPanelLock_Click(); });
}

void KeyerPanel::wireBar(QScrollBar *bar, const QString &what, std::function<void()> onScroll,
                         std::function<void()> onChange)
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
        if (bar->value() != position)
            bar->setValue(position); // the slider is down: no change event
        kept_[bar] = bar->value();
        onScroll();
    });
    QObject::connect(bar, &QScrollBar::valueChanged, [this, bar, what, onChange] {
        if (restoring_ || refuseBar(bar, what))
            return;
        kept_[bar] = bar->value();
        if (!bar->isSliderDown())
            onChange();
    });
    QObject::connect(bar, &QScrollBar::sliderReleased, [this, bar, what, pressValue, onChange] {
        if (refuseBar(bar, what)) {
            told_ = nullptr;
            return;
        }
        if (bar->value() != *pressValue)
            onChange();
    });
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

void KeyerPanel::send(int selector, QByteArray parameter)
{
    if (CmdTree)
        CmdTree(selector, parameter);
}

void KeyerPanel::hscrFade_Change()
{
    send(3);
}

void KeyerPanel::hscrMix_Change()
{
    send(4);
}

void KeyerPanel::hscrIntensity_Change()
{
    send(5);
}

void KeyerPanel::optTAKE_Click()
{
    // TAKE keeps its colour: it shows what the unit was sent.
    if (operatorDuringTransfer() && RefusedDuringTransfer(state_, w_, QStringLiteral("TAKE")))
        return;
    send(0);
}

void KeyerPanel::NEGATE_Click()
{
    if (ShowLogoPreview)
        ShowLogoPreview();
}

void KeyerPanel::NTSC_PAL_Click(int index)
{
    keptStandard_ = index == 0 ? 0 : 1;
    settings_.save(QStringLiteral("NTSC_PAL"), numtext::BlankSigned(index));
    send(index == 0 ? 24 : 25);
}

void KeyerPanel::hscrTimeOn_Change()
{
    Time_Change();
    if (!state_.UpdatingFromUnit)
        send(13, QByteArray(1, char(w_.hscrTimeOn->value())));
}

void KeyerPanel::hscrTimeInt_Change()
{
    Time_Change();
    if (!state_.UpdatingFromUnit)
        send(14, QByteArray(1, char(w_.hscrTimeInt->value())));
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
