// The match audio cues over a bare match of the test's own: a heap and an
// install folder, the 22 test players, the cue blocks loaded, and every hook
// call recorded as a line "slot args" with its tick.
#pragma once

#include "game/audio/comm/commstate.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/event.h"
#include "tests/game/app/install_fixture.h"
#include "tests/game/match/match_fixture.h"

#include "engine/sys/rand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tick is kept with the arguments so that tests can check when a cue fired as well as what it
// asked for.
struct HookCall {
    uint32_t tick;
    int slot;
    std::vector<int32_t> args;
};

inline std::vector<HookCall> &hookCalls()
{
    // An inline function's static is one object for the whole program, so the hooks and the tests
    // see the same list whichever source file calls.
    static std::vector<HookCall> calls;
    return calls;
}

inline void record(int slot, std::vector<int32_t> args)
{
    hookCalls().push_back({AI_getTickCount(), slot, std::move(args)});
}

inline MatchAudioHooks recordingHooks()
{
    // The slot number is the routine's position in MatchAudioHooks, so this order has to follow
    // the struct's. The lambdas capture nothing and reach the list through record.
    return {
        [](int32_t id, int32_t v) { record(0, {id, v}); },
        [](int32_t k, int32_t s, int32_t p, int32_t v) { record(1, {k, s, p, v}); },
        [](uint16_t k, uint16_t l) { record(2, {k, l}); },
        [](uint16_t l) { record(3, {l}); },
        [](uint16_t l) { record(4, {l}); },
        [](uint16_t k, int32_t i, int32_t o, int32_t h, uint16_t v) { record(5, {k, i, o, h, v}); },
        [](int32_t t) { record(6, {t}); },
        [](int32_t a, int32_t d, int32_t b, int32_t r) { record(7, {a, d, b, r}); },
    };
}

// Sets up a match in which the cues have known players, default parameters and a fixed random
// seed, and removes it all in reverse. Tests move time with ticks and read the calls back with
// slot.
class MaudTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
        std::filesystem::create_directories(install_ + "/data/audio");
        bareMatch();
        players_ = new TestPlayers();
        for (uint32_t t = 0; t < 2; t++) {
            MatchTeam *team = MATCH_getTeam(t);
            team->side = t;
            team->onPitch = 11;
            team->goalkeeper = team->players[0];
            for (uint32_t n = 0; n < 11; n++)
                team->players[n]->position = n; // 0 the goalkeeper
        }
        SETTINGS_setMatchWeather(SETTINGS_get(), 0);
        AI_getState()->frameTicks = 1;
        // The cue state outlives a single test, so it is replaced by a fresh one here.
        MAUD_state() = MaudState{};
        CueParams defaults;
        MAUD_defaultParams(&defaults);
        MAUD_setParams(&defaults);
        // A fixed seed makes the random picks the same in each run.
        RAND_seed(7);
        MAUD_loadMatchAudio();
        // The recording hooks go in after the load and before the reset. The list is cleared last,
        // so calls made during set-up are not counted.
        MatchAudioHooks hooks = recordingHooks();
        MAUD_setHooks(&hooks);
        MAUD_reset();
        hookCalls().clear();
    }
    void TearDown() override
    {
        // The hooks are taken out before the cue blocks and players are released.
        MAUD_setHooks(nullptr);
        MAUD_freeMatchAudio();
        delete players_;
        selectFrontEnd();
        InstallTest::TearDown();
    }
    // Runs the cues' tick n times, the match clock one tick each.
    void ticks(int n)
    {
        for (int i = 0; i < n; i++) {
            // The clock moves before the cues run, so a call made in the first of these ticks is
            // recorded one above the starting count.
            AI_getState()->tickCount++;
            MAUD_tick();
        }
    }
    std::vector<HookCall> slot(int s) const
    {
        std::vector<HookCall> out;
        for (const HookCall &c : hookCalls())
            if (c.slot == s)
                out.push_back(c);
        return out;
    }
    MatchPlayer *player(uint32_t n) { return MATCH_getPlayer(n); }
    void setMode(int32_t mode) { SETTINGS_setGameMode(SETTINGS_get(), mode); }
    TestPlayers *players_ = nullptr;
};

// With the cues' listeners alone on the event bus.
class ListeningMaudTest : public MaudTest {
protected:
    void SetUp() override
    {
        MaudTest::SetUp();
        // Clears the bus before registering, so that no listener from the match set-up answers the
        // test's events.
        EVENT_reset();
        MAUD_registerListeners();
    }
    void TearDown() override
    {
        // The listeners leave the bus before the base releases the data they work on.
        EVENT_reset();
        MaudTest::TearDown();
    }
};
