// The foul commentary: challenges by severity, outcome, place and the wait
// since the last foul line; the referee's decision by decision, penalty and
// the facts of the foul, with the merit and discipline it costs; the
// follow-up by score, time and discipline; each card scene.
#include "engine/sys/rand.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "tests/game/audio/comm/commplay_fixture.h"

#include <set>

namespace {

// The facts of one foul, as the listener leaves them.
struct Foul {
    // Decisions: 1 a free kick, 2 a caution, 3 a second caution, 4 a sending-off. Severity rises
    // to 2, heavy, and 3, serious. Outcomes: 1 missed, 2 held off, 3 knocked loose, 4 won. Kind 1
    // is a slide, 0 a trip or block, and 4 an ordinary tackle. The defaults make a plain free
    // kick, so a row names only what sets it apart.
    uint32_t decision = 1, severity = 0, outcome = 4, kind = 4;
    bool victimFlag = false, fromBehind = false, owned = true, contactIsVictim = false;
    bool lateAdvantage = false, penalty = false;
};

// foul() writes the facts straight into the commentary's state, so a test can call one routine
// without raising the events that lead up to it. The offender belongs to side 0, which defends the
// negative z end, and the victim to side 1. SetUp() picks both players anew, so a test that wants
// others has to choose them after fresh() and before foul().
class FoulComm : public CommPlay {
protected:
    MatchPlayer *offender = nullptr, *victim = nullptr;
    void SetUp() override
    {
        CommPlay::SetUp();
        offender = home(5);
        victim = away(7);
        at(offender, 0, 100);
        at(victim, 0, 0);
        // Players left are counted from this figure, which the hand-over to the abandonment at six
        // players depends on.
        COMM_state()->teams[0].playersAtStart = COMM_state()->teams[1].playersAtStart = 11;
        AI_getState()->periodIndex = 1;
        // 500 into the second period is neither early nor late in the match, so by default no line
        // that depends on the time is in play.
        atMinute(500);
    }
    void foul(const Foul &f)
    {
        CommFacts &c = COMM_state()->facts;
        c.offender = offender;
        c.victim = victim;
        c.decision = f.decision;
        c.severity = f.severity;
        c.outcome = f.outcome;
        c.challengeKind = f.kind;
        c.victimFlag = f.victimFlag;
        c.fromBehind = f.fromBehind;
        c.ballWasOwned = f.owned;
        // Matters for slides: when the challenged player is the victim himself, the free kick is
        // told with the plain 553 and not the slide's 548.
        c.challenged = f.contactIsVictim ? victim : nullptr;
        c.advantageActive = f.lateAdvantage;
        // The 180 ticks are written in each case, but count as a long advantage only while
        // advantageActive is set.
        c.advantageTick = now() - 180;
        REF_getIncident()->inOwnBox = f.penalty;
    }
    // Every id one routine may say, over enough runs that each of the ids
    // it queues is the one chosen at least once.
    template <typename Setup>
    std::set<uint16_t> heard(Setup setup, void (*routine)())
    {
        std::set<uint16_t> out;
        // Seeded once, before the loop: seeding in each run would repeat the same choice 32 times.
        // With three equally likely ids, one given id would be missed in all the runs about twice
        // in a million, and the fixed seed makes the outcome repeatable.
        RAND_seed(7);
        for (int run = 0; run < 32; run++) {
            // The setup runs after this in each round, because a fresh match has lost the facts
            // and the players' places, and because the repeat intervals must not shut out an id
            // heard before.
            fresh();
            setup();
            routine();
            for (uint16_t id : lines())
                out.insert(id);
        }
        return out;
    }
};

TEST_F(FoulComm, TheDecisionLineByDecisionPenaltyAndTheFactsOfTheFoul)
{
    // The yardsticks are the plain free kick, 553, and the plain penalty, 574. A slide turns them
    // into 548 and 569, a foul off the ball into 555 and 576. A penalty that also brings a card
    // gets one line for both, 566, or 565 after a long advantage.
    struct Case {
        const char *name;
        Foul f;
        int keeperInArea; // 1 the victim, 2 the offender
        uint16_t want;
    } cases[] = {
        {"a free kick for a foul on the keeper in his area", {}, 1, 558},
        {"a free kick for a serious foul", {.severity = 3}, 0, 550},
        {"a serious foul on a flagged player", {.severity = 3, .victimFlag = true}, 0, 553},
        {"a free kick after a long advantage", {.lateAdvantage = true}, 0, 551},
        {"a free kick for a slide", {.kind = 1}, 0, 548},
        {"a free kick for a trip", {.kind = 0}, 0, 557},
        {"a free kick from behind", {.fromBehind = true}, 0, 549},
        {"a free kick off the ball", {.owned = false}, 0, 555},
        {"a free kick for a heavy one", {.severity = 2}, 0, 554},
        {"a free kick", {}, 0, 553},
        {"a slide on the challenged player himself", {.kind = 1, .contactIsVictim = true}, 0, 553},
        {"a caution", {.decision = 2}, 0, 530},
        {"a sending-off after a long advantage", {.decision = 4, .lateAdvantage = true}, 0, 528},
        {"a penalty by the keeper", {.penalty = true}, 2, 578},
        {"a penalty for a serious foul", {.severity = 3, .penalty = true}, 0, 571},
        {"a penalty after a long advantage", {.lateAdvantage = true, .penalty = true}, 0, 572},
        {"a penalty for a slide", {.kind = 1, .penalty = true}, 0, 569},
        {"a penalty for a trip", {.kind = 0, .penalty = true}, 0, 577},
        {"a penalty from behind", {.fromBehind = true, .penalty = true}, 0, 570},
        {"a penalty off the ball", {.owned = false, .penalty = true}, 0, 576},
        {"a penalty for a heavy one", {.severity = 2, .penalty = true}, 0, 575},
        {"a penalty", {.penalty = true}, 0, 574},
        {"a penalty and a card", {.decision = 3, .penalty = true}, 0, 566},
        {"a penalty and a card after a long advantage", {.decision = 3, .lateAdvantage = true, .penalty = true}, 0, 565},
    };
    for (const Case &c : cases) {
        fresh();
        // Player 0 is the keeper. He has to stand in his own area for his lines, so the away
        // keeper is placed at 2300, the far end, while other victims stay beside the offender near
        // -2300.
        offender = c.keeperInArea == 2 ? home(0) : home(5);
        victim = c.keeperInArea == 1 ? away(0) : away(7);
        at(offender, 0, -2300);
        at(victim, 0, c.keeperInArea == 1 ? 2300 : -2350);
        foul(c.f);
        EXPECT_EQ(COMM_onDecision(), 1) << c.name;
        ASSERT_FALSE(lines().empty()) << c.name;
        // Only the first line is the decision; whatever follows it is left to the follow-up test.
        EXPECT_EQ(lines()[0], c.want) << c.name;
        // A card leaves a scene to be told later by COMM_onCardScene; a free kick or a penalty
        // without a card does not.
        EXPECT_EQ(COMM_state()->facts.cardScenePending, c.f.decision >= 2 ? 1u : 0u) << c.name;
        EXPECT_EQ(COMM_state()->facts.advantageActive, 0u) << c.name;
        // The stamp starts the wait that keeps ordinary challenge lines back after a foul.
        EXPECT_EQ(COMM_state()->facts.lastFoulPhraseTick, now()) << c.name;
        COMM_state()->facts.cardScenePending = 0;
    }
}

TEST_F(FoulComm, TheDecisionCostsTheOffenderMeritAndHisTeamItsRecord)
{
    // A second caution counts as a caution and a sending-off but not as a direct red; a straight
    // red is the reverse, with no caution. A penalty sets the merit at -25 whatever the card, so a
    // red that costs 50 elsewhere costs 25 there, although the red itself is still recorded.
    struct Case {
        uint32_t decision;
        bool penalty;
        int32_t merit;
        uint32_t directReds, sentOff, cautions, penalties;
        std::vector<int32_t> fades;
    } cases[] = {
        {1, false, -4, 0, 0, 0, 0, {}},        {2, false, -8, 0, 0, 1, 0, {180}},
        {3, false, -25, 0, 1, 1, 0, {180}},    {4, false, -50, 1, 1, 0, 0, {180}},
        {1, true, -25, 0, 0, 0, 1, {120}},     {4, true, -25, 1, 1, 0, 1, {120}},
    };
    for (const Case &c : cases) {
        fresh();
        STATS_resetFacts();
        COMM_state()->teams[0] = CommentaryTeamRecord{};
        // The blank record above also wiped the eleven players that SetUp() had entered.
        COMM_state()->teams[0].playersAtStart = 11;
        hookCalls().clear();
        foul({.decision = c.decision, .penalty = c.penalty});
        COMM_onDecision();
        const CommentaryTeamRecord &t = COMM_state()->teams[0];
        EXPECT_EQ(merit(offender, 1), c.merit) << c.decision << c.penalty;
        EXPECT_EQ(t.directReds, c.directReds) << c.decision << c.penalty;
        EXPECT_EQ(t.sentOff, c.sentOff) << c.decision << c.penalty;
        EXPECT_EQ(t.cautions, c.cautions) << c.decision << c.penalty;
        EXPECT_EQ(t.penaltiesConceded, c.penalties) << c.decision << c.penalty;
        std::vector<int32_t> fades;
        // The calls on slot 6 show the fade asked for: 180 with a card, 120 with a penalty even if
        // a card comes too, and none for a plain free kick.
        for (const HookCall &h : slot(6))
            fades.push_back(h.args[0]);
        EXPECT_EQ(fades, c.fades) << c.decision << c.penalty;
        // The penalty is charged to the offender's side alone.
        EXPECT_EQ(COMM_state()->teams[1].penaltiesConceded, 0u);
    }
    fresh();
    // Without an offender the decision still counts as handled: it returns 1 and the pending flag
    // is cleared, so it is not tried again.
    COMM_state()->facts.offender = nullptr;
    COMM_state()->facts.decisionPending = 1;
    EXPECT_EQ(COMM_onDecision(), 1);
    EXPECT_EQ(COMM_state()->facts.decisionPending, 0u);
    EXPECT_TRUE(lines().empty()) << "no offender, no line";
}

TEST_F(FoulComm, TheFollowUpByScoreTimeAndDiscipline)
{
    // A period of no length: there is no minute, and every test of it fails.
    constexpr uint32_t NOLENGTH = 0xFFFFFFFF;
    // The minute is measured on the same scale as the period's length of 2700, so 2100 in period 1
    // is late and 300 or 700 in period 0 is early. The same booking shows the effect: a first
    // caution gives 23 early on, a second 22, and a second after the break 28.
    struct Case {
        const char *name;
        Foul f;
        uint32_t goalsOffender, goalsVictim, period, minute;
        int32_t placeX, placeZ; // the incident
        uint32_t own, other;    // the offender's and the other team's penalties, reds or cautions
        bool wall;
        std::set<uint16_t> want;
    } cases[] = {
        {"a penalty at the edge, one each, level", {.penalty = true}, 0, 0, 0, 100, 0, 2000, 1, 1, false, {40, 43, 44}},
        {"a second penalty against them, behind", {.penalty = true}, 0, 2, 1, 500, 0, 2500, 2, 0, false, {41, 45}},
        {"an early penalty", {.penalty = true}, 1, 1, 0, 700, 0, 2500, 1, 0, false, {42, 44}},
        {"a penalty to get back into it", {.penalty = true}, 3, 1, 1, 500, 0, 2500, 1, 0, false, {47}},
        {"a free kick for a serious foul", {.severity = 3}, 0, 0, 1, 500, 0, 0, 0, 0, false, {33}},
        {"a serious foul on the flagged player", {.severity = 3, .victimFlag = true}, 0, 0, 1, 500, 0, 0, 0, 0, false, {34}},
        {"a free kick near his box, behind", {}, 0, 2, 1, 500, 0, -1600, 0, 0, false, {31}},
        {"a free kick on the edge, level", {}, 1, 1, 1, 500, 0, -1850, 0, 0, false, {32, 29}},
        {"a free kick with a wall", {}, 0, 2, 1, 500, 0, 500, 0, 0, true, {30}},
        {"a late one off the ball", {.severity = 2, .owned = false}, 0, 2, 1, 500, 0, 500, 0, 0, false, {36}},
        {"sent off for a serious foul", {.decision = 4, .severity = 3}, 1, 1, 1, 2100, 0, 0, 1, 0, false, {21}},
        {"sent off late in a close game", {.decision = 4}, 1, 1, 1, 2100, 0, 0, 1, 0, false, {12}},
        {"their second red, behind, evens it up", {.decision = 4}, 0, 2, 1, 500, 0, 0, 2, 2, false, {18, 10, 14}},
        {"an early red", {.decision = 4}, 0, 0, 0, 300, 0, 0, 1, 0, false, {13}},
        {"a second caution late in a close game", {.decision = 3}, 1, 1, 1, 2100, 0, 0, 1, 0, false, {12}},
        {"a second caution, nothing riding on it", {.decision = 3}, 0, 2, 1, 500, 0, 0, 1, 0, false, {9}},
        {"a caution for a serious foul", {.decision = 2, .severity = 3}, 0, 0, 1, 500, 0, 0, 1, 0, false, {24}},
        {"an early first caution", {.decision = 2}, 0, 0, 0, 700, 0, 0, 1, 0, false, {23}},
        {"no period length, no early caution", {.decision = 2}, 0, 0, 0, NOLENGTH, 0, 0, 1, 0, false, {9}},
        {"an early second caution", {.decision = 2}, 0, 0, 0, 700, 0, 0, 2, 0, false, {22}},
        {"their second caution", {.decision = 2}, 0, 0, 1, 500, 0, 0, 2, 0, false, {28}},
        {"their third caution", {.decision = 2}, 0, 0, 1, 500, 0, 0, 3, 0, false, {27}},
        {"a caution for a heavy one", {.decision = 2, .severity = 2}, 0, 0, 1, 500, 0, 0, 1, 0, false, {6}},
        {"a second caution for a serious foul on the flagged player",
         {.decision = 3, .severity = 3, .victimFlag = true}, 0, 2, 1, 500, 0, 0, 1, 0, false, {7}},
    };
    for (const Case &c : cases) {
        auto setup = [&] {
            foul(c.f);
            setGoals(c.goalsOffender, c.goalsVictim);
            AI_getState()->periodIndex = c.period;
            // A length of 0 takes the minute away. The first caution that gives 23 at 700 then
            // falls back to the general 9.
            AI_getState()->periodDuration = c.minute == NOLENGTH ? 0 : 2700;
            atMinute(c.minute == NOLENGTH ? 100 : c.minute);
            REF_getIncident()->place = {c.placeX, 0, c.placeZ};
            CommentaryTeamRecord &own = COMM_state()->teams[0], &other = COMM_state()->teams[1];
            // One number fills all three counters; the row's penalty or card decides which of them
            // it stands for.
            own.penaltiesConceded = own.directReds = own.cautions = c.own;
            other.penaltiesConceded = other.directReds = other.cautions = c.other;
            STATS_getFacts()->wallListValid = c.wall;
        };
        // Comparing whole sets means that a missing candidate fails the row as much as an extra
        // one.
        EXPECT_EQ(heard(setup, COMM_decisionFollowUp), c.want) << c.name;
    }
}

TEST_F(FoulComm, EachCardSceneByTheFoulAndTheSixPlayerHandOver)
{
    // Yellow and red have separate lines for the same fouls, such as 540 and 531 for a slide. A
    // second caution has just one, 537.
    struct Case {
        const char *name;
        Foul f;
        bool keeperVictim;
        uint16_t want; // 0 nothing
    } cases[] = {
        {"booked for fouling the keeper", {.decision = 2}, true, 547},
        {"booked for a serious foul", {.decision = 2, .severity = 3}, false, 542},
        {"booked for a slide", {.decision = 2, .kind = 1}, false, 540},
        {"booked for a trip", {.decision = 2, .kind = 0}, false, 546},
        {"booked from behind", {.decision = 2, .fromBehind = true}, false, 541},
        {"booked for a heavy one on the ball", {.decision = 2, .severity = 2}, false, 544},
        {"booked on the ball", {.decision = 2}, false, 543},
        {"booked off the ball", {.decision = 2, .owned = false}, false, 545},
        {"sent off for fouling the keeper", {.decision = 4}, true, 539},
        {"sent off for a serious foul", {.decision = 4, .severity = 3}, false, 533},
        {"sent off for a slide", {.decision = 4, .kind = 1}, false, 531},
        {"sent off for a trip", {.decision = 4, .kind = 0}, false, 538},
        {"sent off from behind", {.decision = 4, .fromBehind = true}, false, 532},
        {"sent off for a heavy one on the ball", {.decision = 4, .severity = 2}, false, 535},
        {"sent off on the ball", {.decision = 4}, false, 534},
        {"sent off off the ball", {.decision = 4, .owned = false}, false, 536},
        {"a second caution", {.decision = 3}, false, 537},
        {"a free kick has no scene", {.decision = 1}, false, 0},
    };
    for (const Case &c : cases) {
        fresh();
        victim = c.keeperVictim ? away(0) : away(7);
        // Keeper or not, the victim stands on the same spot inside side 1's area, so the player
        // alone makes the difference between 547 and 543.
        at(victim, 0, 2300);
        foul(c.f);
        // COMM_onDecision normally leaves this flag; it is set by hand because the scene is tested
        // on its own.
        COMM_state()->facts.cardScenePending = 1;
        COMM_onCardScene();
        std::vector<uint16_t> said = lines();
        if (c.want) {
            ASSERT_FALSE(said.empty()) << c.name;
            EXPECT_EQ(said[0], c.want) << c.name;
        } else {
            EXPECT_TRUE(said.empty()) << c.name;
        }
        // The flag is used up even where the free kick had nothing to say, so no scene can be told
        // twice.
        EXPECT_EQ(COMM_state()->facts.cardScenePending, 0u) << c.name;
    }
    for (uint32_t decision : {3u, 4u}) {
        fresh();
        // 11 at the start less 5 leaves six players, which ends the match.
        COMM_state()->teams[0].sentOff = 5;
        foul({.decision = decision});
        COMM_state()->facts.cardScenePending = 1;
        COMM_onCardScene();
        // Down to six: the abandonment's lines instead, to the sign-off.
        std::vector<uint16_t> said = lines();
        ASSERT_FALSE(said.empty()) << decision;
        EXPECT_TRUE(said[0] == 734 || said[0] == 744) << decision << ": " << said[0];
        EXPECT_EQ(said.back(), 799u) << decision;
    }
    fresh();
    foul({.decision = 2});
    COMM_onCardScene();
    EXPECT_TRUE(lines().empty()) << "no scene pending";
}

TEST_F(FoulComm, AChallengeByItsSeverityOutcomeAndPlace)
{
    // The limits lie between neighbouring rows. A ball won at x 1700 by the touch line is spoken
    // of, one at 1800 is not. A missed block gets 1440 with the players 100 apart and 1439 at 200.
    // Along the pitch, a victim at z 1100 is robbed high up (1429), while one at -1300 has lost it
    // to the defence (1432, 160 or 514).
    struct Case {
        const char *name;
        Foul f;
        int32_t ox, oz, vx, vz;
        // An ordinary challenge has to wait 420 ticks after the last foul line: 419 is silent, 420
        // speaks. A ball won in the box and a terrible challenge do not wait, as the rows at 100
        // ticks show.
        uint32_t foulAgo;
        std::set<uint16_t> want;
    } cases[] = {
        {"a terrible challenge", {.severity = 3, .outcome = 1}, 0, 100, 0, 0, 5000, {1434}},
        {"a shielded ball in the box", {.outcome = 2}, 0, -2100, 0, -2150, 5000, {}},
        {"won off an attacker in the box", {.outcome = 4}, 0, -2050, 0, -2100, 5000, {1431}},
        {"knocked loose off an attacker in the box", {.outcome = 3}, 0, -2050, 0, -2100, 5000, {1194}},
        {"near a goal line", {.outcome = 4}, 0, -2600, 0, -2500, 5000, {}},
        {"near a touch line", {.outcome = 4}, 1880, 0, 1800, 0, 5000, {}},
        {"won in midfield", {.outcome = 4}, 0, 100, 0, 0, 5000, {1430, 1425}},
        {"won by the touch line", {.outcome = 4}, 1700, 100, 1700, 0, 5000, {1433, 1430, 1425}},
        {"robbed high up", {.outcome = 4}, 0, 1200, 0, 1100, 5000, {1429}},
        {"won back by the defence", {.outcome = 4}, 0, -1200, 0, -1300, 5000, {1432, 160, 514}},
        {"knocked loose", {.outcome = 3}, 0, 100, 0, 0, 5000, {1423}},
        {"a tackle that missed", {.outcome = 1}, 0, 100, 0, 0, 5000, {1438}},
        {"a block that missed", {.outcome = 1, .kind = 0}, 0, 100, 0, 0, 5000, {1440}},
        {"a block that missed from further", {.outcome = 1, .kind = 0}, 0, 200, 0, 0, 5000, {1439}},
        {"a tackle that missed him on his way to goal", {.outcome = 1}, 0, -1200, 0, -1300, 5000, {1438, 508, 157}},
        {"held off", {.outcome = 2}, 0, 100, 0, 0, 5000, {1085}},
        {"a firm block", {.outcome = 3, .kind = 0}, 0, 100, 0, 0, 5000, {1444}},
        {"a slide", {.severity = 1, .outcome = 1, .kind = 1}, 0, 100, 0, 0, 5000, {1419}},
        {"heavy and off the ball", {.severity = 2, .outcome = 1, .owned = false}, 0, 100, 0, 0, 5000, {1441}},
        {"heavy and won", {.severity = 2, .outcome = 4, .kind = 0}, 0, 100, 0, 0, 5000, {1427}},
        {"heavy and not won", {.severity = 2, .outcome = 1}, 0, 100, 0, 0, 5000, {1443}},
        {"heavy block not won", {.severity = 2, .outcome = 1, .kind = 0}, 0, 100, 0, 0, 5000, {498, 502}},
        {"won 419 ticks after the last foul line", {.outcome = 4}, 0, 100, 0, 0, 419, {}},
        {"won 420 ticks after", {.outcome = 4}, 0, 100, 0, 0, 420, {1430, 1425}},
        {"won in the box soon after the last foul line", {.outcome = 4}, 0, -2050, 0, -2100, 100, {1431}},
        {"a terrible one soon after", {.severity = 3, .outcome = 1}, 0, 100, 0, 0, 100, {1434}},
    };
    for (const Case &c : cases) {
        auto setup = [&] {
            foul(c.f);
            at(offender, c.ox, c.oz);
            at(victim, c.vx, c.vz);
            AI_getState()->possessionTicks = 120;
            // Counted back from the present tick inside the setup, so that it holds in each of the
            // 32 fresh matches.
            COMM_state()->facts.lastFoulPhraseTick = now() - c.foulAgo;
        };
        EXPECT_EQ(heard(setup, COMM_onChallenge), c.want) << c.name;
    }
}

TEST_F(FoulComm, ABallWonCreditsTheTacklerAndCostsAVictimInHisOwnThird)
{
    // Only a ball won outright, outcome 4, earns the tackler a point. The victim loses one if that
    // happens in his own third: at z 1100 he does, at 0 he does not. A ball knocked loose at the
    // same place changes nothing for either.
    struct Case { uint32_t outcome; int32_t victimZ; int32_t tackler, victim; } cases[] = {
        {4, 1100, 1, -1}, {4, 0, 1, 0}, {3, 1100, 0, 0},
    };
    for (const Case &c : cases) {
        fresh();
        // Merit adds up over a match, so it is cleared to leave just this challenge's share.
        STATS_resetFacts();
        foul({.outcome = c.outcome});
        at(offender, 0, c.victimZ + 100);
        at(victim, 0, c.victimZ);
        COMM_onChallenge();
        EXPECT_EQ(merit(offender, 1), c.tackler) << c.outcome << " " << c.victimZ;
        EXPECT_EQ(merit(victim, 0), c.victim) << c.outcome << " " << c.victimZ;
    }
}

TEST_F(FoulComm, AChallengeOnTheDribblerEndsHisRun)
{
    // want 0: an ordinary challenge's line.
    struct Case { uint32_t outcome; int32_t runStartZ; bool speaking; uint16_t last, want; } cases[] = {
        {4, 0, true, 1193, 1044}, {3, 0, true, 1205, 1044}, {4, 0, false, 1193, 1445},
        {3, -319, false, 0, 1424}, {4, -320, false, 0, 0},
    };
    // While the last phrase, 1193 or 1205, is still being spoken, the end of the run is told with
    // 1044. On a silent channel it is 1445 for a ball won and 1424 for one knocked loose. The
    // victim attacks towards negative z, so a start at -319 is just far enough back and -320 is
    // not.
    for (const Case &c : cases) {
        fresh();
        foul({.outcome = c.outcome});
        COMM_state()->facts.dribbler = victim;
        COMM_state()->facts.runStartZ = c.runStartZ;
        // The tracker is written directly, with no call to COMM_trackSpeech afterwards that would
        // replace it with the recorder's state.
        COMM_state()->tracker.speaking = c.speaking;
        COMM_state()->tracker.backlog = 0;
        COMM_state()->core.lastPhraseId = c.last;
        COMM_state()->facts.lastFoulPhraseTick = now() - 5000;
        COMM_onChallenge();
        std::vector<uint16_t> said = lines();
        ASSERT_FALSE(said.empty()) << c.outcome << " " << c.runStartZ;
        if (c.want) {
            EXPECT_EQ(said[0], c.want) << c.outcome << " " << c.runStartZ;
        } else {
            for (uint16_t id : {1044, 1445, 1424})
                EXPECT_NE(said[0], id) << "a run started too far up is an ordinary challenge";
        }
    }
}

TEST_F(FoulComm, TheListenerLeavesAWavedChallengeAloneAndLowersSeverityWithoutInjuries)
{
    // Starts from an empty listener list, so that each event is handled once and by the listeners
    // registered here alone.
    EVENT_reset();
    MAUD_registerListeners();
    auto raise = [](uint32_t id, std::initializer_list<int32_t> words) {
        // The unused words stay 0, so a listener that reads further than the words given finds
        // defined values.
        int32_t payload[25] = {};
        int i = 0;
        for (int32_t w : words)
            payload[i++] = w;
        EVENT_raise(id, payload);
    };
    // The indices are taken once and stay valid in the loop, since fresh() picks the same two
    // players each time.
    int32_t o = MATCH_playerIndex(offender), v = MATCH_playerIndex(victim);
    for (int waved = 0; waved < 2; waved++) {
        for (int injuries = 0; injuries < 2; injuries++) {
            fresh();
            SETTINGS_setInjuries(SETTINGS_get(), injuries);
            raise(95, {o, v});
            // The last word is the severity, 3. With injuries switched off the listener is
            // expected to store 2 instead.
            raise(97, {0, v, 0, 0, 3});
            if (waved)
                raise(90, {});
            raise(99, {o, v, 0, 0, 0, 0, 1});
            // Severity is lowered by the injuries setting alone; a waved challenge still has it
            // recorded, though nothing is said.
            EXPECT_EQ(COMM_state()->facts.severity, injuries ? 3u : 2u);
            std::vector<uint16_t> said = lines();
            bool terrible = std::find(said.begin(), said.end(), 1434) != said.end();
            // 1434 is the line for severity 3, so one of the four combinations has it: not waved,
            // with injuries on.
            EXPECT_EQ(terrible, !waved && injuries) << "waved " << waved << " injuries " << injuries;
            if (waved) {
                EXPECT_TRUE(said.empty());
            }
        }
    }
    // Takes the listeners off again, so that events raised by later tests do not reach the
    // commentary.
    EVENT_reset();
}

} // namespace
