// The players in a whole headless match on an install of the test's own:
// they walk on from the entry points and then stay near the pitch while
// they play, and with the fatigue option a player tires by the clock.
#include "game/match/match.h"

#include "engine/timer/timer.h"
#include "game/comm/netgame.h"
#include "game/match/ai.h"
#include "game/app/ctrl.h"
#include "game/match/team/formation.h"
#include "game/match/pitch.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerstate.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"
#include "tests/support/match_install.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/kickoff_controllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What each player was and where, at the end of each period.
struct Seen {
    GamePoint at, spot;
    int32_t moving;
    uint32_t position, state, stamina, staminaAttribute;
};

struct Record {
    int32_t fatigue = 0;
    std::vector<std::vector<Seen>> periods;
    uint32_t interval = 0, ticks = 0;
    // Frames into the period, and the farthest any player stood outside the
    // lines after the walk-on (with who and when).
    uint32_t frames = 0;
    int32_t worstOutside = 0;
    uint32_t worstPlayer = 0, worstFrame = 0;
    // The condition updates seen (the fatigue counter starting again) and
    // those that came while the ball was in play: the others change nothing.
    uint32_t updates = 0, updatesInPlay = 0;
    uint32_t lastCounter = 0, lastPhase = 0;
};
Record g_record;

void afterFixedSettings(SettingsRecord *settings)
{
    SETTINGS_setTieType(settings, 0); // a level match is drawn after its halves
    SETTINGS_setHalfLength(settings, 0); // 2 minutes
    SETTINGS_setFatigue(settings, g_record.fatigue);
}

constexpr uint32_t kWalkOn = 600;

void frameStart()
{
    closeKickoffControllers();
    TIMER_simulatetick();
    const MatchStateBlock *b = AI_getState();
    if (b->fatigueCounter < g_record.lastCounter) {
        g_record.updates++;
        g_record.updatesInPlay += g_record.lastPhase == PHASE_IN_PLAY ? 1 : 0;
    }
    g_record.lastCounter = b->fatigueCounter;
    g_record.lastPhase = b->phase;
    // Once the period is decided the presentation puts everyone out of sight
    // behind its panels.
    if (++g_record.frames <= kWalkOn || (b->periodFlags & PERIOD_DECIDED))
        return;
    const PitchGeometry *pitch = PITCH_get();
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
        const GamePoint *at = MATCH_getPlayerIntPosition(MATCH_getPlayer(n));
        int32_t outside = std::max(std::abs(at->x) - pitch->halfWidth, std::abs(at->z) - pitch->halfLength);
        if (outside > g_record.worstOutside) {
            g_record.worstOutside = outside;
            g_record.worstPlayer = n;
            g_record.worstFrame = g_record.frames;
        }
    }
}

void afterFrameLoop(uint32_t result)
{
    (void)result;
    std::vector<Seen> seen;
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
        MatchPlayer *p = MATCH_getPlayer(n);
        GamePoint spot = FORM_slotTarget(p), onside;
        PLAYER_onsidePoint(p, &spot, &onside);
        PITCH_clampToPitch(&onside);
        seen.push_back({*MATCH_getPlayerIntPosition(p), onside, p->actor ? ANIM_getMoveSpeed(p->actor) : -1,
                        p->position, p->state, p->profile ? p->profile->stamina : 0u, p->attributes[2]});
    }
    g_record.periods.push_back(seen);
    g_record.frames = 0;
    g_record.lastCounter = 0;
    g_record.interval = AI_getState()->fatigueInterval;
    g_record.ticks = AI_getTickCount();
}

class PlayersInAMatch : public MatchInstallTest {
protected:
    void SetUp() override
    {
        MatchInstallTest::SetUp();
        sdldummy();
        TIMER_shutdown();
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
        SETTINGS_selectMatchCopy(0);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        MatchHooks hooks{};
        hooks.afterFixedSettings = afterFixedSettings;
        hooks.frameStart = frameStart;
        hooks.afterFrameLoop = afterFrameLoop;
        hooks.stepFrames = 1;
        hooks.noInterpolation = 1;
        MATCH_setHooks(&hooks);
    }
    void TearDown() override
    {
        MATCH_setHooks(nullptr);
        CTRL_command(1, nullptr, 0);
        SETTINGS_selectMatchCopy(0);
        MatchInstallTest::TearDown();
    }
    void play(int32_t fatigue)
    {
        g_record = Record{};
        g_record.fatigue = fatigue;
        RNG_seed(11);
        MATCH_prepare();
        ASSERT_EQ(MATCH_isLoaded(), 1);
        MATCH_play();
        MATCH_unload();
        ASSERT_EQ(g_record.periods.size(), 2u);
    }
};

TEST_F(PlayersInAMatch, AfterTheWalkOnNobodyStandsFarOutsideTheLines)
{
    play(0);
    EXPECT_LE(g_record.worstOutside, 480)
        << "player " << g_record.worstPlayer << " at frame " << g_record.worstFrame << " of his period";
}

TEST_F(PlayersInAMatch, AStandingPlayerTiresByTheClockOverAMatch)
{
    play(1);
    // Every update a whole tick past the interval; the clock's loss over two
    // periods is 70 - 6.43 (s + 1), each update truncating at most one point,
    // and more by the ticks the periods ran over their length (the kick-offs,
    // the whistle held back). An update that comes while the ball is out of
    // play is dropped with its interval, so the least loss counts only the
    // updates in play.
    uint32_t updates = g_record.ticks / (g_record.interval + 1);
    uint32_t inPlay = g_record.updatesInPlay;
    ASSERT_GT(inPlay, 10u);
    ASSERT_LE(inPlay, g_record.updates);
    ASSERT_GE(g_record.ticks, 2u * 120 * 60);
    double overrun = g_record.ticks / (2.0 * 120 * 60);
    double perUpdate = (g_record.interval + 1) / (2.0 * 120 * 60);
    for (size_t n = 0; n < g_record.periods[1].size(); n++) {
        const Seen &s = g_record.periods[1][n];
        double expected = 70 - 6.43 * (s.staminaAttribute + 1);
        double loss = 100.0 - s.stamina;
        // Sprinting tires beyond the clock: a chase after a goalkeeper's
        // throw costs a point at most in two minutes.
        EXPECT_LE(loss, expected * overrun + 1) << "player " << n << ", " << updates << " updates";
        EXPECT_GE(loss, inPlay * (expected * perUpdate - 1)) << "player " << n << ", " << inPlay << " in play";
    }
    play(0);
    for (const Seen &s : g_record.periods[1])
        EXPECT_EQ(s.stamina, 100u) << "no fatigue, no loss";
}

} // namespace
