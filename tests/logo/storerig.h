#pragma once
// A main window's widgets with the slot selector, the settings restore and
// the logo store wired together as the window wires them; a settings folder
// and a folder for fixture files of its own; the unit commands recorded.
#include "bmpfixture.h"
#include "linkrig.h"

#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "logo/bitmap.h"
#include "logo/logostore.h"
#include "mainwin/settingsrestore.h"
#include "mainwin/slotselector.h"
#include "mainwin/unitlayout.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

// Records where the open dialog started and what it offered.
struct RecordingDialogs : ScriptedDialogs {
    QStringList folders;
    QStringList filters;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        folders << folder;
        filters << filter;
        return ScriptedDialogs::openFile(caption, folder, filter);
    }
};

struct StoreRig {
    QTemporaryDir configDir;
    QTemporaryDir fileDir;
    SettingsStore settings{configDir.path()};
    SharedState state;
    QMainWindow window;
    MainWidgets w = BuiltWidgets(window);
    RecordingDialogs dialogs;
    UnitLayout layout{w, state};
    SlotSelector selector{w, state, settings};
    SettingsRestore restore{w, state, settings, layout, selector};
    LogoStore store{state, w, settings, dialogs};
    QStringList sent; // selector and parameter of every command

    StoreRig()
    {
        selector.hooks.CmdTree = [this](int sel, QByteArray &p) {
            sent << QStringLiteral("%1 %2").arg(sel).arg(QString::fromLatin1(p));
            return CommandBuilder::Outcome::Sent;
        };
        auto read = [this](int slot, const QString &path) { return store.Read_File(slot, path); };
        selector.hooks.Read_File = read;
        restore.hooks.Read_File = read;
        store.hooks.optLOGO_Click = [this](int slot) { selector.optLOGO_Click(slot); };
        selector.connectControls();
        store.connectControls();
        store.FillRecentFileMenu(); // as the start-up does
    }

    // An SD unit with `slots` stores, or the HD unit (5).
    void setModel(int model)
    {
        state.UnitModel = model;
        state.HDUnit = model == 5;
    }

    QString path(const QString &name) const { return fileDir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString p = path(name);
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(p));
        return p;
    }

    // The values as they stand in the settings file, without creating any.
    QMap<QString, QString> stored() const
    {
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

    QStringList recentList() const
    {
        QStringList l;
        for (int i = 0; i < LogoStore::kRecentFiles; ++i)
            if (w.mnuRecentFile[i]->isVisible())
                l << store.RecentFile(i);
        return l;
    }

    bool errorShown() const { return w.frameError->state().visible(); }
    QString errorTitle() const { return w.frameError->state().title(); }
    QString errorText() const { return w.frameError->state().text(); }
};

// The logo pictures of the tests, top row first.
namespace logofix {

// 256 wide, 1 bit: the top half is 0 on the left and 1 on the right, the
// bottom half the other way round; byte 24 of every row carries the row
// number, so that each row differs.
inline uint32_t SdPixel(int x, int y, int height)
{
    if (x >= 192 && x < 200)
        return (y >> (7 - (x - 192))) & 1;
    const bool top = y < height / 2;
    return (x >= 128) == top ? 1 : 0;
}

inline QByteArray Sd(int height = 64)
{
    fixture::BmpLayout s;
    s.width = 256;
    s.height = height;
    s.bits = 1;
    s.palette = {{0, 0, 0}, {255, 255, 255}};
    QList<uint32_t> v;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 256; ++x)
            v << SdPixel(x, y, height);
    return fixture::WriteBmp(s, v);
}

// The slot bytes of Sd(height): 32 per row, bottom row first.
inline QByteArray SdSlotBytes(int height = 64)
{
    QByteArray b;
    for (int r = 0; r < height; ++r) {
        const int y = height - 1 - r;
        for (int byte = 0; byte < 32; ++byte) {
            uint8_t v = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (SdPixel(byte * 8 + bit, y, height))
                    v |= uint8_t(0x80 >> bit);
            b.append(char(v));
        }
    }
    return b;
}

// Any size and depth, filled with a repeatable pattern.
inline QByteArray Sized(int width, int height, int bits)
{
    fixture::BmpLayout s;
    s.width = width;
    s.height = height;
    s.bits = bits;
    if (bits <= 8)
        s.palette = fixture::DistinctColours(1 << bits);
    QList<uint32_t> v;
    v.reserve(qsizetype(width) * height);
    fixture::Lcg lcg(uint32_t(width * 7 + height));
    const uint32_t mask = bits == 24 ? 0xFFFFFF : (1u << bits) - 1;
    for (qsizetype i = 0; i < qsizetype(width) * height; ++i)
        v << (lcg.next() & mask);
    return fixture::WriteBmp(s, v);
}

} // namespace logofix
