// Open play for the commentary: the bare match's 22 players parked out of
// the way (team 0 attacks +z, team 1 -z), a ball with no predicted goal, and
// the players' merit counters readable by player.
#pragma once

#include "game/audio/comm/commplay.h"
#include "game/audio/commentary.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "tests/game/audio/comm/comm_fixture.h"

class CommPlay : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        STATS_resetFacts();
        for (uint32_t n = 0; n < 22; n++) {
            player(n)->squadIndex = n % 11;
            player(n)->id = n % 11; // the lane: 0 the goalkeeper
            // Down the touch lines in their own halves, far from the ball,
            // from the areas and from each other.
            int32_t z = 200 + 180 * (int32_t)(n % 11);
            at(player(n), n < 11 ? -1900 : 1900, n < 11 ? -z : z);
        }
        MatchBall *b = MATCH_getBall();
        b->path.tickGoal = -1;
        AI_getState()->tickCount = 5000;
        COMM_runTracking() = CommRunTracking{};
        MAUD_state().lastNameCallTick = 0;
    }
    void at(MatchPlayer *p, int32_t x, int32_t z) { players_->place(p, x, z); }
    void ballAt(int32_t x, int32_t z) { MATCH_getBall()->pos = {x, 0, z}; }
    MatchPlayer *home(uint32_t slot) { return player(slot); }
    MatchPlayer *away(uint32_t slot) { return player(11 + slot); }
    int32_t merit(const MatchPlayer *p, int c) const
    {
        return STATS_getFacts()->rows[(p->team->index & 1) * MATCH_SQUAD + p->squadIndex].counters[c];
    }
    void phases(uint32_t previous, uint32_t now)
    {
        STATS_getFacts()->previousPhase = previous;
        STATS_getFacts()->phase = now;
    }
    // A fresh history, so that no repeat interval refuses the next case.
    void fresh()
    {
        COMM_resetPhraseHistory();
        clearSpoken();
    }
    uint32_t now() const { return AI_getState()->tickCount; }
    const PitchGeometry &g() const { return *PITCH_get(); }
};
