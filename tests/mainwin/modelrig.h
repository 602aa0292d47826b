/*
 * Builds the widgets into the window in the constructor and swaps the selector's and restore's
 * outside calls for lambdas that write to calls, parsedLists or timeChanges, so a test can check
 * the order and arguments of what the model code asked for. Member order matters: dir must exist
 * before settings takes its path, and w before layout, selector and restore take references to it.
 * startUp replays the load with HoldCommands set around Form_SetUp. The query helpers read back
 * menu checks and visibility, hidden slot buttons, the error panel and the raw settings file.
 */
#pragma once
// A main window's widgets with the model, slot and restore classes around
// them, a settings folder of its own and hooks that record what they are
// asked to do.
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "mainwin/settingsrestore.h"
#include "mainwin/slotselector.h"
#include "mainwin/unitlayout.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QRadioButton>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

struct ModelRig {
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    SharedState state;
    QMainWindow window;
    MainWidgets w;
    UnitLayout layout{w, state};
    SlotSelector selector{w, state, settings};
    SettingsRestore restore{w, state, settings, layout, selector};

    QStringList calls;        // hook calls in order
    QSet<int> refusedSlots;   // Read_File refuses these
    bool readThrows = false;  // Read_File fails outright
    QString scheduleFailure;  // what the list rule answers for every list
    QStringList parsedLists;
    int timeChanges = 0;

    // The widgets are built here, after the members that hold references to w have already been
    // constructed.
    ModelRig()
    {
        BuildMainWidgets(&window, w);
        // Records the selection and payload and always answers Sent, so the selector never sees a
        // refused command.
        selector.hooks.CmdTree = [this](int sel, QByteArray &p) {
            calls << QStringLiteral("CmdTree %1 %2").arg(sel).arg(QString::fromLatin1(p));
            return CommandBuilder::Outcome::Sent;
        };
        // One reader serves both selector and restore, so their calls interleave in calls. Each
        // entry records HoldCommands at that moment, which lets a test tell reads made under the
        // hold from later ones. The reader throws when readThrows is set; otherwise it returns -1
        // for slots in refusedSlots and 0 for the rest.
        auto read = [this](int slot, const QString &path) {
            calls << QStringLiteral("Read_File %1 %2 hold=%3").arg(slot).arg(path).arg(state.HoldCommands);
            if (readThrows)
                throw std::runtime_error("file vanished");
            return refusedSlots.contains(slot) ? -1 : 0;
        };
        selector.hooks.Read_File = read;
        restore.hooks.Read_File = read;
        restore.hooks.NTSC_PAL_Click = [this](int i) { calls << QStringLiteral("NTSC_PAL_Click %1").arg(i); };
        restore.hooks.Time_Change = [this] { ++timeChanges; };
        // Each list is recorded as "which=text", and the answer is scheduleFailure whatever the
        // text.
        restore.hooks.ParseScheduleList = [this](int which, const QString &text) {
            parsedLists << QStringLiteral("%1=%2").arg(which).arg(text);
            return scheduleFailure;
        };
        restore.hooks.SetScheduleTimer = [this](bool on) { calls << QStringLiteral("ScheduleTimer %1").arg(on); };
        selector.connectControls();
    }

    // The load's part around the restore: the stored slot, the hold, the
    // restore, the hold lifted.
    void startUp()
    {
        state.KeepSendLogoMenu = true;
        state.HoldCommands = true;
        // A stored LogoSelect outside 1 to 15 falls back to slot 1; for example, a stored 16 shows
        // slot 1.
        const int k = numtext::ReadInt(settings.get(QStringLiteral("LogoSelect"), QStringLiteral("1")));
        selector.showStored((k >= 1 && k <= 15) ? k : 1);
        w.picPicture2[state.CurrentLogo]->show();
        SetWindowHeightTwips(w, 5750);
        restore.Form_SetUp();
        // The hold is lifted only after Form_SetUp returns, so every Read_File logged during the
        // restore shows the hold as set.
        state.HoldCommands = false;
    }

    // The values as they stand in the settings file, without creating any.
    QMap<QString, QString> stored() const
    {
        // The file is read directly rather than through SettingsStore, so reading creates nothing.
        // A missing file gives an empty map. Section headers and lines with no '=', or with '='
        // first, are skipped, and '\r' is removed from values.
        QMap<QString, QString> values;
        QFile f(settings.filePath(QStringLiteral("Quindle")));
        if (!f.open(QIODevice::ReadOnly))
            return values;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0 && !line.startsWith('['))
                values.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1)).remove('\r'));
        }
        return values;
    }

    QList<int> visibleLogoItems() const
    {
        QList<int> items;
        // Logo items are indexed 1 to 15; index 0 is not examined.
        for (int i = 1; i <= 15; ++i)
            if (w.mnuLogoSel[i]->isVisible())
                items << i;
        return items;
    }
    QList<int> checkedLogoItems() const
    {
        QList<int> items;
        for (int i = 1; i <= 15; ++i)
            if (w.mnuLogoSel[i]->isChecked())
                items << i;
        return items;
    }
    QList<int> checkedModelItems() const
    {
        QList<int> items;
        // The model array may hold null entries, which are skipped; unlike the logo items, indices
        // start at 0.
        for (int i = 0; i < int(w.mnuSetTQx.size()); ++i)
            if (w.mnuSetTQx[i] && w.mnuSetTQx[i]->isChecked())
                items << i;
        return items;
    }
    QList<int> shownSlotButtons() const
    {
        QList<int> items;
        // isHidden only reflects an explicit hide, so a button counts as shown even while the
        // window itself is not on screen.
        for (int i = 1; i <= 15; ++i)
            if (!w.optLOGO[i]->isHidden())
                items << i;
        return items;
    }
    bool errorShown() const { return w.frameError->state().visible(); }
    QString errorTitle() const { return w.frameError->state().title(); }
    QString errorText() const { return w.frameError->state().text(); }
};

// Both ends are inclusive: range(3, 5) is {3, 4, 5}, and from greater than to gives an empty list.
inline QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}
