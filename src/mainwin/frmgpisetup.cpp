#include "frmgpisetup.h"

#include "gpicommand.h"

#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Design geometry in twips.
constexpr int kMargin = 120;
constexpr int kLabelHeight = 255;
constexpr int kModeLeft = 240;
constexpr int kModeTop = 480;
constexpr int kModeWidth = 4560;
constexpr int kModeHeight = 540;
constexpr int kModeStep = 600;
constexpr int kFrameLeft = 5040;
constexpr int kFrameTop = 420;
constexpr int kFrameWidth = 3000;
constexpr int kTypeLeft = 120;
constexpr int kTypeTop = 240;
constexpr int kTypeWidth = 2760;
constexpr int kTypeHeight = 300;
constexpr int kTypeStep = 330;
constexpr int kButtonWidth = 1800;
constexpr int kButtonHeight = 495;

// A widget placed by its design geometry, but never smaller than its text
// needs in the font in use.
void place(QWidget *wd, int left, int top, int width, int height)
{
    const QSize hint = wd->sizeHint();
    wd->setGeometry(twips(left), twips(top), qMax(twips(width), hint.width()), qMax(twips(height), hint.height()));
}

int readStored(SettingsStore &settings, const char *key)
{
    return numtext::ReadInt(settings.get(QLatin1String(key), QStringLiteral("0")).trimmed());
}

} // namespace

frm_GPI_Setup::frm_GPI_Setup(SharedState &state, SettingsStore &settings, QWidget *parent)
    : QDialog(parent), state_(state), settings_(settings)
{
    setObjectName(QStringLiteral("frm_GPI_Setup"));
    setWindowTitle(QStringLiteral("QNDL: Scheduler Mode & GPI Control Setup"));
    setModal(true);

    Label5[0] = new QLabel(QStringLiteral("Select GPI Mode"), this);
    Label5[1] = new QLabel(QStringLiteral("GPI Control"), this);
    for (int i = 0; i < 2; ++i) {
        Label5[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label5[i]->setTextFormat(Qt::PlainText);
    }
    for (int i = 0; i < gpi::kModeCount; ++i) {
        // Two lines: the scheduler text, then the GPI text.
        optSelectLogo[i] = new QRadioButton(gpi::ModeCaptionTwoLines(i), this);
        optSelectLogo[i]->setObjectName(QStringLiteral("optSelectLogo_%1").arg(i));
        connect(optSelectLogo[i], &QRadioButton::clicked, this, [this, i] { optSelectLogo_Click(i); });
    }
    frmGPI_CTL = new QGroupBox(this);
    frmGPI_CTL->setObjectName(QStringLiteral("frmGPI_CTL"));
    for (int i = 0; i < gpi::kTypeCount; ++i) {
        opt_GPI[i] = new QRadioButton(gpi::TypeCaption(i), frmGPI_CTL);
        opt_GPI[i]->setObjectName(QStringLiteral("opt_GPI_%1").arg(i));
        connect(opt_GPI[i], &QRadioButton::clicked, this, [this, i] { opt_GPI_Click(i); });
    }
    Cmd_OK = new QPushButton(QStringLiteral("Save && Update"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_OK->setAutoDefault(false);
    cmd_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cmd_Cancel->setAutoDefault(false);
    connect(Cmd_OK, &QPushButton::clicked, this, &frm_GPI_Setup::Cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_GPI_Setup::cmd_Cancel_Click);

    arrange();
    openedType_ = state_.GpiType;
    openedMode_ = state_.GpiMode;
    Form_Load();
}

void frm_GPI_Setup::arrange()
{
    // The mode list on the left under its label, the control-type frame on
    // the right under its own, OK below on the left and Cancel on the right.
    place(Label5[0], kMargin, kMargin, kModeWidth, kLabelHeight);
    int bottom = 0;
    int right = Label5[0]->geometry().right();
    int top = twips(kModeTop);
    for (QRadioButton *o : optSelectLogo) {
        place(o, kModeLeft, kModeTop, kModeWidth, kModeHeight);
        o->move(o->x(), top);
        top += qMax(twips(kModeStep), o->height() + twips(60));
        bottom = o->geometry().bottom();
        right = qMax(right, o->geometry().right());
    }

    int typeTop = twips(kTypeTop);
    int typeRight = 0;
    for (QRadioButton *o : opt_GPI) {
        place(o, kTypeLeft, kTypeTop, kTypeWidth, kTypeHeight);
        o->move(o->x(), typeTop);
        typeTop += qMax(twips(kTypeStep), o->height() + twips(30));
        typeRight = qMax(typeRight, o->geometry().right());
    }
    const int frameLeft = qMax(twips(kFrameLeft), right + twips(240));
    frmGPI_CTL->setGeometry(frameLeft, twips(kFrameTop), qMax(twips(kFrameWidth), typeRight + twips(kTypeLeft)),
                            typeTop + twips(120));
    place(Label5[1], 0, kMargin, kFrameWidth, kLabelHeight);
    Label5[1]->move(frameLeft, Label5[1]->y());

    const int buttonsTop = qMax(bottom, frmGPI_CTL->geometry().bottom()) + twips(240);
    const int dialogRight = frmGPI_CTL->geometry().right() + twips(kMargin);
    place(Cmd_OK, kModeLeft, 0, kButtonWidth, kButtonHeight);
    Cmd_OK->move(Cmd_OK->x(), buttonsTop);
    place(cmd_Cancel, 0, 0, kButtonWidth, kButtonHeight);
    cmd_Cancel->move(frmGPI_CTL->geometry().right() - cmd_Cancel->width() + 1, buttonsTop);
    setFixedSize(dialogRight + 1, Cmd_OK->geometry().bottom() + twips(180));
}

void frm_GPI_Setup::Form_Load()
{
    // A stored value that names no option (a hand-edited setting) starts at
    // the first option and counts as a change, so OK stores a valid choice.
    bool outOfRange = false;
    long type = readStored(settings_, "GPI_Type");
    if (type < 0 || type >= gpi::kTypeCount) {
        type = 0;
        outOfRange = true;
    }
    long mode = readStored(settings_, "GPI_Mode");
    if (mode < 0 || mode >= gpi::kModeCount) {
        mode = 0;
        outOfRange = true;
    }
    state_.GpiType = type;
    opt_GPI[type]->setChecked(true);
    state_.GpiMode = mode;
    optSelectLogo[mode]->setChecked(true);
    GpiSetupChanged = outOfRange;
}

void frm_GPI_Setup::opt_GPI_Click(int index)
{
    GpiSetupChanged = true;
    state_.GpiType = index;
}

void frm_GPI_Setup::optSelectLogo_Click(int index)
{
    GpiSetupChanged = true;
    state_.GpiMode = index;
}

void frm_GPI_Setup::Cmd_OK_Click()
{
    if (GpiSetupChanged) {
        settings_.save(QStringLiteral("GPI_Type"), numtext::BlankSigned(state_.GpiType));
        settings_.save(QStringLiteral("GPI_Mode"), numtext::BlankSigned(state_.GpiMode));
    }
    GpiSetupChanged = true; // the command goes out after every OK
    accept();
}

void frm_GPI_Setup::cmd_Cancel_Click()
{
    // Clicks that were neither stored nor sent do not stay in the choice
    // (nor in the menu caption, which shows it).
    state_.GpiType = openedType_;
    state_.GpiMode = openedMode_;
    GpiSetupChanged = false;
    QDialog::reject();
}

void frm_GPI_Setup::reject()
{
    // Esc and the close box are a Cancel: nothing stored, nothing sent.
    cmd_Cancel_Click();
}
