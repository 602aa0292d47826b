#pragma once
// The main window against the unit simulator with the logo transfer and the
// key-colour menus attached, slots filled from the test's own bitmap bytes,
// and the bytes a send must put on the line worked out here from the
// encoding rules, independently of the program's encoder and streams.
#include "cutstream.h"
#include "mainwindowrig.h"
#include "unitsimprocess.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/serialportcontrol.h"
#include "logo/bitmap.h"
#include "logo/keycolourmenus.h"
#include "logo/logotransfer.h"
#include "mainwin/frmtavrix4.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

namespace e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A test picture: pixel values top row first (palette indices, 0/1 bits, or
// 0xRRGGBB), and the palette a file gives.
struct TestPicture {
    int width = 0;
    int height = 0;
    int bits = 24;
    QList<Rgb> palette;
    QList<uint32_t> values;
};

// A 24-bit picture whose every pixel differs from its neighbours.
TestPicture StripedPicture24(int width, int height);
// A 24-bit picture of colours that change from pixel to pixel and row to row.
TestPicture Picture24(int width, int height);

// A plain bottom-up BMP with a 40-byte header and the palette as given.
QByteArray BmpBytes(const TestPicture &p);

struct Keys {
    int keyR = 0, keyG = 0, keyB = 0;
    int oneR = 0, oneG = 0, oneB = 0;
};

using ::kHdTrailer;

// Every byte of an HD picture transfer (without the erase before it).
QByteArray ExpectedHdStream(const TestPicture &p, const Keys &k);

// Every byte of an SD transfer of a 256-wide picture of 64 or 32 rows.
QByteArray ExpectedSdStream(const TestPicture &p, bool negative, bool takeOn, int fadeBar, int rows = 64);

bool WaitFor(const std::function<bool()> &cond, int ms);

struct SendProgram {
    QTemporaryDir config;
    SharedState state;
    SettingsStore settings{config.path()};
    // The PC clock: the real one, or fixed where the test gives a time.
    std::unique_ptr<ClockSource> clock;
    ScriptedDialogs dialogs;
    SerialPortControl port;
    std::unique_ptr<frmTavrix4> window;
    LogoTransfer *transfer = nullptr; // the window's own

    // model: the stored unit model (" 5" HD, " 4" TQ-4); fixedTime, when
    // valid, is what the PC clock says throughout.
    SendProgram(UnitSimProcess &sim, const QString &model, const QDateTime &fixedTime = {});
    ~SendProgram();

    // The window on the screen and active, with no modal window over it.
    bool show() { return ShowActive(*window); }
    // Writes the picture to a file and loads it into `slot` with the program's reader.
    bool load(int slot, const TestPicture &p);
    // The program closed and started again on the same settings and unit,
    // with nothing kept in memory, as a new process starts.
    void restart();
    QString panel() const;
};

// Drives the window's heartbeat by hand (call after stopping its timer):
// up to `count` ticks, each followed by a round of the events that came in
// meanwhile (`msPerTick` long, so that the simulator's answers arrive);
// `until`, asked after every tick, ends it early. Returns the ticks given.
int Ticks(SendProgram &p, int count, const std::function<bool()> &until = {}, int msPerTick = 0);

// Waits until nothing is on its way to the simulator, so that what it
// receives next is what the test starts. False when the line never settled.
bool Quiesce(SendProgram &p, UnitSimProcess &sim, int ms = 8000);

// The picture loaded into `slot` and sent to the unit as File > "Send Logo to
// QNDL" sends it, on a quiet line: true once the unit has stored it (the
// panel says so) and the line is quiet again, within `ms`. The panel is
// cleared before the send and after it.
bool StoreOnUnit(SendProgram &p, UnitSimProcess &sim, int slot, const TestPicture &picture, int ms);

} // namespace e2e
