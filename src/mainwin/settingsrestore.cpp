/*
 * Restores the stored settings into the shared state and the main widgets when the window starts.
 * Form_SetUp calls the restore steps in a fixed order: the port reading, the HD layout, the
 * schedule, the previews, the reply strip, the model, diagnostics, the scheduler and locks, the
 * colour keys and the video standard; then, without error reports, the slot files, the bars, the
 * 1-bit colour, GPI and trims. Each statement goes through run(), so a failure leaves only its own
 * target as it was and later statements still run. Settings read as something other than what they
 * hold collect in misread_ and keyReplaced_ and are shown as one message at the end; replaced
 * schedule lists get a message of their own.
 */
#include "settingsrestore.h"

#include "gpicommand.h"
#include "settingsmisread.h"
#include "setuprules.h"
#include "slotselector.h"
#include "unitlayout.h"

#include "core/colour.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/portmanager.h"
#include "schedule/clockcommand.h"
#include "schedule/dstrules.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <exception>
#include <limits>
#include <optional>

namespace {

// A statement of the restore that could not be carried out; its target keeps
// what it held.
struct StatementFailed {
    // The text run() shows in the error panel when reporting is on.
    QString description;
};

// Window heights in twips: the height set when the reply strip is off, and the least height kept
// when it is on.
constexpr int kFirstStartHeight = 5750;
constexpr int kReplyStripHeight = 6250;

} // namespace

// Indexed by `which` in ScheduleListDefault and correctedList; index 0, S_Start, is the only list
// whose entries default to -1.
const char *const SettingsRestore::kScheduleLists[6] = {"S_Start", "S_End", "S_ON", "S_OFF", "S_Logo", "S_Days"};

// Twenty entries, each followed by a comma. For which 0 this is "-1," twenty times (60
// characters); for the others it is "0," twenty times (40 characters), exactly the least length
// correctedList accepts.
QString SettingsRestore::ScheduleListDefault(int which)
{
    return QStringLiteral("%1,").arg(which == 0 ? QStringLiteral("-1") : QStringLiteral("0")).repeated(20);
}

// Only references are kept, so every object passed in must outlive this one; the hooks are taken
// by value and any of them may be empty.
SettingsRestore::SettingsRestore(MainWidgets &w, SharedState &state, SettingsStore &settings, UnitLayout &layout,
                                 SlotSelector &selector, Hooks h)
    : hooks(std::move(h)), w_(w), state_(state), settings_(settings), layout_(layout), selector_(selector)
{
}

// Every caller calls this inside a run() statement, which catches the throw, ends that statement
// and keeps its target's value.
void SettingsRestore::fail(const QString &description)
{
    throw StatementFailed{description};
}

// Effects of a statement made before it throws stay in place. In restoreBars, for example, a
// misread entry recorded just before fail() is still reported.
void SettingsRestore::run(const std::function<void()> &statement)
{
    QString description;
    try {
        statement();
        return;
    } catch (const StatementFailed &f) {
        description = f.description;
    } catch (const std::exception &e) {
        // Text from a standard exception is decoded with the local 8-bit encoding.
        description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        description = QStringLiteral("Unexpected failure");
    }
    // While reporting_ is false (the quiet part of Form_SetUp), a failed statement leaves no
    // trace.
    if (reporting_)
        w_.frameError->ShowError(description, 0, QStringLiteral("Form_SetUp"));
}

QString SettingsRestore::get(const QString &key, const QString &defaultValue)
{
    return settings_.get(key, defaultValue);
}

// An empty result from setuprules::NumberOf is taken as a number too large, and the statement ends
// through fail().
long SettingsRestore::numberOf(const QString &key, const QString &text)
{
    const auto v = setuprules::NumberOf(text);
    if (!v)
        fail(QStringLiteral("%1: the number \"%2\" is too large").arg(key, text));
    return *v;
}

// A list shorter than 40 characters cannot hold 20 entries of at least one digit and a comma each,
// so it is replaced by its default and saved.
QString SettingsRestore::correctedList(int which, QStringList &replaced, bool &saved)
{
    const QString key = QLatin1String(kScheduleLists[which]);
    QString text = get(key, ScheduleListDefault(which));
    // 20 entries of at least one digit and a comma each.
    if (text.size() < 40) {
        replaced << QStringLiteral("%1 was \"%2\"").arg(key, text);
        text = ScheduleListDefault(which);
        // saveChecked is called before the && so every replacement is saved; `saved` stays false
        // once any save has failed.
        saved = settings_.saveChecked(key, text) && saved;
    }
    return text;
}



// An empty reading means the text was understood, so nothing is recorded.
void SettingsRestore::misread(const QString &key, const QString &text, const QString &reading)
{
    if (!reading.isEmpty())
        misread_ << settingsmisread::Entry(key, text, reading);
}

// Silent only when the trimmed text is a plain whole number equal to `used` and inside low..high.
// Otherwise the entry reads "read as <used>", and `beyond` is added only when `used` is out of
// range. For example, "300" in 0..255 gives "read as 300" plus `beyond`, while "7" gives nothing.
void SettingsRestore::checkNumber(const QString &key, const QString &text, long used, long low, long high,
                                  const QString &beyond)
{
    const std::optional<long> whole = settingsmisread::WholeInteger(text);
    const bool inRange = used >= low && used <= high;
    if (whole && *whole == used && inRange)
        return;
    misread(key, text, QStringLiteral("read as ") + numtext::Plain(used) + (inRange ? QString() : beyond));
}

// A part that is missing or exactly "0" after trimming is replaced by "-1", which the colour key
// loop reads as 0 without a word, and is saved.
QString SettingsRestore::correctedColourKey(const QString &key)
{
    QString text = get(key, QStringLiteral("0")).trimmed();
    if (text == QLatin1String("0")) {
        text = QStringLiteral("-1");
        settings_.save(key, text);
        // Clearing Transparent also rewrites the red part. This is why restoreColourKeys reads
        // Transparent before glColor_1_Key: the red part is then read already as "-1".
        if (key == QLatin1String("Transparent")) {
            // The red part goes with it: said when it held a colour.
            const QString red = QStringLiteral("glColor_1_Key");
            const QString before = get(red, QStringLiteral("0"));
            const std::optional<qint32> v = setuprules::NumberOf(before.trimmed());
            // qBound maps a negative red value to 0, so only a red value above 0 is told as
            // replaced; the red part is saved as "-1" either way.
            if (v && qBound(0, *v, 255) != 0)
                keyReplaced_ << settingsmisread::KeyPartReplaced(red, before, QStringLiteral("Transparent"), text);
            settings_.save(red, text);
        }
    }
    return text;
}

// Unlike correctedColourKey, the compare is done before trimming; an exact "0" becomes "192" and
// is saved.
QString SettingsRestore::correctedOneBit(const QString &key)
{
    // Only the text the reader's default leaves ("0", exactly) marks a colour
    // part never set; the colour writer keeps a part of 0 as " 0", which
    // must come back as 0.
    QString text = get(key, QStringLiteral("0"));
    if (text == QLatin1String("0")) {
        text = QStringLiteral("192");
        settings_.save(key, text);
    }
    return text.trimmed();
}

void SettingsRestore::Form_SetUp()
{
    // Both lists are cleared so each call of Form_SetUp reports only its own findings.
    reporting_ = true;
    misread_.clear();
    keyReplaced_.clear();

    // The load opened the port from its stored number just before: what that
    // number was read as is told with the rest.
    run([&] {
        // The empty default makes PortReading return nothing when no port is stored.
        const QString port = get(QStringLiteral("ComPort"), QString());
        misread(QStringLiteral("ComPort"), port,
                settingsmisread::PortReading(port.trimmed(), numtext::ReadInt(port),
                                             PortManager::StoredPortNumber(port), PortManager::kMaxPort));
    });

    // Clears the upload modes and resets the labels and menus before any stored value is applied.
    run([&] {
        state_.SDUploadMode = false;
        state_.HDUploadMode = false;
        w_.mnu_GPI_Setup->setEnabled(false);
        w_.mnu_GPI_Setup->setText(QStringLiteral("GPI Setup Mode 0"));
        colour::setBackColour(w_.btn_download, colour::Red);
        w_.lblCopyRight->clear();
        w_.QNDL_mode->hide();
        w_.lblImgSize->hide();
    });
    // The HD layout first, whatever model is stored.
    run([&] { layout_.SetHDUnitMode(); });
    // With KeepSendLogoMenu set, the send menu keeps whatever enabled state it had.
    run([&] {
        if (!state_.KeepSendLogoMenu)
            w_.mnuDownloadLogotoRam->setEnabled(false);
        w_.mnuUpLoadLogo->setEnabled(false);
        w_.lblFirmware->setText(QStringLiteral("Firmware:") + QString(19, QLatin1Char(' ')));
    });

    restoreSchedule();
    restorePreviewOptions();
    restoreShowReply();
    run([&] {
        // The default "5" is the model ModelReading names as the QNDL. The reading is recorded
        // before ApplyStoredModel, so it is kept even if applying the model fails.
        const QString model = get(QStringLiteral("TQ_Model"), QStringLiteral("5"));
        misread(QStringLiteral("TQ_Model"), model, settingsmisread::ModelReading(model.trimmed()));
        layout_.ApplyStoredModel(model.trimmed());
    });
    restoreDiagnostics();
    restoreSchedulerAndLocks();
    restoreColourKeys();
    restoreVideoStandard();

    // From here on a value that cannot be used is passed over without a word.
    reporting_ = false;
    restoreSlotFiles();
    restoreBars();
    restoreOneBitColour();
    restoreGpiAndTrims();
    // Turned back on so that later calls of run() report again.
    reporting_ = true;

    // One message for every setting read as something else, held under the
    // splash with the rest of what start-up says.
    if (!misread_.isEmpty() || !keyReplaced_.isEmpty())
        w_.frameError->ShowError(settingsmisread::Message(misread_, settings_.placeText(), keyReplaced_), 0,
                                 settingsmisread::Title());
}

void SettingsRestore::restoreSchedule()
{
    run([&] {
        // The loop runs from 0 to tblsiz inclusive, so each schedule array must hold tblsiz + 1
        // entries.
        for (int r = 0; r <= SharedState::tblsiz; ++r) {
            state_.SchedStart[r] = -1;
            state_.SchedEnd[r] = -1;
            state_.SchedOnTime[r] = -1;
            state_.SchedRepeat[r] = -1;
            state_.SchedLogo[r] = -1;
            state_.SchedDaysMask[r] = -1;
            state_.SchedTakeOn[r] = false;
        }
    });
    // The daylight-saving rules are used exactly as read.
    run([&] { state_.DstSpringRule = get(QStringLiteral("DST_SpringDate"), QStringLiteral("3,0,8")); });
    run([&] { state_.DstFallRule = get(QStringLiteral("DST_FallDate"), QStringLiteral("11,0,1")); });
    for (const bool spring : {true, false}) {
        const QString &rule = spring ? state_.DstSpringRule : state_.DstFallRule;
        const QString problem = dstrules::RuleProblem(rule, spring);
        if (!problem.isEmpty())
            misread(spring ? QStringLiteral("DST_SpringDate") : QStringLiteral("DST_FallDate"), rule,
                    QStringLiteral("kept as it is, but it %1, so Daylight Saving Time Setup sends no rules until it "
                                   "is entered again as mm,dw,wk")
                        .arg(problem));
    }
    QStringList replaced;
    bool saved = true;
    // For each list, the parse hook receives whatever ScheduleListText holds, even if the
    // correction statement before it failed. A non-empty text from the hook is reported as a
    // failure of its statement.
    for (int i = 0; i < 6; ++i) {
        run([&] { state_.ScheduleListText[i] = correctedList(i, replaced, saved); });
        run([&] {
            if (!hooks.ParseScheduleList)
                return;
            const QString failure = hooks.ParseScheduleList(i, state_.ScheduleListText[i]);
            if (!failure.isEmpty())
                fail(failure);
        });
    }
    // One message for every list replaced, held under the splash with the
    // rest of what start-up says.
    if (!replaced.isEmpty())
        w_.frameError->ShowError(schedule::ReplacedListsMessage(replaced, saved), 0, schedule::ReplacedListsTitle());
}

void SettingsRestore::restorePreviewOptions()
{
    // Each preview switch is on only for "True" (SwitchReading with true); mnuShowMode entries 0,
    // 1 and 2 are intensity, mix and fade.
    run([&] {
        const QString text = get(QStringLiteral("ShowInt"), QStringLiteral("True"));
        misread(QStringLiteral("ShowInt"), text, settingsmisread::SwitchReading(text, true));
        state_.PreviewIntensity = setuprules::SwitchOn(text);
        w_.mnuShowMode[0]->setChecked(state_.PreviewIntensity);
    });
    run([&] {
        const QString text = get(QStringLiteral("ShowMix"), QStringLiteral("False"));
        misread(QStringLiteral("ShowMix"), text, settingsmisread::SwitchReading(text, true));
        state_.PreviewMix = setuprules::SwitchOn(text);
        w_.mnuShowMode[1]->setChecked(state_.PreviewMix);
    });
    run([&] {
        const QString text = get(QStringLiteral("ShowFade"), QStringLiteral("False"));
        misread(QStringLiteral("ShowFade"), text, settingsmisread::SwitchReading(text, true));
        state_.PreviewFade = setuprules::SwitchOn(text);
        w_.mnuShowMode[2]->setChecked(state_.PreviewFade);
    });
}

void SettingsRestore::restoreShowReply()
{
    run([&] {
        QAction *showDialog = w_.mnuDiagSub[23];
        showDialog->setCheckable(true);
        const QString text = get(QStringLiteral("ShowReply"), QStringLiteral("False"));
        misread(QStringLiteral("ShowReply"), text, settingsmisread::SwitchReading(text, true));
        // When on, the window only grows to kReplyStripHeight and is never made smaller. When off,
        // the height is always set to kFirstStartHeight.
        if (setuprules::SwitchOn(text)) {
            showDialog->setChecked(true);
            if (WindowHeightTwips(w_) < kReplyStripHeight)
                SetWindowHeightTwips(w_, kReplyStripHeight);
        } else {
            showDialog->setChecked(false);
            SetWindowHeightTwips(w_, kFirstStartHeight);
        }
    });
}

void SettingsRestore::restoreDiagnostics()
{
    // The Diag menu is hidden here, and the DiagTools on branch does not show it again.
    run([&] { w_.mnuDiag->menuAction()->setVisible(false); });
    run([&] {
        const QString text = get(QStringLiteral("DiagTools"), QStringLiteral("False"));
        misread(QStringLiteral("DiagTools"), text, settingsmisread::SwitchReading(text, true));
        if (setuprules::SwitchOn(text)) {
            w_.mnuDiagTools->setVisible(true);
            w_.lblCount->show();
            w_.lblSCount->show();
        } else {
            w_.mnuDiagTools->setVisible(false);
            w_.mnuDiagTools->setChecked(false);
            w_.mnuDiag->menuAction()->setVisible(false);
            w_.lblCount->hide();
            w_.lblSCount->hide();
        }
    });
    // Items 20 and 21 are hidden first; applyServiceSwitches may show them again.
    run([&] {
        w_.mnuDiagSub[20]->setVisible(false);
        w_.mnuDiagSub[21]->setVisible(false);
    });
    run([&] { applyServiceSwitches(); });
}

// Enables_A holds the names and Enables_B the values, paired by setuprules::ServiceSwitchPairs. A
// value counts as on only when it is exactly "1".
void SettingsRestore::applyServiceSwitches()
{
    const QString names = get(QStringLiteral("Enables_A"), QStringLiteral("0,"));
    const QString values = get(QStringLiteral("Enables_B"), QStringLiteral("0,"));
    for (const auto &[name, value] : setuprules::ServiceSwitchPairs(names, values)) {
        const bool on = value == QLatin1String("1");
        // DIAG can only show items 20 and 21; an off value leaves them hidden, as
        // restoreDiagnostics set them.
        if (name == QLatin1String("DIAG")) {
            if (on) {
                w_.mnuDiagSub[20]->setVisible(true);
                w_.mnuDiagSub[21]->setVisible(true);
            }
            continue;
        }
        // Only these model numbers match a menu item; any other name is passed over.
        for (int model : {1, 3, 4, 7, 15, 31}) {
            if (name == QString::number(model)) {
                // Shown or hidden only: the item keeps its disabled state.
                w_.mnuSetTQx[model]->setVisible(on);
                break;
            }
        }
    }
}

void SettingsRestore::restoreSchedulerAndLocks()
{
    run([&] {
        const QString text = get(QStringLiteral("ScheduleOn"), QStringLiteral("False"));
        misread(QStringLiteral("ScheduleOn"), text, settingsmisread::SwitchReading(text, true));
        // SchedulerRunning is set only on this branch; the off branch stops the timer through the
        // hook and leaves SchedulerRunning as it was.
        if (setuprules::SwitchOn(text)) {
            state_.SchedulerRunning = true;
            if (hooks.SetScheduleTimer)
                hooks.SetScheduleTimer(true);
            w_.mnuScheduleOnOff->setChecked(true);
            w_.lblRunning->show();
        } else {
            if (hooks.SetScheduleTimer)
                hooks.SetScheduleTimer(false);
            w_.mnuScheduleOnOff->setChecked(false);
            w_.lblRunning->hide();
        }
    });
    run([&] {
        const QString text = get(QStringLiteral("Locked"), QStringLiteral("False"));
        // SwitchReading with false: any text but "False" turns the schedule lock on.
        misread(QStringLiteral("Locked"), text, settingsmisread::SwitchReading(text, false));
        state_.ScheduleLocked = setuprules::SwitchNotFalse(text);
        w_.mnuScheduleEdit[1]->setChecked(state_.ScheduleLocked);
    });
    run([&] {
        const QString text = get(QStringLiteral("PanelLock"), QStringLiteral("False"));
        misread(QStringLiteral("PanelLock"), text, settingsmisread::SwitchReading(text, false));
        // When the panel is not locked, the function returns without enabling any control.
        if (!setuprules::SwitchNotFalse(text)) {
            state_.PanelLocked = false;
            w_.mnuPanelLock->setChecked(false);
            return;
        }
        state_.PanelLocked = true;
        w_.mnuPanelLock->setChecked(true);
        const int k = state_.CurrentLogo;
        // The preview of the current logo is disabled only when CurrentLogo indexes picPicture2;
        // otherwise null is passed and skipped below.
        QWidget *preview = (k >= 0 && k < int(w_.picPicture2.size())) ? w_.picPicture2[k] : nullptr;
        for (QWidget *wd :
             {static_cast<QWidget *>(preview), static_cast<QWidget *>(w_.txtVPOS), static_cast<QWidget *>(w_.txtHPOS),
              static_cast<QWidget *>(w_.hscrTimeInt), static_cast<QWidget *>(w_.lblCycTime),
              static_cast<QWidget *>(w_.lblOnTime), static_cast<QWidget *>(w_.hscrTimeOn),
              static_cast<QWidget *>(w_.hscrIntensity), static_cast<QWidget *>(w_.hscrMix),
              static_cast<QWidget *>(w_.hscrFade), static_cast<QWidget *>(w_.optTAKE),
              static_cast<QWidget *>(w_.NEGATE)})
            if (wd)
                wd->setEnabled(false);
    });
    // Read so that it exists; it has no effect.
    run([&] { get(QStringLiteral("Simulate"), QStringLiteral("False")); });
}

void SettingsRestore::restoreColourKeys()
{
    // Cleared first so that if the Transparent statement fails, the key stays 0.
    run([&] { state_.TransparentKey = 0; });
    // Order matters: Transparent must come before glColor_1_Key, because correcting Transparent
    // rewrites the red part.
    const std::pair<const char *, long *> keys[] = {{"Transparent", &state_.TransparentKey},
                                                    {"glColor_1_Key", &state_.ColorKeyR},
                                                    {"glColor_2_Key", &state_.ColorKeyG},
                                                    {"glColor_3_Key", &state_.ColorKeyB}};
    for (const auto &entry : keys) {
        QString text;
        run([&] {
            const QString key = QLatin1String(entry.first);
            text = correctedColourKey(key);
            // Clamped to 0..255: "-1" becomes 0 and "300" becomes 255.
            const long v = numberOf(key, text);
            *entry.second = qBound(0L, v, 255L);
        });
        // A part of 0 is kept as "-1".
        const std::optional<long> whole = settingsmisread::WholeInteger(text);
        // Runs outside run(), so `text` is empty if the statement threw before setting it; the
        // entry then shows the unchanged target. Accepted silently: whole numbers from -1 to 255.
        // For example, "300" gives "read as 255 (a colour part is 0 to 255)", and "-5" gives "read
        // as 0" with the same note.
        if (!whole || *whole < -1 || *whole > 255) {
            const std::optional<qint32> v = setuprules::NumberOf(text);
            const bool outside = !v || *v < 0 || *v > 255;
            misread(QLatin1String(entry.first), text,
                    QStringLiteral("read as ") + numtext::Plain(*entry.second)
                        + (outside ? QStringLiteral(" (a colour part is 0 to 255)") : QString()));
        }
    }
    run([&] {
        // Shows the clamped values.
        w_.mnu_Transparent->setText(QStringLiteral("Color Key R,G,B = (%1,%2,%3)")
                                        .arg(numtext::Plain(state_.ColorKeyR), numtext::Plain(state_.ColorKeyG),
                                             numtext::Plain(state_.ColorKeyB)));
    });
}

void SettingsRestore::restoreVideoStandard()
{
    run([&] {
        // Entries 1 to 15 of optLOGO are hidden; entry 0 is left as it is.
        for (int i = 1; i <= 15; ++i)
            w_.optLOGO[i]->hide();
    });
    run([&] {
        const QString text = get(QStringLiteral("NTSC_PAL"), QStringLiteral("0")).trimmed();
        // Only 0 and 1 are accepted, and any other text fails the statement; this failure is
        // reported because reporting_ is still true here.
        const auto index = setuprules::WholeInt16(text);
        if (!index)
            fail(QStringLiteral("NTSC_PAL: \"%1\" is not a video standard number").arg(text));
        if (*index != 0 && *index != 1)
            fail(QStringLiteral("NTSC_PAL: there is no video standard %1").arg(*index));
        QRadioButton *option = w_.NTSC_PAL[*index];
        // If the option is already checked, the click hook is skipped, so it runs only when the
        // selection changes.
        if (option->isChecked())
            return;
        option->setChecked(true);
        if (hooks.NTSC_PAL_Click)
            hooks.NTSC_PAL_Click(*index);
    });
}

void SettingsRestore::restoreSlotFiles()
{
    const int count = StoreCount(state_.UnitModel);
    // Slots are read downward from the model's store count, limited by the size of BmpPath. Each
    // accepted file selects its slot, so the lowest accepted slot is the one left selected.
    for (int n = count; n >= 1 && n < int(state_.BmpPath.size()); --n) {
        run([&] {
            const QString path = get(QStringLiteral("BMPpath") + numtext::Plain(n), QString());
            state_.BmpPath[n] = path;
            // The path is stored even when it is too short to read (6 characters or fewer) or when
            // no Read_File hook is set.
            if (path.size() <= 6 || !hooks.Read_File)
                return;
            // An accepted file selects its slot: under HoldCommands that moves
            // the Logo menu check and the shown preview, nothing more. A
            // refused one leaves the current slot where the check is, so the
            // two never disagree.
            if (hooks.Read_File(n, path) == 0)
                selector_.mnuLogoSel_Click(n);
        });
    }
    // The slot restored from LogoSelect must exist on this model; otherwise
    // the first slot is made current (nothing is sent under HoldCommands).
    run([&] {
        // With a count of 0, no slot is selected.
        if (count > 0 && (state_.CurrentLogo < 1 || state_.CurrentLogo > count))
            selector_.mnuLogoSel_Click(1);
    });
}

void SettingsRestore::restoreBars()
{
    const std::pair<const char *, QScrollBar *> bars[] = {{"Slider-INT", w_.hscrIntensity},
                                                          {"Slider-MIX", w_.hscrMix},
                                                          {"Slider-FADE", w_.hscrFade},
                                                          {"TimeInt", w_.hscrTimeInt},
                                                          {"TimeOn", w_.hscrTimeOn}};
    for (const auto &entry : bars) {
        const char *name = entry.first;
        QScrollBar *bar = entry.second;
        run([&] {
            const QString key = QLatin1String(name);
            // The default "100" is read from a missing key.
            const QString text = get(key, QStringLiteral("100")).trimmed();
            const auto v = setuprules::WholeInt16(text);
            if (!v || *v < bar->minimum() || *v > bar->maximum()) {
                // The intensity and mix bars end at 99, below their stored
                // default of 100, which leaves them at 99 as designed.
                const bool defaultAboveBar = text == QLatin1String("100") && bar->maximum() == 99;
                if (!defaultAboveBar)
                    misread(key, text,
                            QStringLiteral("not a value of the %1 (%2 to %3), so the bar stays at %4")
                                .arg(settingsmisread::BarName(key), numtext::Plain(bar->minimum()), numtext::Plain(bar->maximum()),
                                     numtext::Plain(bar->value())));
                // Reporting is off here, so the bar keeps its value silently; only the misread
                // entry, if any, is told.
                fail(key); // out of the bar's range: the bar keeps its value
            }
            // Text WholeInt16 accepted but that is not a plain whole number is told with the value
            // used.
            if (!settingsmisread::WholeInteger(text))
                misread(key, text, QStringLiteral("read as ") + numtext::Plain(*v));
            const int old = bar->value();
            bar->setValue(*v); // the bar's change handler runs if it moved
            // Time_Change runs only for the two TAKE time bars, and only when setValue really
            // moved the bar.
            if (bar->value() != old && (bar == w_.hscrTimeInt || bar == w_.hscrTimeOn) && hooks.Time_Change)
                hooks.Time_Change();
        });
    }
}

void SettingsRestore::restoreOneBitColour()
{
    const std::pair<const char *, long *> parts[] = {
        {"one_bit_RD", &state_.OneBitR}, {"one_bit_GR", &state_.OneBitG}, {"one_bit_BL", &state_.OneBitB}};
    for (const auto &entry : parts) {
        const char *name = entry.first;
        long *target = entry.second;
        QString text;
        run([&] {
            const QString key = QLatin1String(name);
            // The value is not clamped here. For example, a stored "300" stays 300, and
            // checkNumber adds that 1-bit pictures are encoded with 255.
            text = correctedOneBit(key);
            *target = numberOf(key, text);
        });
        // Outside run(): if the statement failed, `text` is empty and the target keeps its earlier
        // value, so the entry tells that value.
        checkNumber(QLatin1String(name), text, *target, 0, 255,
                    QStringLiteral(", outside 0 to 255: 1-bit pictures are encoded with %1")
                        .arg(*target > 255 ? 255 : 0));
    }
    run([&] {
        w_.mnu_set_1bit_color->setText(QStringLiteral("Set 1 bit Color (R,G,B = %1,%2,%3)")
                                           .arg(numtext::Plain(state_.OneBitR), numtext::Plain(state_.OneBitG),
                                                numtext::Plain(state_.OneBitB)));
    });
}

void SettingsRestore::restoreGpiAndTrims()
{
    // Reads the trimmed text, converts it through numberOf inside run(), and then checks it
    // against low..high outside run().
    const auto number = [&](const QString &key, long &target, long low, long high, const QString &beyond) {
        QString text;
        run([&] {
            text = get(key, QStringLiteral("0")).trimmed();
            target = numberOf(key, text);
        });
        checkNumber(key, text, target, low, high, beyond);
    };
    number(QStringLiteral("GPI_Type"), state_.GpiType, 0, gpi::kTypeCount - 1,
           QStringLiteral(", which is no GPI control type (they are 0 to 3, shown as 1 to 4): GPI Setup opens on "
                          "the first"));
    number(QStringLiteral("GPI_Mode"), state_.GpiMode, 0, gpi::kModeCount - 1,
           QStringLiteral(", which is no GPI mode (they are 0 to 4, shown as 1 to 5): GPI Setup opens on the "
                          "first"));
    run([&] {
        // Mode and control type are shown one-based, so a stored 0 appears as 1.
        w_.mnu_GPI_Setup->setText(QStringLiteral("GPI Setup: Mode= %1: Ctrl= %2")
                                      .arg(numtext::Plain(qint64(state_.GpiMode) + 1),
                                           numtext::Plain(qint64(state_.GpiType) + 1)));
    });
    // Any value that fits in qint32 is accepted, so only a text that is not a plain whole number
    // is told; no beyond text is needed.
    number(QStringLiteral("gsync_adjust"), state_.SyncAdjust, std::numeric_limits<qint32>::min(),
           std::numeric_limits<qint32>::max(), {});
    {
        const QString key = QStringLiteral("gclock_adjust");
        QString text;
        run([&] {
            text = get(key, QStringLiteral("0")).trimmed();
            state_.ClockAdjust = numberOf(key, text);
        });
        // The stored offset is kept unclamped in the state; the message names the value
        // ClampOffset gives, which the clock dialog starts at.
        checkNumber(key, text, state_.ClockAdjust, -30, 30,
                    QStringLiteral(" seconds, outside -30 to 30: the clock dialog starts at %1")
                        .arg(numtext::Plain(clockrules::ClampOffset(state_.ClockAdjust))));
    }
    // Both sliders are reset hidden and unchecked before Option_Slider is read.
    run([&] {
        state_.ClockSliderVisible = false;
        w_.MnuClockSlider->setChecked(false);
        state_.SyncSliderVisible = false;
        w_.MnuSyncSlider->setChecked(false);
    });
    run([&] {
        const QString text = get(QStringLiteral("Option_Slider"), QStringLiteral("False"));
        misread(QStringLiteral("Option_Slider"), text, settingsmisread::SwitchReading(text, false));
        // Any text but "False" makes the sync slider menu item visible and marks it visible in the
        // state, though the item stays unchecked; the clock slider stays hidden.
        if (setuprules::SwitchNotFalse(text)) {
            state_.SyncSliderVisible = true;
            w_.MnuSyncSlider->setVisible(true);
        } else {
            w_.MnuSyncSlider->setVisible(false);
        }
    });
}
