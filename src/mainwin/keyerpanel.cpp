#include "keyerpanel.h"

#include "startuprules.h"

#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <memory>

KeyerPanel::KeyerPanel(SharedState &state, MainWidgets &w, SettingsStore &settings)
    : state_(state), w_(w), settings_(settings)
{
    wireBar(w.hscrFade, [this] { hscrFade_Change(); }, [this] { hscrFade_Change(); });
    wireBar(w.hscrMix, [this] { hscrMix_Change(); }, [this] { hscrMix_Change(); });
    wireBar(w.hscrIntensity, [this] { hscrIntensity_Change(); }, [this] { hscrIntensity_Change(); });
    wireBar(w.hscrTimeOn, [this] { Time_Change(); }, [this] { hscrTimeOn_Change(); });
    wireBar(w.hscrTimeInt, [this] { Time_Change(); }, [this] { hscrTimeInt_Change(); });

    QObject::connect(w.optTAKE, &QPushButton::clicked, [this] { optTAKE_Click(); });
    QObject::connect(w.NEGATE, &QCheckBox::toggled, [this] { NEGATE_Click(); });
    for (int i = 0; i < 2; ++i)
        QObject::connect(w.NTSC_PAL[i], &QRadioButton::toggled, [this, i](bool on) {
            if (on)
                NTSC_PAL_Click(i);
        });
    QObject::connect(w.mnuPanelLock, &QAction::triggered, [this] { mnuPanelLock_Click(); });
}

void KeyerPanel::wireBar(QScrollBar *bar, std::function<void()> onScroll, std::function<void()> onChange)
{
    // The operator's right arrow moves the value up.
    bar->setInvertedControls(false);
    auto pressValue = std::make_shared<int>(bar->value());
    QObject::connect(bar, &QScrollBar::sliderPressed, [bar, pressValue] { *pressValue = bar->value(); });
    // Qt reports the thumb's move before the bar's value follows it: the
    // value is brought to the position the signal carries first, so that
    // what is sent, shown and saved is where the thumb is now.
    QObject::connect(bar, &QScrollBar::sliderMoved, [bar, onScroll](int position) {
        if (bar->value() != position)
            bar->setValue(position); // the slider is down: no change event
        onScroll();
    });
    QObject::connect(bar, &QScrollBar::valueChanged, [bar, onChange] {
        if (!bar->isSliderDown())
            onChange();
    });
    QObject::connect(bar, &QScrollBar::sliderReleased, [bar, pressValue, onChange] {
        if (bar->value() != *pressValue)
            onChange();
    });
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
    send(0);
}

void KeyerPanel::NEGATE_Click()
{
    if (ShowLogoPreview)
        ShowLogoPreview();
}

void KeyerPanel::NTSC_PAL_Click(int index)
{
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
