// Kicks: the closed-form flight formulas (apex time and height, height at a
// time, the times a height is passed, speeds for a time, rolling), the two
// tables built by simulating the integrator (distance and curl per tick), the
// lifted-pass calibration, the solvers that find a launch for a wanted flight
// and the kick operations players, keepers, set pieces and scenes call.
// All 16.16; t in ticks; fine headings 65536 to the turn.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

constexpr int32_t KICK_TABLE_TICKS = 320;
constexpr int32_t KICK_LIFTED_ROWS = 8;

// Each the float expression times 65536, truncated; a = the vertical air
// resistance, g = the gravity (negative), r = the rolling factor, q = 1 - a,
// E = q^(1/a).
struct KickFlightConstants {
    int32_t one;          // 1.0
    int32_t lnq1024;      // 1024 ln q
    int32_t vInf;         // g / a
    int32_t invA;         // 1 / a
    int32_t gOverA2;      // g / a^2
    int32_t aOverG32k;    // 32768 a / g
    int32_t aOverG64;     // 64 a / g
    int32_t aOverG;       // a / g
    int32_t invLnQ;       // 1 / ln q
    int32_t a4096;        // 4096 a
    int32_t a256;         // 256 a
    int32_t g256;         // 256 g
    int32_t wScaleA;      // 16384 E ln q / a
    int32_t wScaleG;      // -16384 E ln q / g
    int32_t invG;         // 1 / g
    int32_t g64;          // 64 / g
    int32_t aLnQOverG;    // -32768 a ln q / g
    int32_t lnR512;       // 512 ln r
    int32_t invOneMinusR; // 1 / (1 - r)
    int32_t oneMinusR4;   // 4 (1 - r)
    int32_t invLnR;       // 1 / ln r
};

struct LiftedPassRow {
    int32_t verticalSpeed; // 16.16
    int32_t band;          // whole units: the longest pass this row serves
    int32_t rollTick;      // tick from the launch at which the pass arrives
    int32_t distance;      // 16.16 covered by then at a horizontal launch speed of 1.0
};

// The three "aimain.ini" values the kick Parts keep for other Parts.
struct KickTuning {
    int32_t lobPeakRatio, crossPeakRatio, rainbowDistance;
};

void KICK_initFlightConstants(float a, float g, float r);
const KickFlightConstants *KICK_getFlightConstants();
// The distance and curl tables, the goal frame and the lifted-pass rows; the
// lifted passes are test launches of the ball.
void KICK_calibrate();
const uint16_t *KICK_getDistanceTable(); // 320 entries
const uint16_t *KICK_getCurlTable();     // 320 entries
const LiftedPassRow *KICK_getLiftedPassRows();
const KickTuning *KICK_getTuning();

// exp(d 32^p / 65536) x 65536 rounded, d 0..31 (d 0 is 1.0).
int64_t KICK_expEntry(int32_t p, int32_t d);
// 65536 (W0(x_k) + 1) and 65536 (W-1(x_k) + c_k), x_k = -(k + 513) / (1024 e).
uint16_t KICK_lambertUpper(int32_t k);
uint16_t KICK_lambertLower(int32_t k);

// exp(u), saturating where the 16.16 word ends (0 below -10.3985).
int32_t KICK_fixExp(int32_t u);
int32_t KICK_fixLn(int32_t x);
// The logarithm keeps its last answers unless turned off (tests compare).
void KICK_setLnMemo(int32_t on);
// W-1(z), 0 outside the tables.
int32_t KICK_lambertLowerOf(int32_t z);
// W0(z) and W-1(z) with a clamped index; 0 when z > 0 or z < -1/e (no
// solution), else 1.
int32_t KICK_lambertBoth(int32_t z, int32_t *w0, int32_t *w1);

int32_t KICK_ticksToApex(int32_t vy);
int32_t KICK_speedForApexTime(int32_t t);
int32_t KICK_apexHeight(int32_t h, int32_t t);
int32_t KICK_verticalSpeedFor(int32_t h0, int32_t h1, int32_t t);
// The late and early times at which a flight from h0 with vy passes h1; 0
// when it never does.
int32_t KICK_timesAtHeight(int32_t h0, int32_t h1, int32_t vy, int32_t *tLate, int32_t *tEarly);
// The apex time of the flight from h0 whose apex is h1; -1 when none.
int32_t KICK_apexTimeForHeight(int32_t h0, int32_t h1);
int32_t KICK_rollTicks(int32_t d, int32_t v);
int32_t KICK_rollSpeed(int32_t d, int32_t n);
// The height after t ticks of a flight from h0 with vy.
int32_t KICK_heightAfter(int32_t h0, int32_t vy, int32_t t);

// Solver flags: a limit changed the solution.
enum : int32_t { KICK_LIMITED = 1, KICK_SPEED_MISSED = 2 };

int32_t KICK_ticksForSpeed(int32_t distance, int32_t speed);
int32_t KICK_solveTimed(const GamePoint *from, const GamePoint *to, int32_t spin, int32_t t, GamePoint *velocity);
int32_t KICK_solveSpeed(const GamePoint *from, const GamePoint *to, int32_t spin, int32_t speed, int32_t vyMax,
                        GamePoint *velocity);
int32_t KICK_solveApex(const GamePoint *from, const GamePoint *to, int32_t spin, int32_t h, int32_t early,
                       int32_t vMax, int32_t vyMax, GamePoint *velocity);
int32_t KICK_solveRoll(const GamePoint *from, const GamePoint *to, int32_t n, int32_t vMax, GamePoint *velocity);
// The forward problem for aiming: where a launch lands and how high it goes.
void KICK_solveLaunch(int32_t heading, int32_t speed, int32_t vy, int32_t spin, GameDeltaHeading *landing,
                      int32_t *apex, GamePoint *velocity);

// Kick intents (MatchBall kickIntent).
enum : uint32_t {
    KICK_INTENT_PASS = 2,
    KICK_INTENT_DRIVEN = 3,
    KICK_INTENT_FIRST_TIME = 4,
    KICK_INTENT_PASS_ALT = 14,
};

// Kick operations; the player may be null for a kick nobody made. Points in
// whole units unless said.
void KICK_passGround(MatchPlayer *player, const GamePoint *target, int32_t ticks, uint32_t intent);
void KICK_launchTo(MatchPlayer *player, const GamePoint *target, int32_t ticks, int32_t spin, uint32_t intent);
void KICK_lobTo(MatchPlayer *player, const GamePoint *target, int32_t spin, int32_t early, int32_t h,
                uint32_t intent);
void KICK_shootAt(MatchPlayer *player, const GamePoint *target, int32_t speed, int32_t spin, uint32_t intent);
void KICK_kickToward(MatchPlayer *player, const GameDelta *offset, int32_t h, int32_t y, int32_t spin,
                     uint32_t intent);
void KICK_passTo(MatchPlayer *player, const GameDelta *offset);
void KICK_launchVector(MatchPlayer *player, const GamePoint *velocity, int32_t spin, uint32_t marker,
                       uint32_t intent);
void KICK_deflect(MatchPlayer *player, const GamePoint *normal, int32_t restitution, uint32_t marker);
void KICK_stopBall();

// Launch limits for a first-time kick from the incoming ball.
void KICK_volleyLimits(MatchPlayer *player, int32_t *vMax, int32_t *vyMax);
// Extra speed (whole units) for a driven shot on the run.
int32_t KICK_powerBonus(MatchPlayer *player, const GameDelta *offset);
