// The referee and his assistants over the players of player_fixture.h: a
// first half of two minutes under way in a friendly, no result thresholds,
// every event raised kept in order, and a tick that runs the ball, the
// officials and the players as the AI tick does.
#pragma once

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/teamai.h"
#include "game/sim/rng.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class RefereeTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        MSETUP_clearSides();
        for (int32_t side = 0; side < 2; side++) {
            MatchTeamSetup *s = MSETUP_getSide(side);
            s->trailerThreshold = s->levelThreshold = s->leaderThreshold = -1;
        }
        ASSERT_EQ(REF_create(), 1u);
        ASSERT_EQ(LINESMAN_create(), 1u);
        REF_resetForKickoff();
        LINESMAN_resetForKickoff();
        b.periodKind = PERIODKIND_FIRST_HALF;
        b.periodIndex = 0;
        b.periodDuration = 120;
        b.phase = PHASE_IN_PLAY;
        REF_startPeriod(PERIODKIND_FIRST_HALF);
        LINESMAN_startPeriod();
        events().clear();
        EVENT_setTap(tap);
    }
    void TearDown() override
    {
        EVENT_setTap(nullptr);
        REF_destroy();
        LINESMAN_destroy();
        MSETUP_clearSides();
        PlayerTest::TearDown();
    }

public:
    static std::vector<uint32_t> &events()
    {
        static std::vector<uint32_t> ids;
        return ids;
    }
    static void tap(uint32_t id, const void *payload)
    {
        (void)payload;
        events().push_back(id);
    }
    static bool heard(uint32_t id) { return std::count(events().begin(), events().end(), id) > 0; }

    // n ticks of one frame each: the ball, the officials, the players.
    void tick(int32_t n = 1)
    {
        for (int32_t i = 0; i < n; i++) {
            b.frameTicks = 1;
            b.clockFrames = 1;
            b.tickCount++;
            ANIM_setTimeStep(0x10000);
            BALL_step();
            REF_tick();
            LINESMAN_tick();
            for (uint32_t t = 0; t < 2; t++)
                TEAMAI_tick(MATCH_getTeam(t));
            for (uint32_t t = 0; t < 2; t++)
                TEAMAI_tickPlayers(MATCH_getTeam(t));
        }
    }
    // Ticks until the referee is idle (every waiting step released), at most n.
    void runSteps(int32_t n = 4000)
    {
        for (int32_t i = 0; i < n && REF_getState()->stepHandler; i++) {
            if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
                REF_queueRequest(0);
            tick();
        }
    }
    // The queued step slots, running one first.
    std::vector<uint32_t> queued()
    {
        std::vector<uint32_t> slots;
        const RefereeStepQueue *q = REF_getQueue();
        for (int32_t i = q->read; i != q->write; i = (i + 1) % REF_QUEUE_SLOTS)
            slots.push_back(q->slots[i]);
        return slots;
    }

    MatchStateBlock &b = *AI_getState();
    RefereeState &r = *REF_getState();
};
