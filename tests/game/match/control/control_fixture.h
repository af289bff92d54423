// The player fixture with users: a test pad reader whose input the test
// sets, records bound to players by hand, and polls as the AI tick runs them.
#pragma once

#include "game/match/control/context.h"
#include "game/match/control/gesture.h"
#include "game/match/control/joypad.h"
#include "game/match/controllers.h"
#include "tests/game/match/player/player_fixture.h"

#include <cstring>

class ControlTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        CTRL_initAll();
        CTRL_initButtonTriggers(0); // both power meters cleared
        pad = CtrlPadInput{};
        CTRL_setPadReader(readPad);
        AI_getState()->frameTicks = 1;
    }
    void TearDown() override
    {
        for (int32_t n = 0; n < CTRL_RECORDS; n++)
            CTRL_getRecord(n)->player = nullptr;
        PlayerTest::TearDown();
    }

    static int32_t readPad(int32_t record, void *out)
    {
        (void)record;
        std::memcpy(out, &pad, sizeof pad);
        return 1;
    }

    // Record n bound to the player with scheme 0.
    ControllerRecord *bind(uint32_t n, MatchPlayer *p, uint32_t scheme = 0)
    {
        ControllerRecord *r = CTRL_getRecord((int32_t)n);
        r->player = p;
        r->scheme = scheme;
        r->flags = 0x1B;
        p->controller = r;
        p->team->userControllers++;
        CTRL_setButtonMap(r, CTX_ON_BALL, scheme);
        CTRL_initButtonTriggers(n);
        return r;
    }
    // One AI tick's poll of every bound record.
    void poll(int32_t n = 1)
    {
        for (int32_t i = 0; i < n; i++) {
            AI_getState()->tickCount++;
            CTRL_pollAll();
        }
    }
    void hold(uint16_t buttons, uint16_t directions = 0, uint8_t quadrant = 3)
    {
        pad.buttons = buttons;
        pad.directions = directions;
        pad.quadrant = quadrant;
    }

public:
    static inline CtrlPadInput pad{};
};
