/*
 * Builds and runs the schedule window. build lays out every control at fixed twip positions and
 * wires each to a handler, then Form_Load fixes the row count and fills the grid through
 * Form_SetUp. From then on the handlers write each edit straight into the shared schedule arrays
 * in state_. CurrentRow names the row the four scroll bars edit, and VScroll_Do keeps the bar
 * rules (Start below End, Repeat not below T-ON) by moving another bar, which calls it again.
 * EditorLoading stops Form_SetUp's own control changes from counting as edits, and two busy flags
 * stop the logo step and the conflict scan from running inside themselves.
 */
#include "frmschedule.h"

#include "forecolour.h"
#include "frmhelpschedule.h"
#include "schedulerules.h"
#include "schedulestore.h"

#include "core/clock.h"
#include "core/colour.h"
#include "core/dialogs.h"
#include "core/failure.h"
#include "core/flagguard.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/screenfit.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Geometry in twips.
constexpr int kClientWidth = 11040;
constexpr int kClientHeight = 7515;
constexpr int kGridTop = 855;
// Row i's cells start at kGridTop + kRowPitch * i, so row 0 is at 855 and row 19 at 5985; cells
// are 15 twips shorter than the pitch, which leaves a gap between rows.
constexpr int kRowPitch = 270;
constexpr int kCellHeight = 255;
constexpr int kBarLeft = 120;
constexpr int kBarPitch = 660;
constexpr int kBarWidth = 255;
constexpr int kBarHeight = 5370;
constexpr int kHeaderTop = 540;
constexpr int kHeaderHeight = 270;
constexpr int kOptionLeft = 2880;
constexpr int kOptionWidth = 270;
constexpr int kTimeLeft = 3180;
constexpr int kTimePitch = 1110;
constexpr int kTimeWidth = 1080;
constexpr int kLogoLeft = 7620;
constexpr int kLogoWidth = 630;
constexpr int kDayLeft = 8340;
constexpr int kDayPitch = 300;
constexpr int kDayWidth = 285;
constexpr int kAllLeft = 10470;
constexpr int kAllWidth = 420;

// The plain day-cell ground: set at build, and restored to every day cell before each scan marks
// conflicts in kConflictDayColour.
constexpr quint32 kDayCellColour = 0x8000000E;
constexpr quint32 kConflictDayColour = 0x8080FF;
constexpr quint32 kWindowText = 0x80000008;
constexpr quint32 kAutoScanGround = 0x505050;

// Example: the four bar header words start at 120, 780, 1440 and 2100 with width 660, so each
// right edge is the next word's left edge and they still abut after conversion.
QRect Twips(int left, int top, int width, int height)
{
    // From the edges, so that neighbours that meet in twips meet in pixels.
    const int x = twips(left), y = twips(top);
    return QRect(x, y, twips(left + width) - x, twips(top + height) - y);
}

// A bar's range: Start -1..5759, T-ON and Repeat 0..480, End -1..5760.
constexpr long kBarMin[4] = {-1, 0, 0, -1};
constexpr long kBarMax[4] = {5759, 480, 480, 5760};
// Page steps, in the same bar order; the ranges above serve both build and the limits that setBar
// and Option1_Click check before setting a value.
constexpr int kBarLarge[4] = {240, 20, 20, 240};

// Places a caption in its header strip, centred over its column and resting on the bottom edge so
// short and long words line up.
QLabel *HeaderWord(QWidget *parent, const char *text, int left, int width)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    l->setGeometry(Twips(left, 0, width, kHeaderHeight));
    return l;
}

// The trim slider's label for slider value v (the trim is minus v).
QString TrimText(long v)
{
    // Examples: v = -5 gives "5 sec Fast" and v = 3 gives "3 sec Slow"; Form_SetUp also passes
    // values outside the slider's -30..30, such as 45.
    if (v < 0)
        return numtext::Plain(-v) + QStringLiteral(" sec Fast");
    if (v == 0)
        return QStringLiteral("0 sec");
    return numtext::Plain(v) + QStringLiteral(" sec Slow");
}

} // namespace

// build creates every control before Form_Load fills them, so the handlers that Form_Load triggers
// find them all in place.
frmSchedule::frmSchedule(Env env, QWidget *parent) : QDialog(parent), env_(std::move(env)), state_(env_.state)
{
    build();
    Form_Load();
}

frmSchedule::~frmSchedule()
{
    // Form_Unload runs here as well as from closeEvent; its unloaded_ flag makes the second call
    // return at once.
    Form_Unload();
}

void frmSchedule::build()
{
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(QStringLiteral("QNDL Take Scheduler"));

    menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuHelp = menuBar->addMenu(QStringLiteral("&Help"));
    mnuHelp2 = mnuHelp->addAction(QStringLiteral("&Help"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About"));
    connect(mnuExit, &QAction::triggered, this, [this] { close(); });
    connect(mnuHelp2, &QAction::triggered, this, [this] { mnuHelp2_Click(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });

    // The grid and its controls at their design size, in a view that
    // scrolls when the screen is smaller than the window.
    clientView = new QScrollArea(this);
    clientView->setObjectName(QStringLiteral("clientView"));
    clientView->setFrameShape(QFrame::NoFrame);
    // Not resizable: client keeps its fixed design size, and the scroll area shows scroll bars
    // when its view is smaller.
    clientView->setWidgetResizable(false);
    client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips(kClientWidth), twips(kClientHeight));
    clientView->setWidget(client);
    fitToScreen();

    // Headers: the words of each header stand over their columns.
    Label3 = new QWidget(client);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAccessibleName(QStringLiteral("Start  T-ON  Repeat  End"));
    Label3->setGeometry(Twips(0, kHeaderTop, kBarLeft + 4 * kBarPitch, kHeaderHeight));
    const char *const barWords[4] = {"Start", "T-ON", "Repeat", "End"};
    for (int i = 0; i < 4; ++i)
        HeaderWord(Label3, barWords[i], kBarLeft + i * kBarPitch, kBarPitch);

    Label1 = new QWidget(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("START     T-ON     REPEAT     END     LOGO  S M T W T F S  All"));
    Label1->setGeometry(Twips(kTimeLeft, kHeaderTop, kAllLeft + kAllWidth - kTimeLeft, kHeaderHeight));
    const char *const timeWords[4] = {"START", "T-ON", "REPEAT", "END"};
    for (int i = 0; i < 4; ++i)
        HeaderWord(Label1, timeWords[i], i * kTimePitch, kTimeWidth);
    HeaderWord(Label1, "LOGO", kLogoLeft - kTimeLeft, kLogoWidth);
    const char *const dayWords[7] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int d = 0; d < 7; ++d)
        HeaderWord(Label1, dayWords[d], kDayLeft - kTimeLeft + d * kDayPitch, kDayWidth);
    HeaderWord(Label1, "All", kAllLeft - kTimeLeft, kAllWidth);

    // The selectors form one exclusive group, so checking a row unchecks the previous one; the
    // hidden button 20 belongs to the group, so checking it leaves no visible row checked.
    auto *rows = new QButtonGroup(this);
    rows->setExclusive(true);
    // Time and logo cells are read-only and take no focus; the event filter on each turns mouse
    // presses into row selection or a logo step.
    auto cell = [this](const QString &name, int left, int top, int width) {
        auto *e = new QLineEdit(QStringLiteral("00:00:00"), client);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        e->setTextMargins(0, 0, 0, 0);
        e->setGeometry(Twips(left, top, width, kCellHeight));
        e->installEventFilter(this);
        colour::setBackColour(e, colour::WindowBack);
        return e;
    };
    // Builds kNoRow + 1 selectors: index 20 sits at row 19's height through qMin, is hidden, and
    // gets no cells, day buttons or All button.
    for (int i = 0; i <= kNoRow; ++i) {
        const int top = kGridTop + kRowPitch * qMin(i, kRows - 1);
        auto *o = new QRadioButton(client);
        o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        o->setGeometry(Twips(kOptionLeft, top, kOptionWidth, kCellHeight));
        rows->addButton(o, i);
        // Only the button being checked runs Option1_Click; the button losing its check also emits
        // toggled, with false.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
        Option1[i] = o;
        if (i == kNoRow) {
            o->hide();
            continue;
        }
        txtStart[i] = cell(QStringLiteral("txtStart(%1)").arg(i), kTimeLeft, top, kTimeWidth);
        txtTON[i] = cell(QStringLiteral("txtTON(%1)").arg(i), kTimeLeft + kTimePitch, top, kTimeWidth);
        txtOFF[i] = cell(QStringLiteral("txtOFF(%1)").arg(i), kTimeLeft + 2 * kTimePitch, top, kTimeWidth);
        txtEnd[i] = cell(QStringLiteral("txtEnd(%1)").arg(i), kTimeLeft + 3 * kTimePitch, top, kTimeWidth);
        txtLogo[i] = cell(QStringLiteral("txtLogo(%1)").arg(i), kLogoLeft, top, kLogoWidth);
        txtLogo[i]->setText(QStringLiteral("0"));
        txtLogo[i]->setCursor(Qt::PointingHandCursor);
        for (int d = 0; d < 7; ++d) {
            // Day buttons are numbered row * 7 + day, so row 2's day 2 is Command1(16);
            // Command1_Click splits the index back with / and %.
            const int k = i * 7 + d;
            auto *b = new QPushButton(QStringLiteral("x"), client);
            b->setObjectName(QStringLiteral("Command1(%1)").arg(k));
            b->setFocusPolicy(Qt::NoFocus);
            b->setGeometry(Twips(kDayLeft + d * kDayPitch, top, kDayWidth, kCellHeight));
            colour::setBackColour(b, kDayCellColour);
            connect(b, &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
            Command1[k] = b;
        }
        auto *all = new QPushButton(QStringLiteral("x"), client);
        all->setObjectName(QStringLiteral("Command2(%1)").arg(i));
        all->setFocusPolicy(Qt::NoFocus);
        all->setGeometry(Twips(kAllLeft, top, kAllWidth, kCellHeight));
        connect(all, &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        Command2[i] = all;
    }

    for (int i = 0; i < 4; ++i) {
        auto *bar = new QScrollBar(Qt::Vertical, client);
        bar->setObjectName(QStringLiteral("VScroll1(%1)").arg(i));
        bar->setRange(int(kBarMin[i]), int(kBarMax[i]));
        bar->setSingleStep(1);
        bar->setPageStep(kBarLarge[i]);
        // The value is set before the connect below, so building the bars triggers no VScroll_Do.
        bar->setValue(0);
        bar->setGeometry(Twips(kBarLeft + i * kBarPitch + (kBarPitch - kBarWidth) / 2, kGridTop, kBarWidth, kBarHeight));
        // Dragging and clicking both arrive here with the bar's new value.
        connect(bar, &QScrollBar::valueChanged, this, [this, i](int v) { VScroll_Do(i, v); });
        VScroll1[i] = bar;
    }

    const int buttonTop = 6360;
    cmdButtons[0] = new QPushButton(QStringLiteral("EXIT"), client);
    cmdButtons[0]->setGeometry(Twips(kOptionLeft, buttonTop, 1200, 390));
    cmdButtons[1] = new QPushButton(QStringLiteral("SAVE"), client);
    cmdButtons[1]->setGeometry(Twips(kOptionLeft + 1320, buttonTop, 1200, 390));
    for (int i = 0; i < 2; ++i) {
        cmdButtons[i]->setObjectName(QStringLiteral("cmdButtons(%1)").arg(i));
        cmdButtons[i]->setAutoDefault(false);
        connect(cmdButtons[i], &QPushButton::clicked, this, [this, i] { cmdButtons_Click(i); });
    }
    cmdScan = new QPushButton(QStringLiteral("Scan for Conflicts"), client);
    cmdScan->setObjectName(QStringLiteral("cmdScan"));
    cmdScan->setAutoDefault(false);
    cmdScan->setGeometry(Twips(kOptionLeft + 2640, buttonTop, 2400, 390));
    connect(cmdScan, &QPushButton::clicked, this, [this] { cmdScan_Click(); });
    chkAutoScan = new QCheckBox(QStringLiteral("Auto Scan"), client);
    chkAutoScan->setObjectName(QStringLiteral("chkAutoScan"));
    chkAutoScan->setGeometry(Twips(kOptionLeft + 5160, buttonTop, 1680, 390));
    // Its caption turns green while a scan runs and white after: a dark
    // ground behind the caption keeps both readable. The box itself keeps
    // the style's light fill and dark check mark, so checked and unchecked
    // read as clearly as any other check box.
    {
        QPalette pal = chkAutoScan->palette();
        pal.setColor(QPalette::Window, colour::toQColor(kAutoScanGround));
        pal.setColor(QPalette::Button, colour::toQColor(kAutoScanGround));
        chkAutoScan->setPalette(pal);
        chkAutoScan->setBackgroundRole(QPalette::Window);
        chkAutoScan->setAutoFillBackground(true);
    }
    schedule::setCaptionColour(chkAutoScan, colour::White);
    // Connected to toggled, so the setChecked in Form_SetUp also reaches chkAutoScan_Click;
    // EditorLoading makes that call return without saving.
    connect(chkAutoScan, &QCheckBox::toggled, this, [this] { chkAutoScan_Click(); });

    lblLocked = new QLabel(QStringLiteral("LOCKED"), client);
    lblLocked->setObjectName(QStringLiteral("lblLocked"));
    lblLocked->setGeometry(Twips(kOptionLeft, 120, 1500, 300));
    schedule::setForeColour(lblLocked, colour::Red);
    lblLocked->hide();
    Label12 = new QLabel(QStringLiteral("Current Time"), client);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label12->setGeometry(Twips(kLogoLeft - 1440, 120, 2280, 300));
    lblCurrentTime = new QLabel(QStringLiteral("00:00:00"), client);
    lblCurrentTime->setObjectName(QStringLiteral("lblCurrentTime"));
    lblCurrentTime->setGeometry(Twips(kLogoLeft + 960, 120, 1500, 300));

    const int sliderTop = 6960;
    Label2 = new QLabel(QStringLiteral("PC Sync adjust"), client);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Twips(kBarLeft, sliderTop, 2400, 300));
    HS_Sync_adjust = new QScrollBar(Qt::Horizontal, client);
    HS_Sync_adjust->setObjectName(QStringLiteral("HS_Sync_adjust"));
    // Slider value v stands for SyncAdjust = -v, within -30..30; the slider and its two labels
    // stay hidden unless Form_Load finds SyncSliderVisible.
    HS_Sync_adjust->setRange(-30, 30);
    HS_Sync_adjust->setPageStep(3);
    HS_Sync_adjust->setSingleStep(1);
    HS_Sync_adjust->setGeometry(Twips(kOptionLeft, sliderTop + 15, 3600, 270));
    connect(HS_Sync_adjust, &QScrollBar::valueChanged, this, [this](int v) { HS_Sync_adjust_Change(v); });
    Lbl_tim_adj = new QLabel(QStringLiteral("0 sec"), client);
    Lbl_tim_adj->setObjectName(QStringLiteral("Lbl_tim_adj"));
    Lbl_tim_adj->setGeometry(Twips(kOptionLeft + 3720, sliderTop, 1800, 300));
    for (QWidget *wd : {static_cast<QWidget *>(Label2), static_cast<QWidget *>(HS_Sync_adjust),
                        static_cast<QWidget *>(Lbl_tim_adj)})
        wd->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ticks every 500 ms; each tick updates the clock label and counts toward the automatic scan.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

void frmSchedule::fitToScreen()
{
    // screenfit::Fit picks the view size for the client's design size below a menu of this height;
    // the menu spans that width and the scroll area fills the rest.
    const int menuHeight = menuBar->sizeHint().height();
    const QSize view = screenfit::Fit(this, clientView, client->size(), menuHeight);
    menuBar->setGeometry(0, 0, view.width(), menuHeight);
    clientView->setGeometry(0, menuHeight, view.width(), view.height());
}

void frmSchedule::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Sized again with the window system's frame known, and kept on screen.
    fitToScreen();
    screenfit::Place(this);
    // A zero-delay repeat runs after the pending show and layout events, once the window's
    // geometry has settled.
    QTimer::singleShot(0, this, [this] {
        fitToScreen();
        screenfit::Place(this);
    });
}

void frmSchedule::reportFailure(const QString &title)
{
    // Every call comes from a catch (...) block, with the handler's name as the title.
    env_.dialogs.message(title, DescribeCurrentException(), QMessageBox::Ok);
}

void frmSchedule::Form_Load()
{
    EditorLoading = true;
    // The table size from the shared state, clamped to a valid row index: tblsiz 25 gives 19 and
    // -3 gives 0. Only rows 0..LastRow are filled, scanned and saved.
    LastRow = qBound(0, SharedState::tblsiz, kRows - 1);
    Form_SetUp();
    // Checking the hidden selector runs Option1_Click(20): CurrentRow becomes kNoRow and the bars
    // move to 0, but VScroll_Do returns early, so no row's times change.
    Option1[kNoRow]->setChecked(true);
    // While registered, the scheduler colours rows through ColourRow; Form_Unload removes the
    // registration.
    if (env_.scheduler)
        env_.scheduler->setEditor(this);
    if (state_.SyncSliderVisible) {
        HS_Sync_adjust->show();
        Label2->show();
        Lbl_tim_adj->show();
    }
}

void frmSchedule::Form_SetUp()
{
    EditorLoading = true;
    try {
        const bool locked = state_.ScheduleLocked;
        // Every All button starts cleared, even on rows whose days are all set.
        for (QPushButton *b : Command2)
            b->setText(QString());
        // Rows past LastRow keep the texts build gave them.
        for (int i = 0; i <= LastRow; ++i) {
            txtStart[i]->setText(schedule::FormatSteps(state_.SchedStart[i]));
            txtTON[i]->setText(schedule::FormatSteps(state_.SchedOnTime[i]));
            txtOFF[i]->setText(schedule::FormatSteps(state_.SchedRepeat[i]));
            txtEnd[i]->setText(schedule::FormatSteps(state_.SchedEnd[i]));
            txtLogo[i]->setText(state_.SchedLogo[i] == 0 ? QStringLiteral("Off") : numtext::Plain(state_.SchedLogo[i]));
            // When locked, every editing control of the row is disabled; eventFilter checks the
            // selector's enabled state, so clicking a locked row's time cells selects nothing.
            if (locked) {
                for (QWidget *wd : {static_cast<QWidget *>(txtStart[i]), static_cast<QWidget *>(txtTON[i]),
                                    static_cast<QWidget *>(txtOFF[i]), static_cast<QWidget *>(txtEnd[i]),
                                    static_cast<QWidget *>(txtLogo[i]), static_cast<QWidget *>(Option1[i]),
                                    static_cast<QWidget *>(Command2[i])})
                    wd->setEnabled(false);
            }
            for (int d = 0; d < 7; ++d) {
                QPushButton *b = Command1[i * 7 + d];
                b->setText(schedule::RunsOn(state_, i, d) ? QStringLiteral("x") : QString());
                if (locked)
                    b->setEnabled(false);
            }
        }
        if (locked) {
            cmdButtons[1]->setEnabled(false);
            for (QScrollBar *bar : VScroll1)
                bar->setEnabled(false);
            cmdScan->setEnabled(false);
            lblLocked->show();
        } else {
            // Auto Scan is on only when the stored value trims to "1"; the default "False" and any
            // other text count as off. The manual scan button is disabled while it is on.
            const bool autoScan =
                env_.settings.get(QStringLiteral("AutoScan"), QStringLiteral("False")).trimmed() == QLatin1String("1");
            chkAutoScan->setChecked(autoScan);
            cmdScan->setEnabled(!autoScan);
        }
        // A trim outside the slider's range is kept as it is, not clamped.
        const long v = -state_.SyncAdjust;
        if (v >= HS_Sync_adjust->minimum() && v <= HS_Sync_adjust->maximum())
            HS_Sync_adjust->setValue(int(v));
        else
            Lbl_tim_adj->setText(TrimText(v));
        Scan_Conflicts();
    } catch (...) {
        reportFailure(QStringLiteral("Form_SetUp"));
    }
    // Cleared after the catch too, so day clicks still work after a failed set-up.
    EditorLoading = false;
}

void frmSchedule::Form_Unload()
{
    // Closing and then destroying the window detaches from the scheduler and stops the timer only
    // once.
    if (unloaded_)
        return;
    unloaded_ = true;
    if (env_.scheduler)
        env_.scheduler->setEditor(nullptr);
    Timer1->stop();
}

void frmSchedule::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

bool frmSchedule::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A double-click on a logo cell counts as one more press, so it steps the logo a second time;
    // on time cells only the press selects.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < kRows; ++i) {
            if (watched == txtLogo[i]) {
                txtLogo_MouseDown(i);
                // Returning true keeps the line edit from acting on the click.
                return true;
            }
            if (type == QEvent::MouseButtonPress
                && (watched == txtStart[i] || watched == txtTON[i] || watched == txtOFF[i] || watched == txtEnd[i])) {
                // A disabled selector, as in a locked schedule, leaves the selection unchanged.
                if (Option1[i]->isEnabled())
                    Option1[i]->setChecked(true);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSchedule::Option1_Click(int index)
{
    // Set before the bars move, so each VScroll_Do they trigger edits this row; for kNoRow,
    // VScroll_Do returns at once.
    CurrentRow = index;
    const auto valueOf = [this, index](int bar) -> long {
        if (index < 0 || index >= kRows)
            return 0; // the row that stands for no row holds 0 everywhere
        switch (bar) {
        case 0: return state_.SchedStart[index];
        case 1: return state_.SchedOnTime[index];
        case 2: return state_.SchedRepeat[index];
        default: return state_.SchedEnd[index];
        }
    };
    // Each in turn, as the rules of the one before may have changed the next.
    for (int bar = 0; bar < 4; ++bar) {
        const long v = valueOf(bar);
        // A stored value outside the bar's range leaves that bar where it was. A bar already at
        // the value emits no change, so that bar's rules do not run.
        if (v >= kBarMin[bar] && v <= kBarMax[bar])
            VScroll1[bar]->setValue(int(v));
    }
}

void frmSchedule::setBar(int index, long value)
{
    if (value < kBarMin[index] || value > kBarMax[index])
        return;
    QScrollBar *bar = VScroll1[index];
    // setValue emits nothing for an unchanged value, yet the row's array may differ from what the
    // bar shows. Example: another row left the End bar at 301 while this row's SchedEnd is 50; a
    // Start of 300 must still write 301 here.
    if (bar->value() == value)
        VScroll_Do(index, int(value)); // no change event, but the row must follow
    else
        bar->setValue(int(value));
}

void frmSchedule::VScroll_Do(int index, int v)
{
    try {
        // Any bar move restarts the count toward the next automatic scan, so scans wait while the
        // operator drags.
        AutoScanTicks = 0;
        if (CurrentRow < 0 || CurrentRow >= kRows)
            return;
        const int row = CurrentRow;
        switch (index) {
        case 0:
            // Start stays below End. Start 300 with End 200 moves the End bar to 301, and End's
            // own case then finds 300 < 301 and stops. Start 5759 pushes End to its maximum, 5760.
            // A negative Start shows -1 and leaves End alone.
            state_.SchedStart[row] = v;
            if (v >= 0) {
                txtStart[row]->setText(schedule::FormatSteps(v));
                if (!(v < state_.SchedEnd[row]))
                    setBar(3, long(v) + 1);
            } else {
                txtStart[row]->setText(schedule::FormatSteps(-1));
            }
            break;
        case 1:
            // T-ON and Repeat keep Repeat >= T-ON from either side: raising T-ON to 30 over a
            // Repeat of 20 lifts Repeat to 30, and lowering Repeat below T-ON pulls T-ON down with
            // it.
            state_.SchedOnTime[row] = v;
            txtTON[row]->setText(schedule::FormatSteps(v));
            if (state_.SchedRepeat[row] < v)
                setBar(2, v);
            break;
        case 2:
            state_.SchedRepeat[row] = v;
            txtOFF[row]->setText(schedule::FormatSteps(v));
            if (v < state_.SchedOnTime[row])
                setBar(1, v);
            break;
        case 3:
            // Lowering End to or below Start moves Start to End - 1, so End 0 makes Start -1. A
            // negative End clears its cell and also sets Start to -1.
            state_.SchedEnd[row] = v;
            if (v >= 0) {
                txtEnd[row]->setText(schedule::FormatSteps(v));
                if (!(state_.SchedStart[row] < v))
                    setBar(0, long(v) - 1);
            } else {
                txtEnd[row]->clear();
                setBar(0, -1);
            }
            break;
        default:
            break;
        }
    } catch (...) {
        reportFailure(QStringLiteral("VScroll_Do"));
    }
}

void frmSchedule::txtLogo_MouseDown(int index)
{
    // Ignored for disabled (locked) cells, for indexes outside the rows, and while a step is
    // already under way.
    if (LogoCycleBusy || index < 0 || index >= kRows || !txtLogo[index]->isEnabled())
        return;
    FlagGuard busy(LogoCycleBusy);
    txtLogo_Do(index);
}

void frmSchedule::txtLogo_Do(int index)
{
    try {
        const QString text = txtLogo[index]->text();
        // Steps the logo: "Off" gives 1 and n gives n + 1. A number past StoreCount for the unit
        // model, or a negative one, becomes 0 and shows as Off. With a count of 3 the cycle is
        // Off, 1, 2, 3, Off.
        long n = text == QLatin1String("Off") ? 1 : long(numtext::ReadInt(text)) + 1;
        if (n > StoreCount(state_.UnitModel) || n < 0)
            n = 0;
        state_.SchedLogo[index] = n;
        txtLogo[index]->setText(n == 0 ? QStringLiteral("Off") : numtext::BlankSigned(n));
        // Stepping a logo also selects its row, which moves the bars to that row.
        Option1[index]->setChecked(true);
        txtLogo[index]->update();
    } catch (...) {
        reportFailure(QStringLiteral("txtLogo_Do"));
    }
}

void frmSchedule::Command1_Click(int index)
{
    // Ignored while the grid is being filled, and for indexes outside the 140 cells.
    if (EditorLoading || index < 0 || index >= kRows * 7)
        return;
    const int d = index % 7;
    const int row = index / 7;
    QPushButton *b = Command1[index];
    // The cell's text holds the day's state, and empty means off. Setting day d sets bit d, so d =
    // 2 ORs in 4; the other bits stay as they were.
    if (b->text().isEmpty()) {
        b->setText(QStringLiteral("x"));
        state_.SchedDays[row] |= 1L << d;
    } else {
        b->setText(QString());
        state_.SchedDays[row] &= ~(1L << d);
    }
}

void frmSchedule::Command2_Click(int index)
{
    if (index < 0 || index >= kRows)
        return;
    // All keeps its own state in its text ("." when set), apart from the day cells: after all
    // seven days are marked one by one, a click on All still selects first. Only bits 0..6 change,
    // through 0x7F; higher bits are kept.
    const bool select = Command2[index]->text().isEmpty();
    Command2[index]->setText(select ? QStringLiteral(".") : QString());
    for (int d = 0; d < 7; ++d)
        Command1[index * 7 + d]->setText(select ? QStringLiteral("x") : QString());
    if (select)
        state_.SchedDays[index] |= 0x7F;
    else
        state_.SchedDays[index] &= ~0x7FL;
}

void frmSchedule::cmdButtons_Click(int index)
{
    if (index == 0) {
        close();
    } else if (index == 1) {
        try {
            // A non-empty return is shown as a warning; a thrown error goes through reportFailure
            // instead.
            const QString failure = schedule::Save_Settings(state_, env_.settings, LastRow);
            if (!failure.isEmpty())
                env_.dialogs.message(QStringLiteral("Save_Settings"), failure, QMessageBox::Ok,
                                     QMessageBox::Warning);
        } catch (...) {
            reportFailure(QStringLiteral("Save_Settings"));
        }
    }
}

void frmSchedule::cmdScan_Click()
{
    Scan_Conflicts();
}

void frmSchedule::chkAutoScan_Click()
{
    if (EditorLoading)
        return;
    const bool on = chkAutoScan->isChecked();
    // Manual scanning is disabled while Auto Scan is on; the choice is stored as "1" or "0" for
    // Form_SetUp to read next time.
    cmdScan->setEnabled(!on);
    env_.settings.save(QStringLiteral("AutoScan"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmSchedule::Timer1_Timer()
{
    const QTime t = env_.clock.now().time();
    lblCurrentTime->setText(numtext::HmsText(t.hour(), t.minute(), t.second()));
    if (chkAutoScan->isChecked()) {
        // The count runs from 0 to 4, so a scan runs on every fifth tick, 2.5 s apart, as long as
        // nothing resets AutoScanTicks.
        if (AutoScanTicks >= 4) {
            AutoScanTicks = 0;
            Scan_Conflicts();
        } else {
            ++AutoScanTicks;
        }
    }
}

void frmSchedule::HS_Sync_adjust_Change(int v)
{
    Lbl_tim_adj->setText(TrimText(v));
    // Stored negated: slider -5 shows "5 sec Fast" and sets SyncAdjust to 5.
    state_.SyncAdjust = -v;
}

void frmSchedule::mnuHelp2_Click()
{
    // A supplied ShowHelp replaces the built-in help, which otherwise runs modally on the stack.
    if (env_.ShowHelp) {
        env_.ShowHelp(this);
        return;
    }
    frmHelpSchedule help(this);
    help.exec();
}

void frmSchedule::mnuAbout_Click()
{
    try {
        if (env_.ShowAbout)
            env_.ShowAbout(this);
    } catch (...) {
        reportFailure(QStringLiteral("mnuAbout_Click"));
    }
}

int frmSchedule::Scan_Conflicts()
{
    // A call made while a scan is running returns at once; the result is 0 in every case.
    if (ConflictScanBusy)
        return 0;
    FlagGuard busy(ConflictScanBusy);
    try {
        // repaint paints the green caption at once, because the scan below runs without returning
        // to the event loop; the caption turns white again afterwards, even when the scan throws.
        schedule::setCaptionColour(chkAutoScan, colour::Green);
        chkAutoScan->repaint();
        // Every day cell and each filled row's logo colour are reset before the new marks are
        // applied, so conflicts that are gone lose their colour.
        for (QPushButton *b : Command1)
            colour::setBackColour(b, kDayCellColour);
        for (int i = 0; i <= LastRow; ++i)
            schedule::setForeColour(txtLogo[i], kWindowText);
        const schedule::ConflictMarks marks = schedule::ScanConflicts(state_, LastRow);
        for (int i = 0; i <= LastRow; ++i) {
            for (int d = 0; d < 7; ++d)
                if (marks.day[i][d])
                    colour::setBackColour(Command1[i * 7 + d], kConflictDayColour);
            if (marks.logo[i])
                schedule::setForeColour(txtLogo[i], colour::Red);
        }
    } catch (...) {
        reportFailure(QStringLiteral("Scan_Conflicts"));
    }
    schedule::setCaptionColour(chkAutoScan, colour::White);
    return 0;
}

void frmSchedule::ColourRow(int row, quint32 onTimeBack, quint32 repeatBack)
{
    // Called by the scheduler; rows outside 0..19, such as kNoRow, are ignored.
    if (row < 0 || row >= kRows)
        return;
    colour::setBackColour(txtTON[row], onTimeBack);
    colour::setBackColour(txtOFF[row], repeatBack);
}
