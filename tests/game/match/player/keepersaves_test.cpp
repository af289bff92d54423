// The goalkeeper's save table as measured from the built clips, the clips'
// own rules, and the choice of a save against a predicted crossing.
#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/player/keeper.h"
#include "game/match/player/keepersaves.h"
#include "game/match/ai.h"
#include "game/match/aidefaults.h"
#include "game/match/aituning.h"
#include "game/match/player/playerstate.h"
#include "game/motion/animactor.h"
#include "game/motion/motion_data.h"
#include "tests/game/match/player/keeper_fixture.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

class KeeperSavesTest : public KeeperFixture {};

int32_t level(int32_t zone)
{
    return (zone - 1) / 3; // 0 the top row
}

TEST(KeeperSaveZones, ByHeightAndReach)
{
    PITCH_init(2);
    struct Case {
        int32_t height, distance, symmetric;
        uint8_t zone, mirror;
    } cases[] = {
        {10, 0, 1, 8, 8},     // a symmetric save covers the centre third
        {10, 67, 0, 8, 8},    // up to 67 still the centre third
        {10, 68, 0, 9, 7},    // beyond it the side thirds
        {50, 200, 0, 6, 4},
        {120, 334, 0, 3, 1},
        {10, 335, 0, 9, 7},   // past the side third: still the side third
        {60, 401, 0, 6, 4},
        {120, 500, 0, 3, 1},
        {200, 100, 0, 3, 1},  // above the bar counts as the top third
    };
    for (const Case &c : cases) {
        uint8_t zone = 0, mirror = 0;
        KEEPER_saveZones(c.height, c.distance, c.symmetric, &zone, &mirror);
        EXPECT_EQ(zone, c.zone) << c.height << " " << c.distance;
        EXPECT_EQ(mirror, c.mirror) << c.height << " " << c.distance;
    }
}

TEST_F(KeeperSavesTest, TheMeasuredTableCoversTheGoalMouth)
{
    std::set<int32_t> caught, parried, levels, columns;
    int32_t highest = 0;
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        const KeeperSaveRow &r = *KEEPER_saveRow(i);
        if (!r.noHands)
            highest = std::max<int32_t>(highest, r.contactHeight);
        ASSERT_GE(r.zone, 1) << "row " << i;
        ASSERT_LE(r.zone, 9) << "row " << i;
        ASSERT_GE(r.mirrorZone, 1) << "row " << i;
        ASSERT_LE(r.mirrorZone, 9) << "row " << i;
        EXPECT_GE(r.contactFrames, 6) << "row " << i;
        EXPECT_LE(r.contactFrames, 30) << "row " << i;
        EXPECT_LE(r.contactDistance, 220) << "row " << i;
        std::set<int32_t> &served = r.kind == KEEPER_PARRY ? parried : caught;
        if (r.kind != KEEPER_SMOTHER && !r.noHands) {
            served.insert(r.zone);
            served.insert(r.mirrorZone);
        }
        levels.insert(level(r.zone));
        columns.insert(r.zone % 3 == 2 ? 1 : 0);
    }
    for (int32_t z = 1; z <= 9; z++) {
        EXPECT_TRUE(caught.count(z)) << "no catch for zone " << z;
        EXPECT_TRUE(parried.count(z)) << "no parry for zone " << z;
    }
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_EQ(columns.size(), 2u);
    // A ball dropping under the bar crosses his plane as high as 144, the
    // highest crossing taken for his hands: some row meets it within 24.
    EXPECT_GE(highest, 144 - 24);
}

// The rules the clip family must meet for the tables measured from it.
TEST_F(KeeperSavesTest, TheClipsKeepTheirRules)
{
    auto rootHeight = [](int32_t id, int32_t frame) {
        const AnimTableEntry *e = Animate_getEntry(Animate_getIndex(id));
        int32_t out[3];
        MOTION_sampleRootTrack(e->motion, frame << 8, 0, out);
        return out[1] >> 16;
    };
    const int32_t multiplier = (int32_t)AI_findTuningDefault("SMOOTH_BLIP_MULTIPLIER")->value;
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        const KeeperSaveRow &r = *KEEPER_saveRow(i);
        for (uint32_t id : {r.animA, r.animB}) {
            int32_t a = Animate_getFirstFrame((int32_t)id), b = Animate_getLastFrame((int32_t)id);
            int32_t c = Animate_getContactFrame((int32_t)id), len = Animate_getLength((int32_t)id);
            EXPECT_LE(a, c) << "row " << i << " id " << id;
            EXPECT_LE(c, b) << "row " << i << " id " << id;
            if (r.kind != KEEPER_PARRY && !r.noHands) {
                EXPECT_GT(b, len) << "a kept ball is never let go inside the clip: id " << id;
            }
            if (r.standing) {
                int32_t d = 0;
                Animate_getRange((int32_t)id, 0, ANIM_FRAME_CONTACT, 0, 0, &d, nullptr);
                EXPECT_LE(d, 12) << "a standing save barely moves: id " << id;
            }
        }
        int32_t len = Animate_getLength((int32_t)r.animA);
        if (!r.standing && !r.noHands && r.contactDistance > 67) {
            EXPECT_LT(rootHeight((int32_t)r.animA, len), 17) << "a dive ends lying: row " << i;
        }
        // A dive carries his body no faster than his sprint, and its drift
        // (the shipped multiplier) closes the 32 the choice allows beyond
        // his reach for every dive reaching 94 or farther.
        if (!r.standing && !r.noHands) {
            int32_t d = 0;
            Animate_getRange((int32_t)r.animA, 0, ANIM_FRAME_CONTACT, 0, 0, &d, nullptr);
            EXPECT_LE(d, 8 * r.contactFrames) << "row " << i;
            if (r.contactDistance >= 94) {
                EXPECT_GE(r.contactFrames * multiplier, 32) << "row " << i;
            }
        }
    }
    // A punch (the high ball's and the block's) and the tip over the bar
    // follow through: the hands still rise past contact, since the ball
    // leaves along their step; a punch goes on forward, the tip back over
    // his head.
    struct FollowThrough {
        int32_t id;
        bool forward;
    } follows[] = {{254, true}, {(int32_t)KEEPER_saveRow(22)->animA, false}};
    for (const FollowThrough &t : follows) {
        const AnimTableEntry *e = Animate_getEntry(Animate_getIndex(t.id));
        int32_t c = Animate_getContactFrame(t.id), p[3], q[3];
        MOTION_sampleBodyTrack(e->motion, c << 8, 0, p);
        MOTION_sampleBodyTrack(e->motion, (c + 1) << 8, 0, q);
        EXPECT_GT(q[1], p[1]) << "id " << t.id;
        EXPECT_EQ(q[2] > p[2], t.forward) << "id " << t.id;
    }
    // A diving parry pushes the ball on wide (the clips dive to his left,
    // +x) through the rest of its touch window, never back in toward him
    // and never down into the ground at his side.
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        const KeeperSaveRow &r = *KEEPER_saveRow(i);
        int32_t id = (int32_t)r.animA;
        if (r.kind != KEEPER_PARRY || r.standing || r.noHands || rootHeight(id, Animate_getLength(id)) >= 17)
            continue;
        const AnimTableEntry *e = Animate_getEntry(Animate_getIndex(id));
        for (int32_t f = Animate_getContactFrame(id); f <= Animate_getLastFrame(id); f++) {
            int32_t p[3], q[3];
            MOTION_sampleBodyTrack(e->motion, f << 8, 0, p);
            MOTION_sampleBodyTrack(e->motion, (f + 1) << 8, 0, q);
            EXPECT_GT(q[0], p[0]) << "row " << i << " frame " << f;
            EXPECT_GE(q[1], p[1]) << "row " << i << " frame " << f;
        }
    }
    // The rush holds on into its lying clip.
    EXPECT_GE(Animate_getLastFrame(96), Animate_getLength(96));
    EXPECT_EQ(Animate_getFirstFrame(93), 0);
    EXPECT_EQ(Animate_getFirstFrame(94), 0);
}

// The crossing he reads for the present flight, as his reading caches it.
void setCrossing(MatchPlayer *k, int32_t x, int32_t y, int32_t ticks)
{
    KeeperReadState *r = KEEPER_getReadState(0);
    r->crossingDirty = 0;
    r->crossLaunch = MATCH_getBall()->launchCount;
    r->crossFound = 1;
    r->crossPoint = {x, y, MATCH_getPlayerIntPosition(k)->z + 16};
    r->crossTick = AI_getTickCount() + (uint32_t)ticks;
}

TEST_F(KeeperSavesTest, ACrossingTooHighIsRefusedAndReadAgain)
{
    KeeperReadState *r = KEEPER_getReadState(0);
    struct Case {
        int32_t height;
        bool handles;
        bool refusedHigh;
    } cases[] = {{144, true, false}, {145, true, true}, {121, false, true}};
    for (const Case &c : cases) {
        place(keeper, 0, c.handles ? -hl + 40 : -hl + 1200);
        // Straight at him from 700 out, crossing his plane at the height.
        shoot(0, c.height, -hl + 700, 0, 0, -(30 << 16));
        setCrossing(keeper, 0, c.height, 20);
        int32_t row = 0;
        int32_t chosen = KEEPER_chooseSave(keeper, &row);
        if (c.refusedHigh) {
            EXPECT_EQ(chosen, 0) << c.height;
            if (c.handles) {
                EXPECT_EQ(r->crossingDirty, 1u) << c.height;
            }
        } else {
            EXPECT_EQ(r->crossingDirty, 0u) << c.height;
        }
    }
}

TEST_F(KeeperSavesTest, ASlowBallIsCaughtNotParried)
{
    place(keeper, 0, -hl + 40);
    for (int32_t speed : {8, 30}) {
        shoot(60, 40, -hl + 40 + 20 * speed, 0, 0, -(speed << 16));
        setCrossing(keeper, 60, 40, 20);
        int32_t row = -1;
        ASSERT_EQ(KEEPER_chooseSave(keeper, &row), 1) << speed;
        if (speed == 8) {
            EXPECT_NE(KEEPER_saveRow(row)->kind, KEEPER_PARRY) << "a ball below 10 a tick is never parried";
        }
    }
}

// The dive at a penalty zone commits him: a zone in the right column with the
// ball going the other way is dived sideways from where he stands, without
// drift; the same crossing without a zone is dived toward the crossing, with
// the drift that carries him to the stand point.
TEST_F(KeeperSavesTest, APenaltyZoneAgainstTheBallDivesSidewaysWithoutDrift)
{
    constexpr int32_t kRow = 7; // a parry diving at middle height
    // The drift's reach counts the contact frames by the multiplier, 1 in the
    // shipped tuning file (0 in a match loaded without one: no drift at all).
    AiTuning *tuning = AI_getTuning();
    const int32_t multiplier = tuning->smoothBlipMultiplier;
    tuning->smoothBlipMultiplier = 1;
    struct Case {
        int32_t zone;  // -1 none
        bool drifts;
        int32_t side;  // the sign of his movement across the goal
    } cases[] = {
        {6, false, -1}, // right column (his right, -x at end 0), the ball crossing to his left
        {-1, true, 1},  // no zone: toward the crossing on his left
    };
    for (const Case &c : cases) {
        place(keeper, 0, -hl + 40);
        shoot(-200, 50, -hl + 700, 12 << 16, 0, -(30 << 16));
        KeeperReadState *r = KEEPER_getReadState(0);
        const KeeperSaveRow *row = KEEPER_saveRow(kRow);
        setCrossing(keeper, 150, 50, row->contactFrames);
        r->sideFlag = 0;
        r->sideKind = 1;
        r->chosenZone = c.zone;
        r->reactionTick = AI_getTickCount();
        r->reactionLaunch = MATCH_getBall()->launchCount;
        PLAYER_setState(keeper, PS_KEEPER_LAST, 0, 1, kRow, 0);
        keeper->stateStep = 1;
        int32_t before = at(keeper).x;
        PLAYER_handleKeeperDive(keeper);
        ASSERT_EQ(keeper->stateStep, 2u) << c.zone;
        const AnimActor *a = keeper->actor;
        bool drifting = a->driftTicks > 0 && (a->drift[0] != 0 || a->drift[2] != 0);
        EXPECT_EQ(drifting, c.drifts) << c.zone;
        step(row->contactFrames);
        int32_t moved = at(keeper).x - before;
        EXPECT_GT(moved * c.side, 20) << c.zone << ": moved " << moved;
    }
    tuning->smoothBlipMultiplier = multiplier;
}

// A knock-away leaves along his root movement at 0.4 of the incoming speed,
// clamped to the row's bounds: a parry never above 100.0, a punch at exactly
// 20.0; with no root movement the ball stops dead.
TEST_F(KeeperSavesTest, AKnockAwayLeavesAtItsSpeedAlongHisRootMovement)
{
    struct Case {
        int32_t incoming; // whole units a tick
        int32_t lo, hi;   // whole units a tick
        bool moving;
        int32_t expected; // whole units a tick, about; -1 at most hi
    } cases[] = {
        {30, 0, 100, true, 12},  // a parry: 0.4 of 30
        {400, 0, 100, true, -1}, // never above 100.0 (the launch limits cut it further)
        {5, 20, 20, true, 20},    // a punch: exactly 20.0
        {30, 20, 20, false, 0},   // no root movement: stopped dead
    };
    for (const Case &c : cases) {
        place(keeper, 0, -hl + 100);
        if (c.moving) {
            ANIM_play(keeper->actor, 254, 0, nullptr, 0, 1);
            step(3);
        }
        MATCH_getBall()->velocity = {0, 0, -(c.incoming << 16)};
        KEEPER_releaseWithVelocity(keeper, c.lo << 16, c.hi << 16);
        const GamePoint &v = MATCH_getBall()->velocity;
        int64_t squared = (int64_t)v.x * v.x + (int64_t)v.y * v.y + (int64_t)v.z * v.z;
        double speed = std::sqrt((double)squared) / 65536.0;
        if (c.expected < 0) {
            EXPECT_LE(speed, c.hi) << c.incoming;
            EXPECT_GT(speed, 0.4 * 30) << c.incoming;
        } else {
            EXPECT_NEAR(speed, c.expected, 0.6) << c.incoming << " " << c.lo << ".." << c.hi;
        }
    }
}

} // namespace
