/*
 * Each item runs the same sequence on the shared state: refuse during a transfer, fill
 * DialogQuestion and DialogInput, run the dialogs' EnterData, parse DialogAnswer with the
 * keycolours functions, then store the values, write the settings in the order given and recaption
 * the item. The parsers touch no widget or state, so every change the window sees is made here.
 */
#include "keycolourmenus.h"

#include "logo/keycolours.h"

#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>

KeyColourMenus::KeyColourMenus(LinkContext &ctx) : ctx_(ctx) {}

void KeyColourMenus::connectControls()
{
    MainWidgets &w = ctx_.w;
    // Either item may be missing from the widgets; a missing one is left unconnected.
    if (w.mnu_Transparent)
        QObject::connect(w.mnu_Transparent, &QAction::triggered, [this] { mnu_Transparent_Click(); });
    if (w.mnu_set_1bit_color)
        QObject::connect(w.mnu_set_1bit_color, &QAction::triggered, [this] { mnu_set_1bit_color_Click(); });
}

void KeyColourMenus::mnu_Transparent_Click()
{
    // The prompt is modal: its loop would hold a running logo send.
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Color Key R,G,B")))
        return;
    SharedState &st = ctx_.state;
    st.DialogQuestion = logo::TransparentKeyQuestion();
    // An answer left as preset gives back the current key, clamped to 0..255.
    st.DialogInput = logo::TransparentKeyPreset(int32_t(st.TransparentKey));
    ctx_.dialogs.EnterData(st);
    const logo::TransparentKeyAnswer a = logo::ParseTransparentKeyAnswer(st.DialogAnswer);
    if (a.cancelled)
        return;
    // One value feeds all four fields, so the three channels always match: an answer of 300 sets
    // each to 255.
    st.TransparentKey = st.ColorKeyR = st.ColorKeyG = st.ColorKeyB = a.value;
    for (const auto &[name, text] : a.settings)
        ctx_.settings.save(name, text);
    if (ctx_.w.mnu_Transparent)
        ctx_.w.mnu_Transparent->setText(a.caption);
}

void KeyColourMenus::mnu_set_1bit_color_Click()
{
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Set 1 bit Color")))
        return;
    SharedState &st = ctx_.state;
    st.DialogQuestion = logo::OneBitColourQuestion();
    st.DialogInput = logo::OneBitColourPreset(int32_t(st.OneBitR), int32_t(st.OneBitG), int32_t(st.OneBitB));
    // The prompt is widened for this longer question; the value is in twips.
    st.DialogWidthTwips = 6500;
    ctx_.dialogs.EnterData(st);
    // The old colour goes in so that a part left empty keeps its value: "10,,30" with old green
    // 200 gives 10,200,30.
    const logo::OneBitColourAnswer a = logo::ParseOneBitColourAnswer(
        st.DialogAnswer, int32_t(st.OneBitR), int32_t(st.OneBitG), int32_t(st.OneBitB));
    using Outcome = logo::OneBitColourAnswer::Outcome;
    if (a.outcome == Outcome::Cancelled)
        return;
    // A malformed answer is shown and changes neither the state nor the settings.
    if (a.outcome == Outcome::Refused) {
        ctx_.ShowError(a.message, 0, a.title);
        return;
    }
    st.OneBitR = a.r;
    st.OneBitG = a.g;
    st.OneBitB = a.b;
    for (const auto &[name, text] : a.settings)
        ctx_.settings.save(name, text);
    if (ctx_.w.mnu_set_1bit_color)
        ctx_.w.mnu_set_1bit_color->setText(a.caption);
}
