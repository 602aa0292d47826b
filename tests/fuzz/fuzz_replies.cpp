// Fuzzes the reply interpreter: the input is cut into lines at carriage
// returns, as the receive step does, and every line is interpreted against a
// real (off-screen) main-window widget set. Nothing may crash, the link must
// stay up and the bars must stay in their ranges.
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "link/fakeport.h"
#include "link/linkcontext.h"
#include "link/replyinterpreter.h"
#include "link/statusline.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QScrollBar>

#include <cstdint>
#include <cstdlib>

namespace {

struct World {
    QApplication *app;
    SharedState state;
    QMainWindow window;
    MainWidgets w;
    SettingsStore settings{QDir::tempPath() + "/tavrix-fuzz-replies"};
    ScriptedDialogs dialogs;
    FakePort port;
    ClockSource clock;
    LinkContext ctx{state, w, settings, dialogs, port, clock};
    ReplyInterpreter interp{ctx};

    explicit World(QApplication *a) : app(a)
    {
        BuildMainWidgets(&window, w);
        interp.optLOGO_Click = [this](int slot) {
            if (slot < 1 || slot > StoreCount(state.UnitModel))
                std::abort();
        };
    }
};

World &world()
{
    static int argc = 1;
    static char arg0[] = "fuzz_replies";
    static char *argv[] = {arg0, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static World *w = new World(app);
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &W = world();
    W.state.LinkReady = true;
    W.state.UnitModel = size > 0 ? std::array<int, 4>{1, 4, 5, 31}[data[0] % 4] : 5;
    const QByteArray in(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype p = 0;
    while (p < in.size()) {
        qsizetype c = in.indexOf('\r', p);
        const qsizetype end = c < 0 ? in.size() : c + 1;
        const QByteArray line = in.mid(p, end - p);
        (void)ParseStatusLine(line);
        W.interp.ProcessData(line);
        p = end;
    }
    if (!W.state.LinkReady || W.state.UpdatingFromUnit)
        std::abort();
    if (W.w.hscrIntensity->value() < 0 || W.w.hscrIntensity->value() > 99 || W.w.hscrFade->value() < 1
        || W.w.hscrMix->value() > 99)
        std::abort();
    return 0;
}
