/*
 * Plays small hand-built clips through an actor's controller and checks which animation, motion
 * state and position come out. The fixture installs an archive and a table, hooks two counting
 * callbacks into the controller and resets one actor to standing; a test then starts an animation,
 * ticks the clock and looks at the actor. Positions and speeds are 16.16 fixed point, while
 * targets, drifts and end points are given in whole units, and a heading of 1024 is a full circle.
 * One tick plays one frame of 256 time units, so a clip of 21 keys lasts 40 ticks.
 */
#include "game/motion/anim.h"

#include "game/motion/animate.h"
#include "game/motion/animhooks.h"
#include "game/motion/animplan.h"
#include "game/motion/animsteer.h"
#include "game/motion/motion.h"
#include "game/motion/motion_chain.h"
#include "tests/game/motion/anim_fixture.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

namespace {

using namespace animfixture;

constexpr int32_t kOne = 65536;
constexpr int32_t kKick = 100;
constexpr int32_t kTap = 101; // only an event B: the hand never carries
constexpr int32_t kStride = 102; // an action with the walk's root motion
constexpr int32_t kLost = 103;   // its motion and its fallback's are in no archive

// Tally of the two callbacks the tests watch. The hooks are plain functions that get no test
// object, so the tally is global and SetUp has to clear it before each test.
struct Counts {
    int contacts = 0;
    int heldBall = 0;
};
Counts g_counts;

void onContact(AnimActor *) { g_counts.contacts++; }
void onHeldBall(const int32_t *) { g_counts.heldBall++; }
int32_t holdsBall(const AnimActor *) { return 1; }

// Holds the clips, table and actor the tests share. The archive and table buffers are members so
// that they live through the whole test and its TearDown, not just through the set-up call.
class AnimController : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        g_counts = Counts{};
        Clip pose{"AAAAAA", 1};
        // 21 keys are 20 steps of 512 time units, which is 40 frames. WALK moves 64 / 32 = 2 units
        // a step and so 1 unit a frame.
        Clip stand{"STAND", 21};
        Clip walk{"WALK", 21, -1, -1, 64};
        Clip kick{"KICK", 21, 4, 10};
        Clip tap{"TAP", 21, -1, 8};
        archive_ = archive({pose, stand, walk, kick, tap});
        Row standRow, walkRow, kickRow, tapRow;
        standRow.flags = ANIM_ENTRY_LOCOMOTION | ANIM_ENTRY_ALWAYS;
        walkRow.motion = "WALK";
        walkRow.flags = ANIM_ENTRY_LOCOMOTION;
        kickRow.motion = "KICK";
        kickRow.blend = 8;
        kickRow.lead = 4;
        tapRow.motion = "TAP";
        tapRow.flags = ANIM_ENTRY_START;
        Row strideRow;
        strideRow.motion = "WALK";
        Row lostRow, lostFallbackRow;
        lostRow.motion = lostFallbackRow.motion = "GONE";
        // Rows 103 and 104 both name GONE, which the table's directory lists but the archive
        // lacks, so neither the action nor its fallback has data to play.
        lostRow.fallback = kLost + 1;
        lostFallbackRow.lead = 0; // played at least until it ends
        std::vector<std::pair<int, Row>> rows = {{1, standRow},         {kKick, kickRow},
                                                 {kTap, tapRow},        {kStride, strideRow},
                                                 {kLost, lostRow},      {kLost + 1, lostFallbackRow}};
        // Ids 6 to 56 share the WALK clip, so a walking id picked by speed within this range has a
        // motion that travels.
        for (int id = 6; id <= 56; id++)
            rows.push_back({id, walkRow});
        Row waitRow;
        // The waiting idle keeps the default STAND clip, the same as row 1; the tests tell the two
        // apart by id, not by motion.
        waitRow.flags = ANIM_ENTRY_LOCOMOTION;
        rows.push_back({385, waitRow});
        table_ = table(rows, {"AAAAAA", "STAND", "WALK", "KICK", "TAP", "GONE"});
        ASSERT_EQ(ANIM_setupMatch(archive_.data(), archive_.size(), nullptr, 0, table_.data(), table_.size(), 0),
                  ANIMATE_OK);
        ANIM_initTables();
        ANIM_setCallbacks(nullptr, onHeldBall, nullptr, nullptr, nullptr, nullptr, onContact);
        actor_ = ANIM_allocActor(0);
        ASSERT_NE(actor_, nullptr);
        const int32_t origin[3] = {0, 0, 0};
        ANIM_resetActor(actor_, 1, origin);
    }
    void TearDown() override
    {
        // The actor goes before the tables his motion comes from. The abort hook is put back
        // because a test that captures aborts would otherwise leave it set for the next one.
        ANIM_freeActor(actor_);
        Animate_shutdown();
        DBG_setabort(nullptr);
        HeapZeroTest::TearDown();
    }

    // Runs the controller for n frames at normal speed, setting the time step to 1.0 ahead of
    // every update.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; i++) {
            ANIM_setTimeStep(kOne);
            ANIM_update(actor_, 1);
        }
    }

    Bytes archive_, table_;
    AnimActor *actor_ = nullptr;
};

TEST_F(AnimController, ResetPlaysTheStandingAnimation)
{
    EXPECT_EQ(ANIM_getAnimId(actor_), 1);
    ASSERT_NE(ANIM_getMotion(actor_), nullptr);
    EXPECT_FALSE(ANIM_isActing(actor_));
    EXPECT_EQ(ANIM_getPoseBuffer(actor_), Animate_getDefaultPose());
}

TEST_F(AnimController, PlayModesChooseTheCrossFade)
{
    struct Case {
        int32_t mode;
        bool fades;
        int32_t weightRate; // 2^32 / (frames x 65536)
    };
    // The kick's blend-in of 8 is cut to 6 by its event A at frame 4; its lead is 4.
    const Case cases[] = {{0, true, 65536 / 6}, {1, true, 65536 / 4}, {2, false, 0}};
    for (const Case &c : cases) {
        const int32_t origin[3] = {0, 0, 0};
        // Each mode starts from a freshly reset actor. Without this the second case would find the
        // kick already playing and re-aim it instead of starting a new state.
        ANIM_resetActor(actor_, 0, origin);
        tick(2);
        ANIM_play(actor_, kKick, 0, nullptr, c.mode, 0);
        MotionState *head = ANIM_getMotion(actor_);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(ANIM_getAnimId(actor_), kKick);
        EXPECT_TRUE(ANIM_isActing(actor_));
        EXPECT_EQ(head->older != nullptr, c.fades) << "mode " << c.mode;
        if (c.fades) {
            // Mode 0 fades over the 6 frames of blend-in and gives 65536 / 6 = 10922; mode 1 fades
            // over the 4 frames of lead and gives 16384. Mode 2 keeps no older state, so its rate
            // is not compared.
            EXPECT_EQ(head->weightRate, c.weightRate) << "mode " << c.mode;
        }
    }
}

TEST_F(AnimController, TheSameAnimationReAimsUnlessModeTwo)
{
    ANIM_play(actor_, kKick, 0, nullptr, 2, 0);
    tick(6);
    MotionState *head = ANIM_getMotion(actor_);
    int32_t time = head->time;
    ASSERT_GT(time, 0);
    // The facing of 100 and the heading of 300 passed below differ, so the heading found
    // afterwards tells which of the two was used.
    actor_->facing = 100;
    actor_->moveSpeed = 0;
    ANIM_play(actor_, kKick, 300, nullptr, 0, 0);
    EXPECT_EQ(ANIM_getMotion(actor_), head);
    EXPECT_EQ(head->time, time) << "not restarted";
    EXPECT_EQ(head->heading, 100) << "aimed at the facing, whatever heading was passed";
    ANIM_play(actor_, kKick, 0, nullptr, 2, 0);
    head = ANIM_getMotion(actor_);
    EXPECT_LT(head->time, 256) << "mode 2 restarts";
    EXPECT_EQ(head->older, nullptr) << "and never cross-fades";
}

TEST_F(AnimController, AnActionEndsInTheLocomotionThatFits)
{
    ANIM_play(actor_, kKick, 0, nullptr, 0, 0);
    ASSERT_TRUE(ANIM_isActing(actor_));
    // The kick is 40 frames long, so 60 ticks are more than it needs; the bound keeps a kick that
    // fails to end from hanging the test.
    for (int t = 0; t < 60 && ANIM_isActing(actor_); t++)
        tick();
    EXPECT_FALSE(ANIM_isActing(actor_));
    EXPECT_EQ(ANIM_getAnimId(actor_), 1) << "standing still: the standing animation";
    EXPECT_EQ(g_counts.contacts, 1);
    EXPECT_EQ(g_counts.heldBall, 1) << "the hand carried from event A to event B";
}

TEST_F(AnimController, EventBReportsTheContactWithOrWithoutACarry)
{
    // Null arguments leave the hooks from SetUp in place: the contact and held-ball counts below
    // still rise although both are passed as null here.
    ANIM_setCallbacks(nullptr, nullptr, nullptr, nullptr, holdsBall, nullptr, nullptr);
    ANIM_play(actor_, kTap, 0, nullptr, 2, 0);
    tick(30);
    EXPECT_EQ(g_counts.contacts, 1);
    EXPECT_EQ(g_counts.heldBall, 0) << "a tap has no event A: the hand never carried";
    // The tally is not cleared between the clips, so the checks after the kick are running totals:
    // two contacts are one from the tap and one from the kick.
    ANIM_play(actor_, kKick, 0, nullptr, 2, 0);
    tick(30);
    EXPECT_EQ(g_counts.contacts, 2);
    EXPECT_EQ(g_counts.heldBall, 1) << "carried from event A, handed over at event B";
}

TEST_F(AnimController, LocomotionChoiceByGaitAndSpeed)
{
    actor_->gaitFlags = ANIM_GAIT_RECHOOSE;
    actor_->column = 0;
    EXPECT_EQ(ANIM_chooseLocomotion(actor_), 1);
    // The flags are written anew before a choice because choosing uses up ANIM_GAIT_RECHOOSE, as
    // the last check of this test shows.
    actor_->gaitFlags = ANIM_GAIT_RECHOOSE | ANIM_GAIT_ALT_IDLE;
    EXPECT_EQ(ANIM_chooseLocomotion(actor_), 58);
    actor_->gaitFlags = ANIM_GAIT_RECHOOSE | 0x8 | 0x20; // modes 3 and 5: the lowest wins
    EXPECT_EQ(ANIM_chooseLocomotion(actor_), 3);
    actor_->gaitFlags = ANIM_GAIT_RECHOOSE;
    actor_->control = 0; // acting: no averaging with the last speed
    actor_->column = 1;
    actor_->moveSpeed = 5 * kOne; // bucket 10
    EXPECT_EQ(ANIM_chooseLocomotion(actor_), 10);
    EXPECT_FALSE(actor_->gaitFlags & ANIM_GAIT_RECHOOSE);
}

TEST_F(AnimController, HoldingStillPlaysTheWaitingIdle)
{
    actor_->gaitFlags |= ANIM_GAIT_HOLD_STILL;
    actor_->gaitFlags |= ANIM_GAIT_RECHOOSE;
    tick(3);
    EXPECT_EQ(ANIM_getAnimId(actor_), 385);
    EXPECT_TRUE(ANIM_isActing(actor_)) << "the idle holds the actor where he stands";
    EXPECT_EQ(ANIM_getMotion(actor_)->callback, ANIM_onStanding);
    // Just the hold bit is cleared and the test asks for no new choice itself, so the way back to
    // id 1 has to come out of the updates.
    actor_->gaitFlags &= ~ANIM_GAIT_HOLD_STILL;
    tick(3);
    EXPECT_EQ(ANIM_getAnimId(actor_), 1) << "released: back to standing locomotion";
    EXPECT_FALSE(ANIM_isActing(actor_));
}

TEST_F(AnimController, PlacingStandsTheActorOnThePointFacingTheOther)
{
    ANIM_play(actor_, kKick, 0, nullptr, 0, 0);
    const int32_t point[3] = {100, 0, -50}, face[3] = {200, 0, -50};
    ANIM_placeAt(actor_, point, face);
    // The point goes in as whole units and comes back in 16.16. The other point lies 100 units
    // away along +x, a quarter turn from +z, hence a heading of 1024 / 4 = 256.
    EXPECT_EQ(ANIM_getPosition(actor_)[0], 100 * kOne);
    EXPECT_EQ(ANIM_getPosition(actor_)[2], -50 * kOne);
    EXPECT_EQ(ANIM_getFacing(actor_), 256);
    EXPECT_EQ(ANIM_getTargetHeading(actor_), 256);
    EXPECT_EQ(ANIM_getAnimId(actor_), 1);
    EXPECT_FALSE(ANIM_isActing(actor_));
    EXPECT_EQ(ANIM_getMotion(actor_)->older, nullptr) << "no cross-fade";
    EXPECT_EQ(ANIM_getMotion(actor_)->rootOffset[0], 100 * kOne);
}

TEST_F(AnimController, DriftMovesAnActingActorOnly)
{
    EXPECT_EQ(ANIM_setDrift(actor_, 30, 0, 10), 0) << "in free locomotion the steering moves him";
    ANIM_play(actor_, kTap, 0, nullptr, 2, 0);
    // Zero ticks leave no time to spread the movement over, and a zero offset leaves nothing to
    // move; both are turned down even while he acts.
    EXPECT_EQ(ANIM_setDrift(actor_, 30, 0, 0), 0);
    EXPECT_EQ(ANIM_setDrift(actor_, 0, 0, 10), 0);
    ASSERT_EQ(ANIM_setDrift(actor_, 30, -20, 10), 1);
    // 30 units over 10 ticks are 3.0 a tick, and -20 units are -2.0 a tick.
    EXPECT_EQ(actor_->drift[0], 3 * kOne);
    EXPECT_EQ(actor_->drift[2], -2 * kOne);
    int32_t end[3];
    // Asked before a tick has run, so this is a forecast from the origin: 10 ticks of 3.0 and
    // -2.0.
    ANIM_getEndPoint(actor_, end);
    EXPECT_EQ(end[0], 30) << "the tap has no travel of its own";
    EXPECT_EQ(end[2], -20);
    tick(10);
    EXPECT_EQ(ANIM_getPosition(actor_)[0], 30 * kOne);
    EXPECT_EQ(ANIM_getPosition(actor_)[2], -20 * kOne);
    EXPECT_EQ(actor_->driftTicks, 0);
}

TEST_F(AnimController, DriftAddsToTheAnimationsOwnRootMotion)
{
    // The stride moves 1.0 a tick along z by itself; the drift adds 2.0 a
    // tick along x for four ticks.
    ANIM_play(actor_, kStride, 0, nullptr, 2, 0);
    ASSERT_TRUE(ANIM_isActing(actor_));
    ASSERT_EQ(ANIM_setDrift(actor_, 8, 0, 4), 1);
    tick(4);
    EXPECT_EQ(ANIM_getPosition(actor_)[0], 8 * kOne);
    EXPECT_EQ(ANIM_getPosition(actor_)[2], 4 * kOne);
    // Two more ticks add 2 * 1.0 along z from the clip and nothing along x.
    tick(2);
    EXPECT_EQ(ANIM_getPosition(actor_)[0], 8 * kOne) << "the drift is spent";
    EXPECT_EQ(ANIM_getPosition(actor_)[2], 6 * kOne);
}

TEST_F(AnimController, AFallbackThatIsMissingTooPlaysAsAMissingMotion)
{
    // The lookup takes a single fallback step: 103 has no data, so 104 is the answer even though
    // it has none either.
    ASSERT_EQ(Animate_getIndex(kLost), kLost + 1);
    ANIM_play(actor_, kLost, 0, nullptr, 2, 0);
    EXPECT_EQ(ANIM_getAnimId(actor_), kLost + 1);
    EXPECT_EQ(MOTION_getMissingCount(), 1) << "one live state plays a missing motion";
    const int32_t before[3] = {ANIM_getPosition(actor_)[0], 0, ANIM_getPosition(actor_)[2]};
    tick(30);
    EXPECT_EQ(ANIM_getPosition(actor_)[0], before[0]) << "a missing motion moves nobody";
    EXPECT_EQ(ANIM_getPosition(actor_)[2], before[2]);
    EXPECT_EQ(ANIM_getAnimId(actor_), 1) << "it ends in its follow-up";
    EXPECT_EQ(MOTION_getMissingCount(), 0);
}

TEST_F(AnimController, LocomotionLoopsButItsPhaseMatchLooksAtSixKeyPairs)
{
    // Every clip's phase word is 64 a key, so the playing walk at key 10
    // matches key 10 of the next walk best; the match looks at the first six
    // key pairs only and takes the nearest of them, key 5.
    ANIM_play(actor_, 6, 0, nullptr, 2, 0);
    ASSERT_TRUE(ANIM_getMotion(actor_)->flags & MOTION_LOOP) << "a locomotion cycle repeats";
    // The chain is advanced directly and not through tick(), whose update could choose another
    // locomotion for an actor who is not moving. Twenty steps of 256 units make 5120, which is key
    // 10.
    for (int i = 0; i < 20; i++) {
        MOTION_advanceClock(256);
        MOTION_advanceChain(&actor_->chain);
    }
    ASSERT_EQ(ANIM_getMotion(actor_)->time, 10 * 512);
    ANIM_play(actor_, 7, 0, nullptr, 2, 0);
    // Mode 2 drops the cross-fade, yet a locomotion clip still starts at its matched phase, 2560
    // here, and not at 0.
    EXPECT_EQ(ANIM_getMotion(actor_)->time, 5 * 512);
    EXPECT_TRUE(ANIM_getMotion(actor_)->flags & MOTION_LOOP);
}

TEST_F(AnimController, TirednessLowersTheRunningHead)
{
    // Level 2 gives 3 degrees, 3 * 1024 / 360 = 8.5, rounded to 9, less 6 is 3. Level 14 gives 21
    // degrees, 60 - 6 = 54. Levels below 0 answer as 0 does and level 20 answers as 14 does.
    const int32_t levels[][2] = {{-3, -6}, {0, -6}, {2, 3}, {14, 54}, {20, 54}};
    for (auto &[level, pitch] : levels) {
        ANIM_setTiredness(actor_, level); // (level + level / 2) degrees, rounded to 1024ths, less 6
        EXPECT_EQ(actor_->tiredPitch, pitch) << "level " << level;
    }
}

TEST_F(AnimController, IdsOutsideTheTableAreMisuse)
{
    capturedaborts().clear();
    // Captured aborts let the test run on past the misuse, so it can also check what the call
    // falls back on.
    DBG_setabort(captureabort);
    ANIM_play(actor_, 600, 0, nullptr, 0, 0);
    EXPECT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(ANIM_getAnimId(actor_), 1) << "the standing animation instead";
    EXPECT_EQ(ANIM_startMotion(actor_, 700, 0, 0, 0, 0), -1) << "a dynamic id nobody registered";
    EXPECT_EQ(capturedaborts().size(), 2u);
}

TEST_F(AnimController, WithoutATableEveryRequestPlaysSix)
{
    // The table goes away while the fixture's actor still exists, and TearDown shuts down a second
    // time, so Animate_shutdown has to stand being repeated.
    Animate_shutdown();
    AnimActor *a = ANIM_allocActor(0);
    ANIM_play(a, kKick, 0, nullptr, 0, 0);
    EXPECT_EQ(ANIM_getAnimId(a), ANIM_NO_TABLE_ID);
    EXPECT_EQ(ANIM_getMotion(a), nullptr) << "no motion to start";
    ANIM_freeActor(a);
}

TEST_F(AnimController, WalkingToAPointStopsOnIt)
{
    ANIM_setRunSpeed(actor_, 6 * kOne);
    ANIM_setSprintSpeed(actor_, 9 * kOne);
    ANIM_setAcceleration(actor_, kOne);
    ANIM_setSpeed(actor_, 6 * kOne, 1);
    // 1200 and 1600 are the sides of a 3-4-5 triangle. Covering 2000 units in 800 ticks takes at
    // least 2.5 units a tick on average, more than the 1.0 WALK travels at its normal rate.
    const int32_t target[3] = {1200, 0, 1600}; // 2000 units off
    ANIM_setTarget(actor_, target);
    bool fadeIntoStanding = false;
    int32_t previous = ANIM_getAnimId(actor_);
    for (int t = 0; t < 800; t++) {
        tick();
        int32_t id = ANIM_getAnimId(actor_);
        // The older state is gone once the fade is over, so the change to standing has to be
        // caught on the tick where the id turns to 1; looking after the loop would be too late.
        if (id == 1 && previous != 1 && ANIM_getMotion(actor_)->older)
            fadeIntoStanding = true;
        previous = id;
    }
    EXPECT_TRUE(fadeIntoStanding);
    const int32_t *p = ANIM_getPosition(actor_);
    // The comparison is exact: he has to end on the point itself, with no tolerance for stopping
    // short or overshooting.
    EXPECT_EQ(p[0], 1200 * kOne);
    EXPECT_EQ(p[2], 1600 * kOne);
    EXPECT_EQ(ANIM_getMoveSpeed(actor_), 0);
    EXPECT_EQ(ANIM_getAnimId(actor_), 1);
}

} // namespace
