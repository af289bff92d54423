/*
 * Checks what knocks a player down and how he gets up again. PLAYER_fall turns a code from 1 to 4
 * into a hurt flag, a fallen state and, for 4, an injury; settings, practice or an earlier injury
 * can refuse it. The animation filter then picks what a hurt player may play from his injury and
 * state. The timed tests step the match until the knock-down ticks or the fall animation run out.
 */
#include "game/match/player/playerstate.h"

#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

namespace {

class Fallen : public PlayerTest {};

TEST_F(Fallen, FallCodesSetTheHurtFlagAndCodeFourInjures)
{
    struct Case {
        uint32_t code;
        // Set to 1, this keeps the player in PS_PLAY while the hurt flag and the injury still
        // apply.
        uint32_t noStateChange;
        bool hurt, injured;
        uint32_t state;
    };
    const Case cases[] = {
        {1, 0, false, false, PS_PLAY}, {2, 0, true, false, PS_FALLEN}, {3, 0, true, false, PS_FALLEN},
        {3, 1, true, false, PS_PLAY},  {4, 0, true, true, PS_FALLEN},  {4, 1, true, true, PS_PLAY},
    };
    AI_getState()->tickCount = 1000;
    // Each case takes a fresh player, so a flag or injury from one row can't reach the next.
    uint32_t slot = 1;
    for (const Case &c : cases) {
        MatchPlayer *p = player(1, slot++);
        MatchTeam *team = p->team;
        // All rows share team 1, so the counter is compared as a difference: the second code 4 row
        // starts one higher than the first.
        uint32_t counters = team->injuryCounters[0];
        heard.clear();
        // Code 1 starts from a hurt player, so the expected false shows the call clearing the
        // flag.
        if (c.code == 1)
            p->flags |= PFLAG_HURT;
        p->profile->condition = 9;
        PLAYER_fall(c.code, p, c.noStateChange);
        EXPECT_EQ((p->flags & PFLAG_HURT) != 0, c.hurt) << c.code;
        EXPECT_EQ(PLAYER_isInjured(p) != 0, c.injured) << c.code;
        EXPECT_EQ(p->state, c.state) << c.code;
        if (c.state == PS_FALLEN) {
            EXPECT_EQ(p->stateArg, c.code);
        }
        EXPECT_EQ(team->injuryCounters[0] - counters, c.injured ? 1u : 0u) << c.code;
        EXPECT_EQ(team->injuryCounters[0], team->injuryCounters[1]);
        if (!c.injured) {
            EXPECT_TRUE(heard.empty()) << c.code;
            continue;
        }
        EXPECT_EQ(p->profile->condition, 0);
        for (int32_t i = 0; i < TEAM_SKILLS; i++)
            EXPECT_EQ(p->attributes[i], 1) << i;
        // The tick count was set to 1000, so the stored tick lies 300 ahead.
        EXPECT_EQ(p->injuryTick, 1300u);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].id, 27u);
        EXPECT_EQ(heard[0].first, MATCH_playerIndex(p));
        // An injured player runs at 4.0 whatever his pace.
        EXPECT_EQ(ANIM_getRunSpeed(p->actor), 4 * 65536);
    }
}

TEST_F(Fallen, AFallIsRefusedWithoutInjuriesInPracticeOrForTheInjured)
{
    struct Case {
        const char *what;
        void (*arrange)(MatchPlayer *p);
        // The settings outlive a row, so each change is put back before the next; otherwise a
        // later refusal could come from the wrong cause.
        void (*undo)();
        uint32_t code;
    };
    const Case cases[] = {
        {"injuries off", [](MatchPlayer *) { SETTINGS_setInjuries(SETTINGS_get(), 0); },
         [] { SETTINGS_setInjuries(SETTINGS_get(), 1); }, 2},
        {"practice", [](MatchPlayer *) { SETTINGS_setGameMode(SETTINGS_get(), 4); },
         [] { SETTINGS_setGameMode(SETTINGS_get(), 0); }, 4},
        {"already injured", [](MatchPlayer *p) { p->profile->status |= STATUS_INJURED; }, [] {}, 2},
        {"code 0", [](MatchPlayer *) {}, [] {}, 0},
        {"code 5", [](MatchPlayer *) {}, [] {}, 5},
    };
    uint32_t slot = 1;
    for (const Case &c : cases) {
        MatchPlayer *p = player(0, slot++);
        c.arrange(p);
        PLAYER_fall(c.code, p, 0);
        EXPECT_EQ(p->state, PS_PLAY) << c.what;
        EXPECT_FALSE(p->flags & PFLAG_HURT) << c.what;
        EXPECT_EQ(p->team->injuryCounters[0], 0u) << c.what;
        c.undo();
    }
}

TEST_F(Fallen, TheFilterKeepsAnInjuredPlayerOnTheGround)
{
    MatchPlayer *p = player(0, 2);
    // The filter takes no player argument and works on the current player held in the AI state.
    AI_getState()->currentPlayer = p;
    struct Case {
        bool injured;
        uint32_t state;
        int32_t id;
        int32_t want;
    };
    // State matters as well as injury: for an injured player id 77 gives 74 when fallen but 1 in
    // play, while 75 gives 64 in both.
    const Case cases[] = {
        {false, PS_FALLEN, 245, 1}, {false, PS_FALLEN, 75, 1},  {true, PS_PLAY, 245, 77},  {true, PS_PLAY, 262, 77},
        {true, PS_PLAY, 263, 77},   {true, PS_PLAY, 264, 77},   {true, PS_FALLEN, 77, 74}, {true, PS_FALLEN, 64, 74},
        {true, PS_FALLEN, 249, 74}, {true, PS_FALLEN, 250, 74}, {true, PS_FALLEN, 248, 74}, {true, PS_FALLEN, 265, 74},
        {true, PS_PLAY, 77, 1},     {true, PS_PLAY, 75, 64},    {true, PS_FALLEN, 75, 64}, {true, PS_FALLEN, 100, 1},
    };
    for (const Case &c : cases) {
        p->profile->status = c.injured ? STATUS_INJURED : 0;
        p->state = c.state;
        // Starts at a value other than 0, so the check below proves the filter wrote it.
        int32_t out = 5;
        EXPECT_EQ(PLAYER_fallenAnimFilter(c.id, 1, &out), c.want) << c.id << " in " << c.state;
        EXPECT_EQ(out, 0);
    }
    // The player is still injured from the last row, yet without a current player 245 gives 1, as
    // for an uninjured one.
    AI_getState()->currentPlayer = nullptr;
    int32_t out = 0;
    EXPECT_EQ(PLAYER_fallenAnimFilter(245, 1, &out), 1);
}

TEST_F(Fallen, AKnockedDownPlayerStaysDownForHisTicksThenStands)
{
    MatchPlayer *p = player(0, 5);
    PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, 12, 0);
    step();
    EXPECT_EQ(p->downTicks, 12); // copied from the argument; the team's step spends the ticks from the next
    const GamePoint spot = at(p);
    for (int32_t i = 0; i < 10; i++) {
        step();
        ASSERT_EQ(p->state, PS_KNOCKED_DOWN) << i;
        EXPECT_EQ(at(p).x, spot.x);
        EXPECT_EQ(at(p).z, spot.z);
    }
    // The loop spent 10 of the 12 ticks; these two steps use up the rest.
    step(2);
    EXPECT_NE(p->state, PS_KNOCKED_DOWN);
}

TEST_F(Fallen, AShakenPlayerGetsUpOnceHisFallAnimationEnds)
{
    MatchPlayer *p = player(1, 3);
    p->flags |= PFLAG_INTERRUPTIBLE;
    // The fall animation must be running before the fall, since its end is what lets him up.
    ANIM_playKeepHeading(p->actor, 245, nullptr, 0, 1);
    PLAYER_fall(2, p, 0);
    ASSERT_EQ(p->state, PS_FALLEN);
    step();
    EXPECT_EQ(p->state, PS_FALLEN);
    int32_t ticks = 0;
    // The cap of 2000 ends the loop if he never rises, and the check after it then fails.
    while (p->state == PS_FALLEN && ticks < 2000) {
        step();
        ticks++;
    }
    EXPECT_LT(ticks, 2000);
    EXPECT_FALSE(p->flags & PFLAG_HURT);
}

} // namespace

TEST_F(Fallen, AKnockWhileHoldingStillAtARestartPlaysOnce)
{
    // Standing on his point facing his heading, held still as at a restart:
    // a new animation gets the standing callback. The fall's chooser answers
    // the animation itself, which must not start it again and again.
    MatchPlayer *p = player(1, 6);
    place(p, 0, 0);
    ANIM_setTargetHeading(p->actor, ANIM_getFacing(p->actor));
    ANIM_setFlags(p->actor, 0x200);
    ASSERT_TRUE(ANIM_isHoldingStill(p->actor));
    // Here the fifth argument is the animation to play; for PS_KNOCKED_DOWN it was the number of
    // ticks.
    PLAYER_setState(p, PS_KNOCKED_ANIM, 1, 0, 245, 0);
    EXPECT_EQ(ANIM_getAnimId(p->actor), 245);
    step(5);
    EXPECT_EQ(p->state, (uint32_t)PS_KNOCKED_ANIM);
}
