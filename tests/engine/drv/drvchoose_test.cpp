// The driver choice and the match resolution: the name rules, the path, the
// resolution text, and both read from the registry at start-up.
#include "engine/drv/drvchoose.h"

#include "engine/blinth/blinth.h"
#include "engine/drv/drv.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct NameCase {
    const char *registry; // null: no value read
    int32_t safemode;
    const char *name;
};

TEST(DriverChoice, NameRules)
{
    // A bare "dx" in any case gets a 7 and keeps its letters, while "dxx" is left alone. Only the
    // lower-case "voodoo2" loses its digit; "Voodoo2" stays. With no value, or in safe mode
    // whatever the value, the name is "softdraw".
    const NameCase cases[] = {
        {nullptr, 0, "softdraw"}, {"DX", 0, "DX7"},     {"dx", 0, "dx7"},         {"Dx", 0, "Dx7"},
        {"dx7", 0, "dx7"},        {"dxx", 0, "dxx"},    {"voodoo2", 0, "voodoo"}, {"Voodoo2", 0, "Voodoo2"},
        {"ref", 0, "ref"},        {"ref", 1, "softdraw"}, {"DX", 1, "softdraw"},
    };
    for (const NameCase &c : cases) {
        char name[DRV_NAMESIZE];
        DRV_drivername(c.registry, c.safemode, name);
        EXPECT_STREQ(name, c.name) << (c.registry ? c.registry : "(none)") << " safe " << c.safemode;
    }
}

TEST(DriverChoice, PathIsBelowTheInstallFolder)
{
    char path[64];
    // The file name is the driver name plus "z.so" in the blinth folder. A slash is added only
    // where the install folder lacks one, and an empty folder gives a relative path, not one from
    // the root.
    ASSERT_EQ(DRV_driverpath("/games/zant", "DX7", path, sizeof path), 1);
    EXPECT_STREQ(path, "/games/zant/blinth/DX7z.so");
    ASSERT_EQ(DRV_driverpath("/games/zant/", "ref", path, sizeof path), 1);
    EXPECT_STREQ(path, "/games/zant/blinth/refz.so");
    ASSERT_EQ(DRV_driverpath("", "ref", path, sizeof path), 1);
    EXPECT_STREQ(path, "blinth/refz.so");
    // 80 letters cannot fit the 64-byte buffer. The result is 0 with an empty string, so a caller
    // never holds a shortened path that could name another file.
    EXPECT_EQ(DRV_driverpath(std::string(80, 'a').c_str(), "ref", path, sizeof path), 0) << "refused, not cut";
    EXPECT_STREQ(path, "");
}

struct ResolutionCase {
    const char *text;
    int32_t ok, width, height;
};

// Only "%dx%d" within 1..16384 x 1..8192: the heap is sized from it.
TEST(DriverChoice, ResolutionText)
{
    // Both limits are tried at the last good value and one past it. The long number does not fit
    // 32 bits and must be refused, not wrapped into range, and text left over after the height
    // refuses the whole value.
    const ResolutionCase cases[] = {
        {"800x600", 1, 800, 600},   {"16384x8192", 1, 16384, 8192}, {"1x1", 1, 1, 1},
        {"0x600", 0, 0, 0},         {"16385x600", 0, 0, 0},         {"800x8193", 0, 0, 0},
        {"-640x480", 0, 0, 0},      {"800x", 0, 0, 0},              {"x600", 0, 0, 0},
        {"800x600x16", 0, 0, 0},    {"99999999999x1", 0, 0, 0},     {"", 0, 0, 0},
        {"800 600", 0, 0, 0},
    };
    for (const ResolutionCase &c : cases) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(DRV_parseresolution(c.text, &w, &h), c.ok) << c.text;
        // Width and height are compared only on success; for refused text the test demands nothing
        // of them.
        if (c.ok) {
            EXPECT_EQ(w, c.width) << c.text;
            EXPECT_EQ(h, c.height) << c.text;
        }
    }
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override { DISPLAY_setsoftware(0); }
    void TearDown() override
    {
        // The display slots, the message hook and the open driver are process-wide, so each is put
        // back for later tests.
        DISPLAY_setsoftware(0);
        DISPLAY_resetslots();
        DRV_setmessagehook(nullptr);
        BLINTH_setdriver(nullptr);
    }
    // Must stay above home_, which takes its path: members are built in the order declared, and
    // destroyed in reverse, so the folder outlives the variable that points to it.
    TempFolder user_;
    EnvValue home_{"ZANT_USER_DIR", user_.path().c_str()};
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
};

struct Slot1Case {
    const char *value;
    int32_t width, height;
};

TEST_F(Registry, ResolutionGoesToTheMatchSlotOnlyWhenValid)
{
    // The valid size comes first on purpose. The bad values after it must bring back 640 x 480,
    // not leave the 1024 x 768 of the case before. The last one starts with a valid size but is
    // too long to be read, so it counts as no value.
    const Slot1Case cases[] = {
        {"1024x768", 1024, 768},
        {"20000x20000", 640, 480},
        {"1024x768 and far more text than the value may hold", 640, 480},
    };
    for (const Slot1Case &c : cases) {
        ASSERT_TRUE(REGFILE_set("Blinth Resolution", c.value));
        DRV_readresolution();
        EXPECT_EQ(DISPLAY_slot(1)->width, c.width) << c.value;
        EXPECT_EQ(DISPLAY_slot(1)->height, c.height) << c.value;
        EXPECT_EQ(DISPLAY_slot(1)->bits, 16);
        EXPECT_EQ(DISPLAY_slot(0)->width, 640) << "the front end's slot keeps its size";
    }
}

TEST_F(Registry, SoftwareRendererMatchIsEightBitWithoutDepth)
{
    // The renderer choice has to be made before the resolution is read, since that call sets the
    // depth of the match slot. Slot 1 drops from 16 to 8 bits, while slot 0 keeps its 16.
    DISPLAY_setsoftware(1);
    DRV_readresolution();
    EXPECT_EQ(DISPLAY_slot(1)->bits, 8);
    EXPECT_EQ(DISPLAY_slot(1)->zbuffer, 0);
    EXPECT_EQ(DISPLAY_slot(0)->zbuffer, 0);
    EXPECT_EQ(DISPLAY_slot(0)->bits, 16);
}

std::vector<int32_t> g_messages;
// Only the kind is kept, because the driver choice is checked by which messages came up and how
// many.
int32_t recordmessage(int32_t kind, int32_t, int32_t, int32_t)
{
    g_messages.push_back(kind);
    return 0;
}

struct ChoiceCase {
    const char *value; // null: none written
    bool loads;        // refz is installed as blinth/refz.so
    int32_t software;
};

// The driver named in the registry is opened from the install folder; one
// that is not there (the default included), or a value too long to read,
// gives message kind 0.
TEST_F(Registry, ChoosesAndOpensTheDriverOfTheInstallFolder)
{
    TempFolder install;
    ASSERT_TRUE(installrefz(install.path()));
    ASSERT_TRUE(REGFILE_set("Install Dir", install.path().c_str()));
    DRV_setmessagehook(recordmessage);
    // The order matters: values written to the registry stay there, so the case without one must
    // run first. The long name has 36 letters and falls back to "softdraw", which is not installed
    // yet. The software flag follows the chosen name, not the outcome: "nosuch" fails to open as
    // well, but leaves the flag at 0.
    const ChoiceCase cases[] = {
        {nullptr, false, 1},
        {"ref", true, 0},
        {"softdraw", false, 1},
        {"referencereferencereferencereference", false, 1},
        {"nosuch", false, 0},
    };
    for (const ChoiceCase &c : cases) {
        g_messages.clear();
        if (c.value) {
            ASSERT_TRUE(REGFILE_set("Blinth Driver", c.value));
        }
        DRV_choosedriver();
        EXPECT_EQ(BLINTH_isloaded(), c.loads ? 1 : 0) << (c.value ? c.value : "(none)");
        EXPECT_EQ(g_messages, c.loads ? std::vector<int32_t>{} : std::vector<int32_t>{0}) << (c.value ? c.value : "(none)");
        EXPECT_EQ(DISPLAY_issoftware(), c.software) << (c.value ? c.value : "(none)");
        // Unloading between cases keeps a driver opened by one from passing as the result of the
        // next.
        BLINTH_setdriver(nullptr);
    }
    // By now both variables stand in the process environment, where a driver library opened from
    // it can read them.
    EXPECT_STREQ(std::getenv("FX_GLIDE_NO_SPLASH"), "1");
    EXPECT_STREQ(std::getenv("BLINTH_SHAMELESSPLUG"), "0");
    // Installed, "softdraw" opens the software driver.
    std::error_code error;
    // The blinth folder already exists because refz was installed into it. The error code form
    // reports a failed copy through the assertion below instead of throwing.
    std::filesystem::copy_file(softdrawpath(), install.path() + "/blinth/softdrawz.so", error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(REGFILE_set("Blinth Driver", "softdraw"));
    g_messages.clear();
    DRV_choosedriver();
    ASSERT_EQ(BLINTH_isloaded(), 1);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(DISPLAY_issoftware(), 1);
    // The flag comes from the loaded driver's own description, so it proves which library was
    // opened, which the software flag alone would not.
    EXPECT_EQ(BLINTH_about()->flags & BLINTH_INFO_SOFTWARE, BLINTH_INFO_SOFTWARE);
    BLINTH_setdriver(nullptr);
}

} // namespace
