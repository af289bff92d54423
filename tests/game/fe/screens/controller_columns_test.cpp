#include "game/fe/screens/controller.h"

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/comm/netloop.h"
#include "game/match/controllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint8_t g_table[CTRL_PORTS * CTRL_PORTBYTES];

void source(uint8_t *table)
{
    std::memcpy(table, g_table, sizeof g_table);
}

class ControllerColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
        std::memset(g_table, 0, sizeof g_table);
        NETLOOP_setSource(source);
    }
    void TearDown() override
    {
        NETLOOP_setSource(nullptr);
        CONTROLLER_resetAssignments();
        CTRL_command(1, nullptr, 0);
        NETGAME_control(1, nullptr, 0);
    }
};

TEST_F(ControllerColumns, ThePadReaderReadsItsColumnsPortAndSlot)
{
    ASSERT_TRUE(CONTROLLER_placeColumn(1, 0, 2, 3));
    uint8_t *port = g_table + 2 * CTRL_PORTBYTES;
    port[0] = 0x80 | 5;         // quadrant 2, special key 5
    port[1 + 2 * 3] = 0x39;     // slot 3: up, left, button 0
    port[2 + 2 * 3] = 0x01;     // and button 4
    port[1] = 0x02;             // slot 0 of the port: not this column's
    ASSERT_EQ(CTRL_command(3, nullptr, 0), 1);
    CtrlPadInput pad{};
    pad.analog = 1;
    pad.stickX = 9;
    ASSERT_EQ(CONTROLLER_readPad(1, &pad), 1);
    EXPECT_EQ(pad.quadrant, 2);
    EXPECT_EQ(pad.directions, 0x9);
    EXPECT_EQ(pad.buttons, 0x013);
    EXPECT_EQ(pad.analog, 0) << "no stick from a port's pad word";
    EXPECT_EQ(pad.stickX, 0);
    EXPECT_EQ(CONTROLLER_readPad(0, &pad), 0) << "a column on no side";
    EXPECT_EQ(CONTROLLER_readPad(8, &pad), 0);
}

TEST_F(ControllerColumns, PlacementsOutsideTheTablesAreRefusedAndAssignmentsGoOutInOrder)
{
    struct Bad {
        int32_t column, side, port, slot;
    };
    for (Bad b : {Bad{8, 0, 0, 0}, Bad{-1, 0, 0, 0}, Bad{0, 3, 0, 0}, Bad{0, 0, 8, 0}, Bad{0, 0, 0, 4},
                  Bad{0, -1, 0, 0}}) {
        EXPECT_FALSE(CONTROLLER_placeColumn(b.column, b.side, b.port, b.slot))
            << b.column << " " << b.side << " " << b.port << " " << b.slot;
        EXPECT_EQ(CONTROLLER_getSide(0), 2);
    }
    ASSERT_TRUE(CONTROLLER_placeColumn(3, 1, 0, 2));
    ASSERT_TRUE(CONTROLLER_placeColumn(5, 0, 1, 0));
    static std::vector<std::vector<uint32_t>> calls;
    calls.clear();
    CONTROLLER_forEachAssignment([](uint32_t c, uint32_t side, uint32_t unused, uint32_t slot, uint32_t scheme) {
        calls.push_back({c, side, unused, slot, scheme});
    });
    ASSERT_EQ(calls.size(), 10u);
    for (uint32_t k = 0; k < 8; k++)
        EXPECT_EQ(calls[k], (std::vector<uint32_t>{k, 2, 0, 0, 0}));
    EXPECT_EQ(calls[8], (std::vector<uint32_t>{3, 1, 0, 2, 0}));
    EXPECT_EQ(calls[9], (std::vector<uint32_t>{5, 0, 0, 0, 0}));
}

} // namespace
