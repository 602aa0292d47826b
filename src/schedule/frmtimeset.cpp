#include "frmtimeset.h"

#include "clockcommand.h"

#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QFontMetrics>
#include <array>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

constexpr int kButtonHeight = 555;
constexpr int kBottomRowTop = 2640;
constexpr int kLabelHeight = 255;
constexpr int kGapTwips = 60; // between a text and the edge of its control

struct Box {
    const char *name;
    const char *text;
    int left, top, width;
};

const Box kLabels[] = {
    {"LblQuestion", "QNDL Clock Will Be Set To PC Time", 15, 180, 4440},
    {"Label5", "Logo Offset Adjustment.", 120, 600, 4320},
    {"Label2", "Sooner", 240, 960, 480},
    {"Lbl_clockadj", "", 720, 960, 2220},
    {"Label1", "Later", 3000, 960, 1320},
};

const Box kButtons[] = {
    {"btn_Exit", "EXIT WithoutTime Set", 120, 1800, 1380},
    {"btn_Save", "Save Offset", 1560, 1800, 1380},
    {"btn_OK", "Set QNDL Clock", 3000, 1800, 1380},
    {"btn_sooner", "1 Second Sooner", 120, kBottomRowTop, 1020},
    {"btn_later", "1 Second Later", 1200, kBottomRowTop, 1020},
    {"btn_Clear", "ClearClock", 3240, kBottomRowTop, 1080},
};

// The longest offset text the label shows.
const QString kWidestOffset = QStringLiteral("Logo 30 sec Sooner");

// A caption on one line, or broken at the blank that leaves the wider of the
// two lines narrowest.
QString twoLines(const QFontMetrics &fm, const QString &caption)
{
    int best = -1;
    int bestWidth = fm.horizontalAdvance(caption);
    for (int i = caption.indexOf(QLatin1Char(' ')); i >= 0; i = caption.indexOf(QLatin1Char(' '), i + 1)) {
        const int w = qMax(fm.horizontalAdvance(caption.left(i)), fm.horizontalAdvance(caption.mid(i + 1)));
        if (w < bestWidth) {
            best = i;
            bestWidth = w;
        }
    }
    return best < 0 ? caption : caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

} // namespace

double frmTimeSet::FontFactor(const QFont &font)
{
    // The design's widths were made for the design font: where a text in
    // the font in use needs more room than its control has, the whole
    // window grows by the same factor, keeping its proportions.
    const QFontMetrics fm(font);
    double k = 1.0;
    auto need = [&](int textWidth, int roomTwips) {
        const int room = twips(roomTwips);
        if (room > 0)
            k = qMax(k, double(textWidth) / room);
    };
    for (const Box &b : kLabels)
        need(fm.horizontalAdvance(QLatin1String(b.text)), b.width);
    need(fm.horizontalAdvance(kWidestOffset), 2220);
    for (const Box &b : kButtons)
        need(widest(fm, twoLines(fm, QLatin1String(b.text))) + fm.averageCharWidth(), b.width - 2 * kGapTwips);
    return k;
}

int frmTimeSet::px(int twipsValue) const
{
    return qRound(twips(twipsValue) * factor_);
}

frmTimeSet::frmTimeSet(SharedState &state, SettingsStore &settings, std::function<void(bool)> nudge, QWidget *parent)
    : QDialog(parent), state_(state), settings_(settings), nudge_(std::move(nudge))
{
    setObjectName(QStringLiteral("frmTimeSet"));
    setWindowTitle(QStringLiteral("QNDL Clock Set"));
    setModal(true);

    factor_ = FontFactor(font());
    auto place = [this](QWidget *wd, int left, int top, int width, int height) {
        wd->setGeometry(px(left), px(top), px(width), px(height));
    };
    std::array<QLabel *, 5> labels{};
    for (size_t i = 0; i < labels.size(); ++i) {
        const Box &b = kLabels[i];
        labels[i] = new QLabel(QLatin1String(b.text), this);
        labels[i]->setObjectName(QLatin1String(b.name));
        labels[i]->setTextFormat(Qt::PlainText);
        place(labels[i], b.left, b.top, b.width, kLabelHeight);
    }
    LblQuestion = labels[0];
    Label5 = labels[1];
    Label2 = labels[2];
    Lbl_clockadj = labels[3];
    Label1 = labels[4];
    // The offset stands centred between "Sooner" and "Later".
    Lbl_clockadj->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    HS_Clock_adjust = new QScrollBar(Qt::Horizontal, this);
    HS_Clock_adjust->setObjectName(QStringLiteral("HS_Clock_adjust"));
    HS_Clock_adjust->setRange(clockrules::kOffsetMin, clockrules::kOffsetMax);
    HS_Clock_adjust->setPageStep(3);
    HS_Clock_adjust->setSingleStep(1);
    place(HS_Clock_adjust, 240, 1200, 4080, 255);

    std::array<QPushButton *, 6> buttons{};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Box &b = kButtons[i];
        buttons[i] = new QPushButton(this);
        buttons[i]->setObjectName(QLatin1String(b.name));
        buttons[i]->setAutoDefault(false);
        place(buttons[i], b.left, b.top, b.width, kButtonHeight);
        // The buttons are tall enough for two lines; a caption that does not
        // fit on one is shown on two.
        const QString caption = QLatin1String(b.text);
        const bool fits = fontMetrics().horizontalAdvance(caption) + fontMetrics().averageCharWidth()
            <= buttons[i]->width() - 2 * px(kGapTwips);
        buttons[i]->setText(fits ? caption : twoLines(fontMetrics(), caption));
    }
    btn_Exit = buttons[0];
    btn_Save = buttons[1];
    btn_OK = buttons[2];
    btn_sooner = buttons[3];
    btn_later = buttons[4];
    btn_Clear = buttons[5];

    connect(HS_Clock_adjust, &QScrollBar::valueChanged, this, &frmTimeSet::HS_Clock_adjust_Change);
    connect(btn_OK, &QPushButton::clicked, this, &frmTimeSet::btn_OK_Click);
    connect(btn_Save, &QPushButton::clicked, this, &frmTimeSet::btn_Save_Click);
    connect(btn_Exit, &QPushButton::clicked, this, &frmTimeSet::btn_Exit_Click);
    connect(btn_Clear, &QPushButton::clicked, this, &frmTimeSet::btn_Clear_Click);
    connect(btn_sooner, &QPushButton::clicked, this, &frmTimeSet::btn_sooner_Click);
    connect(btn_later, &QPushButton::clicked, this, &frmTimeSet::btn_later_Click);

    Form_Load();
}

void frmTimeSet::Form_Load()
{
    // Form_Resize's limits: the width is fixed, the height 3000 to 3800.
    setFixedWidth(px(kWidthTwips));
    setMinimumHeight(px(kHeightTwips));
    setMaximumHeight(px(kMaxHeightTwips));
    resize(px(kWidthTwips), px(kHeightTwips));
    showBottomRowWhenItFits();

    state_.DialogAnswer = QStringLiteral("X"); // until a button says otherwise
    // The handler has told the operator when the stored offset lay outside
    // the slider's range; the dialog starts at the nearest end.
    offset_ = clockrules::ClampOffset(state_.ClockAdjust);
    HS_Clock_adjust->blockSignals(true);
    HS_Clock_adjust->setValue(offset_);
    HS_Clock_adjust->blockSignals(false);
    Lbl_clockadj->setText(clockrules::OffsetText(offset_));
}

void frmTimeSet::HS_Clock_adjust_Change(int value)
{
    offset_ = value;
    Lbl_clockadj->setText(clockrules::OffsetText(offset_));
}

void frmTimeSet::btn_OK_Click()
{
    state_.ClockAdjust = offset_;
    state_.DialogAnswer = QStringLiteral("Y");
    accept();
}

void frmTimeSet::btn_Save_Click()
{
    state_.ClockAdjust = offset_;
    settings_.save(QStringLiteral("gclock_adjust"), numtext::Plain(offset_));
}

void frmTimeSet::btn_Exit_Click()
{
    state_.DialogAnswer = QStringLiteral("X");
    QDialog::reject();
}

void frmTimeSet::btn_Clear_Click()
{
    state_.DialogAnswer = QStringLiteral("C");
    accept();
}

void frmTimeSet::btn_sooner_Click()
{
    if (nudge_)
        nudge_(true);
}

void frmTimeSet::btn_later_Click()
{
    if (nudge_)
        nudge_(false);
}

void frmTimeSet::reject()
{
    btn_Exit_Click();
}

void frmTimeSet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    showBottomRowWhenItFits();
}

void frmTimeSet::showBottomRowWhenItFits()
{
    // Out of sight at the first height, the nudges and ClearClock show once
    // the operator has made the window tall enough to hold them whole.
    const bool fits = btn_sooner->geometry().bottom() < height();
    for (QPushButton *b : {btn_sooner, btn_later, btn_Clear})
        b->setVisible(fits);
}
