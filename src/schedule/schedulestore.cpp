#include "schedulestore.h"

#include "schedulerules.h"

#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

namespace schedule {

void Save_Settings(const SharedState &state, SettingsStore &settings, int lastRow)
{
    lastRow = qBound(-1, lastRow, kLastRow);
    settings.save(ListName(ListStart), ListText(state.SchedStart, lastRow));
    settings.save(ListName(ListEnd), ListText(state.SchedEnd, lastRow));
    settings.save(ListName(ListOnTime), ListText(state.SchedOnTime, lastRow));
    settings.save(ListName(ListRepeat), ListText(state.SchedRepeat, lastRow));
    settings.save(ListName(ListLogo), ListText(state.SchedLogo, lastRow));
    std::array<long, 20> masks{};
    for (int row = 0; row <= lastRow; ++row)
        masks[row] = DaysMask(state, row);
    settings.save(ListName(ListDays), ListText(masks, lastRow));
    settings.save(QStringLiteral("gsync_adjust"), numtext::Plain(state.SyncAdjust));
}

} // namespace schedule
