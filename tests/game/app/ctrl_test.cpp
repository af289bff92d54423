/*
 * Drives the input device manager with fake devices that play scripted samples. A tick samples the
 * registered devices into a record, a receive takes the record into the port table, and the tests
 * read the table or ask single commands about it. What a record carries depends on the mode:
 * menus, controller select or match. Scripts and their positions are globals that the fixture
 * clears before each test. The last tests run the tick on a second thread while the main thread
 * changes the manager.
 */
#include "game/app/ctrl.h"

#include "game/comm/netgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A fake device: each sample takes the next row of its script (the device's
// system index names the script), the last row repeating.
struct Row {
    uint8_t special;
    uint16_t pad;
    uint16_t key;
};
// Both arrays are indexed by the device's system index, which need not be its place in the
// manager's list.
std::vector<Row> g_scripts[CTRL_MAXDEVICES];
size_t g_next[CTRL_MAXDEVICES];

void scriptreader(InputDevice *device, PadSample *sample)
{
    const std::vector<Row> &script = g_scripts[device->index];
    size_t &next = g_next[device->index];
    // The empty test must come first, since size() - 1 would wrap round on an empty script. Past
    // the end the position keeps growing, but the last row is used.
    Row row = script.empty() ? Row{} : script[next < script.size() ? next : script.size() - 1];
    next++;
    // Only the keyboard reader writes the special key (as it does, cleared first).
    if (device->kind == 1)
        sample->specialkey = row.special;
    // Pad bits are added to those already in the sample, and a zero key leaves the one it holds,
    // so a device without input wipes nothing.
    sample->padstate |= row.pad;
    sample->key = row.key ? row.key : sample->key;
    sample->updated = 1;
}

constexpr int KEYBOARD = 1, MOUSE = 2, JOYSTICK = 3;

struct Port {
    uint8_t bytes[CTRL_PORTBYTES];
    // Byte 0 is shared: the low six bits hold the special key and the top two the quadrant.
    int special() const { return bytes[0] & 0x3F; }
    int quadrant() const { return bytes[0] >> 6; }
    // Words are stored low byte first from byte 1 on, so slot n of a match record is at 1 + 2 * n.
    // The bytes 0x02, 0x01 read as 0x0102.
    uint16_t word(int at) const { return (uint16_t)(bytes[at] | bytes[at + 1] << 8); }
};

class CtrlManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < CTRL_MAXDEVICES; i++) {
            g_scripts[i].clear();
            g_next[i] = 0;
        }
        // The net game is opened before the manager and closed after it, since records travel
        // through its loopback.
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
    }
    void TearDown() override
    {
        // Takes away the direction callback a test may have set, before the manager closes.
        CTRL_command(6, nullptr, 0);
        CTRL_command(1, nullptr, 0);
        NETGAME_control(1, nullptr, 0);
    }
    // A device whose script is index's (kind, pad id).
    static void add(int kind, int padid, int index, std::vector<Row> script, const uint8_t *map = nullptr)
    {
        // The script is stored before the device is registered, so the first sample already finds
        // it.
        g_scripts[index] = std::move(script);
        CTRL_registerDevice(kind, padid, index, scriptreader, map);
    }
    // One input tick and one receive: this machine's record (port 0 of the
    // loopback table).
    static Port tick()
    {
        // Both must answer 1: a record was sent, then received. Receiving once per tick keeps the
        // returned port in step with the script row just played.
        EXPECT_EQ(CTRL_command(2, nullptr, 0), 1);
        EXPECT_EQ(CTRL_command(3, nullptr, 0), 1);
        uint8_t table[CTRL_PORTS * CTRL_PORTBYTES];
        CTRL_command(5, table, 0);
        Port port;
        std::memcpy(port.bytes, table, CTRL_PORTBYTES);
        return port;
    }
    static std::vector<int> specials(int ticks)
    {
        std::vector<int> keys;
        for (int i = 0; i < ticks; i++)
            keys.push_back(tick().special());
        return keys;
    }
};

TEST_F(CtrlManager, SpecialKeysAreSentOnceOnRelease)
{
    // The code goes out on the first tick with nothing held. Held on ticks 0 and 1 and released on
    // tick 2, key 1 gives 0, 0, 1, 0. In the pad case 0x1000 is bit 12, which is button 8 above
    // the four direction bits.
    struct Case {
        const char *name;
        int kind, padid;
        std::vector<Row> script;
        std::vector<int> sent;
    } cases[] = {
        {"keyboard: pressed, held, released", KEYBOARD, 1, {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 1, 0}},
        {"a second key while the first is held: the first, once both are up",
         KEYBOARD, 1, {{2, 0, 0}, {5, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 2, 0}},
        {"pad button 8 is the escape key, sent on release", JOYSTICK, 4,
         {{0, 0x1000, 0}, {0, 0x1000, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new manager, as devices and half-finished key presses would otherwise
        // carry over from the case before.
        TearDown();
        SetUp();
        add(c.kind, c.padid, 0, c.script);
        EXPECT_EQ(specials((int)c.sent.size()), c.sent);
    }
}

TEST_F(CtrlManager, MenusSendTheKeyAndTheMouseButNoPadBits)
{
    add(KEYBOARD, 1, 0, {{0, 0x0011, 'a'}});
    add(MOUSE, 2, 1, {{0, 0, 0}});
    add(JOYSTICK, 4, 2, {{0, 0x0024, 0}});
    Port port = tick();
    // Menu records use word 1 for the typed key, where a match record holds slot 0's pad word. The
    // pad bits scripted for the keyboard and the joystick must not appear in it.
    EXPECT_EQ(port.word(1), 'a');
    EXPECT_EQ(port.word(7), 0) << "no select word in the menus";
    EXPECT_EQ(CTRL_command(15, nullptr, 0), 'a');
}

TEST_F(CtrlManager, ControllerSelectSendsTheReleasedPushOfAPad)
{
    add(KEYBOARD, 1, 0, {{0, 0, 0}});
    add(JOYSTICK, 6, 1, {{0, PAD_RIGHT, 0}, {0, PAD_RIGHT, 0}, {0, 0, 0}, {0, 0, 0}});
    CTRL_command(7, nullptr, CTRL_MODE_SELECT);
    // The pad is not bound: it shows on the second free slot, after the keyboard.
    std::vector<uint16_t> words;
    for (int i = 0; i < 4; i++)
        words.push_back(tick().word(7));
    // Pad id 6, list number 1, slot 1 and the direction are packed into one word. The push is held
    // on ticks 0 and 1, so it is reported on tick 2, the tick of its release.
    uint16_t found = (uint16_t)(SELECT_FOUND | 6 << SELECT_PADID_SHIFT | 1 << SELECT_DEVICE_SHIFT |
                                1 << SELECT_SLOT_SHIFT | PAD_RIGHT << SELECT_DIRECTION_SHIFT);
    EXPECT_EQ(words[0] & SELECT_FOUND, 0);
    EXPECT_EQ(words[1] & SELECT_FOUND, 0);
    EXPECT_EQ(words[2], found);
    EXPECT_EQ(words[2] & 0x4001, 0x4001) << "bit 0 and bit 14";
    EXPECT_EQ(words[3] & SELECT_FOUND, 0) << "reported once";
}

TEST_F(CtrlManager, AJoystickMapTakesButtonsFromTheReadersBits)
{
    // Map bytes count buttons from 1, and 0 leaves a button as read. A byte above 12 has no button
    // to name and acts like 0.
    const uint8_t swap[12] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t beyond[12] = {13, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char *name;
        const uint8_t *map;
        uint16_t read, sent;
    } cases[] = {
        {"button 0 becomes button 1", swap, 0x0010, 0x0020},
        {"button 1 becomes button 0", swap, 0x0020, 0x0010},
        {"the others stay as read", swap, 0x0140 | PAD_UP, 0x0140 | PAD_UP},
        {"a map byte beyond the buttons keeps the button", beyond, 0x0030, 0x0030},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        add(JOYSTICK, 4, 0, {{0, c.read, 0}}, c.map);
        // Only a bound device puts its bits in a match record; on slot 0 they arrive in word 1.
        ASSERT_EQ(CTRL_assignDevice(0, 0), 1);
        CTRL_command(7, nullptr, CTRL_MODE_MATCH);
        EXPECT_EQ(tick().word(1), c.sent);
    }
}

TEST_F(CtrlManager, MatchRecordsCarryEachSlotsPadWord)
{
    // Key 3 is held on the middle two ticks and released on the last, while the pad bits stay down
    // throughout. The key can thus be sent once without the pad word changing.
    const std::vector<Row> keyboard = {{0, 0x0015, 0}, {3, 0x0015, 0}, {3, 0x0015, 0}, {0, 0x0015, 0}};
    add(KEYBOARD, 1, 0, keyboard);
    add(JOYSTICK, 4, 1, {{0, 0x0102, 0}});
    CTRL_command(7, nullptr, CTRL_MODE_MATCH);
    auto run = [](std::vector<Port> *ports) {
        std::vector<int> keys;
        for (int i = 0; i < 4; i++) {
            ports->push_back(tick());
            keys.push_back(ports->back().special());
        }
        return keys;
    };
    auto once = [](const std::vector<int> &keys) { return std::count(keys.begin(), keys.end(), 3) == 1; };
    // An unbound keyboard contributes only its special key.
    std::vector<Port> unbound;
    EXPECT_TRUE(once(run(&unbound)));
    // Pad bits are held on both devices, yet the four words stay empty because no slot has a
    // device.
    for (const Port &p : unbound)
        for (int at = 1; at < CTRL_PORTBYTES; at += 2)
            EXPECT_EQ(p.word(at), 0);

    // Rewinds the keyboard so that the key is pressed and released a second time. The pad's single
    // row repeats and needs no rewind.
    g_next[0] = 0;
    ASSERT_EQ(CTRL_assignDevice(0, 1), 1);
    ASSERT_EQ(CTRL_assignDevice(1, 3), 1);
    std::vector<Port> bound;
    EXPECT_TRUE(once(run(&bound))) << "the bound keyboard's special key through the slot walk";
    EXPECT_EQ(bound[0].word(1), 0) << "slot 0 has no device";
    EXPECT_EQ(bound[0].word(3), 0x0015) << "the keyboard on slot 1";
    EXPECT_EQ(bound[0].word(7), 0x0102) << "the pad on slot 3";
}

TEST_F(CtrlManager, TheDirectionCallbackFillsTheQuadrant)
{
    add(KEYBOARD, 1, 0, {{0, 0, 0}});
    // The plus turns the lambda into a plain function pointer, which can then be passed through
    // the command's untyped argument.
    CTRL_command(6, reinterpret_cast<void *>(+[]() -> int32_t { return 2; }), 0);
    EXPECT_EQ(tick().quadrant(), 0) << "menus leave it";
    CTRL_command(7, nullptr, CTRL_MODE_MATCH);
    EXPECT_EQ(tick().quadrant(), 2);
}

TEST_F(CtrlManager, BindingsFollowTheSlotAndDeviceLists)
{
    add(KEYBOARD, 1, 0, {});
    add(JOYSTICK, 4, 1, {});
    // The steps share one manager and build on each other, so their order matters. The third is
    // refused because device 1 is already on slot 2, yet it marks slot 0 as used; that is why the
    // later removal from slot 0 succeeds, even with a device number that does not exist.
    struct Step {
        const char *name;
        int op; // 0 assign, 1 remove, 2 flush
        int device, slot;
        int result;
    } steps[] = {
        {"a free slot takes an unassigned device", 0, 1, 2, 1},
        {"a used slot is refused", 0, 0, 2, 0},
        {"a device already bound: the slot is used all the same", 0, 1, 0, 0},
        {"removing from a free slot is refused", 1, 1, 3, 0},
        {"removing frees the slot", 1, 1, 2, 1},
        {"the device is free again", 0, 1, 3, 1},
        {"slot 0 was used without a device: removed", 1, 9, 0, 1},
        {"a slot number outside the four", 0, 0, 7, 0},
        {"flush", 2, 0, 0, 0},
        {"after a flush every slot and device is free, whatever the order", 0, 1, 2, 1},
        {"and the keyboard", 0, 0, 3, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.op == 0)
            EXPECT_EQ(CTRL_assignDevice(s.device, s.slot), s.result);
        else if (s.op == 1)
            EXPECT_EQ(CTRL_removeDevice(s.device, s.slot), s.result);
        else
            CTRL_flushDevices();
    }
}

TEST_F(CtrlManager, CommandsRefuseNumbersOutsideTheirTables)
{
    // System index 5 at list position 0 shows which number a command takes: value 0 finds this
    // device and value 4 finds none.
    add(KEYBOARD, 1, 5, {{0, 0, 0}});
    // One sample must be taken before the updated byte can read 1.
    tick();
    CTRL_command(10, nullptr, 3);
    struct Case {
        const char *name;
        int command, value, result;
    } cases[] = {
        {"the owner port as set", 11, 0, 3},
        {"a device's updated byte", 18, 0, 1},
        {"an unregistered device", 18, 4, 0},
        {"a device number past eight", 18, 8, 0},
        {"a negative device number", 18, -1, 0},
        {"a command past 18", 19, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTRL_command(c.command, nullptr, c.value), c.result);
    }
    // The owner port was set to 3 above. A refused number must leave it there, so it is read back
    // after each attempt.
    for (int port : {8, -1, 255}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(CTRL_command(10, nullptr, port), 0);
        EXPECT_EQ(CTRL_command(11, nullptr, 0), 3) << "the old owner stays";
    }
    EXPECT_EQ(CTRL_getDeviceIndex(0), 5);
    EXPECT_EQ(CTRL_getDeviceIndex(8), 0);
    EXPECT_EQ(CTRL_getDeviceIndex(-1), 0);
    uint8_t port[CTRL_PORTBYTES];
    EXPECT_EQ(CTRL_command(4, nullptr, 0), 0) << "no buffer";
    EXPECT_EQ(CTRL_command(4, port, 0), 0);
}

TEST_F(CtrlManager, ReceiveWithoutAFreshTableKeepsTheFirstPressedPort)
{
    add(KEYBOARD, 1, 0, {{1, 0, 0}, {0, 0, 0}});
    tick();
    // The key is released on this second tick, so its code is in the table received last.
    tick();
    EXPECT_EQ(CTRL_command(13, nullptr, 0), 1);
    // Nothing was sent since, so there is no table to take, and the first pressed key must still
    // answer 1 afterwards.
    EXPECT_EQ(CTRL_command(3, nullptr, 0), 0);
    EXPECT_EQ(CTRL_command(13, nullptr, 0), 1);
    // The nines show which bytes are written: byte 0 becomes the port and byte 2 the key.
    uint8_t first[3] = {9, 9, 9};
    CTRL_command(13, first, 0);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[2], 1);
    EXPECT_EQ(CTRL_command(14, nullptr, 0), 0);
    EXPECT_EQ(CTRL_command(12, nullptr, 0), 1);
}

// Several ticks between two frames: each record is a table of its own, so a
// key released in the first is not overwritten by the second.
TEST_F(CtrlManager, TicksBetweenTwoFramesAreAllReceived)
{
    add(KEYBOARD, 1, 0, {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    for (int i = 0; i < 3; i++)
        CTRL_command(2, nullptr, 0);
    std::vector<int> keys;
    // The key is asked for after each receive because the next table replaces it. The loop ends
    // when the three waiting records are used up, and the release shows in the second.
    while (CTRL_command(3, nullptr, 0))
        keys.push_back(CTRL_command(13, nullptr, 0));
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 0}));
}

TEST_F(CtrlManager, MenuOwnerPortCarriesTheFirstPressedKey)
{
    add(KEYBOARD, 1, 0, {{3, 0, 0}, {0, 0, 0}});
    tick();
    tick();
    uint8_t port[9];
    // The filler's low six bits are 46, so a 3 there can only have been written by the command.
    std::memset(port, 0xEE, sizeof port);
    EXPECT_EQ(CTRL_command(4, port, 0), 0);
    EXPECT_EQ(port[0] & 0x3F, 3);
}

TEST_F(CtrlManager, ANinthDeviceIsNotRegistered)
{
    // The modulo keeps the ninth call inside the script table, where it reuses index 0. The
    // manager must refuse it by count, leaving 7 as the last list number that can be bound.
    for (int i = 0; i < 9; i++)
        add(JOYSTICK, 4, i % CTRL_MAXDEVICES, {});
    EXPECT_EQ(CTRL_deviceCount(), 8);
    EXPECT_EQ(CTRL_assignDevice(7, 0), 1);
    EXPECT_EQ(CTRL_assignDevice(8, 1), 0);
}

TEST_F(CtrlManager, AnyInputSeesButtonsAndDirectionsOfEveryDevice)
{
    add(KEYBOARD, 1, 0, {{0, 0, 0}, {0, 0, 0}, {0, PAD_LEFT, 0}});
    add(JOYSTICK, 4, 1, {{0, 0, 0}, {0, 0x0040, 0}, {0, 0, 0}});
    CTRL_assignDevice(1, 0);
    CTRL_command(7, nullptr, CTRL_MODE_MATCH);
    tick(); // the match's filters
    // The tick above used up the first rows. Both scripts start again, so the three calls below
    // sample rows 0, 1 and 2 in turn.
    g_next[0] = g_next[1] = 0;
    EXPECT_EQ(CTRL_anyInput(), 0);
    EXPECT_EQ(CTRL_anyInput(), 1) << "the bound pad's button";
    // The keyboard has no slot here, and its direction counts all the same.
    EXPECT_EQ(CTRL_anyInput(), 1) << "the keyboard's direction";
}

TEST_F(CtrlManager, RecordModeIsSetAndRead)
{
    CTRL_command(7, nullptr, 2);
    EXPECT_EQ(CTRL_command(8, nullptr, 0), 2);
    // Any number is stored as the mode, but a tick makes no record for one it does not know, so
    // the receive finds nothing either.
    CTRL_command(7, nullptr, 5);
    EXPECT_EQ(CTRL_command(2, nullptr, 0), 0) << "an unknown mode sends nothing";
    EXPECT_EQ(CTRL_command(3, nullptr, 0), 0);
}

// Uses no script, so no test data is shared between the two threads.
void idlereader(InputDevice *, PadSample *sample)
{
    sample->updated = 1;
}

// The tick runs on its own thread, as the timer's, while the main thread
// binds devices, reads the table and switches modes.
TEST_F(CtrlManager, TheTickThreadSamplesWhileTheMainThreadBinds)
{
    add(KEYBOARD, 1, 0, {{0, 0x0011, 0}});
    add(JOYSTICK, 4, 1, {{0, 0x0022, 0}});
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::thread ticker([&] {
        while (!stop.load()) {
            CTRL_command(2, nullptr, 0);
            ticks.fetch_add(1);
        }
    });
    // Goes on until both 2000 rounds and 100 ticks are done, so a ticker that starts late still
    // overlaps with the changes. The results of these commands depend on timing and are not
    // checked.
    for (int i = 0; i < 2000 || ticks.load() < 100; i++) {
        CTRL_command(7, nullptr, i % 3);
        // The lowest bit picks the device and the next two the slot, so eight rounds try each
        // pairing once.
        CTRL_assignDevice(i & 1, (i >> 1) & 3);
        CTRL_command(3, nullptr, 0);
        if (i % 7 == 0)
            CTRL_flushDevices();
    }
    stop.store(true);
    ticker.join();
    EXPECT_GT(ticks.load(), 0);
    // Flushing frees slots and devices but does not unregister them, so both are still counted.
    EXPECT_EQ(CTRL_deviceCount(), 2);
}

// The main thread closes and reopens the manager, which frees its lock at
// each close: the tick must find either a whole manager or none.
TEST_F(CtrlManager, TickOnAnotherThreadSurvivesCloseAndReopen)
{
    std::atomic<bool> stop{false};
    std::thread ticker([&stop] {
        while (!stop.load())
            CTRL_command(2, nullptr, 0);
    });
    for (int i = 0; i < 2000; i++) {
        // Each round drops the one device and registers it again, which is why exactly one is left
        // at the end.
        CTRL_shutdownDevices();
        CTRL_initDevices();
        CTRL_registerDevice(1, 1, 0, idlereader, nullptr);
    }
    stop.store(true);
    // The ticker must be joined before the test ends, as it reads the stop flag on this function's
    // stack.
    ticker.join();
    EXPECT_EQ(CTRL_deviceCount(), 1);
}

} // namespace
