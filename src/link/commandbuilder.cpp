/*
 * Turns a numbered request into command bytes through commandtext::build and sends them through
 * the link's transport. Depending on whether they went out, it then updates the TAKE button colour
 * and the fade, mix and intensity labels and their stored settings. The builder registers itself
 * in the shared context when built and unregisters only if that pointer is still its own. Flags in
 * the shared state gate Run. Exceptions from the transport or the logo preview are caught by
 * guarded, which clears HoldCommands and reports the error under "CmdTree".
 */
#include "commandbuilder.h"

#include "commandtext.h"
#include "linkcontext.h"
#include "transport.h"

#include "core/failure.h"
#include "core/colour.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <exception>

CommandBuilder::CommandBuilder(LinkContext &ctx) : ctx_(ctx)
{
    ctx_.commands = this;
}

CommandBuilder::~CommandBuilder()
{
    if (ctx_.commands == this)
        ctx_.commands = nullptr;
}

template <typename F>
bool CommandBuilder::guarded(F &&fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        const QString text = DescribeCurrentException();
        // Clearing HoldCommands here means later calls are not skipped because of it.
        ctx_.state.HoldCommands = false;
        ctx_.ShowError(text, 0, QStringLiteral("CmdTree"));
        return false;
    }
}

bool CommandBuilder::send(const QByteArray &text, bool &failed)
{
    bool wentOut = false;
    // failed is true only when the send threw. With no transport, wentOut stays false and nothing
    // threw, so Run reports LineDown.
    failed = !guarded([&] {
        if (ctx_.transport)
            wentOut = ctx_.transport->SendCom(text);
    });
    return wentOut;
}

CommandBuilder::Outcome CommandBuilder::Run(int selector, QByteArray &parameter)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    if (st.HoldCommands || st.SuspendTraffic)
        return Outcome::Skipped;
    if (st.CmdBusy)
        return Outcome::Skipped;

    // The Release guard resets CmdBusy on every return and on exceptions. A call made while this
    // one runs sees CmdBusy and returns Skipped.
    st.CmdBusy = true;
    struct Release {
        SharedState &s;
        ~Release() { s.CmdBusy = false; }
    } release{st};

    if (w.lblUpLoadStatus)
        w.lblUpLoadStatus->clear();

    // parameter is the caller's buffer, so a value shorter than 2 comes back as "01".
    if (selector == 12)
        parameter = commandtext::nodeIdParameter(parameter);

    commandtext::Bars bars;
    if (w.hscrFade)
        bars.fade = w.hscrFade->value();
    if (w.hscrMix)
        bars.mix = w.hscrMix->value();
    if (w.hscrIntensity)
        bars.intensity = w.hscrIntensity->value();
    const std::optional<QByteArray> text = commandtext::build(selector, parameter, bars, st.UnitModel);

    // Values the unit itself reported are shown and saved, not sent back.
    const bool fromUnit = st.UpdatingFromUnit && selector >= 3 && selector <= 7;

    // TAKE shows what the unit was sent: its colour changes only when the
    // command went out.
    std::optional<quint32> takeColour;
    switch (selector) {
    case 0:
        // Selector 0 toggles the colour: green becomes button face, and anything else becomes
        // green. The colour is applied only if the command went out.
        takeColour = colour::backColour(w.optTAKE) == colour::Green ? colour::ButtonFace : colour::Green;
        break;
    case 1:
        takeColour = colour::ButtonFace;
        break;
    case 2:
        takeColour = colour::Green;
        break;
    case 17:
        st.ResetPortBeforeSend = true;
        break;
    case 22:
    case 26:
        st.CopyrightTicks = 200;
        st.ResetPortBeforeSend = true;
        break;
    default:
        break;
    }

    const bool toGo = text && !fromUnit;
    bool wentOut = false;
    bool failed = false;
    if (toGo)
        wentOut = send(*text, failed);
    // lineDown means a command was due, did not go out, and nothing threw. A throw gives Skipped,
    // and a value the unit reported gives Skipped with no send.
    const bool lineDown = toGo && !wentOut && !failed;

    if (takeColour && wentOut)
        colour::setBackColour(w.optTAKE, *takeColour);
    // A level the unit never got is neither shown nor stored: the label and
    // the saved value stay at what went out or was reported last.
    switch (selector) {
    case 3:
    case 4:
    case 5:
        // Levels are shown and saved except on LineDown. That includes values the unit reported
        // and sends that threw.
        if (!lineDown)
            saveLevels(selector);
        break;
    default:
        break;
    }
    if (wentOut)
        return Outcome::Sent;
    return lineDown ? Outcome::LineDown : Outcome::Skipped;
}

void CommandBuilder::saveLevels(int selector)
{
    MainWidgets &w = ctx_.w;
    SettingsStore &settings = ctx_.settings;
    switch (selector) {
    case 3:
        // With a missing bar or label, nothing is shown or saved.
        if (!w.hscrFade)
            return;
        // The fade label is formatted by FadeLabel, while the saved value is the plain number.
        if (w.lblFade)
            w.lblFade->setText(numtext::FadeLabel(w.hscrFade->value()));
        settings.save(QStringLiteral("Slider-FADE"), numtext::Plain(w.hscrFade->value()));
        break;
    case 4:
        if (!w.hscrMix || !w.lblRatio)
            return;
        w.lblRatio->setText(numtext::Plain(w.hscrMix->value()));
        // A failing preview is reported and the save still happens. Mix and intensity store the
        // label text just set, so the label and the setting agree.
        guarded([&] {
            if (ctx_.ShowLogoPreview)
                ctx_.ShowLogoPreview();
        });
        settings.save(QStringLiteral("Slider-MIX"), w.lblRatio->text());
        break;
    case 5:
        if (!w.hscrIntensity || !w.lblIntensity)
            return;
        w.lblIntensity->setText(numtext::Plain(w.hscrIntensity->value()));
        guarded([&] {
            if (ctx_.ShowLogoPreview)
                ctx_.ShowLogoPreview();
        });
        settings.save(QStringLiteral("Slider-INT"), w.lblIntensity->text());
        break;
    default:
        break;
    }
}
