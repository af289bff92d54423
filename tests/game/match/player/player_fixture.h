// The 22 players with real actors over the motions and animate table the
// data builder makes from assets/, a bare match around them (standard
// pitch, the ball at rest on the centre spot with the shipped tuning, the
// match in play), and a step that runs the players as the AI tick does.
// Each test gets its own heap 0 and records.
#pragma once

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/paircache.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animhooks.h"
#include "game/motion/animplan.h"
#include "game/motion/animsteer.h"
#include "tests/game/match/ball/ball_fixture.h"
#include "tests/game/match/match_fixture.h"
#include "tests/support/heap_zero.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/anims_command.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motions_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

struct PlayerAnimData {
    std::vector<unsigned char> archive;
    std::vector<uint8_t> table;
    std::string error;
};

inline const PlayerAnimData &PLAYERTEST_animData()
{
    static PlayerAnimData data = [] {
        PlayerAnimData d;
        std::filesystem::path assets = sourcetree("assets");
        std::vector<uint8_t> text;
        if (!MOTIONS_compile((assets / "motions").string(), &d.archive, &d.error))
            return d;
        if (!ZDCLI_readfile((assets / "anims/aiseqs.txt").string(), &text, &d.error))
            return d;
        ANIMSW_build(std::string(text.begin(), text.end()), nullptr, &d.table, &d.error);
        return d;
    }();
    return data;
}

inline int32_t PLAYERTEST_tickFraction()
{
    return (int32_t)AI_getState()->tickFraction;
}

inline int32_t PLAYERTEST_frameTicks()
{
    return (int32_t)AI_getState()->frameTicks;
}

inline int32_t PLAYERTEST_tickCount()
{
    return (int32_t)AI_getState()->tickCount;
}

class PlayerTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        const PlayerAnimData &d = PLAYERTEST_animData();
        ASSERT_EQ(d.error, "");
        table_ = d.table; // the set-up relocates the table in place
        BALLTEST_setUp(); // the pitch of size 2 (half length 2544), the ball in play at the centre
        SETTINGS_setInjuries(SETTINGS_get(), 1);
        SETTINGS_setOffside(SETTINGS_get(), 1);
        STATS_reset();
        ASSERT_EQ(ANIM_setupMatch(d.archive.data(), d.archive.size(), nullptr, 0, table_.data(), table_.size(), 0),
                  ANIMATE_OK);
        ANIM_initTables();
        ANIM_setCallbacks(PLAYER_getActionFlags, BALL_followHand, PLAYERTEST_tickFraction, PLAYERTEST_frameTicks,
                          PLAYER_isHolderActor, PLAYERTEST_tickCount, PLAYER_onContactFrame);
        PLAYER_initModule();
        PLAYER_resetModule();
        PLAYER_clearPairCache();
        std::memset(skills, 3, sizeof skills);
        for (uint32_t t = 0; t < 2; t++) {
            MatchTeam *team = MATCH_getTeam(t);
            team->side = t;
            team->onPitch = MATCH_TEAM_PLAYERS;
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
                MatchPlayer *p = team->players[s];
                int32_t n = MATCH_playerIndex(p);
                p->position = s;
                p->id = s;
                p->attributes = skills[n];
                rows[n] = StatsPlayerRow{};
                rows[n].stamina = 100;
                p->profile = &rows[n];
                p->actor = ANIM_allocActor(0);
                ASSERT_NE(p->actor, nullptr);
                const int32_t at[3] = {(int32_t)s * 200 - 1000, 0, t ? 600 : -600};
                ANIM_resetActor(p->actor, 1, at);
                PLAYER_initAnimSpeeds(p);
                PLAYER_setState(p, PS_PLAY, 0, 0, 0, 0);
            }
        }
        heard.clear();
        for (uint32_t id : {27u, 48u, 100u, 101u, 102u})
            EVENT_register(id, EVENT_findIdInfo(id)->size, hear);
    }
    void TearDown() override
    {
        EVENT_reset();
        for (int32_t i = 0; i < MATCH_PLAYERS; i++) {
            MatchPlayer *p = MATCH_getPlayer((uint32_t)i);
            ANIM_freeActor(p->actor);
            p->actor = nullptr;
        }
        MATCH_clearRecords();
        Animate_shutdown();
        HeapZeroTest::TearDown();
    }

    static int32_t hear(uint32_t id, void *payload)
    {
        int32_t first = 0;
        std::memcpy(&first, payload, sizeof first);
        heard.push_back({id, first});
        return 0;
    }

public:
    MatchPlayer *player(uint32_t team, uint32_t slot) { return MATCH_getTeam(team)->players[slot]; }
    // Standing at (x, z), facing the ball, in free locomotion.
    void place(MatchPlayer *p, int32_t x, int32_t z)
    {
        const int32_t at[3] = {x, 0, z};
        ANIM_placeAt(p->actor, at, &MATCH_getBall()->pos.x);
    }
    const GamePoint &at(MatchPlayer *p) { return *MATCH_getPlayerIntPosition(p); }
    // n simulation steps of the players (and the ball), as the AI tick runs them.
    void step(int32_t n = 1)
    {
        for (int32_t i = 0; i < n; i++) {
            MatchStateBlock *b = AI_getState();
            b->frameTicks = 1;
            b->tickCount++;
            ANIM_setTimeStep(0x10000);
            BALL_step();
            for (uint32_t t = 0; t < 2; t++)
                TEAMAI_tick(MATCH_getTeam(t));
            for (uint32_t t = 0; t < 2; t++)
                TEAMAI_tickPlayers(MATCH_getTeam(t));
        }
    }

    struct Heard {
        uint32_t id;
        int32_t first; // the payload's first word (a player's number)
    };
    static inline std::vector<Heard> heard;
    uint8_t skills[MATCH_PLAYERS][TEAM_SKILLS] = {};
    StatsPlayerRow rows[MATCH_PLAYERS] = {};
    std::vector<uint8_t> table_;
};
