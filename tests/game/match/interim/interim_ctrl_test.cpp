#include "game/match/ctrl.h"

#include "game/comm/netgame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A scripted device: each sample takes the next row of the script.
struct Row {
    uint8_t special;
    uint16_t pad;
};
std::vector<Row> g_script;
size_t g_next = 0;

void scriptreader(InputDevice *, PadSample *sample)
{
    Row row = g_next < g_script.size() ? g_script[g_next] : Row{0, 0};
    g_next++;
    sample->specialkey = row.special;
    sample->padstate |= row.pad;
    sample->updated = 1;
}

class InterimCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_script.clear();
        g_next = 0;
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
    }
    void TearDown() override
    {
        CTRL_command(1, nullptr, 0);
        NETGAME_control(1, nullptr, 0);
    }
    // One input tick and one receive; the first pressed key.
    int tickandreceive()
    {
        CTRL_command(2, nullptr, 0);
        EXPECT_EQ(CTRL_command(3, nullptr, 0), 1);
        return CTRL_command(13, nullptr, 0);
    }
};

TEST_F(InterimCtrl, KeyboardSpecialKeyIsSentOnceOnRelease)
{
    CTRL_registerDevice(1, 1, 0, scriptreader, nullptr);
    g_script = {{1, 0}, {1, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(tickandreceive(), 0); // pressed: hidden
    EXPECT_EQ(tickandreceive(), 0); // held
    EXPECT_EQ(tickandreceive(), 1); // released: reported once
    EXPECT_EQ(tickandreceive(), 0);
}

TEST_F(InterimCtrl, SecondSpecialKeyWhileTheFirstIsHeldSendsTheFirstOnRelease)
{
    CTRL_registerDevice(1, 1, 0, scriptreader, nullptr);
    g_script = {{2, 0}, {5, 0}, {0, 0}};
    EXPECT_EQ(tickandreceive(), 0);
    EXPECT_EQ(tickandreceive(), 0);
    EXPECT_EQ(tickandreceive(), 2);
}

TEST_F(InterimCtrl, PadButtonEightActsAsEscapeWhenReleased)
{
    CTRL_registerDevice(3, 4, 0, scriptreader, nullptr);
    g_script = {{0, 0x1000}, {0, 0x1000}, {0, 0}};
    EXPECT_EQ(tickandreceive(), 0);
    EXPECT_EQ(tickandreceive(), 0);
    EXPECT_EQ(tickandreceive(), 1);
}

TEST_F(InterimCtrl, ReceiveWithoutAFreshTableKeepsTheFirstPressedPort)
{
    CTRL_registerDevice(1, 1, 0, scriptreader, nullptr);
    g_script = {{1, 0}, {0, 0}};
    tickandreceive();
    EXPECT_EQ(tickandreceive(), 1);
    EXPECT_EQ(CTRL_command(3, nullptr, 0), 0);
    EXPECT_EQ(CTRL_command(13, nullptr, 0), 1);
    uint8_t first[3] = {9, 9, 9};
    CTRL_command(13, first, 0);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[2], 1);
}

// Several ticks between two frames: each record is a table of its own, so a
// key released in the first is not overwritten by the second.
TEST_F(InterimCtrl, TicksBetweenTwoFramesAreAllReceived)
{
    CTRL_registerDevice(1, 1, 0, scriptreader, nullptr);
    g_script = {{1, 0}, {0, 0}, {0, 0}};
    for (int i = 0; i < 3; i++)
        CTRL_command(2, nullptr, 0);
    std::vector<int> keys;
    while (CTRL_command(3, nullptr, 0))
        keys.push_back(CTRL_command(13, nullptr, 0));
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 0}));
}

TEST_F(InterimCtrl, ANinthDeviceIsNotRegistered)
{
    for (int i = 0; i < 9; i++)
        CTRL_registerDevice(3, 4, i, scriptreader, nullptr);
    EXPECT_EQ(CTRL_deviceCount(), 8);
}

TEST_F(InterimCtrl, RecordModeIsSetAndRead)
{
    CTRL_command(7, nullptr, 2);
    EXPECT_EQ(CTRL_command(8, nullptr, 0), 2);
    CTRL_command(7, nullptr, 0);
    EXPECT_EQ(CTRL_command(8, nullptr, 0), 0);
}

TEST_F(InterimCtrl, MenuOwnerPortCarriesTheFirstPressedKey)
{
    CTRL_registerDevice(1, 1, 0, scriptreader, nullptr);
    g_script = {{3, 0}, {0, 0}};
    tickandreceive();
    tickandreceive();
    uint8_t port[9];
    std::memset(port, 0xEE, sizeof port);
    EXPECT_EQ(CTRL_command(4, port, 0), 0);
    EXPECT_EQ(port[0] & 0x3F, 3);
    EXPECT_EQ(CTRL_command(4, nullptr, 0), 0);
}

} // namespace

namespace {

void idlereader(InputDevice *, PadSample *sample)
{
    sample->updated = 1;
}

} // namespace

// The input tick runs on another thread while the main thread closes and
// reopens the device manager, which frees its lock at each close: the tick
// must find either a whole manager or none.
TEST_F(InterimCtrl, TickOnAnotherThreadSurvivesCloseAndReopen)
{
    std::atomic<bool> stop{false};
    std::thread ticker([&stop] {
        while (!stop.load())
            CTRL_command(2, nullptr, 0);
    });
    for (int i = 0; i < 2000; i++) {
        CTRL_shutdownDevices();
        CTRL_initDevices();
        CTRL_registerDevice(1, 1, 0, idlereader, nullptr);
    }
    stop.store(true);
    ticker.join();
    EXPECT_EQ(CTRL_deviceCount(), 1);
}
