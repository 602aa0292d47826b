#include "replyinterpreter.h"

#include "linkcontext.h"
#include "sendreport.h"
#include "statusline.h"
#include "unitword.h"

#include "core/colour.h"
#include "core/flagguard.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>

namespace {

QString unitText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// A position box shows the unit's value, except while the operator is
// typing in it: a box with the keyboard focus keeps its text, selection and
// caret. Otherwise it is written only when its text changes.
void showPosition(QLineEdit *box, const QString &text)
{
    if (!box || box->hasFocus() || box->text() == text)
        return;
    box->setText(text);
}

} // namespace

ReplyInterpreter::ReplyInterpreter(LinkContext &ctx) : ctx_(ctx) {}

void ReplyInterpreter::IncReplyCount()
{
    QLabel *l = ctx_.w.lblCount;
    const qint64 n = (qint64(numtext::ReadInt(l->text())) + 1) % 10000;
    l->setText(numtext::Plain(n));
}

void ReplyInterpreter::becomeHdModel()
{
    if (ctx_.state.UnitModel != 5) {
        ctx_.state.UnitModel = 5;
        ctx_.settings.save(QStringLiteral("TQ_Model"), QStringLiteral("5"));
    }
}

void ReplyInterpreter::ProcessData(const QByteArray &line)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;

    if (ctx_.TerminalEcho)
        ctx_.TerminalEcho(line);

    if (st.UploadRxCount < 0) {
        st.UploadRxCount = 0;
        if (Upload_YUV_2_RGB)
            Upload_YUV_2_RGB();
    }

    const QString slot = numtext::Plain(st.CurrentLogo);
    switch (ClassifyReply(line)) {
    case ReplyKind::Banner:
        w.lblCopyRight->setText(unitText(TextFromWord(line, "(C) Velmo")));
        return;
    case ReplyKind::ModelWord:
        becomeHdModel();
        if (SetHDUnitMode)
            SetHDUnitMode();
        return;
    case ReplyKind::Firmware:
        st.HDUnit = true;
        becomeHdModel();
        w.window->setWindowTitle(QStringLiteral("Quindle - Model QNDL001M"));
        w.lblFirmware->setText(QStringLiteral("Firmware: ") + unitText(TextFromWord(line, "KZ001M")));
        if (SetHDUnitMode)
            SetHDUnitMode();
        return;
    case ReplyKind::Status:
        applyStatusLine(line);
        IncReplyCount();
        return;
    case ReplyKind::ClockText:
        if (const auto text = ClockTextOf(line))
            w.lblDiag->setText(unitText(*text));
        break;
    case ReplyKind::Erased:
        ctx_.ShowError(QStringLiteral("Image ") + slot + QStringLiteral(" is now erased."), 0,
                       QStringLiteral("Task Done"));
        st.EraseDone = true;
        break;
    case ReplyKind::TransferError: {
        st.StoreVerdict = 2;
        withdrawStoreWarning();
        // A stream cut short by a cancel or a lost line is refused as such.
        const sendreport::Text said = sendreport::Refused(st.LastStream);
        st.LastStream = {};
        ctx_.ShowError(said.message, 0, said.title);
        break;
    }
    case ReplyKind::Stored: {
        st.StoreVerdict = 1;
        withdrawStoreWarning();
        // A stream cut short by a cancel or a lost line is stored as far as
        // it went: that is not the picture the operator sent.
        const sendreport::Text said = sendreport::Stored(st.LastStream, st.CurrentLogo);
        st.LastStream = {};
        ctx_.ShowError(said.message, 0, said.title);
        break;
    }
    case ReplyKind::TimingStored:
        unitword::Heard(ctx_, unitword::Word::Schedule);
        ctx_.ShowError(QStringLiteral("Timing table has been downloaded and saved."), 0, QStringLiteral("Task Done"));
        break;
    case ReplyKind::ClockSet:
        unitword::Heard(ctx_, unitword::Word::Clock);
        ctx_.ShowError(QStringLiteral("QNDL Time Has Been Set."), 0, QStringLiteral("Task Done"));
        break;
    case ReplyKind::FotPps:
        break;
    case ReplyKind::Other:
        return;
    }
    IncReplyCount();
}

void ReplyInterpreter::withdrawStoreWarning()
{
    // The unit's word came after the send had said it never came, or that
    // it was still awaited.
    ctx_.WithdrawCause(cause::kStoreWord);
    QString &warning = ctx_.state.LastStream.warning;
    if (warning.isEmpty())
        return;
    ctx_.WithdrawError(warning);
    warning.clear();
}

void ReplyInterpreter::applyStatusLine(const QByteArray &line)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    // Held until the whole line is applied, whatever happens on the way.
    FlagGuard updating(st.UpdatingFromUnit, true);

    const StatusFields f = ParseStatusLine(line);

    if (const auto &logo = f.field[0]) {
        // Only a slot the unit can hold becomes current, and only through
        // the slot selector, so that the window and every send agree on it.
        const int32_t n = logo->value;
        if (n >= 1 && n <= StoreCount(st.UnitModel) && optLOGO_Click)
            optLOGO_Click(n);
    }
    if (const auto &intensity = f.field[1])
        w.hscrIntensity->setValue(IntensityBarFromField(intensity->number));
    if (const auto &fade = f.field[2]) {
        w.hscrFade->setValue(FadeBarFromField(fade->value));
        w.lblFade->setText(numtext::FadeLabel(w.hscrFade->value()));
    }
    if (const auto &mix = f.field[3]) {
        w.hscrMix->setValue(MixBarFromField(mix->value));
        w.lblRatio->setText(numtext::Plain(mix->value));
    }
    if (const auto &h = f.field[4]) {
        showPosition(w.txtHPOS, HorizontalPercentText(h->value));
        // A slot above 15 has no preview to move; it stays current.
        if (st.CurrentLogo >= 0 && st.CurrentLogo <= 15) {
            QLabel *pic = w.picPicture2[st.CurrentLogo];
            pic->move(twips(PreviewLeftTwips(h->value)), pic->y());
            pic->setProperty("leftTwips", PreviewLeftTwips(h->value));
        }
    }
    if (const auto &v = f.field[5]) {
        showPosition(w.txtVPOS, VerticalPercentText(v->value));
        if (st.CurrentLogo >= 0 && st.CurrentLogo <= 15) {
            QLabel *pic = w.picPicture2[st.CurrentLogo];
            pic->move(pic->x(), twips(PreviewTopTwips(v->value)));
            pic->setProperty("topTwips", PreviewTopTwips(v->value));
        }
    }
    if (const auto &take = f.field[6])
        colour::setBackColour(w.optTAKE, take->value != 0 ? colour::Green : colour::ButtonFace);
    if (const auto &mode = f.field[7])
        w.QNDL_mode->setText(VideoModeText(mode->value));
}
