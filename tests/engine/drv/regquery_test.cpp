#include "engine/drv/regquery.h"

#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(RegQuery, ReadsTheRegistryFileIntoTheBuffer)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    char buffer[32] = "junk";
    EXPECT_EQ(0, DRV_regquery("Render Interpolation", buffer, sizeof buffer));
    temp.write("registry.ini", {'R', 'e', 'n', 'd', 'e', 'r', ' ', 'I', 'n', 't', 'e', 'r', 'p', 'o', 'l', 'a',
                                't', 'i', 'o', 'n', '=', '1', '\n'});
    EXPECT_EQ(1, DRV_regquery("Render Interpolation", buffer, sizeof buffer));
    EXPECT_STREQ("1", buffer);
    EXPECT_EQ(0, DRV_regquery("Render Interpolation", buffer, 1)) << "no room for the value";
    EXPECT_EQ(0, DRV_regquery("Render Interpolation", buffer, 0));
}

} // namespace
