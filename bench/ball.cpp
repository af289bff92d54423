// The ball: a launch with its 180 predicted ticks (goal: under 10 us), one
// played tick with its prediction ahead (goal: under 200 ns) and the lob
// solver (goal: under 300 ns). Standard pitch, the shipped "aimain.ini".
#include "game/match/ball/ball.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/match/aituning.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/team.h"
#include "game/match/settings.h"
#include "tools/zantdata/aimain_command.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int32_t kOne = 65536;

// The match context once: the tuning file written by the data builder and
// read as the game reads it.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MEM_initdefault();
    FILESYS_init(0, 0, 0);
    char folder[] = "/tmp/zantballXXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    std::string error;
    if (!AIMAINW_writeinstall(folder, &error))
        std::abort();
    std::string file = std::string(folder) + "/aimain.ini";
    AI_clearTuning();
    AI_loadTuning(file.c_str());
    std::remove(file.c_str());
    rmdir(folder);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setMatchWeather(SETTINGS_get(), 0);
    PITCH_init(2);
    MATCH_clearRecords();
    AI_getState()->phase = 9;
    AI_getState()->frameTicks = 1;
    BALL_clear();
    BALL_reset();
    BALL_placeForKickoff();
}

// A lofted pass in midfield: flight, bounces, the roll.
void BM_launch180(benchmark::State &state)
{
    setUp();
    MatchBall *ball = MATCH_getBall();
    GamePoint start = {-300 << 16, 0, -800 << 16};
    for (auto _ : state) {
        ball->pos16 = start;
        BALL_launch(&ball->path, 6 * kOne, 5 * kOne, 14 * kOne, 2000, -1);
        benchmark::DoNotOptimize(ball->path.tickRolling);
    }
}
BENCHMARK(BM_launch180);

// The hardest flight to predict: a shot into the net, every tick near the
// frame from the goal line on.
void BM_launch180IntoTheNet(benchmark::State &state)
{
    setUp();
    MatchBall *ball = MATCH_getBall();
    GamePoint start = {0, 0, 1900 << 16};
    for (auto _ : state) {
        ball->pos16 = start;
        BALL_launch(&ball->path, 0, 4 * kOne + 0x8A00, 25 * kOne, 0, -1);
        benchmark::DoNotOptimize(ball->path.tickGoal);
    }
}
BENCHMARK(BM_launch180IntoTheNet);

// A dribble touch: a short ground pass that rolls for the whole prediction;
// the argument turns the rolling shortcut off (0) or on (1).
void BM_launch180Rolling(benchmark::State &state)
{
    setUp();
    BALL_setRollShortcut((int32_t)state.range(0));
    MatchBall *ball = MATCH_getBall();
    GamePoint start = {-300 << 16, 0, -800 << 16};
    for (auto _ : state) {
        ball->pos16 = start;
        BALL_launch(&ball->path, 3 * kOne, 0, kOne, 0, -1);
        benchmark::DoNotOptimize(ball->path.tickRest);
    }
    BALL_setRollShortcut(1);
}
BENCHMARK(BM_launch180Rolling)->Arg(0)->Arg(1);

void BM_stepOneTick(benchmark::State &state)
{
    setUp();
    MatchBall *ball = MATCH_getBall();
    int32_t played = 0;
    for (auto _ : state) {
        if (played == 0) {
            state.PauseTiming();
            GamePoint start = {-600 << 16, 0, 0};
            BALL_setPosition(&start, 0, 1);
            BALL_launch(&ball->path, 12 * kOne, 6 * kOne, 3 * kOne, 0, -1);
            played = 250;
            state.ResumeTiming();
        }
        BALL_step();
        played--;
        benchmark::DoNotOptimize(ball->pos);
    }
}
BENCHMARK(BM_stepOneTick);

void BM_solveApex(benchmark::State &state)
{
    setUp();
    GamePoint from = {0, 0, 0}, v;
    int32_t i = 0;
    for (auto _ : state) {
        GamePoint to = {(200 + (i & 511)) << 16, 0, (900 + (i & 255)) << 16};
        benchmark::DoNotOptimize(KICK_solveApex(&from, &to, 0, (150 + (i & 127)) << 16, i & 1, 26 * kOne,
                                                14 * kOne, &v));
        i++;
    }
}
BENCHMARK(BM_solveApex);

} // namespace
