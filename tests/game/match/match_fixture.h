// Players of the test's own: an actor, a skill row and a statistics row for
// each of the 22, so a test can place players and set their attributes
// without loading a match. The players are given back on destruction.
#pragma once

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/animactor.h"

#include <cstring>

// A bare match, no load: the match copy of the settings selected at its
// defaults (a friendly), the pitch of size code 0 (half length 2832), the
// match-state block zeroed with an empty queue, the ball cleared (the team
// records are TestPlayers' or MATCH_clearRecords'). selectFrontEnd() gives
// the front end's copy back.
inline void bareMatch()
{
    SETTINGS_selectMatchCopy(1);
    // The defaults leave some bits alone (golden goal, short extra time):
    // cleared first, no case inherits them from the one before.
    *SETTINGS_get() = SettingsRecord{};
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setGameMode(SETTINGS_get(), 0);
    std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
    PITCH_init(0);
    std::memset(AI_getState(), 0, sizeof(MatchStateBlock));
    AI_clearQueue();
    BALL_clear();
}

inline void selectFrontEnd()
{
    SETTINGS_selectMatchCopy(0);
}

struct TestPlayers {
    AnimActor actors[MATCH_PLAYERS] = {};
    uint8_t skills[MATCH_PLAYERS][TEAM_SKILLS] = {};
    StatsPlayerRow rows[MATCH_PLAYERS] = {};

    TestPlayers()
    {
        MATCH_clearRecords();
        for (int32_t i = 0; i < MATCH_PLAYERS; i++) {
            MatchPlayer *p = MATCH_getPlayer((uint32_t)i);
            p->actor = &actors[i];
            p->attributes = skills[i];
            p->profile = &rows[i];
        }
    }
    ~TestPlayers()
    {
        for (int32_t i = 0; i < MATCH_PLAYERS; i++)
            MATCH_getPlayer((uint32_t)i)->actor = nullptr;
        MATCH_clearRecords();
    }
    TestPlayers(const TestPlayers &) = delete;
    TestPlayers &operator=(const TestPlayers &) = delete;

    // Whole units on the ground.
    void place(const MatchPlayer *p, int32_t x, int32_t z)
    {
        AnimActor &a = actors[MATCH_playerIndex(p)];
        a.position[0] = x * 65536;
        a.position[1] = 0;
        a.position[2] = z * 65536;
    }
    void place16(const MatchPlayer *p, int32_t x, int32_t z)
    {
        AnimActor &a = actors[MATCH_playerIndex(p)];
        a.position[0] = x;
        a.position[1] = 0;
        a.position[2] = z;
    }
    uint8_t *skillsOf(const MatchPlayer *p) { return skills[MATCH_playerIndex(p)]; }
};
