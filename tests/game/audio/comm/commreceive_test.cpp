// The reception commentary: a pass judged where it arrives, at the
// distances, speeds and waits its rules turn on; crosses met in and outside
// the goal area; a passing move; the players credited.
#include "tests/game/audio/comm/commplay_fixture.h"

namespace {

// Stages a pass in two halves, the kick and then the ball's arrival, so that a test can move
// players, set the phase and age the timers in between before calling the handler under test. The
// tests run tables of cases over the shared match, commentary and statistics state, which is why
// each row clears it first. The limits are pinned by neighbouring rows, one on either side of the
// value where the outcome changes.
class ReceptionComm : public CommPlay {
protected:
    // The kick recorded at (x, z), then the kicker's own move; he is the
    // ball's previous owner, the ball at the receiver's feet. The match
    // facts have already lost him, as when the receiver took the loose ball
    // before controlling it.
    void kick(MatchPlayer *k, int32_t kind, int32_t x, int32_t z)
    {
        // Kicker and ball must stand on the spot before COMM_onKick runs, since a test may move
        // the kicker afterwards and still need the pass measured from here.
        at(k, x, z);
        ballAt(x, z);
        COMM_onKick(k, kind);
        MATCH_getBall()->prevOwner = k;
        STATS_getFacts()->previousOwner = nullptr;
        // Drops whatever the kick left waiting, so that a line heard later comes from the
        // reception.
        COMM_state()->kept.delayed = DelayedCommentary{};
    }
    void receive(MatchPlayer *r, int32_t x, int32_t z, int32_t speed)
    {
        // The receiver is put exactly on the ball, so the pass length in a table is simply the gap
        // between the kick's and the receiver's coordinates.
        at(r, x, z);
        ballAt(x, z);
        // The tables give whole speeds while the ball keeps eight fraction bits: 300 is stored as
        // 76800.
        MATCH_getBall()->speed = speed << 8;
        clearSpoken();
    }
};

// Drives COMM_onBallControlled with a team-mate of the kicker. A want of 0 means silence, and
// merit is checked separately because a pass can be credited without a line, as in the phase 3
// row.
TEST_F(ReceptionComm, ATeamMateReceivesByDistanceDirectionAndTheLastPraise)
{
    struct Case {
        const char *name;
        uint32_t kickerSlot;
        int32_t kind, kx, kz, nowX, nowZ; // the kick, then where the kicker stands
        int32_t rx, rz;
        uint32_t phase, praiseAgo;
        bool pressed; // opponents close to both ends of the pass
        uint16_t want;
        int32_t kickerMerit;
    } cases[] = {
        {"within 128 nothing", 4, 2, 0, 0, 0, 0, 0, 128, 0, 5000, false, 0, 0},
        {"a pass in phase 3 credits the kicker", 4, 2, 0, 0, 0, 0, 0, 500, 3, 5000, false, 0, 1},
        {"a keeper's kick at 479", 0, 10, 0, -2000, 0, -2000, 0, -1521, 0, 5000, false, 0, 0},
        {"a keeper's kick at 480", 0, 10, 0, -2000, 0, -2000, 0, -1520, 0, 5000, false, 990, 0},
        {"a keeper's kick at 1920", 0, 10, 0, -2000, 0, -2000, 0, -80, 0, 5000, false, 992, 0},
        {"kind 14", 4, 14, 0, 0, 0, 0, 0, 500, 0, 5000, false, 1082, 1},
        {"across the pitch from x 81", 4, 2, 879, 0, 81, 0, -81, -159, 0, 5000, false, 1156, 0},
        {"across the pitch from x 80", 4, 2, 879, 0, 80, 0, -81, -159, 0, 5000, false, 0, 0},
        {"into the penalty area", 4, 2, 0, 0, 0, 0, 0, 2000, 0, 5000, false, 1195, 3},
        {"forward to a free man in the attacking third", 4, 2, 0, 0, 0, 0, 0, 1000, 0, 5000, false, 1152, 1},
        {"a long ball forward", 4, 2, 0, 0, 0, 0, 0, 1300, 0, 5000, true, 1149, 2},
        {"forward through a pressed lane", 4, 2, 0, 0, 0, 0, 0, 1200, 0, 5000, true, 1150, 0},
        {"forward into the middle third at 801", 4, 2, 0, 0, 0, 0, 0, 801, 0, 5000, false, 1147, 1},
        {"forward at 800", 4, 2, 0, 0, 0, 0, 0, 800, 0, 5000, false, 0, 0},
        {"praise 419 ticks ago", 4, 2, 0, 0, 0, 0, 0, 900, 0, 419, false, 0, 0},
        {"praise 420 ticks ago", 4, 2, 0, 0, 0, 0, 0, 900, 0, 420, false, 1147, 1},
        {"back into the own third", 4, 2, 0, 0, 0, 0, 0, -1000, 0, 5000, false, 0, 0},
    };
    MatchPlayer *r = home(7);
    for (const Case &c : cases) {
        fresh();
        STATS_resetFacts();
        COMM_resetFacts();
        MatchPlayer *k = home(c.kickerSlot);
        kick(k, c.kind, c.kx, c.kz);
        at(k, c.nowX, c.nowZ);
        // Both opponents are placed again in every row, because a pressed row leaves them in the
        // lane and they would otherwise press the next pass too.
        at(away(5), 1900, c.pressed ? 0 : 2000);
        at(away(6), 1900, 2100);
        if (c.pressed) {
            at(away(5), 0, c.rz + 200);  // near the receiver and nearest the ball
            at(away(6), 0, c.kz - 100); // near the passer
        }
        receive(r, c.rx, c.rz, 300);
        phases(0, c.phase);
        // The fixture's clock stands at 5000, so an age of 5000 gives tick 0 and is the largest
        // that does not wrap the unsigned subtraction. Ages 419 and 420 give ticks 4581 and 4580,
        // the two sides of the repeat limit.
        COMM_state()->facts.lastPassPraiseTick = now() - c.praiseAgo;
        COMM_onBallControlled(r);
        std::vector<uint16_t> want;
        if (c.want)
            want.push_back(c.want);
        // Comparing the whole list also catches a second line spoken on top of the wanted one.
        EXPECT_EQ(lines(), want) << c.name;
        EXPECT_EQ(merit(k, 0), c.kickerMerit) << c.name;
        // Control uses the kick up: the kicker moves to previousKicker, even in the rows where
        // nothing is said.
        EXPECT_EQ(COMM_state()->facts.kicker, nullptr) << c.name;
        EXPECT_EQ(COMM_state()->facts.previousKicker, k) << c.name;
    }
}

TEST_F(ReceptionComm, ATeamMateTakesItOnlySoonAfterItWentLooseAndASetPieceCountsFromAFarOut)
{
    // The first pair of rows turns on the loose time, 60 ticks against 61, with the same 900 pass.
    // The second pair, in phase 5, turns on the reception at 1600 against 1599.
    struct Case { uint32_t phase, loose; int32_t rz; uint16_t want; } cases[] = {
        {0, 60, 900, 1147}, {0, 61, 900, 0}, {5, 0, 1600, 1134}, {5, 0, 1599, 0},
    };
    MatchPlayer *k = home(4), *r = home(7);
    for (const Case &c : cases) {
        fresh();
        COMM_resetFacts();
        kick(k, 2, 0, 0);
        receive(r, 0, c.rz, 300);
        phases(0, c.phase);
        STATS_getFacts()->looseBallTicks = c.loose;
        COMM_onBallControlled(r);
        EXPECT_EQ(lines(), c.want ? std::vector<uint16_t>{c.want} : std::vector<uint16_t>{})
            << c.phase << " " << c.loose << " " << c.rz;
    }
}

// The receiver now attacks -z, so a positive z lies in his own half: 1200 is his own third and
// -1200 is high up the pitch. A successful cut costs the kicker one in counter 0 and gives the
// receiver two in counter 1, except from a restart, where the receiver gets nothing.
TEST_F(ReceptionComm, AnOpponentCutsThePassOutByWhereHeTakesIt)
{
    struct Case {
        const char *name;
        int32_t kx, kz, rx, rz;
        uint32_t phase, praiseAgo, loose;
        bool aimedAtMate;
        std::vector<uint16_t> oneOf;
        int32_t kickerMerit, receiverMerit;
    } cases[] = {
        {"a ball meant for a man further up", 0, 0, 0, 700, 0, 5000, 0, true, {515}, -1, 2},
        {"a long ball out of defence", 0, -1500, 0, 100, 0, 5000, 0, false, {1154}, -1, 2},
        {"in midfield", 0, -500, 0, 100, 0, 5000, 0, false, {522, 526}, -1, 2},
        {"high up the pitch", 0, -200, 0, -1200, 0, 5000, 0, false, {523}, -1, 2},
        {"in the box he attacks", 0, -1000, 0, -2100, 0, 5000, 0, false, {1195}, -1, 2},
        {"in his own third", 0, 300, 0, 1200, 0, 5000, 0, false, {524}, -1, 2},
        {"in his own box", 0, 1000, 0, 2100, 0, 5000, 0, false, {525}, -1, 2},
        {"at 480", 0, 0, 0, 480, 0, 5000, 0, false, {}, 0, 0},
        {"at 560, short of the man further up", 0, 0, 0, 560, 0, 5000, 0, true, {522, 526}, -1, 2},
        {"at 176 from the kick", 0, 0, 0, 176, 0, 5000, 0, false, {}, 0, 0},
        {"praise 359 ticks ago", 0, 0, 0, 700, 0, 359, 0, true, {}, 0, 0},
        {"from a restart", 0, 0, 0, 700, 2, 5000, 0, false, {1096}, -1, 0},
        {"after 121 loose ticks", 0, 0, 0, 700, 0, 5000, 121, true, {}, 0, 0},
    };
    MatchPlayer *k = home(4), *r = away(5), *mate = home(9);
    for (const Case &c : cases) {
        fresh();
        STATS_resetFacts();
        COMM_resetFacts();
        kick(k, 2, c.kx, c.kz);
        // The mate at z 1200 stands beyond the receiver on the line of the pass, which makes him
        // its likely target. In the other rows he is sent back to the touch line, so that the
        // previous row's target does not linger.
        at(mate, c.aimedAtMate ? 0 : -1900, c.aimedAtMate ? 1200 : -1900);
        receive(r, c.rx, c.rz, 300);
        phases(0, c.phase);
        STATS_getFacts()->looseBallTicks = c.loose;
        COMM_state()->facts.lastPassPraiseTick = now() - c.praiseAgo;
        // Starts the chain at a value other than zero, so that a reset can be told from a chain
        // left alone.
        COMM_state()->facts.passChain = 3;
        COMM_onBallControlled(r);
        std::vector<uint16_t> said = lines();
        if (c.oneOf.empty()) {
            EXPECT_TRUE(said.empty()) << c.name;
        } else {
            // Where two lines are listed either is accepted, but just one may be spoken. The
            // assertion stops the test on a wrong count, before said[0] could be read from an
            // empty list.
            ASSERT_EQ(said.size(), 1u) << c.name;
            EXPECT_NE(std::find(c.oneOf.begin(), c.oneOf.end(), said[0]), c.oneOf.end()) << c.name << " " << said[0];
        }
        EXPECT_EQ(merit(k, 0), c.kickerMerit) << c.name;
        EXPECT_EQ(merit(r, 1), c.receiverMerit) << c.name;
        // The chain ends even when no line is spoken, as at 480 or soon after earlier praise. It
        // survives at 176 or after 121 loose ticks. Every pass here runs along x 0, so the
        // difference in z is its full length.
        bool judged = c.loose < 121 && std::abs(c.rz - c.kz) > 176;
        EXPECT_EQ(COMM_state()->facts.passChain, judged ? 0u : 3u) << c.name;
        EXPECT_EQ(COMM_state()->facts.kicker, nullptr) << c.name;
    }
}

// Drives COMM_onBallMeetsPlayer, the first touch before control. Here the ball's speed sets the
// limits: a keeper's kick is silent at 479, gives 990 at 480 and 992 at 1600.
TEST_F(ReceptionComm, TheBallMeetingAPlayerByPhaseSpeedAndTheKeeperKick)
{
    struct Case {
        const char *name;
        uint32_t kickerSlot;
        bool receiverAway;
        int32_t kind, kz, rx, rz, speed;
        uint32_t previous, phase, callAgo;
        uint16_t want;
    } cases[] = {
        {"a name called 119 ticks ago", 4, true, 2, 0, 0, -500, 300, 5, 0, 119, 0},
        {"the set piece won by the defence", 4, true, 2, 0, 0, -500, 300, 5, 0, 120, 1129},
        {"a set piece met in the box", 4, false, 2, 0, 0, 2100, 300, 5, 0, 120, 1133},
        {"a set piece met fast", 4, false, 2, 0, 0, 1500, 1600, 5, 0, 120, 1134},
        {"a set piece met slower", 4, false, 2, 0, 0, 1500, 1599, 5, 0, 120, 0},
        {"from a restart to an opponent", 4, true, 2, 0, 0, -500, 300, 0, 2, 120, 1096},
        {"a keeper's long kick", 0, false, 10, -2000, 0, 0, 1600, 0, 0, 120, 992},
        {"a keeper's kick at 480", 0, false, 10, -2000, 0, -1000, 480, 0, 0, 120, 990},
        {"a keeper's kick at 479", 0, false, 10, -2000, 0, -1000, 479, 0, 0, 120, 0},
        {"a keeper's kick to an opponent high up", 0, true, 10, -2000, 0, -1200, 300, 0, 0, 120, 991},
        {"a keeper's throw to an opponent high up", 0, true, 1, -2000, 0, -1200, 300, 0, 0, 120, 982},
        {"taken in the opponents' half", 4, true, 2, 0, 0, -500, 160, 0, 0, 120, 1083},
        {"too slow", 4, true, 2, 0, 0, -500, 159, 0, 0, 120, 0},
        {"taken in the own half", 4, true, 2, 0, 0, 500, 300, 0, 0, 120, 0},
    };
    for (const Case &c : cases) {
        fresh();
        STATS_resetFacts();
        COMM_resetFacts();
        MatchPlayer *k = home(c.kickerSlot), *r = c.receiverAway ? away(7) : home(7);
        kick(k, c.kind, 0, c.kz);
        receive(r, c.rx, c.rz, c.speed);
        // The velocity is the same in every row, so differences between rows come from the speed,
        // the positions, the phases and the timers.
        MATCH_getBall()->velocity = {0, 0, 20 << 16};
        phases(c.previous, c.phase);
        MAUD_state().lastNameCallTick = now() - c.callAgo;
        COMM_onBallMeetsPlayer(r);
        std::vector<uint16_t> want;
        if (c.want)
            want.push_back(c.want);
        EXPECT_EQ(lines(), want) << c.name;
        EXPECT_EQ(merit(k, 0), c.want == 1096 ? -1 : 0) << c.name;
        // Unlike control, a mere touch must leave the kick in place, or the control that follows
        // would have no pass to judge.
        EXPECT_EQ(COMM_state()->facts.kicker, k) << c.name << ": the kick stays for the control";
    }
}

TEST_F(ReceptionComm, ACrossMetInsideTheGoalAreaCreditsTheKickerWithoutTheCrossLine)
{
    struct Case {
        int32_t kind, rz;
        bool controlled;
        std::vector<uint16_t> said;
        int32_t merit;
        uint32_t phase;
    } cases[] = {
        {1, 2600, false, {}, 3, 11},       {1, 2400, false, {1143}, 3, 11}, {2, 2400, false, {1144}, 3, 11},
        {1, 2600, true, {}, 3, 10},        {2, 2600, true, {1195}, 6, 10},  {1, 2400, true, {1143}, 3, 10},
    };
    MatchPlayer *k = home(7), *r = home(9);
    for (const Case &c : cases) {
        fresh();
        STATS_resetFacts();
        COMM_resetFacts();
        kick(k, c.kind, 1300, 1500);
        receive(r, 0, c.rz, 300);
        phases(0, 0);
        if (c.controlled)
            COMM_onBallControlled(r);
        else
            COMM_onBallMeetsPlayer(r);
        EXPECT_EQ(lines(), c.said) << c.kind << " " << c.rz << " " << c.controlled;
        EXPECT_EQ(merit(k, 0), c.merit) << c.kind << " " << c.rz << " " << c.controlled;
        // The phase was set to 0 just before, so the 11 after a touch or the 10 after control was
        // written by the handler.
        EXPECT_EQ(STATS_getFacts()->phase, c.phase) << c.kind << " " << c.rz << " " << c.controlled;
    }
}

TEST_F(ReceptionComm, APassingMoveIsPraisedFromTheFourthToTheSixthPassInARow)
{
    // The pass that draws the praise varies with the random numbers, so several fixed seeds are
    // tried and the result is held to a range.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        fresh();
        COMM_resetFacts();
        STATS_resetFacts();
        RAND_seed(seed);
        // With 20 ticks per pass, the fourth comes 180 ticks after this praise and the sixth 220.
        // That is below the 420 a single forward pass needs, so the praise for a move has to come
        // under a shorter wait.
        COMM_state()->facts.lastPassPraiseTick = now() - 100;
        int praisedAt = 0;
        for (int pass = 1; pass <= 6 && !praisedAt; pass++) {
            // The two men swap roles on each pass: home(6) kicks to home(5) first, then home(5)
            // kicks back from the spot where he received. Nothing is reset inside this loop, so
            // the chain can grow.
            MatchPlayer *k = home((uint32_t)(5 + pass % 2)), *r = home((uint32_t)(5 + (pass + 1) % 2));
            AI_getState()->tickCount += 20;
            kick(k, 2, pass % 2 ? -400 : 400, 0);
            receive(r, pass % 2 ? 400 : -400, 0, 300);
            phases(0, 0);
            COMM_onBallControlled(r);
            if (!lines().empty()) {
                EXPECT_EQ(lines(), std::vector<uint16_t>{1151});
                // The counters were cleared once per seed, so a total of 1 also shows that this
                // kicker's earlier passes in the move earned nothing.
                EXPECT_EQ(merit(k, 0), 1);
                praisedAt = pass;
            }
        }
        // If no pass was praised, praisedAt is still 0 and fails here.
        EXPECT_GE(praisedAt, 4) << seed;
        EXPECT_LE(praisedAt, 6) << seed;
    }
}

} // namespace
