// A ball on a standard pitch with the tuning values "aimain.ini" ships with,
// reset and placed at the centre spot; no players.
#pragma once

#include "game/match/aidefaults.h"
#include "game/match/aituning.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/event.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/team.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

constexpr int32_t ONE = 0x10000;

inline void BALLTEST_applyDefaultTuning()
{
    AI_clearTuning();
    AiTuning *t = AI_getTuning();
    for (const AiTuningDefault &d : AI_TUNING_DEFAULTS) {
        const AiTuningDefault *e = &d;
        std::string key = e->key;
        float f = (float)e->value;
        if (key == "MAX_BALL_VELOCITY_XZ")
            t->maxSpeedXZ = (int32_t)(e->value * 65536.0);
        else if (key == "MAX_BALL_VELOCITY_Y")
            t->maxSpeedY = (int32_t)(e->value * 65536.0);
        else if (key == "BALL_AIR_RESISTANCE_XZ")
            t->airResistanceXZ = f;
        else if (key == "BALL_AIR_RESISTANCE_Y")
            t->airResistanceY = f;
        else if (key == "BALL_GRAVITY")
            t->gravityValue = f;
        else if (key == "BALL_BOUNCE_COEFF_XZ")
            t->weather[AI_WEATHER_CLEAR][AI_BOUNCE_XZ] = f;
        else if (key == "BALL_BOUNCE_COEFF_Y")
            t->weather[AI_WEATHER_CLEAR][AI_BOUNCE_Y] = f;
        else if (key == "BALL_ROLLING_COEFF")
            t->weather[AI_WEATHER_CLEAR][AI_ROLLING] = f;
    }
}

// The ball's events as heard on the bus: id and payload words.
struct HeardEvent {
    uint32_t id;
    int32_t words[7];
};

inline std::vector<HeardEvent> &BALLTEST_heard()
{
    static std::vector<HeardEvent> heard;
    return heard;
}

inline int32_t BALLTEST_hear(uint32_t id, void *payload)
{
    HeardEvent e = {id, {}};
    std::memcpy(e.words, payload, (size_t)EVENT_findIdInfo(id)->size);
    BALLTEST_heard().push_back(e);
    return 0;
}

// The match context of every ball test: a normal match (not practice),
// standard pitch, clear weather, walls and wild spin off, the ball in play
// on the centre spot.
inline void BALLTEST_setUp()
{
    EVENT_reset();
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    // The defaults keep the game mode: a case before may have left practice,
    // which changes who takes a restart and when a user's kick is forced.
    SETTINGS_setGameMode(SETTINGS_get(), 0);
    SETTINGS_setMatchWeather(SETTINGS_get(), 0);
    SETTINGS_setBoundaryWalls(SETTINGS_get(), 0);
    SETTINGS_setWildSpin(SETTINGS_get(), 0);
    std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
    PITCH_init(2);
    MATCH_clearRecords();
    *AI_getState() = MatchStateBlock{};
    AI_getState()->phase = 9;
    AI_getState()->frameTicks = 1;
    AI_getState()->tickCount = 0;
    BALLTEST_applyDefaultTuning();
    RNG_seed(5);
    BALL_clear();
    BALL_reset();
    BALL_placeForKickoff();
    BALLTEST_heard().clear();
    for (uint32_t id : {17u, 51u, 52u, 56u, 57u, 58u, 59u, 60u, 61u})
        EVENT_register(id, EVENT_findIdInfo(id)->size, BALLTEST_hear);
}

class BallTest : public ::testing::Test {
protected:
    void SetUp() override { BALLTEST_setUp(); }
    void TearDown() override { EVENT_reset(); }
    MatchBall &ball() { return *MATCH_getBall(); }
    BallPath &path() { return MATCH_getBall()->path; }
    void place(int32_t x, int32_t y, int32_t z)
    {
        GamePoint p = {x, y, z};
        BALL_setPosition(&p, 0, 0);
    }
    // Plays one tick as the AI tick does.
    void step()
    {
        BALL_step();
        AI_getState()->tickCount = AI_getTickCount() + 1;
    }
    void steps(int32_t n)
    {
        for (int32_t i = 0; i < n; i++)
            step();
    }
    const PathSlot &slotAt(int32_t tick) { return path().slots[tick % BALL_PATH_SLOTS]; }
    int32_t heard(uint32_t id)
    {
        int32_t n = 0;
        for (const HeardEvent &e : BALLTEST_heard())
            n += e.id == id;
        return n;
    }
    // A player of team 0 (numbers 0..10) or 1 (11..21), outfield unless said.
    MatchPlayer *player(uint32_t number, uint32_t position = 5)
    {
        MatchPlayer *p = MATCH_getPlayer(number);
        p->position = position;
        return p;
    }
};
