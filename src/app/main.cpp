#include "core/clock.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "mainwin/frmtavrix4.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quindle"));
    QApplication::setOrganizationName(QStringLiteral("Velmo"));

    SharedState state;
    SettingsStore settings;
    ClockSource clock;
    frmTavrix4 window({state, settings, clock, nullptr, nullptr, QApplication::arguments(), QString()});
    window.Form_Load();
    window.show();
    return app.exec();
}
