// The kick commentary: what the recorder schedules or says by kind and
// phase, the long-ball markers, the verdict's refusals, the clearance bands,
// the set-piece lines and the draw on a shot from distance.
#include "engine/sys/rand.h"
#include "tests/game/audio/comm/commplay_fixture.h"

namespace {

// Where a verdict is tested, the kick runs in two steps: COMM_onKick() records it and may fill the
// delayed slot, then flight() sets up the ball and COMM_kickVerdict() judges where it is going.
// flight() has to come second, so that the verdict reads the ball and the request as the test put
// them.
class KickComm : public CommPlay {
protected:
    // The kick as the verdict reads it: the ball left loose by the kicker,
    // his request's vector along z, the flight's apex.
    void flight(MatchPlayer *k, int32_t dx, int32_t dz, int32_t apex)
    {
        // The request holds an offset, not a target. The ball starts at the kicker's own spot, so
        // a kick from z = -500 with dz = 821 is aimed at z = 321. The owner is cleared because a
        // held ball gets no verdict.
        MatchBall *b = MATCH_getBall();
        b->owner = b->prevOwner = nullptr;
        b->lastKicker = k;
        b->apexHeight = apex;
        GamePoint from = *MATCH_getPlayerIntPosition(k);
        b->pos = {from.x, 0, from.z};
        k->kickRequest.vector = {FX_octDistance(dx, dz), dx, dz, 0};
    }
    // A null routine in the slot means that nothing is pending.
    const DelayedCommentary &slot() const { return COMM_state()->kept.delayed; }
};

TEST_F(KickComm, TheRecorderSchedulesOrSpeaksByKindAndPhase)
{
    // The kind passed in is not always the kind kept: 15 is recorded as 4, and action code 103
    // turns kind 1 into 10, hence the separate kindRecorded.
    struct Case {
        const char *name;
        int32_t kind;
        uint32_t phase, action;
        int32_t z, guardGap; // the kicker at (0, z); the nearest opponent that far along z, -1 none near
        uint32_t delay;      // 0: nothing scheduled
        std::vector<uint16_t> said;
        uint32_t kindRecorded;
    } cases[] = {
        {"a flick with no goal ahead", 5, 0, 0, 500, -1, 0, {1092}, 5},
        {"a cross with no goal ahead", 6, 0, 0, 500, -1, 0, {1094}, 6},
        {"a header going nowhere", 15, 0, 0, 500, -1, 0, {1084}, 4},
        {"a header's verdict waits 30 ticks", 4, 0, 0, 500, -1, 30, {}, 4},
        {"a set piece waits 60", 1, 8, 0, 500, -1, 60, {}, 1},
        {"deep in the own third with an opponent at 400", 1, 0, 0, -1700, 400, 60, {}, 1},
        {"the opponent at 401 is no guard", 1, 0, 0, -1700, 401, 0, {}, 1},
        {"not in phase 3", 1, 3, 0, -1700, 400, 0, {}, 1},
        {"a shot from the opponents' half waits 15", 3, 0, 0, 500, -1, 15, {}, 3},
        {"a shot from the own half waits for nothing", 3, 0, 0, -500, -1, 0, {}, 3},
        {"a keeper's action makes it kind 10", 1, 0, 103, 500, -1, 0, {}, 10},
    };
    MatchPlayer *k = home(5), *guard = away(9);
    for (const Case &c : cases) {
        fresh();
        phases(0, c.phase);
        k->actionCode = (uint8_t)c.action;
        at(k, 0, c.z);
        ballAt(0, c.z);
        // With guardGap -1 the opponent is parked at (1900, 0), out to the side. Otherwise he
        // stands that far ahead of the kicker, so 400 from z = -1700 puts him at -1300.
        at(guard, c.guardGap < 0 ? 1900 : 0, c.guardGap < 0 ? 0 : c.z + c.guardGap);
        COMM_onKick(k, c.kind);
        EXPECT_EQ(lines(), c.said) << c.name;
        EXPECT_EQ(slot().routine != nullptr, c.delay != 0) << c.name;
        if (c.delay) {
            EXPECT_EQ(slot().delay, c.delay) << c.name;
        }
        EXPECT_EQ(COMM_state()->facts.kickKind, c.kindRecorded) << c.name;
        EXPECT_EQ(COMM_state()->facts.kicker, k) << c.name;
    }
}

TEST_F(KickComm, TwoHeadersMoreThanThirtyTicksApartWithTheSecondMarkerAreTradedHeaders)
{
    // Thirty ticks are still too close and leave the verdict at 0; 31 make it 3. The marker is set
    // to 2 again before the second header, so the test does not depend on what the first call did
    // with it.
    for (uint32_t gap : {30u, 31u}) {
        fresh();
        COMM_resetFacts();
        MatchPlayer *a = home(6), *b = away(6);
        at(a, 0, -200);
        at(b, 0, 200);
        COMM_state()->facts.touchMarker = 2;
        COMM_onKick(a, 4);
        AI_getState()->tickCount += gap;
        COMM_state()->facts.touchMarker = 2;
        COMM_onKick(b, 4);
        EXPECT_EQ(COMM_state()->kept.longBallVerdict, gap == 31 ? 3u : 0u) << gap;
        if (gap == 31) {
            // Side 1 attacks towards negative z, so this header goes forward, from 200 to -700.
            flight(b, 0, -900, 110);
            EXPECT_EQ(COMM_kickVerdict(), 1);
            EXPECT_EQ(lines(), std::vector<uint16_t>{1091});
        }
    }
}

TEST_F(KickComm, AVerdictOnABallSinceHeldOrTouchedByAnotherSaysNothingAndEmptiesTheSlot)
{
    MatchPlayer *k = home(6);
    for (int held = 0; held < 2; held++) {
        fresh();
        at(k, 0, -200);
        COMM_state()->facts.touchMarker = 2;
        COMM_onKick(k, 4);
        flight(k, 0, 900, 110);
        if (held)
            MATCH_getBall()->owner = away(3);
        else
            MATCH_getBall()->lastKicker = away(3);
        // A header's verdict is due after 30 ticks, so this one COMM_tick() runs it. The slot must
        // be emptied even though the verdict declines to speak.
        AI_getState()->tickCount += 30;
        COMM_tick();
        EXPECT_EQ(slot().routine, nullptr) << held;
        for (uint16_t id : lines())
            EXPECT_FALSE(id >= 1086 && id <= 1091) << id;
    }
}

TEST_F(KickComm, ASetPieceLandsLongBackOrShortAndIsQuietAfterTheLineBefore)
{
    // Where the ball is aimed (t) from a kick at z = -500.
    struct Case { int32_t t; uint16_t last; std::vector<uint16_t> said; } cases[] = {
        {321, 0, {1118}}, {320, 0, {1123}}, {-1393, 0, {1121}}, {-1392, 0, {1123}}, {0, 1117, {}},
    };
    MatchPlayer *k = home(4);
    for (const Case &c : cases) {
        fresh();
        at(k, 0, -500);
        phases(0, 8);
        COMM_onKick(k, 1);
        flight(k, 0, c.t + 500, 40);
        // Set after COMM_onKick(), so that nothing said by the recorder can replace it. A target
        // of 0 lies in the range that otherwise gives 1123, so the silence of that row comes from
        // 1117 alone.
        COMM_state()->core.lastPhraseId = c.last;
        COMM_kickVerdict();
        EXPECT_EQ(lines(), c.said) << c.t << " after " << c.last;
    }
}

TEST_F(KickComm, ClearancesByWhereTheyStartAndLandAndTheHeightOfTheBall)
{
    struct Case {
        const char *name;
        uint32_t slot;
        int32_t x, z, t, apex;
        uint16_t want; // 0 nothing
    } cases[] = {
        {"off the line, landing at -1119", 4, 0, -2760, -1119, 128, 511},
        {"off the line, landing at -1120", 4, 0, -2760, -1120, 128, 0},
        {"out of the area, landing at -799", 4, 600, -2000, -799, 128, 510},
        {"out of the area, landing at -800", 4, 600, -2000, -800, 128, 0},
        {"from wide, landing at -399", 4, 1200, -1800, -399, 128, 509},
        {"from wide, landing at -400", 4, 1200, -1800, -400, 128, 0},
        {"too low a ball", 4, 1200, -1800, -399, 127, 0},
        {"the keeper's kick upfield", 0, 0, -2700, -399, 128, 980},
        {"the keeper's kick short", 0, 0, -2700, -400, 128, 0},
    };
    for (const Case &c : cases) {
        fresh();
        // The merit and the phase are expected to be 0 where no line is said, so what the row
        // before stored has to go first.
        STATS_resetFacts();
        MatchPlayer *k = home(c.slot);
        at(k, c.x, c.z);
        COMM_onKick(k, 1);
        flight(k, 0, c.t - c.z, c.apex);
        COMM_kickVerdict();
        std::vector<uint16_t> want;
        if (c.want)
            want.push_back(c.want);
        EXPECT_EQ(lines(), want) << c.name;
        // The keeper's 980 sets phase 7 like the other clearances but earns him no merit; 509 to
        // 511 give the kicker 2.
        bool outfieldClearance = c.want && c.want != 980;
        EXPECT_EQ(merit(k, 1), outfieldClearance ? 2 : 0) << c.name;
        EXPECT_EQ(STATS_getFacts()->phase, c.want ? 7u : 0u) << c.name;
    }
}

TEST_F(KickComm, AShotFromDistanceIsRemarkedSixTimesInTenByHowFarOut)
{
    MatchPlayer *k = home(9);
    struct Case { int32_t z; uint16_t id; } cases[] = {{1500, 1210}, {500, 1209}};
    for (const Case &c : cases) {
        // Seeded once for the 200 kicks and not before each one, so the draws can differ within a
        // row while the count repeats from run to run. Six in ten of 200 is 120, and the bounds
        // allow just under 20 either way.
        RAND_seed(5);
        int said = 0;
        for (int i = 0; i < 200; i++) {
            fresh();
            at(k, 0, c.z);
            COMM_onKick(k, 3);
            flight(k, 0, 600, 40);
            COMM_kickVerdict();
            for (uint16_t id : lines()) {
                EXPECT_EQ(id, c.id);
                said++;
            }
        }
        EXPECT_GT(said, 100) << c.id;
        EXPECT_LT(said, 140) << c.id;
    }
}

} // namespace
