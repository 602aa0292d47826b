#include "core/clock.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "mainwin/frmtavrix4.h"
#include "mainwin/quitsignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quindle"));
    QApplication::setOrganizationName(QStringLiteral("Velmo"));

    // Told to stop by the system (log-out, shut-down, kill, Ctrl+C), the
    // program ends as a close answered Yes does: a send is ended first.
    QuitSignals quitSignals;
    SharedState state;
    SettingsStore settings;
    ClockSource clock;
    frmTavrix4 window({state, settings, clock, nullptr, nullptr, QApplication::arguments(), QString()});
    quitSignals.setReceived([&window](int) { window.stopAndQuit(); });
    window.Form_Load();
    window.show();
    return app.exec();
}
