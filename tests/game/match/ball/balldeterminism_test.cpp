// The ball's bits: its tables (built from the tuning floats with the maths
// library), and a set of flights with spin, wild spin, bounces, the frame
// and the net, hashed. Every build and compiler must reach the same bits;
// when a change is meant, the new hash is committed with it.
#include "game/match/ball/kick.h"

#include "tests/game/match/ball/ball_fixture.h"

namespace {

struct Hash {
    uint64_t value = 0xCBF29CE484222325ull; // FNV-1a
    void add(int32_t v)
    {
        for (int i = 0; i < 4; i++) {
            value ^= (uint8_t)((uint32_t)v >> (8 * i));
            value *= 0x100000001B3ull;
        }
    }
};

uint64_t run()
{
    BALLTEST_setUp();
    Hash h;
    const KickFlightConstants *c = KICK_getFlightConstants();
    for (const int32_t *w = &c->one; w <= &c->invLnR; w++)
        h.add(*w);
    for (int32_t t = 0; t < KICK_TABLE_TICKS; t++) {
        h.add(KICK_getDistanceTable()[t]);
        h.add(KICK_getCurlTable()[t]);
    }
    for (int32_t k = 0; k < 512; k++) {
        h.add(KICK_lambertUpper(k));
        h.add(KICK_lambertLower(k));
    }
    for (int32_t i = 0; i < KICK_LIFTED_ROWS; i++) {
        const LiftedPassRow &r = KICK_getLiftedPassRows()[i];
        h.add(r.band);
        h.add(r.rollTick);
        h.add(r.distance);
    }
    MatchBall *b = MATCH_getBall();
    const struct {
        GamePoint from, to;
        int32_t kind, arg, spin, wild;
    } kicks[] = {
        {{0, 0, 1944}, {0, 60, 2544}, 0, 25, 0, 0},     // a shot into the net
        {{150, 0, 2244}, {206, 40, 2544}, 0, 20, 0, 0}, // off the post
        {{-400, 0, 0}, {600, 0, 900}, 1, 40, 1500, 0},  // a curled timed kick
        {{0, 0, 0}, {0, 0, 1600}, 2, 300, -900, 1},      // a spun lob with wild spin
        {{1500, 0, 1000}, {2400, 0, 1000}, 1, 60, 0, 0}, // onto the boards
    };
    for (const auto &k : kicks) {
        SETTINGS_setWildSpin(SETTINGS_get(), k.wild);
        BALL_setPosition(&k.from, 0, 0);
        if (k.kind == 0)
            KICK_shootAt(nullptr, &k.to, k.arg << 16, k.spin, 0);
        else if (k.kind == 1)
            KICK_launchTo(nullptr, &k.to, k.arg, k.spin, 0);
        else
            KICK_lobTo(nullptr, &k.to, k.spin, 0, k.arg, 0);
        for (int32_t tick = 0; tick < 200; tick++) {
            BALL_step();
            h.add(b->pos16.x);
            h.add(b->pos16.y);
            h.add(b->pos16.z);
            h.add((int32_t)b->slotFlags);
            h.add(b->rollAngle);
        }
        h.add((int32_t)b->flags);
        h.add(b->path.tickGoal);
    }
    h.add((int32_t)RNG_next());
    return h.value;
}

} // namespace

TEST(Determinism, BallFlightsKeepTheirBits)
{
    uint64_t first = run();
    EXPECT_EQ(run(), first); // no hidden state between runs
    EXPECT_EQ(first, 0x625E1841610C167Eull) << std::hex << "0x" << first;
}
