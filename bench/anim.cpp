// One animation tick of a match: the motion clock steps and the 25 people on
// the pitch update (steering or root motion, chain advance, locomotion
// choice, head look). The actors run to targets spread over a pitch and now
// and then play an action, over clips with a root, the pelvis and twenty
// delta-coded rotations.
#include "game/motion/anim.h"

#include "engine/mem/heap.h"
#include "game/motion/animate.h"
#include "game/motion/animplan.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"
#include "tools/zantdata/anims_command.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/motion_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One in 16.16 fixed point: the speeds, the acceleration and the time step below are multiples or
// fractions of it.
constexpr int32_t kOne = 65536;
constexpr int32_t kActors = 25;

// A clip of n keys moving speed units a tick, every rotation swinging.
std::vector<uint8_t> clip(int32_t keys, double speed, int32_t eventA, int32_t eventB)
{
    MotionClipWords c;
    c.posMask = 1;
    // Twenty set bits, one for each rotation the bone loop writes. The key size comes from these
    // masks, so mask and loop must change together: the last bone writes up to word 13 + 19 * 4 +
    // 3 = 92.
    c.rotMask = 0xFFFFF;
    c.eventA = eventA;
    c.eventB = eventB;
    int32_t size = MOTW_keySize(c.posMask, c.rotMask);
    for (int32_t k = 0; k < keys; k++) {
        std::vector<int16_t> w(size + 1, 0);
        // Ramps from 0 to just short of 1024 over the clip: with 16 keys the step is 64 and the
        // last key holds 960.
        w[3] = (int16_t)(k * 1024 / keys);
        // Grows linearly with the key, so the root advances evenly. The fastest clip, speed 6 with
        // 11 keys, ends at 6 * 64 * 10 = 3840, well inside 16 bits.
        w[6] = (int16_t)(speed * 64 * k);
        w[8] = 32 * 40;
        w[11] = 32 * 38;
        for (int32_t bone = 0; bone < 20; bone++) {
            int16_t *q = &w[13 + bone * 4];
            // The odd multiplier 7 visits all 16 steps before repeating, so neighbouring keys
            // differ, and bone * 3 shifts the phase per bone. Key 1 of bone 2 gives 13 * 64 = 832.
            q[0] = (int16_t)(((k * 7 + bone * 3) % 16) * 64);
            q[1] = (int16_t)(((k * 5 + bone) % 16) * 32);
            q[3] = 16000;
        }
        c.keys.push_back(w);
    }
    std::vector<uint8_t> out;
    std::string error;
    MOTW_encode(c, &out, &error);
    return out;
}

struct Data {
    std::vector<uint8_t> table, archive;
};

Data build()
{
    Data d;
    std::vector<BigMember> clips = {{"AAAAAA", clip(1, 0, -1, -1)}, {"STAND", clip(21, 0, -1, -1)},
                                    {"WALK", clip(17, 2, -1, -1)},  {"RUN", clip(11, 6, -1, -1)},
                                    {"BACK", clip(15, 2, -1, -1)},  {"KICK", clip(16, 0.5, 8, 20)}};
    std::string text;
    // One text row per id, and the first matching test wins: id 1 stays "loco,always" though it
    // also passes the id <= 5 test. Id 17 walks, 12 runs, 36 is a mirrored BACK, and 100, past the
    // ranges, keeps KICK without flags, which is the action the benchmark plays.
    for (int32_t id = 0; id < 525; id++) {
        const char *motion = "KICK";
        const char *flags = "-";
        if (id <= 1 || id == 58 || id == 385)
            motion = "STAND", flags = id <= 1 ? "loco,always" : "loco";
        else if (id <= 5)
            motion = "STAND", flags = "loco";
        else if (id <= 8 || (id >= 16 && id <= 18))
            motion = "WALK", flags = "loco";
        else if (id <= 28)
            motion = "RUN", flags = "loco";
        else if (id <= 56)
            motion = "BACK", flags = (id >= 35 && id % 2 == 0) ? "loco,mirror" : "loco";
        text += std::to_string(id) + " " + motion + " 1 1 0 8 6 " + flags + "\n";
    }
    std::string error;
    ANIMSW_build(text, nullptr, &d.table, &error);
    BIGW_write(2, clips, &d.archive, &error);
    return d;
}

void BM_AnimTick25(benchmark::State &state)
{
    MEM_init(32 << 20);
    // Stays in scope until after the shutdown calls, so the pointers handed to the set-up remain
    // valid throughout the run.
    Data data = build();
    if (ANIM_setupMatch(data.archive.data(), data.archive.size(), nullptr, 0, data.table.data(), data.table.size(),
                        0) != ANIMATE_OK) {
        state.SkipWithError("animation set-up refused");
        return;
    }
    ANIM_initTables();
    // Reseeded on every call of the benchmark, so each run draws the same sequence of targets.
    RNG_seed(7);
    AnimActor *actors[kActors];
    for (int32_t i = 0; i < kActors; i++) {
        actors[i] = ANIM_allocActor(0);
        // A 5 by 5 grid centred on the origin: actor 0 stands at (-1200, -1600), actor 24 at
        // (1200, 1600).
        const int32_t at[3] = {(i % 5) * 600 - 1200, 0, (i / 5) * 800 - 1600};
        ANIM_resetActor(actors[i], 1, at);
        ANIM_setRunSpeed(actors[i], 6 * kOne);
        ANIM_setSprintSpeed(actors[i], 9 * kOne);
        ANIM_setAcceleration(actors[i], kOne / 2);
        ANIM_setSpeed(actors[i], 6 * kOne, 1);
    }
    int64_t tick = 0;
    for (auto _ : state) {
        ANIM_setTimeStep(kOne);
        for (int32_t i = 0; i < kActors; i++) {
            AnimActor *a = actors[i];
            // An actor still acting or still on its way gets no new order and goes straight to its
            // update.
            if (!ANIM_isActing(a) && ANIM_getTargetDistance(a) == 0) {
                // Adding i staggers the choice, so at most 9 of the 25 start the action in one
                // tick while the others pick a target.
                if ((tick + i) % 3 == 0) {
                    ANIM_playKeepHeading(a, 100, nullptr, 0, 0);
                } else {
                    // Braces evaluate left to right, so x is always drawn before z. A draw of 0
                    // gives -1500, and the cast keeps the subtraction signed.
                    const int32_t to[3] = {(int32_t)(RNG_next() % 3000) - 1500, 0,
                                           (int32_t)(RNG_next() % 4000) - 2000};
                    ANIM_setTarget(a, to);
                }
            }
            ANIM_update(a, 1);
        }
        tick++;
    }
    // The reported time covers all the actors; divide by this for the cost of one.
    state.counters["actors"] = kActors;
    // Actors go first, then the animation system, and the heap last.
    for (AnimActor *a : actors)
        ANIM_freeActor(a);
    Animate_shutdown();
    MEM_shutdown();
}
BENCHMARK(BM_AnimTick25)->Unit(benchmark::kMicrosecond);

} // namespace
