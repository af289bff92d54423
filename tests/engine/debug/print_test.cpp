/*
 * Checks how the print service picks channels and devices from two environment variables, and how
 * program calls combine with those lists. Most tests go through restart, which sets the variables
 * and starts the service again, since its state belongs to the whole process. Results are read
 * back through the on/off queries, captured standard error or a device function of the test's own.
 * The fixture ends each test with both variables unset and a fresh start.
 */
#include "engine/debug/print.h"

#include "engine/debug/dbgcon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets the variables, then starts the service afresh.
void restart(const char *channels, const char *devices)
{
    // Null unsets the variable, which differs from setting an empty one: it selects the defaults.
    channels ? setenv("PRINT_CHANNEL", channels, 1) : unsetenv("PRINT_CHANNEL");
    devices ? setenv("PRINT_DEVICE", devices, 1) : unsetenv("PRINT_DEVICE");
    PRINT_shutdown();
    PRINT_init();
}

std::vector<int> enabledchannels()
{
    std::vector<int> on;
    for (int i = 0; i < PRINT_CHANNELS; i++)
        if (PRINT_ischannelon(i))
            on.push_back(i);
    return on;
}

class PrintTest : public ::testing::Test {
protected:
    void TearDown() override { restart(nullptr, nullptr); }
};

// The end is left out, so range(0, 16) gives 0 to 15.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i < to; i++)
        out.push_back(i);
    return out;
}

TEST_F(PrintTest, ChannelListTokens)
{
    // Channel 2 is on by default and stays on unless a token removes it: "gen" adds 3 and gives
    // {2, 3}. Tokens ignore case, may be shortened, and may even run on past the name, as
    // "generalities" does. Comma, semicolon and space separate them, "-" or "!" switches off, and
    // an unknown token or a lone "-" changes nothing. In "all,-real" the second token takes 0 to
    // 15 back out of 0 to 63.
    struct Case {
        const char *list;
        std::vector<int> on;
    } cases[] = {
        {nullptr, {2}},
        {"-alert", {}},
        {"!ALERT", {}},
        {"all", range(0, 64)},
        {"real", range(0, 16)},
        {"gen", {2, 3}},
        {"-alert;memory,file graphics", {4, 6, 7}},
        {"zzz", {2}},
        {"-", {2}},
        {"generalities", {2, 3}},
        {"all,-real", range(16, 64)},
    };
    for (const Case &c : cases) {
        restart(c.list, nullptr);
        EXPECT_EQ(enabledchannels(), c.on) << (c.list ? c.list : "(unset)");
    }
}

TEST_F(PrintTest, NamedFreeChannelIsSelectedByName)
{
    restart("widget", nullptr);
    EXPECT_EQ(enabledchannels(), (std::vector<int>{2}));
    // The token matched nothing at the start but is remembered, so naming channel 40 later
    // switches it on, again ignoring case.
    PRINT_namechannel(40, "Widget");
    EXPECT_EQ(enabledchannels(), (std::vector<int>{2, 40}));
}

TEST_F(PrintTest, ProgramSwitchesAreOverruledByTheList)
{
    restart("-memory", nullptr);
    // Channel 4 is barred by "-memory", so neither the single switch nor the one for all channels
    // turns it on: 64 - 1 = 63.
    PRINT_setchannel(4, 1);
    EXPECT_EQ(PRINT_ischannelon(4), 0);
    PRINT_setchannel(PRINT_ALL, 1);
    EXPECT_EQ(enabledchannels().size(), 63u);
}

TEST_F(PrintTest, DeviceListTokens)
{
    // The console is on by default. Here too names may be shortened or run on, so "-c" turns the
    // console off, and "mono;debugger" counts as one long form of mono and leaves the debugger
    // off.
    struct Case {
        const char *list;
        int mono, console, debugger;
    } cases[] = {
        {nullptr, 0, 1, 0},
        {"mono,-console", 1, 0, 0},
        {"MONO -CONSOLE", 1, 0, 0},
        {"debug", 0, 1, 1},
        {"consoles", 0, 1, 0},
        {"xyz", 0, 1, 0},
        {"-c", 0, 0, 0},
        {"mono;debugger", 1, 1, 0}, // ';' is no device separator: one token
    };
    for (const Case &c : cases) {
        restart(nullptr, c.list);
        const char *name = c.list ? c.list : "(unset)";
        EXPECT_EQ(PRINT_isdeviceon(PRINT_MONO), c.mono) << name;
        EXPECT_EQ(PRINT_isdeviceon(PRINT_CONSOLE), c.console) << name;
        EXPECT_EQ(PRINT_isdeviceon(PRINT_DEBUGGER), c.debugger) << name;
    }
}

TEST_F(PrintTest, ConsolePrintsItsTextAsText)
{
    restart(nullptr, nullptr);
    testing::internal::CaptureStderr();
    // The percent signs arrive as an argument and must not be expanded a second time, where %s and
    // %n would read arguments that were never passed. The second line is missing from the output
    // because its channel is off by default.
    PRINT_printf(PRINT_ALERT, "%s", "100% done %d %s %n\n");
    PRINT_printf(PRINT_GENERAL, "off channel\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "100% done %d %s %n\n");
}

std::vector<std::string> g_seen;

// Storing the channel with the text lets one comparison check what was delivered, to which channel
// and in what order.
void collect(int channel, const char *text)
{
    g_seen.push_back(std::to_string(channel) + ":" + text);
}

TEST_F(PrintTest, OwnDeviceReceivesEnabledChannels)
{
    restart("memory", "-console");
    g_seen.clear();
    // Installing a device function does not switch the device on; that takes the separate call
    // below.
    PRINT_setdeviceentry(5, "capture", collect);
    EXPECT_EQ(PRINT_isdeviceon(5), 0);
    PRINT_setdevice(5, 1);
    // Channel 4 is on through the list, so "m1" arrives, while 3 is off and "g" is dropped. The
    // direct output skips the channel test: 9 was never enabled, yet its text gets through.
    PRINT_printf(4, "m%d", 1);
    PRINT_printf(3, "g");
    PRINT_deviceoutput(5, 9, "direct");
    EXPECT_EQ(g_seen, (std::vector<std::string>{"4:m1", "9:direct"}));
    // The slot is emptied by a new start.
    restart(nullptr, nullptr);
    // With no function in the slot, the device cannot be switched on.
    PRINT_setdevice(5, 1);
    EXPECT_EQ(PRINT_isdeviceon(5), 0);
}

TEST_F(PrintTest, MonoDeviceIsSilentAtLevelZero)
{
    restart(nullptr, "mono,-console");
    DBG_setlevel(0);
    // The cursor is compared with its value before the print because earlier tests may have left
    // it anywhere.
    int cursor = DBG_cursor();
    PRINT_printf(PRINT_ALERT, "nothing shows\n");
    EXPECT_EQ(DBG_cursor(), cursor);
}

TEST_F(PrintTest, OutOfRangeArgumentsDoNothing)
{
    restart(nullptr, nullptr);
    // Channels run from 0 to 63, so 64 and -1 lie just outside. The last check shows that none of
    // these calls disturbed the default set.
    PRINT_setchannel(64, 1);
    PRINT_setchannel(-1, 1);
    PRINT_setdevice(8, 1);
    PRINT_setdeviceentry(-1, "x", collect);
    PRINT_namechannel(99, "x");
    EXPECT_EQ(PRINT_ischannelon(64), 0);
    EXPECT_EQ(PRINT_isdeviceon(8), 0);
    EXPECT_EQ(enabledchannels(), (std::vector<int>{2}));
}

} // namespace
