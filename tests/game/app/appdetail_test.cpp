/*
 * Checks how processor speed and driver flags map to a detail level, first through the plain
 * function and then through the hook that stores it in a settings record.
 */
#include "game/app/appinit.h"

#include "engine/drv/drv.h"
#include "game/match/settings.h"

#include <gtest/gtest.h>

namespace {

struct DetailCase {
    int32_t mhz;
    int32_t level;
};

// Each boundary from both sides; the reduced-detail driver flag takes 10 off.
TEST(DetailHook, LevelsAtTheSpeedBoundaries)
{
    const DetailCase cases[] = {
        {150, 20}, {199, 20}, {200, 30}, {233, 30}, {234, 40}, {266, 40}, {267, 50},
        {300, 50}, {301, 80}, {399, 80}, {400, 100}, {3000, 100},
    };
    for (const DetailCase &c : cases) {
        EXPECT_EQ(APP_detaillevel(c.mhz, 0), c.level) << c.mhz << " MHz";
        // At 233 MHz, for example, 30 becomes 20.
        EXPECT_EQ(APP_detaillevel(c.mhz, 0x10), c.level - 10) << c.mhz << " MHz, flag bit 4";
        // 0xEF sets every bit of the low byte except 0x10.
        EXPECT_EQ(APP_detaillevel(c.mhz, 0xEF), c.level) << c.mhz << " MHz, other flags";
    }
}

TEST(DetailHook, StoresTheLevelInTheRecord)
{
    setenv("ZANT_CPU_MHZ", "500", 1);
    SettingsRecord record{};
    DRV_setinfoflags(0x10);
    APP_detailhook(&record);
    // The flags are driver-wide state, so they are cleared again.
    DRV_setinfoflags(0);
    EXPECT_EQ(SETTINGS_getDetailLevel(&record), APP_detaillevel(DRV_cpumhz(), 0x10));
}

} // namespace
