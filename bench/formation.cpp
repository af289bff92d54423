// The team shape's speed: a full recomputation of the 22 targets (goal:
// under 5 us), the worst marking pass, with five threats whose defenders all
// rank alike (goal: under 20 us), and its assignment search alone on a
// table that fills the heap.
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/formshape.h"
#include "game/motion/animactor.h"
#include "tests/game/match/team/shape_setup.h"
#include "tests/game/match/test_side.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

AnimActor g_actors[MATCH_PLAYERS];

void place(MatchPlayer *p, int32_t x, int32_t z)
{
    p->actor->position[0] = x * 65536;
    p->actor->position[1] = 0;
    p->actor->position[2] = z * 65536;
}

// The tests' club (a 4-4-2) seated on a bare match (no load) at both ends.
bool setUp()
{
    static bool ok = [] {
        if (!shapeOnBareMatch(g_actors))
            return false;
        installTestSide(0, testClub(7));
        installTestSide(1, testClub(8));
        STATS_reset();
        for (uint32_t t = 0; t < 2; t++) {
            MatchTeam *team = MATCH_getTeam(t);
            team->side = t;
            TEAM_init(team, 11);
        }
        FORM_orientTeams();
        AI_getState()->phase = PHASE_IN_PLAY;
        return true;
    }();
    return ok;
}

void BM_FullRecomputation(benchmark::State &state)
{
    if (!setUp()) {
        state.SkipWithError("no team shape could be set up");
        return;
    }
    GamePoint ball{700, 0, 900};
    BALL_setPosition(&ball, 0, 0);
    for (auto _ : state) {
        FORM_update(PHASE_IN_PLAY, 1);
        benchmark::DoNotOptimize(FORM_getState()->teams[1].targets[10]);
    }
}
BENCHMARK(BM_FullRecomputation);

// Five attackers in front of goal, all ten defenders on one spot behind
// them: every threat ranks the defenders alike, so the search fills its
// heap and runs it empty without an answer, its longest way.
void BM_WorstMarkingPass(benchmark::State &state)
{
    if (!setUp()) {
        state.SkipWithError("no team shape could be set up");
        return;
    }
    MatchTeam *home = MATCH_getTeam(0), *away = MATCH_getTeam(1);
    home->sheet[SHEET_SETS + SET_MARKING] = 0; // threats by the goal they near
    place(home->players[0], 0, -2750);
    for (uint32_t i = 1; i < 11; i++)
        place(home->players[i], 0, -2250);
    for (uint32_t i = 0; i < 11; i++)
        place(away->players[i], -1900, 2700);
    for (uint32_t i = 5; i < 10; i++)
        place(away->players[i], -400 + 200 * (int32_t)(i - 5), -1900);
    place(away->players[10], 1800, 2600);
    GamePoint ball{1800, 0, 2600};
    BALL_setPosition(&ball, 0, 0);
    BALL_take(away->players[10], 1);
    FORM_update(PHASE_IN_PLAY, 1);
    FormShapeState *shape = FORM_getState();
    int32_t marked = 0;
    for (auto _ : state) {
        shape->lastMarkedTeam = -1;
        FORM_markPass(0, PHASE_IN_PLAY);
        marked = 0;
        for (const MatchPlayer *m : shape->marked)
            marked += m != nullptr;
    }
    state.counters["marked"] = marked;
    BALL_release(away->players[10]);
}
BENCHMARK(BM_WorstMarkingPass);

void BM_AssignmentSearchFullHeap(benchmark::State &state)
{
    int32_t values[FORM_MAX_THREATS][11] = {};
    for (int32_t a = 0; a < FORM_MAX_THREATS; a++) {
        values[a][0] = values[a][1] = values[a][2] = 100;
        values[a][4 + a] = 10;
    }
    uint8_t chosen[FORM_MAX_THREATS];
    int32_t filled = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FORM_bestAssignment(5, 10, values, chosen, &filled));
    state.counters["filled"] = filled;
}
BENCHMARK(BM_AssignmentSearchFullHeap);

} // namespace
