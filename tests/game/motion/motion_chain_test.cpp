// Playback chains: cross-fades shortened near a clip's end, events reported
// in order, loops that carry root motion on without a jump, slow rates, and
// the packed replay form.
#include "game/motion/motion_chain.h"

#include "engine/math/fix.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_pack.h"
#include "tests/support/abortcapture.h"
#include "tests/game/motion/motion_fixture.h"

#include <cstdlib>
#include <cstring>

namespace {

// A clip of n keys walking forward 1.0 per key (root z), events as given.
MotionClipWords walkClip(int32_t keys, int32_t eventA = -1, int32_t eventB = -1)
{
    MotionClipWords clip = makeClip(keys, 1, 1, [](int32_t n, int32_t k) {
        if (k == 6)
            return n * 32;
        if (k == 5)
            return 56 * 32;
        return k == 16 ? 16384 : 0;
    });
    clip.eventA = eventA;
    clip.eventB = eventB;
    return clip;
}

std::vector<uint32_t> gCalls; // state flags at each callback

MotionState *record(MotionState *state)
{
    gCalls.push_back(state->flags);
    return state;
}

class ChainTest : public MotionTest {
protected:
    void SetUp() override
    {
        MotionTest::SetUp();
        gCalls.clear();
        ASSERT_EQ(install({{"WALK", encodeClip(walkClip(11, 4, 4))},
                           {"LOOP", encodeClip(walkClip(9))},
                           {"STAND", encodeClip(walkClip(5))}}),
                  3);
    }

    MotionRequest request(const char *name, uint32_t flags = 0, MotionCallback callback = nullptr)
    {
        MotionRequest r{};
        r.entry = entry(name);
        r.flags = flags;
        r.callback = callback;
        return r;
    }

    void tick(MotionState **chain, int32_t n = 1)
    {
        for (int32_t i = 0; i < n; i++) {
            MOTION_advanceClock(256);
            MOTION_advanceChain(chain);
        }
    }

    MotionState *chain = nullptr;
};

TEST_F(ChainTest, CrossFadeIsShortenedToTheTimeLeftOrStartsAtOnce)
{
    MotionRequest walk = request("WALK"); // 10 frames: 5120 units
    MotionRequest stand = request("STAND");
    walk.startTime = 5120 - 700;
    MOTION_startNow(&chain, &walk);
    MOTION_startBlend(&chain, &stand, 1600);
    ASSERT_NE(chain->older, nullptr);
    EXPECT_EQ(chain->weightRate, 32768); // a fade of 700 units: two whole 256-unit frames
    EXPECT_TRUE(chain->flags & MOTION_HASOLDER);
    EXPECT_TRUE(chain->older->flags & MOTION_SUPERSEDED);

    MOTION_startNow(&chain, &walk);
    chain->time = 5120 - 300;
    MOTION_startBlend(&chain, &stand, 1600); // shortened below two frames: at once
    EXPECT_EQ(chain->older, nullptr);
    EXPECT_EQ(chain->entry, entry("STAND"));
    EXPECT_EQ(chain->weight, MOTION_ONE);
}

TEST_F(ChainTest, FullFadeReleasesTheOlderState)
{
    MotionRequest loop = request("LOOP", MOTION_LOOP), stand = request("STAND");
    MOTION_startNow(&chain, &loop);
    MOTION_startBlend(&chain, &stand, 1024);
    EXPECT_EQ(MOTION_getFreeCount(), 67);
    tick(&chain, 4);
    EXPECT_EQ(chain->older, nullptr);
    EXPECT_EQ(chain->weight, MOTION_ONE);
    EXPECT_EQ(MOTION_getFreeCount(), 68);
}

TEST_F(ChainTest, EventsAAndBInOneAdvanceBothFireInOrder)
{
    MotionRequest walk = request("WALK", 0, record); // A and B at frame 4: time 1024
    MOTION_startNow(&chain, &walk);
    ASSERT_EQ(gCalls.size(), 1u); // the start call
    gCalls.clear();
    MOTION_advanceClock(1200);
    MOTION_advanceChain(&chain);
    ASSERT_GE(gCalls.size(), 2u);
    EXPECT_TRUE(gCalls[0] & MOTION_EVENTA);
    EXPECT_FALSE(gCalls[0] & MOTION_EVENTB);
    EXPECT_TRUE(gCalls[1] & MOTION_EVENTB);
    EXPECT_EQ(chain->time, 1200);
}

TEST_F(ChainTest, AStartPastEventBReportsBothEvents)
{
    MotionRequest walk = request("WALK", 0, record);
    walk.startTime = 2000;
    MOTION_startNow(&chain, &walk);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_TRUE(gCalls[0] & MOTION_EVENTA);
    EXPECT_TRUE(gCalls[0] & MOTION_EVENTB);
    EXPECT_FALSE(gCalls[0] & MOTION_INWINDOW);
}

TEST_F(ChainTest, ALoopCarriesRootMotionOnWithoutAJump)
{
    MotionRequest loop = request("LOOP", MOTION_LOOP); // 8 frames, 1.0 forward a frame
    MOTION_startNow(&chain, &loop);
    int32_t last[3];
    MOTION_getRootPosition(chain, last);
    bool looped = false;
    for (int32_t i = 0; i < 40; i++) {
        tick(&chain);
        int32_t now[3];
        MOTION_getRootPosition(chain, now);
        int32_t step = now[2] - last[2];
        EXPECT_GE(step, 0) << i;
        EXPECT_LE(step, MOTION_ONE / 2 + 2) << i; // half a frame per tick at most
        looped |= (chain->flags & MOTION_LOOPED) != 0;
        std::memcpy(last, now, sizeof last);
    }
    EXPECT_TRUE(looped);
    EXPECT_GT(last[2], 15 * MOTION_ONE);
    EXPECT_LT(chain->time, chain->length);
}

TEST_F(ChainTest, ANonLoopingMotionEndsAndLeavesTheChain)
{
    MotionRequest stand = request("STAND"); // 4 frames
    MOTION_startNow(&chain, &stand);
    tick(&chain, 8);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(MOTION_getFreeCount(), 69);
}

TEST_F(ChainTest, AnAdvanceBelowOneUnitWaitsAndThenCatchesUp)
{
    MotionRequest walk = request("WALK");
    MOTION_startNow(&chain, &walk);
    MOTION_setRate(chain, 3276); // 0.05
    MOTION_advanceClock(8);
    MOTION_advanceChain(&chain);
    EXPECT_EQ(chain->time, 0);
    MOTION_advanceClock(100);
    MOTION_advanceChain(&chain);
    EXPECT_EQ(chain->time, 5); // 108 x 0.05, rounded
    MOTION_setRate(chain, MOTION_ONE);
    MOTION_advanceClock(5000);
    MOTION_advanceChain(&chain);
    EXPECT_EQ(chain->time, 5 + 3072);
}

// The turn of root motion onto the pitch is kept with the heading; a heading
// set again, or set back, must leave the pair of that heading.
TEST_F(ChainTest, TheRootTurnFollowsEveryHeading)
{
    MotionRequest r = request("LOOP", MOTION_LOOP);
    r.heading = 100;
    MOTION_startNow(&chain, &r);
    ASSERT_NE(chain, nullptr);
    for (int32_t heading : {100, 100, 0, 0, -512, 511, 100, -1}) {
        MOTION_setHeading(chain, heading);
        int32_t sine = 0, cosine = 0;
        FIX_sincos(-heading, &sine, &cosine);
        EXPECT_EQ(chain->heading, heading);
        EXPECT_EQ(chain->sinH, sine) << heading;
        EXPECT_EQ(chain->cosH, cosine) << heading;
        EXPECT_EQ(chain->cacheFlags & ~MOTION_CACHE_KEYS, 0u) << "positions are worked out again";
    }
}

TEST_F(ChainTest, EmptyChainPacksToZerosAndRebuildsOnlyByRenormalising)
{
    uint32_t words[MOTION_PACKWORDS];
    MOTION_packState(words, nullptr);
    for (uint32_t w : words)
        EXPECT_EQ(w, 0u);
    PoseBuffer pose{};
    for (auto &bone : pose.bone)
        bone[7] = MOTION_ONE + MOTION_ONE / 10;
    MOTION_poseFromPacked(words, &pose, 0);
    EXPECT_NEAR(pose.bone[5][7], MOTION_ONE, 64);
}

TEST_F(ChainTest, PackedChainRebuildsTheSamePose)
{
    MotionRequest loop = request("LOOP", MOTION_LOOP), walk = request("WALK");
    walk.heading = 100;
    MOTION_startNow(&chain, &loop);
    tick(&chain, 3);
    MOTION_startBlend(&chain, &walk, 2048);
    tick(&chain, 2);
    uint32_t words[MOTION_PACKWORDS];
    MOTION_packState(words, chain);
    EXPECT_EQ(words[6] & 15, 2u);
    PoseBuffer live = *MOTION_getReferencePose(), rebuilt = live;
    MOTION_evalPose(chain, &live);
    MOTION_poseFromPacked(words, &rebuilt, 5);
    for (int32_t k = 0; k < 8; k++)
        EXPECT_NEAR(rebuilt.bone[0][k], live.bone[0][k], 1200) << k;
}

} // namespace

namespace {

TEST_F(ChainTest, StartingAnEmptyChainWithNoFreeStateIsMisuse)
{
    while (MOTION_takeState()) {
    }
    capturedaborts().clear();
    DbgAbortHandler previous = DBG_setabort(captureabort);
    MotionRequest walk = request("WALK");
    MOTION_startNow(&chain, &walk);
    DBG_setabort(previous);
    EXPECT_EQ(chain, nullptr);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_NE(capturedaborts()[0].find("MOTION_startNow"), std::string::npos);
}

TEST_F(ChainTest, KeyFlagQueriesAndThePackedDescription)
{
    MotionRequest loop = request("LOOP", MOTION_LOOP | MOTION_MIRRORED);
    MOTION_startNow(&chain, &loop);
    tick(&chain, 3);
    uint32_t words[MOTION_PACKWORDS];
    MOTION_packState(words, chain);
    MotionPackedInfo info[3];
    ASSERT_EQ(MOTION_describePacked(words, info), 1);
    EXPECT_EQ(info[0].percent, 100);
    EXPECT_EQ(info[0].time, (768 >> 6) / 2);
    EXPECT_EQ(std::string((const char *)info[0].entry.bytes), "LOOP");
    EXPECT_EQ(words[1] & 1, 1u);
    EXPECT_EQ(MOTION_findKeyWithFlags(entry("LOOP"), 0xFFFF, 0), 0);
}

TEST_F(ChainTest, ScalingTheSkeletonScalesTheRootHeightAndTheBoneLengths)
{
    PoseBuffer pose{};
    pose.bone[0][1] = 56 * MOTION_ONE;
    MOTION_scaleSkeleton(&pose, MOTION_ONE);
    EXPECT_EQ(pose.bone[0][1], (int32_t)((56LL * MOTION_ONE * 67502 + 0x8000) >> 16)); // 1.03 at 1.0 and below
    pose.bone[0][1] = 56 * MOTION_ONE;
    MOTION_scaleSkeleton(&pose, 2 * MOTION_ONE);
    EXPECT_EQ(pose.bone[0][1], 112 * MOTION_ONE);
    EXPECT_EQ(pose.bone[5][0], 2 * MOTION_getReferencePose()->bone[5][0]);
}


// A clip whose root wanders on all three axes and whose heading turns, so
// that a root sampled at the wrong key, fraction or mirroring shows.
MotionClipWords wanderClip(int32_t keys, int32_t seed)
{
    return makeClip(keys, 1, 1, [seed](int32_t n, int32_t k) {
        switch (k) {
        case 2:
            return n * 13 * seed;
        case 4:
            return (n * n * 37 * seed) % 400 - 200;
        case 5:
            return 1500 + n * 9 * seed;
        case 6:
            return n * 40 + seed;
        case 7:
            return n * 5 - 30;
        case 8:
            return 1800 - n * seed;
        case 9:
            return n * 33;
        case 16:
            return 16384;
        default:
            return 0;
        }
    });
}

// Random sequences of steps over three clips whose roots wander, the first
// of which can be bound again to other data.
class RandomChainTest : public MotionTest {
protected:
    void begin(uint32_t seed, int32_t keysB)
    {
        MOTION_resetPool();
        MOTION_setClock(0);
        runA = encodeClip(wanderClip(9, 3));
        runB = encodeClip(wanderClip(keysB, 7));
        EXPECT_EQ(install({{"RUN", runA}, {"TURN", encodeClip(wanderClip(7, 5))},
                           {"WALK", encodeClip(wanderClip(13, 2))}}),
                  3);
        x = seed;
        boundB = false;
        chain = nullptr;
        first = MotionRequest{};
        first.entry = entry("RUN");
        first.flags = MOTION_LOOP;
        MOTION_startNow(&chain, &first);
    }

    uint32_t next(uint32_t n)
    {
        x = x * 1664525u + 1013904223u;
        return (x >> 8) % n;
    }

    const MotionDirEntry *anyClip()
    {
        const char *names[] = {"RUN", "TURN", "WALK"};
        return entry(names[next(3)]);
    }

    void restartIfEnded()
    {
        if (!chain) // a clip played once has ended
            MOTION_startNow(&chain, &first);
    }

    // The clock moves 1 to ticks ticks, at a rate picked from half speed up
    // when it varies.
    void advance(bool varies, uint32_t rates, uint32_t ticks)
    {
        MOTION_setRate(chain, varies ? (int32_t)(MOTION_ONE / 2 + next(rates)) : MOTION_ONE);
        MOTION_advanceClock(256 * (int32_t)(1 + next(ticks)));
        MOTION_advanceChain(&chain);
    }

    void bindAgain()
    {
        boundB = !boundB;
        const std::vector<uint8_t> &data = boundB ? runB : runA;
        EXPECT_EQ(MOTION_bindEntry(entry("RUN"), data.data(), data.size()), 1);
    }

    // Each seed's run with the work owed and with it done at once trace the
    // same values, and at least the given number of them.
    template <typename Run> void compareRuns(uint32_t seeds, size_t least, Run run)
    {
        for (uint32_t seed = 1; seed <= seeds; seed++) {
            std::vector<int32_t> owed = run(true, seed), atOnce = run(false, seed);
            ASSERT_GT(atOnce.size(), least) << seed;
            ASSERT_EQ(owed.size(), atOnce.size()) << "seed " << seed;
            for (size_t i = 0; i < owed.size(); i++)
                ASSERT_EQ(owed[i], atOnce[i]) << "seed " << seed << ", value " << i;
        }
    }

    std::vector<uint8_t> runA, runB;
    uint32_t x = 0;
    bool boundB = false;
    MotionState *chain = nullptr;
    MotionRequest first{};
};

// A root sample left owed by MOTION_setRootOffset reads, from every reader
// and after every kind of step, as the one taken at once: the same random
// sequences of steps, loops, cross-fades, reads and data bound again run
// with the sample owed and taken at once must give the same values
// throughout and the same root fields at the end.
class OwedRootTest : public RandomChainTest {
protected:
    std::vector<int32_t> run(bool owed, uint32_t seed)
    {
        MOTION_setLazyRoot(owed ? 1 : 0);
        begin(seed, 9);
        std::vector<int32_t> trace;
        for (int32_t step = 0; step < 400; step++) {
            restartIfEnded();
            uint32_t op = next(12);
            if (op < 4) {
                advance(op == 0, MOTION_ONE * 2, 2);
            } else if (op < 6) {
                const int32_t at[3] = {(int32_t)next(1 << 24) - (1 << 23), 0, (int32_t)next(1 << 24) - (1 << 23)};
                MOTION_setRootOffset(chain, at);
            } else if (op == 6) {
                MOTION_setHeading(chain, (int32_t)next(1024) - 512);
            } else if (op == 7) {
                int32_t root[3];
                MOTION_getRootPosition(chain, root);
                trace.insert(trace.end(), {root[0], root[2], MOTION_getRootHeight(chain)});
            } else if (op == 8) {
                int32_t point[3];
                MOTION_getChainRoot(chain, point, MOTION_ONE / 2 + (int32_t)next(MOTION_ONE));
                trace.insert(trace.end(), {point[0], point[1], point[2]});
            } else if (op == 9 || op == 10) {
                MotionRequest q{};
                q.entry = anyClip();
                q.flags = (next(2) ? MOTION_MIRRORED : 0) | (next(4) ? MOTION_LOOP : 0);
                q.heading = (int32_t)next(1024) - 512;
                q.rootOffset[0] = (int32_t)next(1 << 20);
                q.startTime = (int32_t)next(2048);
                MOTION_startBlend(&chain, &q, 512 + (int32_t)next(2048));
            } else {
                bindAgain(); // the table the owed sample would be taken from goes
            }
            if (chain)
                trace.insert(trace.end(), {chain->time, MOTION_getHeading(chain), (int32_t)chain->flags});
        }
        for (MotionState *s = chain; s; s = s->older) {
            MOTION_sampleDueRoot(s);
            trace.insert(trace.end(), {s->curRoot[0], s->curRoot[1], s->curRoot[2], s->prevRoot[0], s->prevRoot[1],
                                       s->prevRoot[2], s->rootOffset[0], s->rootOffset[1], s->rootOffset[2]});
        }
        MOTION_setLazyRoot(1);
        return trace;
    }
};

TEST_F(OwedRootTest, AnOwedRootReadsAsOneTakenAtOnce)
{
    compareRuns(40, 1000, [this](bool owed, uint32_t seed) { return run(owed, seed); });
}

// The phase match by its first form: each pair read key by key, negated when
// mirrored, the cost in 32 bits.
int32_t phaseMatchKeyByKey(const MotionDirEntry *e, int32_t mirror, int32_t loop, int32_t a, int32_t b, int32_t limit)
{
    MotionInfo info;
    if (!MOTION_entryInfo(e, &info))
        return 0;
    auto phase = [e](int32_t n) {
        const uint8_t *key = MOTION_getKey(e, n);
        return (int32_t)(int16_t)(key[6] | key[7] << 8);
    };
    int32_t count = loop ? info.keyCount - 1 : (info.keyCount < limit ? info.keyCount : limit);
    int32_t best = 0, bestCost = INT32_MAX;
    for (int32_t i = 0; i < count; i++) {
        int32_t c = phase(i), d = phase(i + 1 < info.keyCount ? i + 1 : i);
        if (mirror) {
            c = -c;
            d = -d;
        }
        int32_t cost = std::abs(d - b) + std::abs((d - c) - (b - a));
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best << info.shift;
}

TEST_F(MotionTest, APhaseMatchFindsThePairTheKeyByKeyCostFinds)
{
    // Phases at the 16-bit edges, repeated (ties keep the first pair), and
    // wandering; one clip of one key and one at half rate.
    const int32_t edges[] = {-32768, 32767, 0, 32767, -32768, -32767, 1, -1, 32766, 0, 0, 200};
    auto clip = [&](int32_t keys, int32_t seed) {
        return makeClip(keys, 1, 1, [&edges, seed](int32_t n, int32_t k) {
            if (k == 3)
                return seed == 0 ? edges[n % 12] : ((n * 7919 * seed) % 60000) - 30000;
            return k == 16 ? 16384 : 0;
        });
    };
    MotionClipWords half = clip(8, 3);
    half.halfRate = true;
    ASSERT_EQ(install({{"ONE", encodeClip(clip(1, 1))},
                       {"TWO", encodeClip(clip(2, 2))},
                       {"EDGES", encodeClip(clip(12, 0))},
                       {"WANDER", encodeClip(clip(9, 5))},
                       {"HALF", encodeClip(half)}}),
              5);
    std::vector<int32_t> values = {-40000, -32769, -32768, -32767, -1, 0, 1, 32766, 32767, 32768, 40000};
    for (int32_t v = -36000; v <= 36000; v += 1237)
        values.push_back(v);
    int32_t checked = 0;
    for (const char *name : {"ONE", "TWO", "EDGES", "WANDER", "HALF"}) {
        const MotionDirEntry *e = entry(name);
        for (int32_t mirror = 0; mirror < 2; mirror++)
            for (int32_t loop = 0; loop < 2; loop++)
                for (int32_t limit : {0, 1, 6, 13})
                    for (int32_t a : values)
                        for (int32_t b : values) {
                            ASSERT_EQ(MOTION_findPhaseMatch(e, mirror, loop, a, b, limit),
                                      phaseMatchKeyByKey(e, mirror, loop, a, b, limit))
                                << name << " mirror " << mirror << " loop " << loop << " limit " << limit << " a "
                                << a << " b " << b;
                            checked++;
                        }
    }
    EXPECT_GT(checked, 200000);
    EXPECT_EQ(MOTION_findPhaseMatch(nullptr, 0, 1, 0, 0, 6), 0);
}

// A fading state's key pair left owed reads, from every reader and in the
// replay's packed words, as one fetched at every advance: the same random
// sequences of fades (some played past their end, some pruned, some whose
// head fades out again), poses, chain roots and data bound again must give
// the same values throughout, and the same pairs once every owed pair is
// taken.
class OwedKeysTest : public RandomChainTest {
protected:
    static void traceHead(std::vector<int32_t> &trace, MotionState *head)
    {
        uint32_t words[MOTION_PACKWORDS];
        MOTION_packState(words, head);
        for (uint32_t w : words)
            trace.push_back((int32_t)w);
        if (!head)
            return;
        trace.insert(trace.end(), {head->keyIndex, head->fraction, head->keys[0] ? head->keys[0][2] : 99999,
                                   head->keys[0] ? head->keys[0][3] : 99999, head->keys[1] ? head->keys[1][3] : 99999});
    }

    std::vector<int32_t> run(bool owed, uint32_t seed)
    {
        MOTION_setLazyOlderKeys(owed ? 1 : 0);
        begin(seed, 11); // data bound again changes the clip's length too
        std::vector<int32_t> trace;
        for (int32_t step = 0; step < 400; step++) {
            restartIfEnded();
            uint32_t op = next(14);
            if (op < 5) {
                advance(op == 0, MOTION_ONE * 3, 3);
            } else if (op < 8) {
                MotionRequest q{};
                q.entry = anyClip();
                q.flags = (next(2) ? MOTION_MIRRORED : 0) | (next(3) ? MOTION_LOOP : 0) |
                          (next(3) == 0 ? MOTION_PLAYOUT : 0);
                q.heading = (int32_t)next(1024) - 512;
                q.startTime = (int32_t)next(3000);
                MOTION_startBlend(&chain, &q, 512 + (int32_t)next(4096));
            } else if (op == 8) {
                PoseBuffer pose{};
                trace.push_back((int32_t)MOTION_evalPose(chain, &pose));
                trace.insert(trace.end(), {pose.bone[0][0], pose.bone[0][4], pose.bone[0][7]});
            } else if (op == 9) {
                int32_t point[3];
                MOTION_setChainRootSwitch(1);
                MOTION_getChainRoot(chain, point, MOTION_ONE);
                MOTION_setChainRootSwitch(0);
                trace.insert(trace.end(), {point[0], point[1], point[2]});
            } else if (op == 10) {
                // The fading-in head turns back: its weight falls to nothing and
                // the state it faded from is the head again.
                if (chain->flags & MOTION_RISING)
                    chain->weightRate = -(int32_t)(1 + next(3)) * 40000;
            } else if (op == 11) {
                int32_t weights[MOTION_MAXCHAIN];
                trace.push_back(MOTION_pruneToCount(&chain, 1 + (int32_t)next(2), weights));
            } else if (op == 12) {
                int32_t a = 0, b = 0;
                MOTION_getPhasePair(chain, &a, &b);
                trace.insert(trace.end(), {a, b});
            } else {
                bindAgain(); // the header and table the owed pairs would be fetched from go
            }
            traceHead(trace, chain);
        }
        for (int32_t i = 0; i < MOTION_getStateCount(); i++) {
            MotionState *s = MOTION_getPoolState(i);
            MOTION_takeOwedKeys(s);
            if (!(s->flags & MOTION_LIVE))
                continue;
            trace.insert(trace.end(), {i, s->time, s->keyIndex, s->fraction, s->keys[0] ? s->keys[0][3] : 99999,
                                       s->keys[1] ? s->keys[1][3] : 99999});
        }
        MOTION_setLazyOlderKeys(1);
        return trace;
    }
};

TEST_F(OwedKeysTest, AnOwedKeyPairReadsAsOneFetchedAtOnce)
{
    compareRuns(60, 3000, [this](bool owed, uint32_t seed) { return run(owed, seed); });
}



} // namespace
