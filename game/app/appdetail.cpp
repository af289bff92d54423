// The settings defaults' detail level: faster processors draw more.
#include "game/app/appinit.h"

#include "engine/drv/drv.h"
#include "game/match/settings.h"

namespace {

// Turns a processor speed into a detail level from the first table row whose limit lies above it,
// less a reduction when a driver flag is set. The hook writes the result into the settings record.
struct DetailStep {
    int32_t belowmhz; // the row applies below this speed
    int32_t level;
};

// Rows must stay in ascending order, since the first match wins: 233 gives 30, 234 gives 40.
const DetailStep g_detail[] = {
    {200, 20}, {234, 30}, {267, 40}, {301, 50}, {400, 80},
};
constexpr int32_t FASTEST_LEVEL = 100;
constexpr uint32_t DRIVER_REDUCEDDETAIL = 1u << 4;
constexpr int32_t REDUCED_BY = 10;

} // namespace

int32_t APP_detaillevel(int32_t mhz, uint32_t driverflags)
{
    int32_t level = FASTEST_LEVEL;
    for (const DetailStep &step : g_detail) {
        if (mhz < step.belowmhz) {
            level = step.level;
            break;
        }
    }
    if (driverflags & DRIVER_REDUCEDDETAIL)
        level -= REDUCED_BY;
    return level;
}

void APP_detailhook(SettingsRecord *record)
{
    SETTINGS_setDetailLevel(record, APP_detaillevel(DRV_cpumhz(), DRV_infoflags()));
}
