/*
 * Drives the controller assignment code with hand-made port tables and checks which side each pad
 * ends up on. A push event goes straight into CONTROLLER_assign, and the tests then read back a
 * port's side, the count per side or the numbered assignments. Pad reading takes a second path: a
 * test writes raw port bytes into g_table, which the installed source copies out when the table is
 * read. Assignments outlive a test, so the fixture resets them at both ends.
 */
#include "game/fe/screens/controller.h"

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/comm/netloop.h"
#include "game/match/controllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint8_t g_table[CTRL_PORTS * CTRL_PORTBYTES];

void source(uint8_t *table)
{
    std::memcpy(table, g_table, sizeof g_table);
}

enum Push { LEFT, RIGHT };

// A port table whose port holds one event: the device pushed one way.
std::vector<uint8_t> push(int32_t port, int32_t device, int32_t type, Push way)
{
    std::vector<uint8_t> table(CTRL_PORTS * CTRL_PORTBYTES, 0);
    // Bit 0 marks the event, the type starts at bit 1, the device at bit 5 and the top two bits
    // give the way. Device 5 of type 3 pushed left is 1 | 6 | 0xA0 | 0x8000 = 0x80A7, stored low
    // byte first as A7 80. A type above 15 would run into the device bits.
    uint16_t word = (uint16_t)(1 | type << 1 | device << 5 | (way == LEFT ? 0x8000 : 0x4000));
    table[port * CTRL_PORTBYTES + 7] = (uint8_t)word;
    table[port * CTRL_PORTBYTES + 8] = (uint8_t)(word >> 8);
    return table;
}

class ControllerColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
        std::memset(g_table, 0, sizeof g_table);
        NETLOOP_setSource(source);
        CONTROLLER_resetAssignments();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the source goes first, and CTRL is closed before NETGAME.
        NETLOOP_setSource(nullptr);
        CONTROLLER_resetAssignments();
        CTRL_command(1, nullptr, 0);
        NETGAME_control(1, nullptr, 0);
    }
};

TEST_F(ControllerColumns, PushesMoveAPadBetweenTheMiddleAndASide)
{
    struct Step {
        Push way;
        int32_t side, home, away;
    } steps[] = {
        {LEFT, 0, 1, 0},  // to the home side
        {LEFT, 0, 1, 0},  // again: it stays
        {RIGHT, 2, 0, 0}, // back to the middle
        {RIGHT, 1, 0, 1}, // to the away side
    };
    for (const Step &s : steps) {
        // The steps build on each other, since the same pad keeps its place between them. The
        // table is a temporary that lives until this call returns.
        CONTROLLER_assign(nullptr, push(2, 5, 3, s.way).data());
        EXPECT_EQ(CONTROLLER_columnSide(2), s.side);
        EXPECT_EQ(CONTROLLER_sideCount(0), s.home);
        EXPECT_EQ(CONTROLLER_sideCount(1), s.away);
    }
}

TEST_F(ControllerColumns, TheEleventhPadOfASideStaysInTheMiddle)
{
    // Ten pads on ports 0..4, two slots each, then one more on port 5.
    for (int32_t k = 0; k < 10; k++)
        CONTROLLER_assign(nullptr, push(k / 2, k % 2, 3, LEFT).data());
    EXPECT_EQ(CONTROLLER_sideCount(0), 10);
    CONTROLLER_assign(nullptr, push(5, 0, 3, LEFT).data());
    EXPECT_EQ(CONTROLLER_sideCount(0), 10);
    EXPECT_EQ(CONTROLLER_columnSide(5), 2);
    CONTROLLER_assign(nullptr, push(5, 0, 3, RIGHT).data());
    EXPECT_EQ(CONTROLLER_columnSide(5), 1) << "the other side still has room";
}

TEST_F(ControllerColumns, APortWithPadsOnBothSidesHasNoSide)
{
    CONTROLLER_assign(nullptr, push(1, 0, 1, LEFT).data());
    CONTROLLER_assign(nullptr, push(1, 1, 3, RIGHT).data());
    // Side 2 is the answer for a pad in the middle, for pads on both sides and for no pads.
    EXPECT_EQ(CONTROLLER_columnSide(1), 2);
    EXPECT_EQ(CONTROLLER_columnSide(0), 2) << "a port without pads";
    CONTROLLER_releasePort(1);
    EXPECT_EQ(CONTROLLER_sideCount(0) + CONTROLLER_sideCount(1), 0);
}

TEST_F(ControllerColumns, AssignmentsGoOutNumberedInColumnAndSlotOrder)
{
    // Slots go by arrival, not by device number: on port 3 device 4 takes slot 0 and device 2
    // takes slot 1.
    CONTROLLER_assign(nullptr, push(3, 4, 3, RIGHT).data());
    CONTROLLER_assign(nullptr, push(0, 0, 1, LEFT).data());
    CONTROLLER_assign(nullptr, push(3, 2, 6, LEFT).data());
    // Static, so that the lambda can reach it without a capture; cleared because it survives a
    // repeated run.
    static std::vector<std::vector<uint32_t>> calls;
    calls.clear();
    CONTROLLER_forEachAssignment([](uint32_t n, uint32_t side, uint32_t unused, uint32_t type, uint32_t scheme) {
        calls.push_back({n, side, unused, type, scheme});
    });
    // Twenty calls first blank the numbers 0 to 19 with side 2, then three carry the pads.
    ASSERT_EQ(calls.size(), 23u);
    for (uint32_t k = 0; k < 20; k++)
        EXPECT_EQ(calls[k], (std::vector<uint32_t>{k, 2, 0, 0, 0}));
    EXPECT_EQ(calls[20], (std::vector<uint32_t>{0, 0, 0, 1, 0}));
    EXPECT_EQ(calls[21], (std::vector<uint32_t>{1, 1, 0, 3, 0})) << "port 3's slot 0";
    EXPECT_EQ(calls[22], (std::vector<uint32_t>{2, 0, 0, 6, 0}));
    int32_t port = -1, slot = -1;
    ASSERT_EQ(CONTROLLER_getAssignment(2, &port, &slot), 1);
    EXPECT_EQ(port, 3);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(CONTROLLER_getAssignment(3, &port, &slot), 0);
}

TEST_F(ControllerColumns, ThePadReaderReadsTheAssignedPortsSlot)
{
    CONTROLLER_assign(nullptr, push(2, 7, 3, LEFT).data());
    CONTROLLER_assign(nullptr, push(2, 8, 3, LEFT).data());
    CONTROLLER_forEachAssignment([](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {});
    uint8_t *port = g_table + 2 * CTRL_PORTBYTES;
    port[0] = 0x80 | 5;     // quadrant 2, special key 5
    port[1 + 2 * 1] = 0x39; // slot 1: up, left, button 0
    port[2 + 2 * 1] = 0x01; // and button 4
    port[1] = 0x02;         // slot 0: the other controller's
    // Has to follow the writes to g_table, which source copies as it stands at that moment.
    ASSERT_EQ(CTRL_command(3, nullptr, 0), 1);
    CtrlPadInput pad{};
    pad.analog = 1;
    pad.stickX = 9;
    ASSERT_EQ(CONTROLLER_getPortState(1, &pad), 1);
    EXPECT_EQ(pad.quadrant, 2);
    EXPECT_EQ(pad.directions, 0x9);
    // Of 0x39 the low nibble 9 is the directions and the high nibble 3 the first four buttons; bit
    // 0 of the next byte adds 0x10, giving 0x13.
    EXPECT_EQ(pad.buttons, 0x013);
    EXPECT_EQ(pad.analog, 0) << "no stick from a port's pad word";
    EXPECT_EQ(pad.stickX, 0);
    EXPECT_EQ(CONTROLLER_getPortState(2, &pad), 0) << "a number without a slot";
    EXPECT_EQ(CONTROLLER_getPortState(20, &pad), 0);
}

TEST_F(ControllerColumns, SystemPadNamesAreRecognisedWithTheirSuffixes)
{
    struct Case {
        std::string name;
        int32_t pad;
    } cases[] = {
        {"Gravis GrIP", 8},
        {"GRAVIS GRIP USB", 8},
        {"Gravis GrIP (laptop)", 8},
        {"Gravis GamePad Pro USB", 6},
        {"Interact GoPad FX", 28},
        {"Gravis GrIP USBX", 22},
        {"Gravis Gr", 22},
        {"", 22},
        {std::string(5000, 'G'), 22},
        {"Gravis GrIP" + std::string(200, ' '), 22},
    };
    // Pad 22 is the answer for a name that matches nothing, be it cut short, overlong or followed
    // by an unknown suffix.
    for (const Case &c : cases)
        EXPECT_EQ(CONTROLLER_findPad(c.name.c_str()), c.pad) << c.name.substr(0, 40);
    EXPECT_EQ(CONTROLLER_findPad(nullptr), 22);
    EXPECT_EQ(CONTROLLER_padPicture(8), 0x47524950u) << "GRIP";
    EXPECT_EQ(CONTROLLER_padPicture(22), 0x53494445u) << "SIDE";
    EXPECT_EQ(CONTROLLER_padPicture(29), 0u);
}

} // namespace
