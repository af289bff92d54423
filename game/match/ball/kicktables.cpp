// The tables the kick solvers read, built at every match set-up by running
// the flight integrator itself: distance covered and curl per unit of spin
// after each tick, and the lifted passes measured by test launches.
#include "game/match/ball/kick.h"

#include "game/match/aituning.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/goal.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kSpin = 1000; // raw 16.16: the test spin of both tables
constexpr int32_t kSpinCurl = 10000;
constexpr int32_t kSpinDecay = 63963;
constexpr int32_t kRollLead = 8; // a lifted pass arrives 8 ticks into its roll

struct KickTables {
    uint16_t distance[KICK_TABLE_TICKS];
    uint16_t curl[KICK_TABLE_TICKS];
    LiftedPassRow lifted[KICK_LIFTED_ROWS];
    KickTuning tuning;
};

KickTables g_tables = {
    {},
    {},
    {{81920, 0, 0, 0}, {88473, 0, 0, 0}, {91750, 0, 0, 0}, {95027, 0, 0, 0},
     {111411, 0, 0, 0}, {117964, 0, 0, 0}, {124518, 0, 0, 0}, {134348, 0, 0, 0}},
    {},
};

uint16_t clampEntry(int32_t v)
{
    return (uint16_t)(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

// The horizontal integrator with spin, from (0, 0) at velocity (vx, vz).
struct Flight {
    int32_t x = 0, z = 0, vx, vz, spin;

    void tick(int32_t drag)
    {
        x += vx;
        z += vz;
        vx -= FX_mul(vx, drag);
        vz -= FX_mul(vz, drag);
        if (spin != 0) {
            vx += FX_mul(FX_mul(spin, vz), kSpinCurl);
            vz -= FX_mul(FX_mul(spin, vx), kSpinCurl);
            spin = FX_mul(spin, kSpinDecay);
        }
    }
};

// 1 / distance after t ticks at speed 1.0. The distance is kept to the
// fraction: a whole-unit distance (only 1..83 units at this speed) would put
// the short flights' entries up to half off.
void buildDistanceTable(int32_t drag)
{
    Flight f{0, 0, kOne, 0, kSpin};
    g_tables.distance[0] = 0;
    for (int32_t t = 1; t < KICK_TABLE_TICKS; t++) {
        f.tick(drag);
        int32_t d = FIX_hypot(f.x, f.z);
        int32_t entry = FIX_div(kOne, d);
        g_tables.distance[t] = (uint16_t)(entry >= kOne ? 65535 : entry);
    }
}

void buildCurlTable(int32_t drag)
{
    Flight f{0, 0, 0, 4 * kOne, -kSpin};
    g_tables.curl[0] = 0;
    for (int32_t t = 1; t < KICK_TABLE_TICKS; t++) {
        f.tick(drag);
        g_tables.curl[t] = clampEntry(FIX_div(FIX_atan2fine(f.x, f.z), -kSpin));
    }
}

void calibrateLiftedPasses()
{
    MatchBall *ball = MATCH_getBall();
    BallPath *path = &ball->path;
    int32_t ratio = 0;
    for (LiftedPassRow &row : g_tables.lifted) {
        const GamePoint origin = {0, 0, 0};
        BALL_setPosition(&origin, 0, 0);
        BALL_launch(path, kOne, row.verticalSpeed, 0, 0, BALL_PATH_SLOTS);
        int32_t t = path->tickRolling + kRollLead;
        row.rollTick = t;
        row.distance = row.band = 0;
        if (path->tickRolling < 0 || t + 1 >= path->tickCount)
            continue;
        int32_t x = path->slots[t % BALL_PATH_SLOTS].x;
        int32_t next = path->slots[(t + 1) % BALL_PATH_SLOTS].x;
        row.distance = x;
        if (next != x)
            ratio = FIX_div(x, next - x);
        row.band = FX_mul(ratio, 5);
    }
}

} // namespace

void KICK_calibrate()
{
    const MatchBall *ball = MATCH_getBall();
    buildDistanceTable(ball->airDragXZ);
    buildCurlTable(ball->airDragXZ);
    GOAL_initFrame();
    calibrateLiftedPasses();
    const AiTuning *tuning = AI_getTuning();
    g_tables.tuning = {tuning->lobPeakRatio, tuning->crossPeakRatio, tuning->rainbowDistance};
}

const uint16_t *KICK_getDistanceTable()
{
    return g_tables.distance;
}

const uint16_t *KICK_getCurlTable()
{
    return g_tables.curl;
}

const LiftedPassRow *KICK_getLiftedPassRows()
{
    return g_tables.lifted;
}

const KickTuning *KICK_getTuning()
{
    return &g_tables.tuning;
}

int32_t KICK_ticksForSpeed(int32_t distance, int32_t speed)
{
    const uint16_t *table = g_tables.distance;
    int32_t ratio = FIX_div(speed, distance);
    if (ratio > table[1])
        return 1;
    if (ratio < table[KICK_TABLE_TICKS - 1])
        return KICK_TABLE_TICKS - 1;
    int32_t low = 1, high = KICK_TABLE_TICKS - 1, best = 1, bestGap = INT32_MAX;
    while (low <= high) {
        int32_t mid = (low + high) / 2;
        int32_t gap = std::abs(table[mid] - ratio);
        if (gap < bestGap) {
            best = mid;
            bestGap = gap;
        }
        if (table[mid] == ratio)
            break;
        if (table[mid] > ratio)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return best;
}
