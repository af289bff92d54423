// The registry read of the driver services: a present value, an absent one,
// and one longer than the buffer, which comes back empty rather than cut.
#include "engine/drv/regquery.h"

#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(RegQuery, ReadsTheRegistryFileIntoTheBuffer)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    char buffer[32] = "junk";
    EXPECT_EQ(0, DRV_regquery("Render Interpolation", buffer, sizeof buffer)) << "no file";
    std::string file = "[Software\\TRIVANE\\ZANT 2001 Demo]\nRender Interpolation=1\nBlinth Driver=softdraw\n"
                       "Install Dir=" + std::string(40, 'd') + "\n";
    temp.write("registry.ini", std::vector<uint8_t>(file.begin(), file.end()));
    const struct {
        const char *name;
        int32_t size, want;
        const char *value;
    } cases[] = {
        {"Render Interpolation", 32, 1, "1"},
        {"blinth driver", 32, 1, "softdraw"}, // names ignore case
        {"Blinth Driver", 9, 1, "softdraw"},  // exactly room for the NUL
        {"Blinth Driver", 8, 0, ""},          // one byte short: nothing
        {"Install Dir", 32, 0, ""},           // over-long
        {"Blinth Resolution", 32, 0, nullptr},
        {"Render Interpolation", 1, 0, ""},
        {"Render Interpolation", 0, 0, nullptr},
    };
    for (const auto &c : cases) {
        std::snprintf(buffer, sizeof buffer, "junk");
        EXPECT_EQ(DRV_regquery(c.name, buffer, c.size), c.want) << c.name << " in " << c.size;
        if (c.value) {
            EXPECT_STREQ(buffer, c.value) << c.name << " in " << c.size;
        }
    }
    EXPECT_EQ(DRV_regquery(nullptr, buffer, 32), 0);
    EXPECT_EQ(DRV_regquery("Blinth Driver", nullptr, 32), 0);
}

} // namespace
