// The determinism guard: a fixed run of gameplay geometry and random draws,
// hashed. Machines in a network game must agree bit for bit, so any change
// of a rounding, a draw or the order of draws changes this hash and fails
// here first. When a change is meant, the new hash is committed with it.
#include "game/sim/geometry.h"
#include "game/sim/rng.h"
#include "game/match/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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
    void add(const GamePoint &p)
    {
        add(p.x);
        add(p.y);
        add(p.z);
    }
};

// A signed draw scaled to a pitch-sized 16.16 coordinate.
int32_t coordinate()
{
    return ((int32_t)RNG_next() - 32768) * 96;
}

GamePoint point()
{
    GamePoint p;
    p.x = coordinate();
    p.y = (int32_t)RNG_next() * 4;
    p.z = coordinate();
    return p;
}

uint64_t run()
{
    Hash h;
    RNG_seed(37);
    for (int round = 0; round < 300; round++) {
        GamePoint a = point(), b = point(), c = point(), out = {}, out2 = {};
        GameDelta d;
        GameDeltaHeading dh;
        GameDelta3 d3;
        h.add(FX_octDistance(a.x - b.x, a.z - b.z));
        h.add(FX_octDistanceNearest(a.x - b.x, a.z - b.z));
        h.add(FX_deltaLength(&a, &b, &d));
        h.add(FX_deltaOctHeading(&a, &b, &dh));
        h.add(dh.distance);
        GamePoint ia = {a.x >> 16, a.y >> 16, a.z >> 16}, ib = {b.x >> 16, b.y >> 16, b.z >> 16};
        h.add(FX_deltaLength3(&ia, &ib, &d3));
        int32_t heading = RNG_range(-512, 511);
        FX_offsetPolar(&a, (int32_t)RNG_next() * 16, heading, &out);
        h.add(out);
        FX_offsetPolarBack(&a, (int32_t)RNG_next() * 16, heading, &out);
        h.add(out);
        out = {};
        if (FX_intersectLines(&a, b.x - a.x, b.z - a.z, &c, a.x - c.x + 77, b.z - c.z, &out))
            h.add(out);
        // One draw to a statement: the order of a call's arguments is the
        // compiler's choice, and every build must draw in one order.
        int32_t line[4];
        for (int32_t &word : line)
            word = (int32_t)RNG_next() - 32768;
        if (FX_intersectLinesInt(&ia, &ib, line[3], line[2], line[1], line[0], &out))
            h.add(out);
        h.add(FX_interpolate(0, 6 * 65536, a.x, b.x, RNG_range(0, 6) * 65536));
        int32_t r1 = 0, r2 = 0;
        h.add(FX_solveQuadratic((int32_t)RNG_next() - 32768, a.x >> 4, b.z >> 6, &r1, &r2));
        h.add(r1);
        h.add(r2);
        GamePoint centre = {a.x, 0, a.z};
        FX_tangentPoints(&centre, (int32_t)RNG_next() * 8, &b, &out, &out2);
        h.add(out);
        h.add(out2);
        GamePoint small = {a.x >> 6, a.y >> 6, b.z >> 6}, unit, cross;
        h.add(FX_length3(&small));
        h.add(FX_normalize(&small, &unit));
        h.add(unit);
        FX_cross(&unit, &small, &cross);
        h.add(cross);
        h.add(FX_dot(&unit, &small));
        const GamePoint up = {0, 65536, 0};
        int32_t t1 = 0, t2 = 0;
        GamePoint normal = {};
        GamePoint from = {small.x, 0, small.z - 30 * 65536}, along = {0, 0, 65536};
        h.add(FX_lineCylinder(&from, &along, &up, &up, 40 * 65536, &t1, &t2, &normal));
        h.add(t1);
        h.add(t2);
        h.add(normal);
        ArcStepper arc;
        GamePoint A = {ia.x >> 2, 0, ia.z >> 2}, B = {ib.x >> 2, 0, ib.z >> 2}, C = {A.x, 0, B.z};
        FX_arcInit(&A, &B, &C, &arc, RNG_range(2, 5));
        int32_t partial = 0;
        h.add(FX_arcLength(&arc, &A, &partial, &out));
        h.add(partial);
        while (FX_arcNext(&arc, &out))
            h.add(out);
    }
    SETTINGS_clearGlobals();
    SETTINGS_setDefaultsLanguage(0);
    SettingsRecord settings;
    std::memset(&settings, 0, sizeof settings);
    SETTINGS_setDefaults(&settings, 0);
    SETTINGS_setRefereeRandom(&settings, 1);
    for (int match = 0; match < 20; match++) {
        SETTINGS_apply(&settings);
        for (uint8_t byte : settings.bytes)
            h.add(byte);
    }
    h.add((int32_t)RNG_next());
    return h.value;
}

} // namespace

TEST(Determinism, GeometryAndDrawsKeepTheirBits)
{
    uint64_t first = run();
    EXPECT_EQ(run(), first); // no hidden state between runs
    EXPECT_EQ(first, 0xBB8DAABC92CEC674ull) << std::hex << "0x" << first;
}
