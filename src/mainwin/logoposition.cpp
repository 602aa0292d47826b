#include "logoposition.h"

#include "core/flagguard.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/sharedstate.h"
#include "link/commandbuilder.h"
#include "link/linkcontext.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadioButton>
#include <exception>

namespace position {

double PixelsToTwips(double pixels)
{
    // twips() may scale by more than a fixed factor; a large span keeps the
    // inverse exact to well below a twip.
    constexpr int span = 150000;
    return pixels * span / twips(span);
}

int PreviewLeft(const QWidget *preview)
{
    const QVariant v = preview->property("leftTwips");
    return v.isValid() ? v.toInt() : numtext::ToInt32(PixelsToTwips(preview->x()));
}

int PreviewTop(const QWidget *preview)
{
    const QVariant v = preview->property("topTwips");
    return v.isValid() ? v.toInt() : numtext::ToInt32(PixelsToTwips(preview->y()));
}

void SetPreviewLeft(QWidget *preview, int left)
{
    preview->setProperty("leftTwips", left);
    preview->move(twips(left), preview->y());
}

void SetPreviewTop(QWidget *preview, int top)
{
    preview->setProperty("topTwips", top);
    preview->move(preview->x(), twips(top));
}

QCursor DragPointer()
{
    // A four-way arrow, black with a white rim, its hot spot in the middle.
    constexpr int size = 32;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double c = size / 2.0;
    const double shaft = 2.5;
    const double head = 6.5;
    const double reach = c - 2;
    QPainterPath arrow;
    // One arm pointing up, turned four times.
    QPainterPath arm;
    arm.moveTo(c - shaft, c);
    arm.lineTo(c - shaft, c - reach + head);
    arm.lineTo(c - head, c - reach + head);
    arm.lineTo(c, c - reach);
    arm.lineTo(c + head, c - reach + head);
    arm.lineTo(c + shaft, c - reach + head);
    arm.lineTo(c + shaft, c);
    arm.closeSubpath();
    for (int turn = 0; turn < 4; ++turn) {
        QTransform t;
        t.translate(c, c);
        t.rotate(90.0 * turn);
        t.translate(-c, -c);
        arrow = arrow.united(t.map(arm));
    }
    arrow = arrow.united([&] {
        QPainterPath hub;
        hub.addRect(c - shaft, c - shaft, 2 * shaft, 2 * shaft);
        return hub;
    }());
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.end();
    return QCursor(pm, size / 2, size / 2);
}

} // namespace position

int LogoPosition::keyId(const QKeyEvent *event)
{
    // The physical key where the platform names it (a shifted key may come
    // up under another key code than it went down with), else the key code.
    const quint32 scan = event->nativeScanCode();
    return scan ? int(0x40000000u | scan) : event->key();
}

LogoPosition::LogoPosition(LinkContext &ctx) : ctx_(ctx)
{
    Beep = [] { QApplication::beep(); };
}

void LogoPosition::connectControls()
{
    MainWidgets &w = ctx_.w;
    for (QLineEdit *box : {w.txtVPOS, w.txtHPOS}) {
        if (!box)
            continue;
        box->installEventFilter(this);
        const int i = box == w.txtVPOS ? 1 : 0;
        known_[i] = box->text();
        // A text set by code elsewhere (the unit's status line) is what the
        // unit reported; typing marks the box modified, and text written
        // here is taken only once it went out.
        QObject::connect(box, &QLineEdit::textChanged, this, [this, box, i](const QString &text) {
            if (!writing_ && !box->isModified())
                known_[i] = text;
        });
    }
    for (QLabel *pic : w.picPicture2) {
        if (!pic)
            continue;
        pic->setMouseTracking(true);
        pic->installEventFilter(this);
    }
}

position::Standard LogoPosition::standard() const
{
    QRadioButton *ntsc = ctx_.w.NTSC_PAL[0];
    return ntsc && ntsc->isChecked() ? position::Standard::Ntsc : position::Standard::Pal;
}

QWidget *LogoPosition::currentPreview() const
{
    const int k = ctx_.state.CurrentLogo;
    return k >= 0 && k < int(ctx_.w.picPicture2.size()) ? ctx_.w.picPicture2[k] : nullptr;
}

int LogoPosition::previewIndex(const QObject *o) const
{
    for (int i = 0; i < int(ctx_.w.picPicture2.size()); ++i)
        if (ctx_.w.picPicture2[i] == o)
            return i;
    return -1;
}

CommandBuilder::Outcome LogoPosition::send(int selector, int unitValue)
{
    if (!ctx_.commands)
        return CommandBuilder::Outcome::Skipped;
    QByteArray parameter = position::HexParameter(unitValue);
    return ctx_.commands->Run(selector, parameter);
}

void LogoPosition::dragNotSent(QWidget *pic)
{
    MainWidgets &w = ctx_.w;
    TellNotSent(ctx_.state, w, QStringLiteral("Logo position"));
    Dragging = false; // one note, not one per move
    position::SetPreviewLeft(pic, sentLeft_);
    position::SetPreviewTop(pic, sentTop_);
    if (w.txtHPOS->text() != known_[0])
        writeBox(w.txtHPOS, known_[0]);
    if (w.txtVPOS->text() != known_[1])
        writeBox(w.txtVPOS, known_[1]);
}

void LogoPosition::writeBox(QLineEdit *box, const QString &text)
{
    FlagGuard writing(writing_);
    box->setText(text);
}

void LogoPosition::showDragPointer()
{
    QWidget *window = ctx_.w.window;
    if (!window)
        return;
    if (window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() == Qt::BitmapCursor)
        return; // already shown
    if (!dragPointer_)
        dragPointer_ = position::DragPointer();
    window->setCursor(*dragPointer_);
}

void LogoPosition::txtVPOS_Click()
{
    boxClick(ctx_.w.txtVPOS, true);
}

void LogoPosition::txtHPOS_Click()
{
    boxClick(ctx_.w.txtHPOS, false);
}

void LogoPosition::boxClick(QLineEdit *box, bool vertical)
{
    const QString title = vertical ? QStringLiteral("txtVPOS") : QStringLiteral("txtHPOS");
    if (!box)
        return;
    QString &known = known_[vertical ? 1 : 0];
    try {
        if (RefusedDuringTransfer(ctx_, QStringLiteral("Moving the logo"))) {
            // The typed text went nowhere: the box shows the unit's value again.
            if (box->text() != known)
                writeBox(box, known);
            return;
        }
        const std::optional<int> percent = position::PercentFromText(box->text());
        if (!percent) {
            if (Beep)
                Beep();
            if (!box->text().isEmpty()) {
                ctx_.ShowError(QStringLiteral("Allowable Range 0 to 100%"), 0, title);
                writeBox(box, QStringLiteral("0"));
            }
            return;
        }
        const int v = *percent;
        // Rewritten only when it changes, so the caret stays where typing goes on.
        const QString text = numtext::Plain(v);
        if (box->text() != text)
            writeBox(box, text);
        const CommandBuilder::Outcome sent = vertical ? send(7, position::VerticalUnitValue(v, standard()))
                                                      : send(6, position::HorizontalUnitValue(v, standard()));
        if (sent == CommandBuilder::Outcome::LineDown) {
            // Neither the box nor the preview shows a place the unit did not get.
            TellNotSent(ctx_.state, ctx_.w, vertical ? QStringLiteral("V position") : QStringLiteral("H position"));
            if (box->text() != known)
                writeBox(box, known);
            return;
        }
        if (sent == CommandBuilder::Outcome::Sent)
            known = text;
        if (QWidget *pic = currentPreview()) {
            if (vertical)
                position::SetPreviewTop(pic, position::TopFromPercent(v));
            else
                position::SetPreviewLeft(pic, position::LeftFromPercent(v));
        }
    } catch (const std::exception &e) {
        ctx_.ShowError(QString::fromLocal8Bit(e.what()), 0, title);
    }
}

void LogoPosition::picPicture2_MouseDown(int index, double x, double y)
{
    try {
        if (index != ctx_.state.CurrentLogo)
            return;
        if (RefusedDuringTransfer(ctx_, QStringLiteral("Moving the logo")))
            return;
        showDragPointer();
        Dragging = true;
        // The grab point is where the button went down, so the preview
        // does not jump when the drag starts.
        DragStartX = LastMouseX = numtext::ToInt32(x);
        DragStartY = LastMouseY = numtext::ToInt32(y);
        DragOriginTaken = false;
        if (QWidget *pic = currentPreview()) {
            sentLeft_ = position::PreviewLeft(pic);
            sentTop_ = position::PreviewTop(pic);
        }
    } catch (const std::exception &e) {
        ctx_.ShowError(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("picPicture2_MouseDown"));
    }
}

void LogoPosition::picPicture2_MouseMove(int index, double x, double y)
{
    try {
        mouseMove(index, x, y);
    } catch (const std::exception &e) {
        ctx_.ShowError(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("picPicture2_MouseMove"));
    }
}

void LogoPosition::mouseMove(int index, double x, double y)
{
    SharedState &st = ctx_.state;
    showDragPointer();
    if (index != st.CurrentLogo)
        return;
    QWidget *pic = currentPreview();
    if (!pic)
        return;
    if (!DragOriginTaken) {
        DragOriginTaken = true;
        DragOriginLeft = position::PreviewLeft(pic);
        DragOriginTop = position::PreviewTop(pic);
    }
    if (st.DragThrottleTicks > 0)
        return;
    st.DragThrottleTicks = kThrottleTicks;

    if (Dragging && !st.PanelLocked) {
        if (RefusedDuringTransfer(ctx_, QStringLiteral("Moving the logo"))) {
            Dragging = false; // one note, not one per move
            return;
        }
        DragOriginLeft = position::ClampLeft(numtext::ToInt32(x - DragStartX + DragOriginLeft));
        DragOriginTop = position::ClampTop(numtext::ToInt32(y - DragStartY + DragOriginTop));
        position::SetPreviewTop(pic, int(DragOriginTop));
        position::SetPreviewLeft(pic, int(DragOriginLeft));

        const int h = position::PercentFromLeft(int(DragOriginLeft));
        const int v = position::PercentFromTop(int(DragOriginTop));
        writeBox(ctx_.w.txtHPOS, numtext::Plain(h));
        writeBox(ctx_.w.txtVPOS, numtext::Plain(v));

        using Outcome = CommandBuilder::Outcome;
        const Outcome vSent = send(7, position::VerticalUnitValueLimited(v, standard()));
        if (vSent == Outcome::LineDown) {
            dragNotSent(pic);
            return;
        }
        if (vSent == Outcome::Sent)
            known_[1] = ctx_.w.txtVPOS->text();
        sentTop_ = int(DragOriginTop);
        const Outcome hSent = send(6, position::HorizontalUnitValueLimited(h, standard()));
        if (hSent == Outcome::LineDown) {
            dragNotSent(pic);
            return;
        }
        if (hSent == Outcome::Sent)
            known_[0] = ctx_.w.txtHPOS->text();
        sentLeft_ = int(DragOriginLeft);
    }
    LastMouseX = numtext::ToInt32(x);
    LastMouseY = numtext::ToInt32(y);
}

void LogoPosition::picPicture2_MouseUp(int)
{
    Dragging = false;
}

bool LogoPosition::eventFilter(QObject *watched, QEvent *event)
{
    MainWidgets &w = ctx_.w;
    const QEvent::Type type = event->type();
    if (watched == w.txtVPOS || watched == w.txtHPOS) {
        const bool vertical = watched == w.txtVPOS;
        QSet<int> &pressed = pressedIn_[vertical ? 1 : 0];
        switch (type) {
        case QEvent::KeyPress:
            pressed.insert(keyId(static_cast<QKeyEvent *>(event)));
            break;
        case QEvent::KeyRelease: {
            // Only the release of a key that went down in this box is typing
            // in it: the release of a Return that closed a message box, a
            // prompt or a file dialog, or of a menu's accelerator, arrives
            // here without its press and sends nothing. A held key repeats
            // its press, not its release: one release, one send.
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->isAutoRepeat() || !pressed.remove(keyId(key)))
                break;
            vertical ? txtVPOS_KeyUp() : txtHPOS_KeyUp();
            break;
        }
        case QEvent::FocusOut:
            // Keys still down go to whatever takes the focus.
            pressed.clear();
            break;
        case QEvent::MouseButtonRelease:
            vertical ? txtVPOS_Click() : txtHPOS_Click();
            break;
        default:
            break;
        }
        return false;
    }
    const int index = previewIndex(watched);
    if (index < 0)
        return false;
    auto twipsAt = [](QEvent *e) {
        const QPointF p = static_cast<QMouseEvent *>(e)->position();
        return QPointF(position::PixelsToTwips(p.x()), position::PixelsToTwips(p.y()));
    };
    switch (type) {
    case QEvent::MouseButtonPress: {
        const QPointF p = twipsAt(event);
        picPicture2_MouseDown(index, p.x(), p.y());
        return true; // the preview keeps the pointer until the button comes up
    }
    case QEvent::MouseMove: {
        const QPointF p = twipsAt(event);
        picPicture2_MouseMove(index, p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        picPicture2_MouseUp(index);
        return true;
    default:
        return false;
    }
}
